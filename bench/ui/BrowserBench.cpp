// The code browser as users meet it: opening the largest add-in of the corpus until its tree shows,
// and switching the code pane between two 5,000-line components until the pane is painted.
#include "analysis/basKeywords.h"
#include "composition/IndenterOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "tests/support/DefaultOptions.h"
#include "tests/support/TemporaryFolder.h"
#include "toolbars/CodeBrowser.h"
#include "ui/CodeBrowserWindow.h"
#include "ui/CodePane.h"
#include "ui/Views.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace quillon;

namespace {

void prepareHost() {
    static bool done = false;
    if (done)
        return;
    done = true;
    static testing::TemporaryFolder registry("quillon-bench-registry");
    setenv("QUILLON_REGISTRY_DIR", registry.path().c_str(), 1);
    testing::setDefaultOptions();
    platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
    platform::ErrorTrace::setEchoToStandardError(false);
    if (analysis::Keywords().Count() == 0)
        composition::loadKeywords();
    composition::initialiseIndenter();
    ui::installViews();
}

// A browser window shown on screen, as quillon gui starts it.
struct ShownBrowser {
    ShownBrowser() {
        browser.prepare();
        browser.Show(nullptr);
        QApplication::processEvents();
    }
    ~ShownBrowser() { browser.unload(); }
    ui::CodeBrowserWindow& window() const { return *ui::CodeBrowserWindow::current(); }

    toolbars::CodeBrowser browser;
};

// A module of typical code: procedures of twenty lines with blocks, comments and strings.
std::string longModule(const std::string& name, int lines) {
    std::string code = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
    int written = 1;
    for (int procedure = 1; written < lines; ++procedure) {
        const std::string number = std::to_string(procedure);
        code += "\r\n' Sums the column " + number +
                " of the range given.\r\n"
                "Public Function Total" +
                number +
                "(ByVal source As Range) As Double\r\n"
                "    Dim cell As Range, sum As Double\r\n"
                "    For Each cell In source.Columns(" +
                number +
                ").Cells\r\n"
                "        If IsNumeric(cell.Value) Then\r\n"
                "            sum = sum + cell.Value ' numbers only\r\n"
                "        ElseIf cell.Value = \"n/a\" Then\r\n"
                "            Debug.Print \"skipped \" & cell.Address\r\n"
                "        End If\r\n"
                "    Next cell\r\n"
                "    With Application.WorksheetFunction\r\n"
                "        sum = .Round(sum, 2)\r\n"
                "    End With\r\n"
                "    Select Case sum\r\n"
                "    Case Is < 0: sum = 0\r\n"
                "    Case Else\r\n"
                "    End Select\r\n"
                "    Total" +
                number +
                " = sum\r\n"
                "End Function\r\n";
        written += 20;
    }
    return code;
}

void openLargeAddin(benchmark::State& state) {
    prepareHost();
    const std::string addin = std::string(QUILLON_CORPUS_DIR) + "/XLToolboxLegacyAddin.xlam";
    if (!std::filesystem::exists(addin)) {
        state.SkipWithError("the corpus has no XLToolboxLegacyAddin.xlam");
        return;
    }
    for (auto _ : state) {
        ShownBrowser shown;
        QElapsedTimer clock;
        clock.start();
        const int opened = shown.browser.open({addin});
        QApplication::processEvents();
        shown.window().projectTree()->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        if (opened != 1 || shown.window().projectTree()->topLevelItemCount() != 1) {
            state.SkipWithError("the add-in did not open");
            return;
        }
    }
}
BENCHMARK(openLargeAddin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void showLongComponent(benchmark::State& state) {
    prepareHost();
    constexpr int Lines = 5000;
    testing::TemporaryFolder folder("quillon-bench-modules");
    folder.write("LongOne.bas", longModule("LongOne", Lines));
    folder.write("LongTwo.bas", longModule("LongTwo", Lines));
    ShownBrowser shown;
    const std::string project = folder.path().string();
    if (shown.browser.open({project}) != 1) {
        state.SkipWithError("the folder did not open");
        return;
    }
    QTreeWidget& tree = *shown.window().projectTree();
    QTreeWidgetItem* items[] = {shown.window().itemOf({project, "Modules", "LongOne"}),
                                shown.window().itemOf({project, "Modules", "LongTwo"})};
    if (!items[0] || !items[1]) {
        state.SkipWithError("the modules are not in the tree");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        tree.setCurrentItem(items[next]);
        QApplication::processEvents();
        shown.window().codePane()->viewport()->repaint();
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        next = 1 - next;
    }
    if (shown.window().codePane()->blockCount() < Lines)
        state.SkipWithError("the code pane does not hold the component");
}
BENCHMARK(showLongComponent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The windows need a widget application; benchmarks run without a display.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
