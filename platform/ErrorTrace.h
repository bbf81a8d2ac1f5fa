#pragma once

#include "platform/Error.h"

#include <exception>
#include <functional>
#include <string>
#include <type_traits>

namespace quillon::platform {

inline constexpr int SeverityRecoverable = 1;
inline constexpr int SeverityFault = 2;

struct ErrorReport {
    std::string Module;
    std::string Procedure;
    std::string Step;
    int Number = 0;
    std::string Description;
    int Severity = SeverityFault;
};

// Where a procedure is and what it is doing, and the report of any error it does not handle.
// One instance per procedure call; construction is the Enter call. It never throws, works
// before any window exists, and costs no allocation on the happy path when steps are literals.
//
// The error shape of every public operation:
//     ErrorTrace trace("clsIndent", "IndentLine");
//     return trace.run([&] { ...; trace.Checkpoint("Step"); ...; return result; }, neutral);
class ErrorTrace {
public:
    ErrorTrace(const char* module, const char* procedure) noexcept;
    ErrorTrace(const ErrorTrace&) = delete;
    ErrorTrace& operator=(const ErrorTrace&) = delete;

    void Enter(const char* module, const char* procedure) noexcept;
    void Checkpoint(const char* step) noexcept;
    void Checkpoint(std::string step) noexcept;
    // Reports to standard error, the trace log and, when the GUI is up, a window, with the last
    // recorded step. Severity 2 for errors and internal faults, 1 for recoverable states.
    void ReportError(int severity, const std::string& description, int number = 0) noexcept;

    const char* step() const noexcept { return m_ownedStep.empty() ? m_step : m_ownedStep.c_str(); }

    // Runs body; any exception is reported with severity 2 and the neutral result returned.
    template <class Body, class Result = std::invoke_result_t<Body>>
    Result run(Body&& body, Result neutral = Result()) noexcept {
        try {
            return body();
        } catch (...) {
            reportCurrentException();
        }
        return neutral;
    }
    // For bodies without a result; returns false when an error was reported.
    template <class Body> bool runVoid(Body&& body) noexcept {
        try {
            body();
            return true;
        } catch (...) {
            reportCurrentException();
        }
        return false;
    }

    // Tests and the GUI observe reports here; an empty function removes the listener.
    static void setListener(std::function<void(const ErrorReport&)> listener);
    // Reports go to standard error unless silenced (tests that provoke errors on purpose).
    static void setEchoToStandardError(bool echo);

private:
    void reportCurrentException() noexcept;

    const char* m_module;
    const char* m_procedure;
    const char* m_step = "Entry Point";
    std::string m_ownedStep;
};

// The one line that describes a report, as written to standard error and the log.
std::string describe(const ErrorReport& report);

// Runs a step whose errors are dropped without a report, for steps whose failure must not stop
// the ones after them (a progress bar, an index entry, a window unloaded at termination).
template <class Step> void ignoringErrors(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

} // namespace quillon::platform
