#pragma once

#include "jobs/frmExport.h"
#include "jobs/frmOptions.h"
#include "tests/support/HeadlessHost.h"
#include "tests/support/TemporaryFolder.h"
#include "ui/ExportDialog.h"
#include "ui/OptionsDialog.h"

#include <QDialog>
#include <QString>

#include <optional>

namespace quillon::testing {

// A headless process (every option at its default) with a registry of its own and the
// dialogs' Qt views installed; the views made are kept here.
class DialogTest : public HeadlessHostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the options dialog with its Qt view.
    jobs::frmOptions& openOptions();
    jobs::frmExport& openExport();

    // A widget of the view by its name.
    template <class Widget> Widget* find(const QString& name) const;

    ui::OptionsDialog* optionsView = nullptr;
    ui::ExportDialog* exportView = nullptr;

private:
    std::optional<TemporaryFolder> m_registry;
    QByteArray m_previousRegistry;
};

template <class Widget> Widget* DialogTest::find(const QString& name) const {
    QDialog* window = optionsView ? optionsView->window() : nullptr;
    if (exportView)
        window = exportView->window();
    Widget* widget = window ? window->findChild<Widget*>(name) : nullptr;
    EXPECT_NE(widget, nullptr) << "no widget " << name.toStdString();
    return widget;
}

} // namespace quillon::testing
