#pragma once

#include "host/providers/DocumentLoader.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::ui {
class CodePreviewWindow;
class IndexProgressWindow;
class ProgressWindow;
} // namespace quillon::ui

namespace quillon::testing {

// Jobs run as the GUI runs them, without the browser: a fresh process's job state (every option
// at its default, the keywords and indenter loaded), the documents given as the host, and the
// preview, progress and message windows on screen with their Qt views (or their null views, to
// compare with the headless run). Messages and error reports are recorded rather than shown.
// Needs a QApplication.
class WindowedJob {
public:
    explicit WindowedJob(bool windows = true);
    ~WindowedJob();
    WindowedJob(const WindowedJob&) = delete;
    WindowedJob& operator=(const WindowedJob&) = delete;

    // Reads the documents into the host; false, with the first problem in error, when one
    // cannot be read.
    bool load(const std::vector<std::string>& files, std::string* error = nullptr);
    // A host of the caller's own.
    void useHost(std::shared_ptr<host::providers::MemoryVBE> vbe);
    const std::shared_ptr<host::providers::MemoryVBE>& vbe() const { return m_vbe; }

    // Runs a preview of the print-what choice, as the command bar's Preview does.
    jobs::JobOutcome preview(jobs::PrintWhatCode code);

    jobs::frmVBEcodePreview& form() const;
    // The windows' widgets while they are loaded; null otherwise or without windows.
    ui::CodePreviewWindow* window() const;
    ui::ProgressWindow* progress() const;
    ui::IndexProgressWindow* indexProgress() const;

    platform::HeadlessUserInterface& messages() const { return *m_ui; }
    const std::vector<platform::ErrorReport>& reports() const { return m_reports; }

private:
    bool m_windows;
    std::shared_ptr<host::providers::MemoryVBE> m_vbe;
    platform::HeadlessUserInterface* m_ui = nullptr;
    std::vector<platform::ErrorReport> m_reports;
};

// The name of a corpus document's file; empty when there is no corpus or it lacks the document.
std::string corpusFile(const std::string& name);

} // namespace quillon::testing
