/*
 * Turns laid-out pages into HTML that keeps text, pictures and lines at their measured places, as
 * one document or as one file per page. HtmlPageWriter makes the markup of a page and gathers a
 * CSS class for each pair of font and colour; both writers build the head after that markup,
 * because only then are the classes known. The calls run in the order begin, writePage page by
 * page, then finish, or cancel to give up. Pages and pictures go through an OutputSet, which
 * finish commits last. With one file per page, links forward and the page count start as
 * fixed-width blanks that finish overwrites in place.
 */
#include "surface/HtmlWriter.h"

#include "platform/Unicode.h"
#include "surface/ExportFile_p.h"
#include "surface/ExportTables_p.h"
#include "surface/FontEngine_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

namespace quillon::surface {
namespace {

// In twips, so a twentieth of a point: the gap or overlap between two runs that still counts as
// touching.
constexpr double Tolerance = 1.0;
// Room kept for a page count: ten digits and an HTML comment that pads them.
constexpr std::size_t CountWidth = 17;

// The buffer holds any long long with its sign (20 characters). to_chars writes no terminating
// zero, hence the append by range.
void appendInt(std::string& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// A fixed-point number with up to the given decimals, without trailing zeros.
void appendFixed(std::string& out, double value, int decimals) {
    // One decimal or two: any value of decimals other than 1 is taken as 2.
    const long long scale = decimals == 1 ? 10 : 100;
    // Rounding comes before the sign test, so a tiny negative such as -0.001 becomes 0 and is
    // written as "0", not "-0".
    long long scaled = std::llround(value * static_cast<double>(scale));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    appendInt(out, scaled / scale);
    long long fraction = scaled % scale;
    if (fraction == 0)
        return;
    out += '.';
    // Keeps the place of the hundredths: 12.05 scales to 1205, the fraction is 5, and without this
    // zero it would read 12.5. The loop below does the reverse for 12.50, cutting 50 to 5. It ends
    // because a zero fraction has already returned.
    if (decimals == 2 && fraction < 10)
        out += '0';
    while (fraction % 10 == 0)
        fraction /= 10;
    appendInt(out, fraction);
}

// Twips as CSS points.
void appendPoints(std::string& out, double twips) {
    appendFixed(out, twips / 20.0, 2);
    out += "pt";
}

// Text as HTML text or attribute value: markup characters as references, bytes that are no
// UTF-8 as U+FFFD, control characters but tab and line feed dropped.
void appendHtmlText(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Finds the longest stretch that needs no change and copies it in one go, so the switch
        // sees only characters that are special, control or outside ASCII.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'')
                break;
            ++plain;
        }
        out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size())
            break;
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\t':
        case '\n':
            out += text[i];
            break;
        default:
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                platform::appendUtf8(out, nextCodePoint(text, i));
                // nextCodePoint has already moved i past the whole character; the increment at the
                // end of the loop would skip the byte after it.
                continue;
            }
            break; // other control characters
        }
        ++i;
    }
}

// A CSS string: characters that could end it or the style element as escapes.
void appendCssString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodePoint(text, i);
        // Escaping the angle brackets keeps a font name from closing the style element, since HTML
        // looks for the end tag even inside a CSS string.
        if (c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') {
            char hex[8];
            const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c), 16).ptr;
            out += '\\';
            out.append(hex, end);
            // The blank ends the escape and is not part of the string. Without it a following hex
            // digit would be read into the code: a less-than sign before "a" must be \3c a, as
            // \3ca is another character.
            out += ' ';
        } else {
            platform::appendUtf8(out, c);
        }
    }
    out += '"';
}

// Alpha is left out, in line with classOf, which ignores it when it tells colours apart.
void appendColor(std::string& out, QRgb color) {
    static constexpr char Digits[] = "0123456789abcdef";
    out += '#';
    for (int value : {qRed(color), qGreen(color), qBlue(color)}) {
        out += Digits[value >> 4];
        out += Digits[value & 0xF];
    }
}

