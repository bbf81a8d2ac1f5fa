// The Access export against the editor's: the Access application of the corpus (a folder of
// text exports, about 52,000 lines) and the corpus document of the most similar size
// (XLToolboxLegacyAddin.xlam, about 51,000 lines), each exported to PDF with the default options
// as "quillon export" does, in lines per second of wall-clock time.
#include "analysis/basKeywords.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "jobs/access/frmAccessCodePreview.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/LargeBuffer.h"
#include "platform/UserInterface.h"
#include "surface/Document.h"
#include "surface/PrintSurface.h"
#include "tests/support/DefaultOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quillon;

namespace {

const std::string corpus = QUILLON_CORPUS_DIR;
const std::string accessFolder = corpus + "/access/big_rivers_app/source";
const std::string similarDocument = corpus + "/XLToolboxLegacyAddin.xlam";
const std::string outputFile = std::string(QUILLON_BINARY_DIR) + "/bench/access_jobs.pdf";

long linesOf(const host::model::Modules& modules) {
    long lines = 0;
    for (long i = 0; i < modules.Count(); ++i)
        lines += modules.Item(i)->CountOfLines();
    return lines;
}

long linesOf(const host::model::VBE& vbe) {
    long lines = 0;
    const auto projects = vbe.VBProjects();
    for (long p = 1; p <= projects->Count(); ++p) {
        const auto components = projects->Item(p)->VBComponents();
        for (long c = 1; c <= components->Count(); ++c)
            lines += components->Item(c)->CodeModule()->CountOfLines();
    }
    return lines;
}

// A fresh process's job state, quiet, with the default options, on the heap the program tunes
// for long jobs at its start.
void startJobState(host::HostKind kind) {
    static const bool heapPrepared = [] {
        platform::prepareHeapForLargeWork();
        return true;
    }();
    (void)heapPrepared;
    host::resetRunState();
    composition::resetComposition();
    testing::setDefaultOptions();
    options::sharedOptions().ViewExportedFile = false;
    platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
    platform::ErrorTrace::setEchoToStandardError(false);
    if (analysis::Keywords().Count() == 0)
        composition::loadKeywords();
    composition::initialiseIndenter();
    host::runState().HostKind = kind;
}

void stopJobState() {
    jobs::releaseAccessCodePreview();
    jobs::releaseVBEcodePreview();
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    host::resetRunState();
}

// The pages of the procedure index: from each index heading's page to the page of the next
// bookmark at its level or above (the table of contents follows the index).
int indexPagesOf(const surface::Document& document) {
    const std::vector<surface::OutlineEntry>& outline = document.outline();
    const auto pageOf = [&](const surface::OutlineEntry& entry) {
        return document.destinationAt(entry.Target).Page;
    };
    int pages = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!outline[i].Title.starts_with("Procedure Index"))
            continue;
        int end = document.pageCount() + 1;
        for (std::size_t j = i + 1; j < outline.size(); ++j) {
            if (outline[j].Level <= outline[i].Level) {
                end = pageOf(outline[j]);
                break;
            }
        }
        pages += end - pageOf(outline[i]);
    }
    return pages;
}

void report(benchmark::State& state, long lines, int pages, int indexPages) {
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["pages"] = pages;
    state.counters["index pages"] = indexPages;
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// Argument 0 turns the procedure index off. The Access application's index is four times the
// document's (105 modules sharing event procedure names, each listed with the pages of every
// module that names it): without it the two exports compare the printing of code alone.
void withoutIndex(const benchmark::State& state) {
    if (state.range(0) == 0)
        options::sharedOptions().PrintProcedureXref = options::pxa_NEVER;
}

// Exports the loaded host to PDF once an iteration as "quillon export" would, and reports.
void exportEachIteration(benchmark::State& state, long lines, host::HostKind kind,
                         jobs::PrintWhatCode what, const std::function<void()>& setHost,
                         const std::function<jobs::CodePreview&()>& previewWindow) {
    int pages = 0;
    int indexPages = 0;
    for (auto _ : state) {
        startJobState(kind);
        setHost();
        options::sharedOptions().PrintWhat = static_cast<int>(what);
        withoutIndex(state);
        options::sharedOptions().ExportFormat = static_cast<int>(surface::ExportFormat::Pdf);
        jobs::CodePreview& window = previewWindow();
        window.setSavesOptionsOnUnload(false);
        host::runState().ExportFileName = outputFile;
        window.PrintSourceCode(false);
        pages = window.VSPrinter().PageCount();
        indexPages = indexPagesOf(window.VSPrinter().document());
        if (window.LastJobOutcome() != jobs::JobOutcome::Completed)
            state.SkipWithError("the job did not complete");
        stopJobState();
    }
    report(state, lines, pages, indexPages);
}

void BM_ExportAccessApplication(benchmark::State& state) {
    if (!std::filesystem::exists(accessFolder)) {
        state.SkipWithError("no corpus");
        return;
    }
    const host::providers::LoadedHost loaded = host::providers::loadDocuments({accessFolder});
    exportEachIteration(
        state, linesOf(*loaded.Access->Modules()), host::HostKind::Access,
        jobs::PrintWhatCode::CurrentProject,
        [&] { host::runState().AccessApplication = loaded.Access; },
        []() -> jobs::CodePreview& { return jobs::AccessCodePreview(); });
}

void BM_ExportDocumentOfSimilarSize(benchmark::State& state) {
    if (!std::filesystem::exists(similarDocument)) {
        state.SkipWithError("no corpus");
        return;
    }
    const host::providers::LoadedHost loaded = host::providers::loadDocuments({similarDocument});
    exportEachIteration(
        state, linesOf(*loaded.VBE), host::HostKind::VBE, jobs::PrintWhatCode::AllProjects,
        [&] { host::runState().HostVBE = loaded.VBE; },
        []() -> jobs::CodePreview& { return jobs::VBEcodePreview(); });
}

} // namespace

BENCHMARK(BM_ExportAccessApplication)
    ->ArgName("index")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_ExportDocumentOfSimilarSize)
    ->ArgName("index")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
