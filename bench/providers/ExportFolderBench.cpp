// Reading a folder of Access text exports: the Access application of the corpus (105 modules
// with code in forms, reports and modules, about 52,000 lines, and its references.csv), in
// wall-clock time.
#include "host/providers/ExportFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace quillon::host::providers;

namespace {

void BM_ReadAccessFolder(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::path(QUILLON_CORPUS_DIR) / "access" / "big_rivers_app" / "source";
    if (!std::filesystem::exists(folder)) {
        state.SkipWithError("no corpus");
        return;
    }
    long modules = 0;
    for (auto _ : state) {
        const ExportFolder read = readExportFolder(folder);
        modules = read.Application ? read.Application->Modules()->Count() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["modules"] = static_cast<double>(modules);
}

} // namespace

BENCHMARK(BM_ReadAccessFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