// Picks the fallback a browser uses when it lacks the named font. The match is case-sensitive and
// the monospace names come first, so a name with both "Serif" and "Mono" gives monospace.
std::string_view genericFamily(const std::string& name) {
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("Courier") || has("Mono") || has("Consol") || has("Lucida Console"))
        return "monospace";
    if (has("Times") || has("Serif") || has("Georgia") || has("Garamond"))
        return "serif";
    return "sans-serif";
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file name as a relative URL in an attribute.
std::string hrefOf(const std::string& fileName) {
    // Percent-encoding works on the name alone, which must hold no folder, because a slash would
    // be encoded too. The result is relative to the folder of the page that links to it.
    std::string href;
    appendHtmlText(href, QUrl::toPercentEncoding(QString::fromStdString(fileName)).toStdString());
    return href;
}

// isEarlierPage looks for this exact text in files on disk, so a change here makes pages of
// earlier exports unrecognisable and leaves them in place.
constexpr std::string_view GeneratorMeta = "<meta name=\"generator\" content=\"Quillon\">";

// The title is escaped here but the styles go in as they are, so whoever builds a rule must escape
// it, as classRule does for the font name. The generator and title stand ahead of the styles so
// that isEarlierPage finds them near the start of the file.
std::string documentHead(const std::string& title, const std::string& styles) {
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n";
    out += GeneratorMeta;
    out += "\n<title>";
    appendHtmlText(out, title);
    out += "</title>\n<style>\n";
    out += styles;
    out += "</style>\n</head>\n<body>\n";
    return out;
}

constexpr std::string_view DocumentTail = "</body>\n</html>\n";

// Blocks use white-space:pre because their spaces are part of the measured text and must not
// collapse. The SVG of lines covers the whole page, and pointer-events:none lets clicks through to
// links beneath it. The rule between pages shows as a dashed line on screen and becomes a page
// break in print.
constexpr std::string_view BaseStyles =
    "body{margin:0;padding:12pt 0;background:#e8e8e8}\n"
    ".page{position:relative;margin:0 auto;background:#fff;overflow:hidden;"
    "box-shadow:0 0 3pt #999}\n"
    ".page>div{position:absolute;white-space:pre}\n"
    ".page>img{position:absolute}\n"
    ".page>svg{position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none}\n"
    "hr.page-break{width:40%;margin:12pt auto;border:0;border-top:1pt dashed #888}\n"
    "@media print{body{padding:0;background:none}.page{margin:0;box-shadow:none}"
    "hr.page-break{break-after:page;border:0;margin:0}}\n";

// The arrows of the Wingdings symbol font, as the Unicode characters they show.
const char* wingdingsArrow(char32_t letter) {
    // Two sets of four letters give the same four arrows; a null result tells the caller to keep
    // the letter.
    switch (letter) {
    case 0xDF:
    case 0xE7:
        return "&#x2190;";
    case 0xE0:
    case 0xE8:
        return "&#x2192;";
    case 0xE1:
    case 0xE9:
        return "&#x2191;";
    case 0xE2:
    case 0xEA:
        return "&#x2193;";
    default:
        return nullptr;
    }
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           platform::equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// A navigation bar is written for a browser on Windows: its arrows are letters in a Wingdings
// <font>, which no browser elsewhere has. Inside such a font the arrows become the Unicode
// arrows they show, and the face is dropped; the rest of the bar is kept as written.
std::string withUnicodeArrows(std::string_view bar) {
    constexpr std::string_view Face = " face=Wingdings";
    std::string out;
    out.reserve(bar.size());
    bool wingdings = false;
    for (std::size_t i = 0; i < bar.size();) {
        if (bar[i] == '<') {
            // A tag without a closing bracket runs to the end of the bar; the loop condition
            // ensures the bar is not empty here.
            const std::size_t end = std::min(bar.find('>', i), bar.size() - 1);
            std::string_view tag = bar.substr(i, end - i + 1);
            if (startsWithIgnoreCase(tag, "</font"))
                wingdings = false;
            else if (startsWithIgnoreCase(tag, "<font")) {
                // The search is on a lower-case copy, but the cut is made in the tag itself, so
                // the rest keeps its case. A font tag without this face also clears the flag, as
                // the closing tag does.
                const std::size_t face = platform::asciiLower(tag).find(" face=wingdings");
                wingdings = face != std::string::npos;
                if (wingdings) {
                    out.append(tag.substr(0, face));
                    tag.remove_prefix(face + Face.size());
                }
            }
            out.append(tag);
            i = end + 1;
            continue;
        }
        const auto lead = static_cast<unsigned char>(bar[i]);
        if (wingdings && (lead == 0xC3) && i + 1 < bar.size()) {
            // In UTF-8, U+00C0 to U+00FF are the byte C3 and one more byte, whose low six bits
            // count from C0. The bytes C3 A8 give 0xC0 + 0x28 = 0xE8, the right arrow. Both bytes
            // are skipped only when an arrow replaces them.
            const char32_t letter = 0xC0 + (static_cast<unsigned char>(bar[i + 1]) & 0x3F);
            if (const char* arrow = wingdingsArrow(letter)) {
                out += arrow;
                i += 2;
                continue;
            }
        }
        out += bar[i++];
    }
    return out;
}

} // namespace

