/*
 * Gives each dialog test a temporary registry folder, passed on through an environment variable,
 * and factories that make the Qt views and note plain pointers to them. TearDown() releases the
 * dialogs before it removes the factories, which capture the fixture, and puts the variable back
 * before the folder goes.
 */
#include "tests/ui/DialogTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

namespace quillon::testing {

void DialogTest::SetUp() {
    HeadlessHostTest::SetUp();
    m_registry.emplace("quillon-dialog-registry");
    m_previousRegistry = qgetenv("QUILLON_REGISTRY_DIR");
    qputenv("QUILLON_REGISTRY_DIR", m_registry->path().string().c_str());
    jobs::frmOptions::setViewFactory([this](jobs::frmOptions& form) {
        auto view = std::make_unique<ui::OptionsDialog>(form);
        optionsView = view.get();
        return view;
    });
    jobs::frmExport::setViewFactory([this](jobs::frmExport& form) {
        auto view = std::make_unique<ui::ExportDialog>(form);
        exportView = view.get();
        return view;
    });
}

void DialogTest::TearDown() {
    jobs::releaseOptionsDialog();
    jobs::releaseExportDialog();
    jobs::frmOptions::setViewFactory(nullptr);
    jobs::frmExport::setViewFactory(nullptr);
    // Objects handed to deleteLater() wait for an event loop, so they are deleted here while the
    // folder still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_previousRegistry.isEmpty())
        qunsetenv("QUILLON_REGISTRY_DIR");
    else
        qputenv("QUILLON_REGISTRY_DIR", m_previousRegistry);
    m_registry.reset();
    HeadlessHostTest::TearDown();
}

jobs::frmOptions& DialogTest::openOptions() {
    EXPECT_TRUE(jobs::ShowOptionsDialog());
    return jobs::optionsDialog();
}

jobs::frmExport& DialogTest::openExport() {
    EXPECT_TRUE(jobs::ShowExportDialog());
    return jobs::exportDialog();
}

} // namespace quillon::testing
