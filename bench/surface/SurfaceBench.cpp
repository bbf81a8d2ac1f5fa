// Lays out and renders a long listing the way a print job does: line numbers, a dozen pieces
// of text per line in alternating fonts, header and footer on every page.
#include "surface/PdfWriter.h"
#include "surface/PrintSurface.h"

#include <QBuffer>
#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace quillon::surface;

namespace {

constexpr int Lines = 100000;

struct Token {
    const char* Style;
    std::string Text;
};

// One of a few code-like lines with names that vary along the listing, about a dozen tokens.
std::vector<Token> codeLine(int n) {
    const std::string name = "value" + std::to_string(n % 997);
    const std::string procedure = "Procedure" + std::to_string(n / 40);
    switch (n % 4) {
    case 0:
        return {{"Identifier Text", "    "}, {"Keyword Text", "If"},
                {"Identifier Text", " "},    {"Identifier Text", name},
                {"Identifier Text", " > "},  {"Constant Text", "10"},
                {"Identifier Text", " "},    {"Keyword Text", "Then"},
                {"Identifier Text", " "},    {"Comment Text", "' check the limit"},
                {"Identifier Text", " "},    {"Comment Text", "again"}};
    case 1:
        return {{"Identifier Text", "        "}, {"Identifier Text", name},
                {"Identifier Text", " = "},      {"Identifier Text", procedure},
                {"Identifier Text", "("},        {"String Text", "\"text\""},
                {"Identifier Text", ", "},       {"Constant Text", "&H1F"},
                {"Identifier Text", ", "},       {"Keyword Text", "True"},
                {"Identifier Text", ")"},        {"Comment Text", " ' call"}};
    case 2:
        return {
            {"Identifier Text", "    "},  {"Keyword Text", "Dim"},  {"Identifier Text", " "},
            {"Identifier Text", name},    {"Identifier Text", " "}, {"Keyword Text", "As"},
            {"Identifier Text", " "},     {"Keyword Text", "Long"}, {"Identifier Text", ", "},
            {"Identifier Text", "total"}, {"Identifier Text", " "}, {"Keyword Text", "As Long"}};
    default:
        return {
            {"Identifier Text", "    "}, {"Keyword Text", "For"},    {"Identifier Text", " "},
            {"Identifier Text", "i"},    {"Identifier Text", " = "}, {"Constant Text", "1"},
            {"Identifier Text", " "},    {"Keyword Text", "To"},     {"Identifier Text", " "},
            {"Identifier Text", name},   {"Identifier Text", " "},   {"Keyword Text", "Step 2"}};
    }
}

class Listing : public SurfaceEvents {
public:
    explicit Listing(PrintSurface& surface)
        : m_surface(surface) {
        surface.setEvents(this);
    }
    ~Listing() override { m_surface.setEvents(nullptr); }

    void NewPage() override {
        m_surface.setHeader("Module" + std::to_string(m_surface.CurrentPage() / 10) + "||");
        m_surface.setFooter("|Page %d|17 December 2026  12:00:00");
    }

private:
    PrintSurface& m_surface;
};

void defineStyles(PrintSurface& surface) {
    struct Element {
        const char* Name;
        const char* Face;
        std::uint32_t Color;
        bool Bold;
        bool Italic;
    };
    const std::array<Element, 6> elements = {{
        {"Identifier Text", "Courier New", 0x800000, false, false},
        {"Keyword Text", "Courier New", 0x0000FF, false, false},
        {"Comment Text", "Courier New", 0x008000, false, true},
        {"String Text", "Courier New", 0xFF0000, false, false},
        {"Constant Text", "Courier New", 0x808000, false, false},
        {"Line Number", "Courier New", 0x808080, false, false},
    }};
    surface.Styles().Clear();
    for (const Element& e : elements) {
        surface.setFont(FontSettings{e.Face, 8, e.Bold, e.Italic, false, e.Color});
        surface.Styles().Add(e.Name, StyleFont);
    }
    surface.setHeaderFont(FontSettings{"Times New Roman", 8, true, false, false, 0x000080});
}

// The listing's tokens, made once so the benchmark times the surface rather than the tokens.
const std::vector<std::vector<Token>>& tokenisedListing() {
    static const std::vector<std::vector<Token>> lines = [] {
        std::vector<std::vector<Token>> all;
        all.reserve(Lines);
        for (int n = 1; n <= Lines; ++n)
            all.push_back(codeLine(n));
        return all;
    }();
    return lines;
}

void layOut(PrintSurface& surface, int lines) {
    surface.setPaperSize(9);
    for (auto set : {&PrintSurface::setMarginLeft, &PrintSurface::setMarginTop,
                     &PrintSurface::setMarginRight, &PrintSurface::setMarginBottom})
        (surface.*set)(720);
    surface.setPageBorder(BorderStyle::TopAndBottom);
    defineStyles(surface);
    Listing listing(surface);
    surface.StartDoc();
    char number[16];
    for (int n = 1; n <= lines; ++n) {
        surface.Styles().Apply("Line Number");
        if (surface.CurrentY() + surface.TextHeight("Tg") > surface.AreaBottom())
            surface.NewPage();
        std::snprintf(number, sizeof number, "%05d ", n);
        surface.WriteText(number);
        for (const Token& token : tokenisedListing()[n - 1]) {
            surface.Styles().Apply(token.Style);
            surface.WriteText(token.Text);
        }
        surface.WriteText("\n");
    }
    surface.EndDoc();
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * 4096.0 / 1e6;
}

long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

PrintSurface& laidOutListing() {
    static PrintSurface* surface = [] {
        auto* s = new PrintSurface;
        layOut(*s, Lines);
        return s;
    }();
    return *surface;
}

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

void BM_RenderPdf(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    for (auto _ : state) {
        QBuffer output;
        output.open(QIODevice::WriteOnly);
        writePdf(surface.document(), output, PdfOptions{"listing"});
        state.counters["pdfMB"] = output.size() / 1e6;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    state.counters["peakMB"] = static_cast<double>(peakMegabytes());
}

void BM_ConvertDocumentToFile(benchmark::State& state) {
    const PrintSurface& surface = laidOutListing();
    const std::string file = QUILLON_BINARY_DIR "/bench/surface_listing.pdf";
    for (auto _ : state)
        ConvertDocument(surface, file);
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
BENCHMARK(BM_RenderPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertDocumentToFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPhrase)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