// Turns pages into positioned HTML blocks; knows the CSS classes they use and writes their
// pictures beside the export file, as members of the export's set of files.
class HtmlPageWriter {
public:
    HtmlPageWriter(const std::string& exportPath, platform::OutputSet& output)
        : m_picturesFolder(picturesFolder(exportPath))
        , m_picturesHref(hrefOf(fileNameOf(m_picturesFolder)))
        , m_output(output) {}

    // Appends the page to out and returns false when a picture cannot be written, leaving out with
    // an unfinished page that the caller must not use. The pointers set here are borrowed for this
    // call.
    bool page(const ExportTables& tables, const Page& page, std::string& out, std::string* error) {
        m_tables = &tables;
        m_page = &page;
        m_out = &out;
        // Counts calls, apart from the page's own number. It is at least 1 from here on, so a new
        // class, whose LastPage is 0, is always added to the page's list.
        ++m_pageNumber;
        m_pageClasses.clear();
        out += "<div class=\"page\" id=\"page";
        appendInt(out, page.number());
        out += "\" style=\"width:";
        appendPoints(out, page.width());
        out += ";height:";
        appendPoints(out, page.height());
        out += "\">\n";
        std::string lines;
        for (const PageItem& item : page.items()) {
            if (const auto* run = std::get_if<TextRun>(&item)) {
                text(*run);
                continue;
            }
            // Anything but text ends the open block, so blocks, pictures and raw chunks come out
            // in the order of the items. Lines are gathered aside and follow at the end of the
            // page, in one SVG drawn over the rest.
            endBlock();
            if (const auto* line = std::get_if<LineItem>(&item)) {
                appendLine(lines, *line);
            } else if (const auto* picture = std::get_if<PictureItem>(&item)) {
                if (!appendPicture(*picture, error))
                    return false;
            } else if (const auto* raw = std::get_if<RawChunk>(&item)) {
                // Raw chunks are markup already and are not escaped.
                out += page.text(*raw);
            }
        }
        endBlock();
        if (!lines.empty()) {
            // The view box has the page's size in twips, so lines can use page coordinates
            // directly and the browser scales them to the size in points.
            out += "<svg viewBox=\"0 0 ";
            appendFixed(out, page.width(), 1);
            out += ' ';
            appendFixed(out, page.height(), 1);
            out += "\" preserveAspectRatio=\"none\">\n";
            out += lines;
            out += "</svg>\n";
        }
        out += "</div>\n";
        return true;
    }

    // The page rules and the classes used on any page so far, or on the last page only.
    std::string styles(bool lastPageOnly) const {
        // With lastPageOnly the answer holds until the next call of page, which clears the list. A
        // class keeps its number over all pages, so a single page's rules may have gaps, such as
        // s0 and s4.
        std::string out(BaseStyles);
        if (lastPageOnly) {
            for (std::size_t index : m_pageClasses)
                out += m_classRules[index];
        } else {
            for (const std::string& rule : m_classRules)
                out += rule;
        }
        return out;
    }

private:
    // Index is the place in m_classRules and the number in the class name; LastPage is the last
    // page that listed the class, which keeps it from being listed twice.
    struct ClassEntry {
        std::size_t Index = 0;
        int LastPage = 0;
    };

