// Whole print jobs as the command line runs them: the four largest documents of the corpus
// exported with the default options (index after each project, table of contents), the
// procedure index's page search over documents of growing length, and code made to be hostile:
// blocks nested thousands deep and one statement continued over a hundred thousand lines.
#include "analysis/basKeywords.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "jobs/vbe/frmVBEcodePreview.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "tests/support/DefaultOptions.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace quillon;

namespace {

// The host of a job: the four largest documents of the corpus, or the example project.
struct Host {
    host::providers::LoadedHost Loaded;
    long Lines = 0;
    std::string Origin;
};

long countLines(const host::model::VBE& vbe) {
    long lines = 0;
    const auto projects = vbe.VBProjects();
    for (long p = 1; p <= projects->Count(); ++p) {
        const auto components = projects->Item(p)->VBComponents();
        for (long c = 1; c <= components->Count(); ++c) {
            try {
                lines += components->Item(c)->CodeModule()->CountOfLines();
            } catch (const Error&) {
            }
        }
    }
    return lines;
}

const Host& largestDocuments() {
    static Host host = [] {
        Host h;
        const std::string corpus = QUILLON_CORPUS_DIR;
        std::vector<std::string> files;
        for (const char* name : {"XLToolboxLegacyAddin.xlam", "InstrumentaPowerpointToolbar.pptm",
                                 "Word-template.dotm", "VBA-Web - Specs.xlsm"})
            if (!corpus.empty() && std::filesystem::exists(corpus + "/" + name))
                files.push_back(corpus + "/" + name);
        h.Origin = "corpus";
        if (files.size() != 4) {
            std::cerr << "bench_jobs: the corpus's largest documents are missing; printing the "
                         "example project instead\n";
            files = {std::string(QUILLON_SOURCE_DIR) + "/examples/Example.xls"};
            h.Origin = "example";
        }
        h.Loaded = host::providers::loadDocuments(files);
        h.Lines = countLines(*h.Loaded.VBE);
        return h;
    }();
    return host;
}

// A fresh process's job state, quiet, over the host.
void startHost(const std::shared_ptr<host::model::VBE>& vbe) {
    host::resetRunState();
    composition::resetComposition();
    testing::setDefaultOptions();
    options::sharedOptions().ViewExportedFile = false;
    platform::setUserInterface(std::make_unique<platform::HeadlessUserInterface>(false));
    platform::ErrorTrace::setEchoToStandardError(false);
    if (analysis::Keywords().Count() == 0)
        composition::loadKeywords();
    composition::initialiseIndenter();
    host::runState().HostKind = host::HostKind::VBE;
    host::runState().HostVBE = vbe;
}

void stopHost() {
    jobs::releaseVBEcodePreview();
    jobs::progressWindow().unload();
    jobs::indexProgressWindow().unload();
    host::resetRunState();
}

// Every project of the four documents exported, as "quillon export" does.
void BM_ExportAllProjects(benchmark::State& state) {
    const Host& h = largestDocuments();
    const int format = static_cast<int>(state.range(0));
    const std::string file = std::string(QUILLON_BINARY_DIR) + "/bench/jobs_export." +
                             (format == 99  ? "pdf"
                              : format == 4 ? "rtf"
                                            : "html");
    int pages = 0;
    for (auto _ : state) {
        startHost(h.Loaded.VBE);
        options::clsOptions& options = options::sharedOptions();
        options.PrintWhat = static_cast<int>(jobs::PrintWhatCode::AllProjects);
        options.ExportFormat = format;
        jobs::frmVBEcodePreview& window = jobs::VBEcodePreview();
        window.setSavesOptionsOnUnload(false);
        host::runState().ExportFileName = file;
        window.PrintSourceCode(false);
        pages = window.VSPrinter().PageCount();
        if (window.LastJobOutcome() != jobs::JobOutcome::Completed)
            state.SkipWithError("the job did not complete");
        stopHost();
    }
    state.counters["pages"] = pages;
    state.counters["lines"] = static_cast<double>(h.Lines);
    state.counters["lines/s"] = benchmark::Counter(
        static_cast<double>(h.Lines) * state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel(h.Origin);
}

// A project of n components, each of procedures that call the next one's and a shared one.
std::shared_ptr<host::providers::MemoryVBE> syntheticProject(int components) {
    auto vbe = std::make_shared<host::providers::MemoryVBE>();
    auto project = vbe->addProject({"Synthetic", "", "/synthetic.xls"});
    for (int c = 0; c < components; ++c) {
        std::string text = "Option Explicit\r\n";
        for (int p = 0; p < 20; ++p) {
            text += "\r\nPublic Sub Proc_" + std::to_string(c) + "_" + std::to_string(p) + "()\r\n";
            for (int line = 0; line < 12; ++line)
                text += "    Shared " + std::to_string(line) + "\r\n";
            text += "    Proc_" + std::to_string((c + 1) % components) + "_" + std::to_string(p) +
                    "\r\nEnd Sub\r\n";
        }
        project->addComponent("mod" + std::to_string(c), 1, text);
    }
    vbe->setActiveVBProject(project);
    return vbe;
}

// The index's page search after the document is made: time per page stays flat as the
// document grows, because each search is a look-up in the surface's index of words.
void BM_ProcedureIndexSearch(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const auto vbe = syntheticProject(components);
    startHost(vbe);
    options::sharedOptions().PrintWhat = static_cast<int>(jobs::PrintWhatCode::CurrentProject);
    options::sharedOptions().PrintProcedureXref = options::pxa_NEVER;
    jobs::frmVBEcodePreview& window = jobs::VBEcodePreview();
    window.setSavesOptionsOnUnload(false);
    window.PrintSourceCode(true);
    const int pages = window.VSPrinter().PageCount();
    std::vector<std::string> names = {"Shared"};
    for (int c = 0; c < components; ++c)
        for (int p = 0; p < 20; ++p)
            names.push_back("   Proc_" + std::to_string(c) + "_" + std::to_string(p));
    std::size_t found = 0;
    for (auto _ : state)
        for (const std::string& name : names)
            found += window.AddToIndex(name, 1).size();
    benchmark::DoNotOptimize(found);
    state.SetComplexityN(pages);
    state.counters["pages"] = pages;
    stopHost();
}

// The most memory the process has held so far, in megabytes.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One procedure holding the text, in a project of its own.
std::shared_ptr<host::providers::MemoryVBE> projectOf(const std::string& body) {
    auto vbe = std::make_shared<host::providers::MemoryVBE>();
    auto project = vbe->addProject({"Hostile", "", "/hostile.xls"});
    project->addComponent("modHostile", 1, "Public Sub Hostile()\r\n" + body + "End Sub\r\n");
    vbe->setActiveVBProject(project);
    return vbe;
}

// The component previewed with the default options (indentation and block connections on).
void previewHostile(benchmark::State& state, const std::string& body, long lines) {
    const auto vbe = projectOf(body);
    int pages = 0;
    for (auto _ : state) {
        startHost(vbe);
        options::sharedOptions().PrintWhat = static_cast<int>(jobs::PrintWhatCode::CurrentProject);
        jobs::frmVBEcodePreview& window = jobs::VBEcodePreview();
        window.setSavesOptionsOnUnload(false);
        window.PrintSourceCode(true);
        pages = window.VSPrinter().PageCount();
        if (window.LastJobOutcome() != jobs::JobOutcome::Completed)
            state.SkipWithError("the job did not complete");
        stopHost();
    }
    state.SetComplexityN(lines);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["pages"] = pages;
    state.counters["peak MB"] = peakMegabytes();
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

// n If blocks, each inside the one before: every level past the indent cap prints at the cap's
// column, so a line costs the same at any depth.
void BM_DeepNesting(benchmark::State& state) {
    const auto levels = static_cast<std::size_t>(state.range(0));
    std::string body;
    body.reserve(levels * 18);
    for (std::size_t i = 0; i < levels; ++i)
        body += "If a Then\r\n";
    body += "x = 1\r\n";
    for (std::size_t i = 0; i < levels; ++i)
        body += "End If\r\n";
    previewHostile(state, body, static_cast<long>(2 * levels + 3));
}

// One statement continued over n lines: joined once, not once per line.
void BM_LongContinuation(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    std::string body = "x = 1 + _\r\n";
    body.reserve(lines * 8);
    for (std::size_t i = 2; i < lines; ++i)
        body += "    1 + _\r\n";
    body += "    1\r\n";
    previewHostile(state, body, static_cast<long>(lines + 2));
}

} // namespace

BENCHMARK(BM_ExportAllProjects)
    ->Arg(99)
    ->Arg(4)
    ->Arg(1)
    ->ArgName("format")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ProcedureIndexSearch)
    ->RangeMultiplier(2)
    ->Range(8, 128)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_DeepNesting)
    ->Arg(2000)
    ->Arg(20000)
    ->ArgName("levels")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LongContinuation)
    ->Arg(10000)
    ->Arg(100000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
