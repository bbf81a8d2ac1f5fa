#include "platform/ErrorTrace.h"

#include "platform/TraceLog.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace quillon::platform {
namespace {

struct Sink {
    std::mutex Mutex;
    std::function<void(const ErrorReport&)> Listener;
    std::atomic<bool> Echo{true};
};

Sink& sink() {
    static Sink s;
    return s;
}

const std::string& logPath() {
    static const std::string path = defaultTraceLogPath();
    return path;
}

} // namespace

std::string describe(const ErrorReport& report) {
    std::string text = std::string(ApplicationCaption) + " error";
    if (report.Number != 0)
        text += " " + std::to_string(report.Number);
    text += " in " + report.Module + "." + report.Procedure + " at \"" + report.Step +
            "\": " + report.Description;
    return text;
}

ErrorTrace::ErrorTrace(const char* module, const char* procedure) noexcept
    : m_module(module)
    , m_procedure(procedure) {}

void ErrorTrace::Enter(const char* module, const char* procedure) noexcept {
    m_module = module;
    m_procedure = procedure;
    Checkpoint("Entry Point");
}

void ErrorTrace::Checkpoint(const char* step) noexcept {
    m_step = step;
    m_ownedStep.clear();
}

void ErrorTrace::Checkpoint(std::string step) noexcept {
    m_ownedStep = std::move(step);
}

void ErrorTrace::ReportError(int severity, const std::string& description, int number) noexcept {
    try {
        if (severity >= SeverityFault)
            platform::countProblemTold();
        ErrorReport report{m_module, m_procedure, step(), number, description, severity};
        const std::string line = describe(report);
        if (sink().Echo)
            std::fprintf(stderr, "%s\n", line.c_str());
        appendLogLine(logPath(), currentDateTime() + " " + line);
        std::function<void(const ErrorReport&)> listener;
        {
            std::lock_guard lock(sink().Mutex);
            listener = sink().Listener;
        }
        if (listener)
            listener(report);
        platform::UserInterface& ui = platform::userInterface();
        if (ui.isInteractive())
            ui.showErrorReport(platform::toTerminalText(line));
    } catch (...) {
        // The reporter of last resort has nowhere else to go.
    }
}

void ErrorTrace::reportCurrentException() noexcept {
    try {
        const ErrorInfo error = currentError();
        ReportError(SeverityFault, error.Description, error.Number);
    } catch (...) {
        // No memory left even to describe the error: nothing more can be done.
    }
}

void ErrorTrace::setListener(std::function<void(const ErrorReport&)> listener) {
    std::lock_guard lock(sink().Mutex);
    sink().Listener = std::move(listener);
}

void ErrorTrace::setEchoToStandardError(bool echo) {
    sink().Echo = echo;
}

} // namespace quillon::platform