    const FontMetrics& metrics(FontId id) const { return m_tables->metrics(id); }

    std::size_t classOf(FontId font, QRgb color) {
        // The font id fills the upper half and the colour the lower 24 bits: font 3 in red is
        // 0x0000000300FF0000. Entries outlive the page, so an id must mean the same font on each
        // page given to this object.
        const std::uint64_t key = static_cast<std::uint64_t>(font) << 32 | (color & 0xFFFFFF);
        // The index is the size of m_classRules before the push below, so number and place agree;
        // adding a rule anywhere else would break that.
        auto [it, added] = m_classes.try_emplace(key, ClassEntry{m_classRules.size(), 0});
        if (added)
            m_classRules.push_back(classRule(it->second.Index, font, color));
        if (it->second.LastPage != m_pageNumber) {
            it->second.LastPage = m_pageNumber;
            m_pageClasses.push_back(it->second.Index);
        }
        return it->second.Index;
    }

    std::string classRule(std::size_t index, FontId font, QRgb color) {
        const FontDescription& description = m_tables->description(font);
        std::string rule = ".s";
        appendInt(rule, static_cast<long long>(index));
        // The font shorthand needs this order: style, weight, size/line height, family. Bold 10
        // point Arial 230 twips tall gives bold 10pt/11.5pt "Arial",sans-serif. Size is already in
        // points, while the height is in twips and is converted.
        rule += "{font:";
        if (description.Italic)
            rule += "italic ";
        if (description.Bold)
            rule += "bold ";
        appendFixed(rule, description.Size, 2);
        rule += "pt/";
        // Lines as tall as the page measures them, so a block's baseline is where the page's is.
        appendPoints(rule, metrics(font).height());
        rule += ' ';
        appendCssString(rule, description.Name);
        rule += ',';
        rule += genericFamily(description.Name);
        rule += ";color:";
        appendColor(rule, color);
        if (description.Underline)
            rule += ";text-decoration:underline";
        rule += "}\n";
        return rule;
    }

    // Runs that continue one another on a baseline share a positioned block.
    void text(const TextRun& run) {
        // The end comes from the last run's own place on the page, so small differences do not add
        // up in this test. After a run at 1000 that is 500 wide, one at 1500.6 joins the block and
        // one at 1502 starts another.
        const bool continues = m_blockOpen && run.Baseline == m_baseline && run.Role == m_role &&
                               std::fabs(run.X - m_blockEnd) <= Tolerance;
        if (!continues) {
            endBlock();
            m_blockOpen = true;
            m_blockLeft = run.X;
            m_baseline = run.Baseline;
            m_role = run.Role;
            m_ascent = 0;
        }
        // The tallest ascent is known only after the last run, so the text waits in m_spans and
        // endBlock writes the positioned element around it.
        m_ascent = std::max(m_ascent, metrics(run.Font).Ascent);
        const std::size_t cls = classOf(run.Font, run.Color);
        // A span stays open while the class is the same. A new block finds none open, so an open
        // block always has exactly one open span, which endBlock relies on when it closes it
        // without a check.
        if (!m_spanOpen || cls != m_spanClass) {
            if (m_spanOpen)
                m_spans += "</span>";
            m_spans += "<span class=\"s";
            appendInt(m_spans, static_cast<long long>(cls));
            m_spans += "\">";
            m_spanOpen = true;
            m_spanClass = cls;
        }
        appendHtmlText(m_spans, m_page->text(run));
        m_blockEnd = run.X + run.Width;
    }

