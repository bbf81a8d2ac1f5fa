// Printing real VBA through PrintCodeLine into the document model, as a job does with the
// default options: indented, numbered, every token in its font, block connections drawn, the
// page flow handling the surface's events. The modules of the corpus of real documents (or of
// the example project when the corpus is absent), repeated to 100,000 lines.
#include "analysis/basKeywords.h"
#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "composition/IndenterOptions.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basPageFlow.h"
#include "composition/basPrinterInit.h"
#include "composition/clsDrawConnections.h"
#include "host/RunState.h"
#include "host/providers/DocumentLoader.h"
#include "options/clsOptions.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "tests/support/DefaultOptions.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

using namespace quillon;

namespace {

constexpr std::size_t Lines = 100000;

struct Module {
    std::shared_ptr<host::model::VBComponent> Component;
    std::vector<std::string> Lines;
    // Per line, the logical line that starts there: continuation lines joined.
    std::vector<std::string> Logical;
};

struct Source {
    std::vector<Module> Modules;
    std::size_t LineCount = 0;
    std::string Origin;
    host::providers::LoadedHost Host;
};

std::vector<std::string> documentsOf(const std::string& folder) {
    std::vector<std::string> paths;
    if (folder.empty() || !std::filesystem::is_directory(folder))
        return paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".md" && ext != ".tsv")
            paths.push_back(entry.path().string());
    }
    return paths;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool continues(const std::string& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, " _") == 0;
}

// As the member printer builds it: trimmed lines joined while the text ends with " _".
std::vector<std::string> logicalLines(const std::vector<std::string>& lines) {
    std::vector<std::string> logical;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text(platform::trim(lines[i]));
        for (std::size_t j = i + 1; continues(text) && j < lines.size(); ++j) {
            text.pop_back();
            text += platform::trim(lines[j]);
        }
        logical.push_back(text);
    }
    return logical;
}

void addModules(Source& source) {
    const auto projects = source.Host.VBE->VBProjects();
    for (long p = 1; p <= projects->Count(); ++p) {
        const auto components = projects->Item(p)->VBComponents();
        for (long c = 1; c <= components->Count(); ++c) {
            const auto component = components->Item(c);
            try {
                const auto code = component->CodeModule();
                if (code->CountOfLines() == 0)
                    continue;
                Module module{component, splitLines(code->Lines(1, code->CountOfLines())), {}};
                module.Logical = logicalLines(module.Lines);
                source.LineCount += module.Lines.size();
                source.Modules.push_back(std::move(module));
            } catch (const Error&) {
                // A locked or unreadable module has no lines to print.
            }
        }
    }
}

const Source& source() {
    static Source loaded = [] {
        Source s;
        std::vector<std::string> paths = documentsOf(QUILLON_CORPUS_DIR);
        s.Origin = "corpus";
        if (paths.empty()) {
            std::cerr << "bench_composition: no corpus of real documents (QUILLON_CORPUS_DIR is "
                         "empty); printing the example project instead\n";
            paths = {std::string(QUILLON_SOURCE_DIR) + "/examples/Example"};
            s.Origin = "example";
        }
        s.Host = host::providers::loadDocuments(paths);
        addModules(s);
        return s;
    }();
    return loaded;
}

// One job: every module in turn, repeated until Lines lines are printed.
std::size_t printListing(surface::PrintSurface& surface) {
    host::RunState& run = host::runState();
    composition::InitialisePrinter(surface);
    run.AtFreshPage = true;
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    analysis::indenter().Reset();
    surface.StartDoc();
    composition::DefineAllStyles();
    composition::PrepareNewPage();
    std::size_t printed = 0;
    while (printed < Lines) {
        for (const Module& module : source().Modules) {
            run.CurrentComponent = module.Component;
            run.LineCounter = 1;
            composition::PrepareNewPage();
            composition::connectionDrawer().UnstackAll();
            for (std::size_t i = 0; i < module.Lines.size() && printed < Lines; ++i, ++printed)
                composition::PrintCodeLine(module.Lines[i], false, module.Logical[i]);
            composition::connectionDrawer().UnstackAll();
            if (printed >= Lines)
                break;
        }
    }
    surface.EndDoc();
    return printed;
}

void BM_PrintCodeLines(benchmark::State& state) {
    if (source().LineCount == 0) {
        state.SkipWithError("no VBA source to print");
        return;
    }
    testing::setDefaultOptions();
    analysis::LoadKeywords();
    composition::initialiseIndenter();
    platform::ErrorTrace::setEchoToStandardError(false);
    std::size_t errors = 0;
    platform::ErrorTrace::setListener([&errors](const platform::ErrorReport&) { ++errors; });
    host::runState().HostKind = host::HostKind::VBE;
    std::size_t lines = 0;
    int pages = 0;
    for (auto _ : state) {
        surface::PrintSurface surface;
        composition::PageFlowEvents events;
        surface.setEvents(&events);
        lines = printListing(surface);
        pages = surface.PageCount();
        surface.setEvents(nullptr);
        composition::compositionState().PrintSurface = nullptr;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
    state.counters["modules"] = static_cast<double>(source().Modules.size());
    state.counters["sourceLines"] = static_cast<double>(source().LineCount);
    state.counters["errors"] = static_cast<double>(errors);
    state.SetLabel(source().Origin);
    platform::ErrorTrace::setListener({});
}

} // namespace

BENCHMARK(BM_PrintCodeLines)->Unit(benchmark::kMillisecond)->Iterations(3);
