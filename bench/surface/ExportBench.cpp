// Writes the long listing to RTF and HTML: from the finished document, and while it is laid out.
#include "surface/ExportWriter.h"
#include "surface/PrintSurface.h"

#include "Listing.h"

#include <QDir>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quillon::bench;

std::string outputPath(const char* name) {
    return std::string(QUILLON_BINARY_DIR) + "/bench/" + name;
}

void writeDocument(benchmark::State& state, ExportFormat format, const char* name) {
    const PrintSurface& surface = laidOutListing();
    ExportSettings settings;
    settings.Path = outputPath(name);
    settings.Navigation = true;
    settings.NavigationTemplates = {"<p><a%s>first</a> <a%s>previous</a> Page %d of %d "
                                    "<a%s>next</a> <a%s>last</a></p>",
                                    "<br><br><p>Page %d of %d</p>"};
    std::string error;
    for (auto _ : state) {
        if (!exportDocument(surface.document(), format, settings, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    if (format != ExportFormat::HtmlPaged)
        state.counters["fileMB"] = QFileInfo(QString::fromStdString(settings.Path)).size() / 1e6;
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

void BM_WriteRtf(benchmark::State& state) {
    writeDocument(state, ExportFormat::Rtf, "listing.rtf");
}

void BM_WriteHtml(benchmark::State& state) {
    writeDocument(state, ExportFormat::Html, "listing.html");
}

void BM_WritePagedHtml(benchmark::State& state) {
    QDir().mkpath(QString::fromStdString(outputPath("paged")));
    writeDocument(state, ExportFormat::HtmlPaged, "paged/listing.html");
}

// Layout with the export written page by page, to set beside BM_LayOut.
void layOutExporting(benchmark::State& state, ExportFormat format, const char* name) {
    tokenisedListing();
    for (auto _ : state) {
        const double before = residentMegabytes();
        PrintSurface surface;
        surface.setExportFile(outputPath(name));
        surface.setExportFormat(format);
        layOut(surface, Lines);
        // Set beside BM_LayOut's: the export adds no copy of the document.
        state.counters["documentMB"] = residentMegabytes() - before;
        if (surface.ErrorCode() != SurfaceError::None)
            state.SkipWithError(surface.ErrorDescription().c_str());
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

void BM_LayOutExportingRtf(benchmark::State& state) {
    layOutExporting(state, ExportFormat::Rtf, "listing-while.rtf");
}

void BM_LayOutExportingHtml(benchmark::State& state) {
    layOutExporting(state, ExportFormat::Html, "listing-while.html");
}

} // namespace

BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WritePagedHtml)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayOutExportingRtf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayOutExportingHtml)->Unit(benchmark::kMillisecond)->Iterations(2);