    void endBlock() {
        if (!m_blockOpen)
            return;
        std::string& out = *m_out;
        out += "<div style=\"left:";
        appendPoints(out, m_blockLeft);
        out += ";top:";
        // The top edge lies above the baseline by the largest ascent. With the baseline at 1000
        // twips and ascents of 180 and 240, it is 760 twips, or 38pt.
        appendPoints(out, m_baseline - m_ascent);
        out += "\">";
        out += m_spans;
        out += "</span></div>\n";
        m_spans.clear();
        m_spanOpen = false;
        m_blockOpen = false;
    }

    static void appendLine(std::string& out, const LineItem& line) {
        out += "<line x1=\"";
        appendFixed(out, line.X1, 1);
        out += "\" y1=\"";
        appendFixed(out, line.Y1, 1);
        out += "\" x2=\"";
        appendFixed(out, line.X2, 1);
        out += "\" y2=\"";
        appendFixed(out, line.Y2, 1);
        out += "\" stroke=\"";
        // The quote that closes the stroke attribute is the first character of the text either
        // branch appends.
        appendColor(out, line.Color);
        // The thinnest line a device draws, whatever the zoom.
        if (line.Width < 1) {
            // With non-scaling-stroke the width is not scaled by the view box, so 1 means a CSS
            // pixel here and not a twip.
            out += "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>\n";
        } else {
            out += "\" stroke-width=\"";
            appendFixed(out, line.Width, 1);
            out += "\"/>\n";
        }
    }

    bool appendPicture(const PictureItem& picture, std::string* error) {
        const std::string name = "picture" + std::to_string(picture.Image + 1) + ".png";
        if (m_picturesWritten.size() <= picture.Image)
            m_picturesWritten.resize(picture.Image + 1, false);
        // A picture is written at its first use; later uses, on other pages too, refer to the same
        // file. The flag is set only after a successful write.
        if (!m_picturesWritten[picture.Image]) {
            const QByteArray png = pngBytes(m_tables->image(picture.Image));
            if (!m_output.write(m_picturesFolder + "/" + name,
                                std::string_view(png.constData(), png.size()))) {
                if (error)
                    *error = cannotWrite(m_output.error());
                return false;
            }
            m_picturesWritten[picture.Image] = true;
        }
        std::string& out = *m_out;
        out += "<img alt=\"\" src=\"";
        out += m_picturesHref;
        out += '/';
        out += name;
        out += "\" style=\"left:";
        appendPoints(out, picture.X);
        out += ";top:";
        appendPoints(out, picture.Y);
        out += ";width:";
        appendPoints(out, picture.Width);
        out += ";height:";
        appendPoints(out, picture.Height);
        out += "\">\n";
        return true;
    }

    // Must stay declared before m_picturesHref, which is initialised from it.
    const std::string m_picturesFolder;
    const std::string m_picturesHref;
    // Not owned; it must outlive the writing of pages.
    platform::OutputSet& m_output;
    const ExportTables* m_tables = nullptr;
    const Page* m_page = nullptr;
    std::string* m_out = nullptr;
    int m_pageNumber = 0;

    // The classes, their rules and the picture flags last for the whole export, while
    // m_pageClasses starts afresh with each page.
    std::unordered_map<std::uint64_t, ClassEntry> m_classes;
    std::vector<std::string> m_classRules;
    std::vector<std::size_t> m_pageClasses;
    std::vector<bool> m_picturesWritten;

    // From here on, the state of the block being gathered. It is closed before page returns, so no
    // block spans two pages.
    bool m_blockOpen = false;
    double m_blockLeft = 0;
    double m_blockEnd = 0;
    float m_baseline = 0;
    double m_ascent = 0;
    RunRole m_role = RunRole::Body;
    std::string m_spans;
    bool m_spanOpen = false;
    std::size_t m_spanClass = 0;
};

// ---- One file -------------------------------------------------------------------------------

HtmlWriter::HtmlWriter(std::string path)
    : m_path(path)
    , m_output(std::make_unique<platform::OutputSet>())
    , m_pages(std::make_unique<HtmlPageWriter>(path, *m_output))
    , m_file(std::make_unique<AssembledFile>(std::move(path))) {}

// Defined here, where HtmlPageWriter is a complete type, as deleting it through the unique_ptr
// requires.
HtmlWriter::~HtmlWriter() = default;

