#include "surface/PageDump.h"

#include <cstdio>

namespace quillon::surface {
namespace {

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string colour(QRgb rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb));
    return text;
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string fontOf(const FontDescription& font) {
    char size[16];
    std::snprintf(size, sizeof size, "%g", font.Size);
    std::string out = font.Name + " " + size;
    if (font.Bold)
        out += " bold";
    if (font.Italic)
        out += " italic";
    if (font.Underline)
        out += " underline";
    return out;
}

} // namespace

std::string dumpPage(const Document& document, const Page& page) {
    std::string out;
    for (const PageItem& item : page.items()) {
        if (const auto* run = std::get_if<TextRun>(&item)) {
            out += "text " + number(run->X) + " " + number(run->Baseline) + " " +
                   number(run->Width) + " " + quoted(page.text(*run)) + " " +
                   fontOf(document.fonts().description(run->Font)) + " " + colour(run->Color);
            if (run->Role == RunRole::Header)
                out += " header";
            else if (run->Role == RunRole::Footer)
                out += " footer";
        } else if (const auto* line = std::get_if<LineItem>(&item)) {
            out += "line " + number(line->X1) + " " + number(line->Y1) + " " + number(line->X2) +
                   " " + number(line->Y2) + " " + number(line->Width) + " " + colour(line->Color);
        } else if (const auto* picture = std::get_if<PictureItem>(&item)) {
            out += "picture " + number(picture->X) + " " + number(picture->Y) + " " +
                   number(picture->Width) + " " + number(picture->Height) + " " +
                   std::to_string(picture->Image);
        } else if (const auto* feed = std::get_if<LineFeed>(&item)) {
            out += "feed " + number(feed->Top) + " " + number(feed->Advance);
        } else if (const auto* raw = std::get_if<RawChunk>(&item)) {
            out += "raw " + quoted(page.text(*raw));
        } else if (const auto* row = std::get_if<TableRowMark>(&item)) {
            out += "row " + number(row->Left);
            for (float edge : document.tableColumns(row->Columns))
                out += " " + number(edge);
        }
        out += '\n';
    }
    return out;
}

std::string dumpDocument(const Document& document) {
    std::string out;
    for (const Page& page : document.pages()) {
        out += "page " + std::to_string(page.number()) + " " + number(page.width()) + " x " +
               number(page.height());
        if (page.outputScale() != 1)
            out += " scale " + number(page.outputScale());
        out += '\n' + dumpPage(document, page);
    }
    return out;
}

} // namespace quillon::surface
