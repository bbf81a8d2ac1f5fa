#include "tests/support/HeadlessHost.h"

#include "analysis/basKeywords.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "host/RunState.h"
#include "selection/CustomSelection.h"
#include "tests/support/DefaultOptions.h"

namespace quillon::testing {

void HeadlessHostTest::SetUp() {
    host::resetRunState();
    selection::resetSelection();
    composition::resetComposition();
    setDefaultOptions();
    auto headless = std::make_unique<platform::HeadlessUserInterface>(false);
    ui = headless.get();
    platform::setUserInterface(std::move(headless));
    platform::ErrorTrace::setEchoToStandardError(false);
    platform::ErrorTrace::setListener(
        [this](const platform::ErrorReport& report) { reports.push_back(report); });
    if (analysis::Keywords().Count() == 0) {
        ASSERT_TRUE(composition::loadKeywords());
    }
    ASSERT_TRUE(composition::initialiseIndenter());
    vbe = std::make_shared<host::providers::MemoryVBE>();
    host::RunState& run = host::runState();
    run.HostKind = host::HostKind::VBE;
    run.HostVBE = vbe;
}

void HeadlessHostTest::TearDown() {
    host::resetRunState();
    selection::resetSelection();
    composition::resetComposition();
    platform::ErrorTrace::setListener({});
    platform::setUserInterface(nullptr);
}

} // namespace quillon::testing
