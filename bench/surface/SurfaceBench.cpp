// Lays out and renders a long listing the way a print job does: line numbers, a dozen pieces
// of text per line in alternating fonts, header and footer on every page.
#include "surface/PaintedPdf.h"
#include "surface/PdfWriter.h"
#include "surface/PrintSurface.h"

#include "Listing.h"

#include <QBuffer>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace quillon::surface;

namespace {

using namespace quillon::bench;

void BM_LayOut(benchmark::State& state) {
    tokenisedListing();
    for (auto _ : state) {
        const double before = residentMegabytes();
        PrintSurface surface;
        layOut(surface, Lines);
        state.counters["documentMB"] = residentMegabytes() - before;
        benchmark::DoNotOptimize(surface.PageCount());
        state.counters["pages"] = surface.PageCount();
        std::size_t items = 0;
        for (const Page& page : surface.document().pages())
            items += page.items().size();
        state.counters["items/line"] = static_cast<double>(items) / Lines;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

// The pages as printers get them, painted through Qt's PDF engine: the figure the PDF export's
// own writer is measured against.
void BM_PaintPdf(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    for (auto _ : state) {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        paintPdf(surface.document(), output, PaintedPdfOptions{"listing"});
        state.counters["pdfMB"] = output.size() / 1e6;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

void BM_ConvertDocumentToFile(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    const std::string file = QUILLON_BINARY_DIR "/bench/surface_listing.pdf";
    for (auto _ : state) {
        ConvertDocument(surface, file);
        state.counters["pdfMB"] = QFileInfo(QString::fromStdString(file)).size() / 1e6;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

// One search as the procedure index makes it: a name, from some page on.
void BM_SearchText(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    std::vector<std::string> names;
    for (int i = 0; i < 997; ++i)
        names.push_back("value" + std::to_string(i));
    const int pages = surface.PageCount();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            surface.SearchText(names[i % names.size()], false, 1 + static_cast<int>(i) % pages));
        ++i;
    }
}

// A phrase: the index gives the candidate pages, their text decides.
void BM_SearchPhrase(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    std::vector<std::string> phrases;
    for (int i = 0; i < 997; ++i)
        phrases.push_back("Dim value" + std::to_string(i) + " As Long");
    const int pages = surface.PageCount();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.SearchText(phrases[i % phrases.size()], false,
                                                    1 + static_cast<int>(i) % pages));
        ++i;
    }
}

} // namespace

BENCHMARK(BM_LayOut)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertDocumentToFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMicrosecond);
