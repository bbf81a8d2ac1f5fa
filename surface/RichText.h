#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Formatted text as the RTF reader hands it to the print surface: paragraphs of runs, in the
// surface's units (twips for distances, points for font sizes, Windows colour values).
namespace quillon::surface {

enum class RichAlignment { Left, Center, Right, Justify };

// The generic family a document gives a font, for choosing a stand-in when the named font is
// not installed.
enum class RichFontFamily { Unknown, Roman, Swiss, Modern, Script, Decorative, Technical };

struct RichCharFormat {
    // Empty when the document names no font: the surface keeps its own.
    std::string FontName;
    RichFontFamily FontFamily = RichFontFamily::Unknown;
    double FontSize = 12.0;  // points
    std::uint32_t Color = 0; // Windows colour 0x00BBGGRR; the automatic colour is black
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    bool operator==(const RichCharFormat&) const = default;
};

// A piece of text in one format. The text is valid UTF-8 and holds no control characters but
// '\t' (move to the next tab stop) and '\n' (line break inside the paragraph).
struct RichRun {
    std::string Text;
    RichCharFormat Format;

    bool operator==(const RichRun&) const = default;
};

enum class RichTabKind { Left, Center, Right, Decimal };

struct RichTabStop {
    int Position = 0; // twips from the left edge of the text area
    RichTabKind Kind = RichTabKind::Left;

    bool operator==(const RichTabStop&) const = default;
};

struct RichParagraph {
    RichAlignment Alignment = RichAlignment::Left;
    std::vector<RichTabStop> TabStops; // ascending positions, no duplicates
    int LeftIndent = 0;                // twips
    int RightIndent = 0;               // twips
    int FirstLineIndent = 0;           // twips, relative to LeftIndent; negative hangs
    int SpaceBefore = 0;               // twips
    int SpaceAfter = 0;                // twips
    bool PageBreakBefore = false;      // the paragraph starts a new page
    std::vector<RichRun> Runs;         // none for an empty line
    // The format of the paragraph mark: gives an empty paragraph its height.
    RichCharFormat MarkFormat;

    bool operator==(const RichParagraph&) const = default;
};

struct RichText {
    std::vector<RichParagraph> Paragraphs;
    // Tabs past a paragraph's last stop move to the next multiple of this, in twips.
    int DefaultTabWidth = 720;

    bool operator==(const RichText&) const = default;
};

// The text alone, one line per paragraph, for searching and for tests.
inline std::string plainText(const RichText& text) {
    std::string out;
    for (const RichParagraph& paragraph : text.Paragraphs) {
        for (const RichRun& run : paragraph.Runs)
            out += run.Text;
        out += '\n';
    }
    return out;
}

} // namespace quillon::surface
