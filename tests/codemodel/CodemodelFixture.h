#pragma once

#include "host/RunState.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"

#include <gtest/gtest.h>

#include <vector>

// A fresh run-time state and a silent headless user interface that records what it shows and
// the error reports, for every test of the code model.
class CodemodelTest : public ::testing::Test {
protected:
    void SetUp() override {
        quillon::host::resetRunState();
        auto ui = std::make_unique<quillon::platform::HeadlessUserInterface>(false);
        m_ui = ui.get();
        m_previousUi = quillon::platform::setUserInterface(std::move(ui));
        quillon::platform::ErrorTrace::setEchoToStandardError(false);
        quillon::platform::ErrorTrace::setListener(
            [this](const quillon::platform::ErrorReport& r) { m_reports.push_back(r); });
    }
    void TearDown() override {
        quillon::platform::ErrorTrace::setListener(nullptr);
        quillon::platform::ErrorTrace::setEchoToStandardError(true);
        quillon::platform::setUserInterface(std::move(m_previousUi));
        quillon::host::resetRunState();
    }

    quillon::platform::HeadlessUserInterface& ui() { return *m_ui; }
    const std::vector<quillon::platform::ErrorReport>& reports() const { return m_reports; }

private:
    quillon::platform::HeadlessUserInterface* m_ui = nullptr;
    std::unique_ptr<quillon::platform::UserInterface> m_previousUi;
    std::vector<quillon::platform::ErrorReport> m_reports;
};
