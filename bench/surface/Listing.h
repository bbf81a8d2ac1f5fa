#pragma once

// The listing the surface benchmarks lay out: a long module the way a print job writes it, with
// line numbers, a dozen pieces of text per line in alternating fonts, and a header and footer
// on every page.
#include "surface/PrintSurface.h"

#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace quillon::bench {

using namespace quillon::surface;

inline constexpr int Lines = 100000;

struct Token {
    const char* Style;
    std::string Text;
};

// One of a few code-like lines with names that vary along the listing, about a dozen tokens.
inline std::vector<Token> codeLine(int n) {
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

inline void defineStyles(PrintSurface& surface) {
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
inline const std::vector<std::vector<Token>>& tokenisedListing() {
    static const std::vector<std::vector<Token>> lines = [] {
        std::vector<std::vector<Token>> all;
        all.reserve(Lines);
        for (int n = 1; n <= Lines; ++n)
            all.push_back(codeLine(n));
        return all;
    }();
    return lines;
}

inline void layOut(PrintSurface& surface, int lines) {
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

inline double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * 4096.0 / 1e6;
}

inline long peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

inline PrintSurface& laidOutListing() {
    static PrintSurface* surface = [] {
        auto* s = new PrintSurface;
        layOut(*s, Lines);
        return s;
    }();
    return *surface;
}

} // namespace quillon::bench
