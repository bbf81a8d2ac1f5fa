// The options dialog as its user meets it: opening it with its Qt widgets (the printer list
// from the print system included), and the sample page drawn again after a change.
#include "analysis/basKeywords.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "jobs/frmOptions.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "tests/support/DefaultOptions.h"
#include "ui/DialogViews.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

using namespace quillon;

namespace {

using jobs::OptionsControl;

void closeOptions() {
    jobs::releaseOptionsDialog();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Showing the dialog and letting it lay out and paint; closing it is not timed.
void BM_OpenOptionsDialog(benchmark::State& state) {
    for (auto _ : state) {
        if (!jobs::ShowOptionsDialog())
            state.SkipWithError("the dialog refused to open");
        QCoreApplication::processEvents();
        state.PauseTiming();
        closeOptions();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOptionsDialog)->Unit(benchmark::kMillisecond);

// One change of the font of the element at the cursor, the sample drawn again and painted.
void BM_SampleRedrawAfterChange(benchmark::State& state) {
    options::sharedOptions().ManualRefresh = false;
    jobs::ShowOptionsDialog();
    QCoreApplication::processEvents();
    jobs::frmOptions& dialog = jobs::optionsDialog();
    dialog.userSelectTab(1);
    const int before = dialog.SampleDraws();
    bool red = false;
    for (auto _ : state) {
        red = !red;
        if (state.range(0) == 0)
            dialog.userChooseColor(red ? 0x0000FFu : 0x008000u);
        else
            dialog.userCheck(OptionsControl::chkFontBold, red);
        QCoreApplication::processEvents();
    }
    if (dialog.SampleDraws() - before != static_cast<int>(state.iterations()))
        state.SkipWithError("a change did not draw the sample");
    closeOptions();
    options::sharedOptions().ManualRefresh = true;
}
BENCHMARK(BM_SampleRedrawAfterChange)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"bold"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // A registry of its own: nothing of the user's is read or written.
    QTemporaryDir registry;
    qputenv("QUILLON_REGISTRY_DIR", QDir::toNativeSeparators(registry.path()).toLocal8Bit());
    testing::setDefaultOptions();
    platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
    platform::ErrorTrace::setEchoToStandardError(true);
    if (!composition::loadKeywords() || !composition::initialiseIndenter()) {
        std::cerr << "cannot load the keywords or the indenter\n";
        return 1;
    }
    ui::installDialogViews();

    // The first opening asks the print system for its printers; later ones find them known.
    const auto start = std::chrono::steady_clock::now();
    jobs::ShowOptionsDialog();
    QCoreApplication::processEvents();
    const std::chrono::duration<double, std::milli> first =
        std::chrono::steady_clock::now() - start;
    closeOptions();
    std::cout << "first opening of the options dialog: " << first.count() << " ms\n";

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
