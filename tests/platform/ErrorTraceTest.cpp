#include "platform/ErrorTrace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace quillon;
using namespace quillon::platform;

namespace {

class ErrorTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorTrace::setEchoToStandardError(false);
        ErrorTrace::setListener([this](const ErrorReport& r) { reports.push_back(r); });
    }
    void TearDown() override {
        ErrorTrace::setListener(nullptr);
        ErrorTrace::setEchoToStandardError(true);
    }
    std::vector<ErrorReport> reports;
};

int divide(int a, int b) {
    ErrorTrace trace("basMath", "Divide");
    return trace.run(
        [&] {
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
    EXPECT_EQ(reports[0].Step, "Entry Point");
    EXPECT_EQ(reports[0].Description, "vector index");
}

TEST_F(ErrorTraceTest, recoverableReportsKeepTheirSeverity) {
    ErrorTrace trace("docCustomSelection", "NodeCheck");
    trace.Checkpoint("Read the node tag");
    trace.ReportError(SeverityRecoverable, "The Node tag is blank. This is unexpected");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Severity, SeverityRecoverable);
    EXPECT_EQ(reports[0].Step, "Read the node tag");
}