bool HtmlWriter::begin() {
    std::string error;
    return m_file->open(*m_output, &error) || failed(error);
}

bool HtmlWriter::writePage(const Document& document, const Page& page) {
    m_buffer.clear();
    // The break goes before each page but the first, so none trails after the last one.
    if (m_written++ > 0)
        m_buffer += "<hr class=\"page-break\">\n";
    std::string error;
    if (!m_pages->page(tables(document), page, m_buffer, &error) ||
        !m_file->append(m_buffer, &error))
        return failed(error);
    return true;
}

// The file and its pictures replace the earlier ones together.
bool HtmlWriter::finish(const Document&) {
    std::string error;
    // The head can be made only now, as the last page may still have added a class.
    const std::string head =
        documentHead(QFileInfo(QString::fromStdString(m_path)).completeBaseName().toStdString(),
                     m_pages->styles(false));
    if (!m_file->commit(head, DocumentTail, &error))
        return failed(error);
    return m_output->commit() || failed(cannotWrite(m_output->error()));
}

void HtmlWriter::cancel() {
    m_file->discard();
    m_output->discard();
}

// ---- One file per page ----------------------------------------------------------------------

PagedHtmlWriter::PagedHtmlWriter(ExportSettings settings)
    : m_settings(std::move(settings))
    , m_output(std::make_unique<platform::OutputSet>())
    , m_pages(std::make_unique<HtmlPageWriter>(m_settings.Path, *m_output)) {
    // The bars are converted once, and the placeholders in them pass through for navigation to
    // fill in.
    for (std::string& bar : m_settings.NavigationTemplates)
        bar = withUnicodeArrows(bar);
}

PagedHtmlWriter::~PagedHtmlWriter() = default;

// Writing, linking and the search for earlier pages all take the name from here, which keeps them
// in agreement.
std::string PagedHtmlWriter::pageFile(int page) const {
    return insertBeforeExtension(m_settings.Path, std::to_string(page));
}

// For report.html and page 3 this gives "report, page 3". isEarlierPage compares titles on disk
// with it, so new wording would leave old pages unrecognised.
std::string PagedHtmlWriter::pageTitle(int page) const {
    return QFileInfo(QString::fromStdString(m_settings.Path)).completeBaseName().toStdString() +
           ", page " + std::to_string(page);
}

bool PagedHtmlWriter::begin() {
    // The first page's file is written once the page is finished: learn now whether it can be.
    platform::OutputFile probe;
    if (!probe.open(pageFile(1)))
        return failed(cannotWrite(probe.error()));
    probe.discard();
    return true;
}

