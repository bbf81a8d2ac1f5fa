#pragma once

#include "host/providers/MemoryHost.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon::testing {

// A process as a job finds it: every option at its default, messages and error reports
// recorded, the keywords and the indenter loaded, and an empty editor in memory as the host.
class HeadlessHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<host::providers::MemoryVBE> vbe;
    platform::HeadlessUserInterface* ui = nullptr;
    std::vector<platform::ErrorReport> reports;
};

} // namespace quillon::testing
