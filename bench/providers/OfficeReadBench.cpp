// Reading speed of Office documents: the whole corpus of real documents as one job, and a
// 100,000-line project made by our writer (bytes processed = its source text).
#include "host/providers/DocumentLoader.h"
#include "host/providers/OfficeDocument.h"
#include "host/providers/VbaProjectWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace quillon::host::providers;

namespace {

std::vector<std::string> corpusDocuments() {
    std::vector<std::string> paths;
    const std::string folder = QUILLON_CORPUS_DIR;
    if (folder.empty())
        return paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".md" && ext != ".tsv")
            paths.push_back(entry.path().string());
    }
    return paths;
}

void readCorpus(benchmark::State& state) {
    const std::vector<std::string> paths = corpusDocuments();
    if (paths.empty()) {
        state.SkipWithError("no corpus of real documents (QUILLON_CORPUS_DIR is empty)");
        return;
    }
    for (auto _ : state) {
        LoadedHost loaded = loadDocuments(paths);
        if (!loaded.Errors.empty())
            state.SkipWithError(loaded.Errors.front().Message.c_str());
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["documents"] = static_cast<double>(paths.size());
}
BENCHMARK(readCorpus)->Unit(benchmark::kMillisecond);

// Named documents of the corpus read as one job (wall-clock time: they are read side by side).
void readDocuments(benchmark::State& state, std::initializer_list<const char*> names) {
    const std::string folder = QUILLON_CORPUS_DIR;
    if (folder.empty()) {
        state.SkipWithError("no corpus of real documents (QUILLON_CORPUS_DIR is empty)");
        return;
    }
    std::vector<std::string> paths;
    for (const char* name : names)
        paths.push_back(folder + "/" + name);
    for (auto _ : state) {
        LoadedHost loaded = loadDocuments(paths);
        if (!loaded.Errors.empty())
            state.SkipWithError(loaded.Errors.front().Message.c_str());
        benchmark::DoNotOptimize(loaded);
    }
}

// The four largest documents of the corpus (106,137 lines): the loading part of exporting them.
void readLargestDocuments(benchmark::State& state) {
    readDocuments(state, {"XLToolboxLegacyAddin.xlam", "InstrumentaPowerpointToolbar.pptm",
                          "Word-template.dotm", "VBA-Web - Specs.xlsm"});
}
BENCHMARK(readLargestDocuments)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest of them alone (51,000 lines in an 8 MB project).
void readLargestDocument(benchmark::State& state) {
    readDocuments(state, {"XLToolboxLegacyAddin.xlam"});
}
BENCHMARK(readLargestDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten modules of 10,000 lines of ordinary code: procedures, comments, continuations.
VbaProject largeProject(std::size_t& sourceBytes) {
    VbaProject project;
    project.Name = "Large";
    sourceBytes = 0;
    for (int m = 0; m < 10; ++m) {
        const std::string name = "Module" + std::to_string(m + 1);
        std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
        // Two header lines, then procedures of nine lines each: 10,001 lines a module.
        for (int p = 0; p < 1111; ++p) {
            const std::string n = std::to_string(p);
            text += "\r\n' Adds the entries of row " + n +
                    " to the running total.\r\n"
                    "Public Function Total" +
                    n +
                    "(ByVal first As Long, _\r\n"
                    "        ByVal last As Long) As Double\r\n"
                    "    Dim i As Long\r\n"
                    "    For i = first To last\r\n"
                    "        Total" +
                    n + " = Total" + n + " + Cells(i, " + n +
                    ").Value\r\n"
                    "    Next i\r\n"
                    "End Function\r\n";
        }
        sourceBytes += text.size();
        project.Modules.push_back({name, name, "", 1, std::move(text), ""});
    }
    return project;
}

void readLargeProject(benchmark::State& state) {
    std::size_t sourceBytes = 0;
    const std::string bytes =
        writeOpenXmlDocument(largeProject(sourceBytes), OfficeHost::Excel, "xl/vbaProject.bin");
    const auto span = std::as_bytes(std::span<const char>(bytes.data(), bytes.size()));
    long lines = 0;
    for (auto _ : state) {
        const OfficeDocument document = readOfficeDocument(span);
        MemoryVBE vbe;
        const auto project = buildMemoryProject(vbe, document.Project, "Large.xlsm");
        lines = 0;
        for (long i = 1; i <= project->VBComponents()->Count(); ++i)
            lines += project->VBComponents()->Item(i)->CodeModule()->CountOfLines();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(sourceBytes));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(readLargeProject)->Unit(benchmark::kMillisecond);

} // namespace