// A link's attribute, padded with blanks to the width kept for it.
std::string PagedHtmlWriter::link(int page, std::size_t width) const {
    // The padding follows the closing quote, so it is blank space inside the tag and not part of
    // the address. Text longer than the width is not cut, so the width must suit the longest page
    // number.
    std::string text = " href=\"" + hrefOf(fileNameOf(pageFile(page))) + "\"";
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

void PagedHtmlWriter::navigation(std::string& out, const std::string& bar, int page,
                                 std::vector<Patch>& patches) const {
    // Ten digits, as many as the largest int has. finish must compute the same width, or its text
    // would not fit the blanks left here.
    const std::size_t linkWidth = link(1999999999, 0).size();
    int links = 0;
    int numbers = 0;
    for (std::size_t i = 0; i < bar.size(); ++i) {
        // Placeholders go by their order in the bar: %s is the link to the first, previous, next
        // and last page, %d the page number and then the count. Further ones write nothing, and a
        // percent sign before any other letter or at the end is kept.
        if (bar[i] != '%' || i + 1 == bar.size() || (bar[i + 1] != 's' && bar[i + 1] != 'd')) {
            out += bar[i];
            continue;
        }
        if (bar[++i] == 's') {
            switch (links++) {
            case 0:
                out += link(1, linkWidth);
                break;
            case 1:
                out += link(std::max(1, page - 1), linkWidth);
                break;
            case 2:
            case 3:
                // links is already incremented, so 3 means the third %s. The offset is used as a
                // position in the file, so out must hold the file from its first byte.
                patches.push_back({out.size(), links == 3 ? Later::Next : Later::Last});
                out.append(linkWidth, ' ');
                break;
            default:
                break;
            }
        } else if (numbers++ == 0) {
            appendInt(out, page);
        } else if (numbers == 2) {
            patches.push_back({out.size(), Later::Count});
            out += "<!--";
            // Seven characters go to the comment's opening and closing marks, leaving ten blanks
            // for the digits.
            out.append(CountWidth - 7, ' ');
            out += "-->";
        }
    }
    out += '\n';
}

bool PagedHtmlWriter::writePage(const Document& document, const Page& page) {
    const int number = static_cast<int>(m_written.size()) + 1;
    std::string error;
    m_body.clear();
    if (!m_pages->page(tables(document), page, m_body, &error))
        return failed(error);
    // The styles must be read after the page call, which lists the classes, and the bar must be
    // added to m_file after the head, because its patches count from the start of the file.
    m_file = documentHead(pageTitle(number), m_pages->styles(true));
    Written written{pageFile(number), {}};
    if (m_settings.Navigation)
        navigation(m_file, m_settings.NavigationTemplates[0], number, written.Patches);
    m_file += m_body;
    if (m_settings.Navigation)
        navigation(m_file, m_settings.NavigationTemplates[1], number, written.Patches);
    m_file += DocumentTail;
    if (!m_output->write(written.Path, m_file))
        return failed(cannotWrite(m_output->error()));
    // Recorded only once written, so finish patches existing files and the next page's number
    // follows from the size.
    m_written.push_back(std::move(written));
    return true;
}

// The links and the page count known only now are written into every page, then the pages
// replace the earlier export's together.
bool PagedHtmlWriter::finish(const Document&) {
    const int count = static_cast<int>(m_written.size());
    const std::size_t linkWidth = link(1999999999, 0).size();
    for (int page = 1; page <= count; ++page) {
        const Written& written = m_written[page - 1];
        for (const Patch& patch : written.Patches) {
            std::string text;
            switch (patch.What) {
            case Later::Next:
                // The last page's next link points to itself, as the first page's previous link
                // does.
                text = link(std::min(page + 1, count), linkWidth);
                break;
            case Later::Last:
                text = link(count, linkWidth);
                break;
            case Later::Count:
                // The digits come before the comment and the padding inside it, so no blanks show.
                // For 12 pages, "12" and the opening mark take 6 characters, then 8 blanks and 3
                // for the closing mark make 17.
                text = std::to_string(count) + "<!--";
                text.append(CountWidth - text.size() - 3, ' ');
                text += "-->";
                break;
            }
            if (!m_output->writeAt(written.Path, patch.Offset, text))
                return failed(cannotWrite(m_output->error()));
        }
    }
    // If the earlier export had 7 pages and this one has 5, pages 6 and 7 are marked for removal
    // and the search stops at 8. The first name that is absent or not such a page ends it.
    for (int page = count + 1; isEarlierPage(page); ++page)
        m_output->removeOnCommit(pageFile(page));
    return m_output->commit() || failed(cannotWrite(m_output->error()));
}

// A file that carries the page's name is a page of an earlier export when it is a file this
// writer made with the same base name: its head names the program as generator and its title is
// the one this export would give that page. Anything else under the name is the user's and stays.
bool PagedHtmlWriter::isEarlierPage(int page) const {
    QFile file(QString::fromStdString(pageFile(page)));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // The start is enough because documentHead puts generator and title ahead of the styles. The
    // title is escaped below just as it was when written, or a name with an ampersand would not
    // match.
    const std::string head = file.read(4096).toStdString();
    std::string title = "<title>";
    appendHtmlText(title, pageTitle(page));
    title += "</title>";
    return head.find(GeneratorMeta) != std::string::npos && head.find(title) != std::string::npos;
}

void PagedHtmlWriter::cancel() {
    m_output->discard();
    // Page numbers come from this list, so clearing it makes them start at 1 again.
    m_written.clear();
}

} // namespace quillon::surface
