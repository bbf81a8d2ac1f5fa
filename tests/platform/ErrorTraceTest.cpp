/*
 * Checks how errors raised in a procedure's body become reports. A trace names the module and
 * procedure, checkpoints record the current step, and run or runVoid catches what the body throws,
 * hands a report to the listener and returns normally. Listener and echo are static settings, so
 * the fixture sets them before each test and restores them afterwards.
 */
#include "platform/ErrorTrace.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

using namespace quillon;
using namespace quillon::platform;

namespace {

class ErrorTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorTrace::setEchoToStandardError(false);
        // The listener holds a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        ErrorTrace::setListener([this](const ErrorReport& r) { reports.push_back(r); });
    }
    void TearDown() override {
        ErrorTrace::setListener(nullptr);
        ErrorTrace::setEchoToStandardError(true);
    }
    std::vector<ErrorReport> reports;
};

// A procedure in the shape the trace is meant for: the body is a lambda, and the last argument of
// run is the result returned when the body fails.
int divide(int a, int b) {
    ErrorTrace trace("basMath", "Divide");
    return trace.run(
        [&] {
            // Set before the check for zero, so that a failure is reported with the operands, as
            // in "Divide 6 by 0".
            trace.Checkpoint("Divide " + std::to_string(a) + " by " + std::to_string(b));
            if (b == 0)
                raiseError(11, "Division by zero");
            return a / b;
        },
        0);
}

} // namespace

TEST_F(ErrorTraceTest, reportsWithTheLastStepAndReturnsTheNeutralResult) {
    EXPECT_EQ(divide(6, 3), 2);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(divide(6, 0), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Module, "basMath");
    EXPECT_EQ(reports[0].Procedure, "Divide");
    EXPECT_EQ(reports[0].Step, "Divide 6 by 0");
    EXPECT_EQ(reports[0].Number, 11);
    EXPECT_EQ(reports[0].Severity, SeverityFault);
    EXPECT_EQ(describe(reports[0]),
              "Quillon 1.0 error 11 in basMath.Divide at \"Divide 6 by 0\": Division by zero");
}

TEST_F(ErrorTraceTest, catchesAnyExceptionInBodiesWithoutResult) {
    ErrorTrace trace("clsThing", "DoIt");
    EXPECT_FALSE(trace.runVoid([] { throw std::out_of_range("vector index"); }));
    EXPECT_TRUE(trace.runVoid([] {}));
    ASSERT_EQ(reports.size(), 1u);
    // No checkpoint was set on this trace, so the report carries the initial step. The successful
    // second body adds no report.
    EXPECT_EQ(reports[0].Step, "Entry Point");
    EXPECT_EQ(reports[0].Description, "vector index");
}

TEST_F(ErrorTraceTest, recoverableReportsKeepTheirSeverity) {
    ErrorTrace trace("docCustomSelection", "NodeCheck");
    trace.Checkpoint("Read the node tag");
    // Reports without throwing, so execution goes on after it and the step of the last checkpoint
    // is used.
    trace.ReportError(SeverityRecoverable, "The Node tag is blank. This is unexpected");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Severity, SeverityRecoverable);
    EXPECT_EQ(reports[0].Step, "Read the node tag");
}

TEST_F(ErrorTraceTest, exceptionsBecomeRunTimeErrorsAlikeEverywhere) {
    // Throws through the given callable and translates the result inside the handler, because
    // currentError works on the exception being handled. The default ErrorInfo is reached only
    // when nothing was thrown.
    const auto translated = [](auto raise) {
        try {
            raise();
        } catch (...) {
            return currentError();
        }
        return ErrorInfo{};
    };
    // Errors raised with a number keep it, and running out of memory gets one of its own. Other
    // exceptions get 0, with their own text if they are standard ones and "Unknown error" for
    // something like a thrown int.
    const struct {
        ErrorInfo Error;
        int Number;
        const char* Description;
    } cases[] = {
        {translated([] { raiseError(ErrPathNotFound, "Path not found"); }), 76, "Path not found"},
        {translated([] { throw std::bad_alloc(); }), ErrOutOfMemory, "Out of memory"},
        {translated([] { throw std::out_of_range("vector index"); }), 0, "vector index"},
        {translated([] { throw 42; }), 0, "Unknown error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Error.Number, c.Number) << c.Description;
        EXPECT_EQ(c.Error.Description, c.Description);
    }
    // The trace reports running out of memory with the same number.
    ErrorTrace trace("basMemory", "Grow");
    trace.runVoid([] { throw std::bad_alloc(); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Number, ErrOutOfMemory);
    EXPECT_EQ(reports[0].Description, "Out of memory");
}

TEST_F(ErrorTraceTest, ignoredErrorsAreNotReportedAndTheNextStepRuns) {
    std::vector<int> steps;
    ignoringErrors([&] {
        steps.push_back(1);
        raiseError(ErrFileAccess, "Path/file access error");
    });
    ignoringErrors([&] { throw std::runtime_error("gone"); });
    ignoringErrors([&] { steps.push_back(2); });
    // The first body records 1 before it fails and the second records nothing. The 2 shows that
    // neither exception escaped to stop the third.
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(reports.empty());
}
