#include "tests/support/WindowedJob.h"

#include "analysis/basKeywords.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "host/RunState.h"
#include "jobs/JobRequest.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "selection/CustomSelection.h"
#include "tests/support/DefaultOptions.h"
#include "ui/CodePreviewWindow.h"
#include "ui/FormWidgets.h"
#include "ui/JobWindows.h"
#include "ui/ProgressWindow.h"

#include <QCoreApplication>
#include <QEvent>

#include <filesystem>

namespace quillon::testing {

WindowedJob::WindowedJob(bool windows)
    : m_windows(windows) {
    host::resetRunState();
    selection::resetSelection();
    composition::resetComposition();
    setDefaultOptions();
    options::sharedOptions().ViewExportedFile = false;
    auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
    m_ui = ui.get();
    platform::setUserInterface(std::move(ui));
    platform::ErrorTrace::setEchoToStandardError(false);
    platform::ErrorTrace::setListener(
        [this](const platform::ErrorReport& report) { m_reports.push_back(report); });
    if (analysis::Keywords().Count() == 0)
        composition::loadKeywords();
    composition::initialiseIndenter();
    if (m_windows)
        ui::installJobWindows();
    useHost(std::make_shared<host::providers::MemoryVBE>());
    host::runState().HostKind = host::HostKind::VBE;
    jobs::VBEcodePreview().setSavesOptionsOnUnload(false);
}

WindowedJob::~WindowedJob() {
    jobs::releaseVBEcodePreview();
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    if (m_windows)
        ui::removeJobWindows();
    // The widgets go once control is back in an event loop; there is none after a test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host::resetRunState();
    selection::resetSelection();
    composition::resetComposition();
    platform::ErrorTrace::setListener({});
    platform::setUserInterface(nullptr);
}

bool WindowedJob::load(const std::vector<std::string>& files, std::string* error) {
    host::providers::LoadedHost loaded = host::providers::loadDocuments(files);
    if (!loaded.Errors.empty()) {
        if (error)
            *error = loaded.Errors.front().Message;
        return false;
    }
    useHost(loaded.VBE);
    return true;
}

void WindowedJob::useHost(std::shared_ptr<host::providers::MemoryVBE> vbe) {
    m_vbe = std::move(vbe);
    host::runState().HostVBE = m_vbe;
}

jobs::JobOutcome WindowedJob::preview(jobs::PrintWhatCode code) {
    options::sharedOptions().PrintWhat = static_cast<int>(code);
    return jobs::runJob(jobs::JobMode::Preview);
}

jobs::frmVBEcodePreview& WindowedJob::form() const {
    return jobs::VBEcodePreview();
}

ui::CodePreviewWindow* WindowedJob::window() const {
    return dynamic_cast<ui::CodePreviewWindow*>(ui::formWidget(&jobs::VBEcodePreview()));
}

ui::ProgressWindow* WindowedJob::progress() const {
    return dynamic_cast<ui::ProgressWindow*>(ui::formWidget(&jobs::progressWindow()));
}

ui::IndexProgressWindow* WindowedJob::indexProgress() const {
    return dynamic_cast<ui::IndexProgressWindow*>(ui::formWidget(&jobs::indexProgressWindow()));
}

std::string corpusFile(const std::string& name) {
    const std::string folder = QUILLON_CORPUS_DIR;
    if (folder.empty())
        return {};
    const std::string path = folder + "/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

} // namespace quillon::testing
