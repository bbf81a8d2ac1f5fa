#include "surface/RtfReader.h"

#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "surface/RtfDecoder_p.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_map>

namespace quillon::surface {

namespace {

// Word's own bounds; anything beyond is damage, and clamping keeps layout arithmetic sane.
constexpr int MaxTwips = 31680;
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 3276;
constexpr int DefaultHalfPoints = 24;
constexpr std::size_t MaxTabStops = 64;
// Font names are copied into every run, so a hostile name must not be long.
constexpr std::size_t MaxFontNameBytes = 128;
// Text is decoded in pieces of about this size, and never longer than the maximum.
constexpr std::size_t PendingPiece = 4096;
constexpr std::size_t MaxPendingPiece = 1024 * 1024;
// Longer control words exist in no version of RTF.
constexpr std::size_t MaxControlWordLetters = 32;
constexpr char32_t Replacement = 0xFFFD;
constexpr int Windows1252 = 1252;

// clang-format off
enum class Keyword {
    Unknown,
    // document
    Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, DefaultTab, FontTable, ColorTable,
    // font table entries
    FontFamilyNil, FontFamilyRoman, FontFamilySwiss, FontFamilyModern, FontFamilyScript,
    FontFamilyDecor, FontFamilyTech, FontCharset, FontCodePage,
    // colour table entries
    Red, Green, Blue,
    // character formatting
    Plain, Font, FontSize, Color, Bold, Italic, Underline, UnderlineNone, Hidden,
    // paragraph formatting
    ParagraphDefault, AlignLeft, AlignCenter, AlignRight, AlignJustify, TabStop, TabRight,
    TabCenter, TabDecimal, LeftIndent, RightIndent, FirstLineIndent, SpaceBefore, SpaceAfter,
    PageBreakBefore,
    // breaks and characters
    ParagraphEnd, LineBreak, Tab, PageBreak, EmDash, EnDash, Bullet, LeftQuote, RightQuote,
    LeftDoubleQuote, RightDoubleQuote, Space,
    // Unicode and binary data
    Unicode, UnicodeSkip, Binary,
    // groups whose content never shows on the page
    SkippedDestination,
};


// clang-format off
const std::unordered_map<std::string_view, Keyword>& keywords() {
    static const std::unordered_map<std::string_view, Keyword> table = {
        {"ansi", Keyword::Ansi}, {"mac", Keyword::Mac}, {"pc", Keyword::Pc}, {"pca", Keyword::Pca},
        {"ansicpg", Keyword::AnsiCodePage}, {"deff", Keyword::DefaultFont},
        {"deftab", Keyword::DefaultTab},
        {"fonttbl", Keyword::FontTable}, {"colortbl", Keyword::ColorTable},

        {"fnil", Keyword::FontFamilyNil}, {"froman", Keyword::FontFamilyRoman},
        {"fswiss", Keyword::FontFamilySwiss}, {"fmodern", Keyword::FontFamilyModern},
        {"fscript", Keyword::FontFamilyScript}, {"fdecor", Keyword::FontFamilyDecor},
        {"ftech", Keyword::FontFamilyTech}, {"fbidi", Keyword::FontFamilyNil},
        {"fcharset", Keyword::FontCharset}, {"cpg", Keyword::FontCodePage},

        {"red", Keyword::Red}, {"green", Keyword::Green}, {"blue", Keyword::Blue},

        {"plain", Keyword::Plain}, {"f", Keyword::Font}, {"fs", Keyword::FontSize},
        {"cf", Keyword::Color}, {"b", Keyword::Bold}, {"i", Keyword::Italic},
        {"ul", Keyword::Underline}, {"uld", Keyword::Underline}, {"uldash", Keyword::Underline},
        {"uldashd", Keyword::Underline}, {"uldashdd", Keyword::Underline},
        {"uldb", Keyword::Underline}, {"ulhwave", Keyword::Underline},
        {"ulldash", Keyword::Underline}, {"ulth", Keyword::Underline},
        {"ulthd", Keyword::Underline}, {"ulthdash", Keyword::Underline},
        {"ulthdashd", Keyword::Underline}, {"ulthdashdd", Keyword::Underline},
        {"ulthldash", Keyword::Underline}, {"ululdbwave", Keyword::Underline},
        {"ulw", Keyword::Underline}, {"ulwave", Keyword::Underline},
        {"ulnone", Keyword::UnderlineNone}, {"v", Keyword::Hidden},

        {"pard", Keyword::ParagraphDefault}, {"ql", Keyword::AlignLeft},
        {"qc", Keyword::AlignCenter}, {"qr", Keyword::AlignRight}, {"qj", Keyword::AlignJustify},
        {"qd", Keyword::AlignJustify}, {"tx", Keyword::TabStop}, {"tqr", Keyword::TabRight},
        {"tqc", Keyword::TabCenter}, {"tqdec", Keyword::TabDecimal},
        {"li", Keyword::LeftIndent}, {"ri", Keyword::RightIndent},
        {"fi", Keyword::FirstLineIndent}, {"sb", Keyword::SpaceBefore},
        {"sa", Keyword::SpaceAfter}, {"pagebb", Keyword::PageBreakBefore},

        {"par", Keyword::ParagraphEnd}, {"sect", Keyword::ParagraphEnd},
        {"row", Keyword::ParagraphEnd}, {"line", Keyword::LineBreak}, {"tab", Keyword::Tab},
        {"cell", Keyword::Tab}, {"nestcell", Keyword::Tab}, {"page", Keyword::PageBreak},
        {"emdash", Keyword::EmDash}, {"endash", Keyword::EnDash}, {"bullet", Keyword::Bullet},
        {"lquote", Keyword::LeftQuote}, {"rquote", Keyword::RightQuote},
        {"ldblquote", Keyword::LeftDoubleQuote}, {"rdblquote", Keyword::RightDoubleQuote},
        {"emspace", Keyword::Space}, {"enspace", Keyword::Space}, {"qmspace", Keyword::Space},

        {"u", Keyword::Unicode}, {"uc", Keyword::UnicodeSkip}, {"bin", Keyword::Binary},

    };
    return table;
}

// Destinations whose content never shows on the page; fldinst goes while the field's result
// stays.
constexpr std::string_view SkippedDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atnid", "author", "bkmkend",
    "bkmkstart", "buptim", "colorschememapping", "comment", "creatim", "datastore", "doccomm",
    "docvar", "filetbl", "fldinst", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn",
    "ftnsep", "ftnsepc", "generator", "header", "headerf", "headerl", "headerr", "info",
    "keywords", "latentstyles", "listoverridetable", "listtable", "mmathPr", "nonshppict",
    "objclass", "objdata", "objname", "operator", "pict", "pn", "pntxta", "pntxtb", "printim",
    "revtbl", "revtim", "rsidtbl", "rxe", "shpinst", "stylesheet", "subject", "tc", "template",
    "themedata", "title", "txe", "userprops", "xe", "xmlnstbl"};
// clang-format on

Keyword keywordOf(std::string_view name) {
    const auto& table = keywords();
    if (auto found = table.find(name); found != table.end())
        return found->second;
    if (std::find(std::begin(SkippedDestinations), std::end(SkippedDestinations), name) !=
        std::end(SkippedDestinations))
        return Keyword::SkippedDestination;
    return Keyword::Unknown;
}

// The code page a font's character set (\fcharsetN) implies; 0 when it follows the document.
int codePageOfCharset(int charset) {
    static const std::map<int, int> codePages = {{77, 10000}, {128, 932},  {129, 949},  {130, 1361},
                                                 {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
                                                 {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
                                                 {204, 1251}, {222, 874},  {238, 1250}, {255, 437}};
    auto found = codePages.find(charset);
    return found == codePages.end() ? 0 : found->second;
}

enum class Destination { Body, FontTable, ColorTable };

struct CharState {
    std::optional<int> Font; // none: the document's default font
    int HalfPoints = DefaultHalfPoints;
    int ColorIndex = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Hidden = false;
};

struct ParaState {
    RichAlignment Alignment = RichAlignment::Left;
    std::vector<RichTabStop> TabStops;
    RichTabKind NextTabKind = RichTabKind::Left;
    int LeftIndent = 0;
    int RightIndent = 0;
    int FirstLineIndent = 0;
    int SpaceBefore = 0;
    int SpaceAfter = 0;
    bool PageBreakBefore = false;
};

// What a group saves on '{' and restores on '}'.
struct GroupState {
    Destination Dest = Destination::Body;
    CharState Char;
    ParaState Para;
    int UnicodeSkip = 1;
};

struct FontEntry {
    std::string Name;
    RichFontFamily Family = RichFontFamily::Unknown;
    int CodePage = 0; // 0: the document's
    bool NameComplete = false;
};

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHighSurrogate(long c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(long c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Controls never reach the runs: tabs and line breaks come only from their own control words
// or a literal tab, so '\t' and '\n' in a run always mean what the layout makes of them.
bool isPrintable(char32_t c) {
    if (c == U'\t')
        return true;
    return c >= 0x20 && !(c >= 0x7F && c <= 0x9F) && c != 0xFFFE && c != 0xFFFF;
}

class RtfParser {
public:
    explicit RtfParser(std::string_view input)
        : m_input(input) {}

    RtfReadResult run();

private:
    std::string_view m_input;
    std::size_t m_pos = 0;
    bool m_done = false;
    RtfError m_error = RtfError::None;

    std::vector<GroupState> m_groups;
    // While skipping a destination: groups opened inside it; none when not skipping.
    std::optional<long> m_skippedDepth;
    // Characters of a \u fallback still to drop.
    long m_fallbackLeft = 0;
    // A high surrogate from \u waiting for its low half.
    std::optional<char32_t> m_highSurrogate;

    int m_documentCodePage = Windows1252;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    std::optional<int> m_fontBeingDefined;
    std::vector<std::optional<std::uint32_t>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasValue = false;

    RtfDecoder m_decoder;
    std::string m_pendingBytes;

    RichText m_text;
    std::vector<RichRun> m_runs;
    // What the text, runs, fonts and colours take, roughly: held to MaxRtfBytes, so that short
    // input that makes many paragraphs or runs cannot take memory without bound.
    std::size_t m_outputBytes = 0;
    bool m_formatChanged = true;
    bool m_pageBreakPending = false;
    bool m_finished = false;

    GroupState& state() { return m_groups.back(); }
    bool spend(std::size_t bytes);
    const GroupState& state() const { return m_groups.back(); }

    void readToken(char c);
    void readControl();
    void readControlWord();
    void readControlSymbol(char c);
    void readHexByte();
    void skipBinary(std::optional<int> count);

    void openGroup();
    void closeGroup();
    void skipRestOfGroup();

    void onControlWord(Keyword keyword, std::optional<int> param);
    bool onDocumentWord(Keyword keyword, std::optional<int> param);
    bool onFontTableWord(Keyword keyword, std::optional<int> param);
    bool onCharacterWord(Keyword keyword, std::optional<int> param);
    bool onParagraphWord(Keyword keyword, std::optional<int> param);
    bool onBreakWord(Keyword keyword);
    void addTabStop(int position);
    void onUnicode(std::optional<int> param);

    void onTextByte(char byte);
    void flushBytes();
    void resolveSurrogate();
    void emit(char32_t c);
    void appendToRun(std::string_view utf8);
    void endColor();
    void endFontName();

    void endParagraph();
    void breakPage();
    void finish();

    const FontEntry* fontEntry(std::optional<int> number) const;
    int currentCodePage() const;
    RichCharFormat currentFormat() const;
};

RtfReadResult RtfParser::run() {
    std::size_t start = 0;
    if (m_input.substr(0, 3) == "\xEF\xBB\xBF")
        start = 3;
    while (start < m_input.size() && (m_input[start] == ' ' || m_input[start] == '\t' ||
                                      m_input[start] == '\r' || m_input[start] == '\n'))
        ++start;
    if (m_input.substr(start, 5) != "{\\rtf")
        return {{}, RtfError::NotRtf, {}};
    m_pos = start;
    while (!m_done && m_pos < m_input.size())
        readToken(m_input[m_pos++]);
    finish();
    return {std::move(m_text), m_error, {}};
}

bool RtfParser::spend(std::size_t bytes) {
    m_outputBytes += bytes;
    if (m_outputBytes <= MaxRtfBytes)
        return true;
    m_error = RtfError::TooLarge;
    m_done = true;
    return false;
}

void RtfParser::readToken(char c) {
    switch (c) {
    case '{':
        openGroup();
        break;
    case '}':
        closeGroup();
        break;
    case '\\':
        readControl();
        break;
    case '\r':
    case '\n':
        // Line ends in the source are only there to keep lines short.
        break;
    default:
        if (!m_skippedDepth)
            onTextByte(c);
        break;
    }
}

void RtfParser::readControl() {
    if (m_pos >= m_input.size())
        return;
    const char c = m_input[m_pos];
    if (isLetter(c)) {
        readControlWord();
        return;
    }
    ++m_pos;
    if (!m_skippedDepth)
        readControlSymbol(c);
}

void RtfParser::readControlWord() {
    const std::size_t start = m_pos;
    while (m_pos < m_input.size() && isLetter(m_input[m_pos]))
        ++m_pos;
    const std::string_view name = m_input.substr(start, m_pos - start);

    std::optional<int> param;
    const bool negative =
        m_pos + 1 < m_input.size() && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1]);
    if (negative)
        ++m_pos;
    if (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
        // Saturate: a parameter of a hundred digits is damage, not a reason to overflow.
        long long value = 0;
        while (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
            value = std::min<long long>(value * 10 + (m_input[m_pos] - '0'), 1LL << 32);
            ++m_pos;
        }
        value = negative ? -value : value;
        param = static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
    if (m_pos < m_input.size() && m_input[m_pos] == ' ')
        ++m_pos;

    const Keyword keyword =
        name.size() > MaxControlWordLetters ? Keyword::Unknown : keywordOf(name);
    if (keyword == Keyword::Binary) {
        skipBinary(param);
        return;
    }
    if (!m_skippedDepth)
        onControlWord(keyword, param);
}

void RtfParser::readControlSymbol(char c) {
    switch (c) {
    case '\\':
    case '{':
    case '}':
        onTextByte(c);
        return;
    case '\'':
        readHexByte();
        return;
    default:
        break;
    }
    flushBytes();
    resolveSurrogate();
    m_formatChanged = true;
    switch (c) {
    case '*':
        skipRestOfGroup();
        break;
    case '~':
        emit(0x00A0);
        break;
    case '_':
        emit(U'-');
        break;
    case '\r':
    case '\n':
        if (state().Dest == Destination::Body)
            endParagraph();
        break;
    default:
        // Optional hyphens, index entries and unknown symbols show nothing.
        break;
    }
}

void RtfParser::readHexByte() {
    int value = 0;
    int digits = 0;
    while (digits < 2 && m_pos < m_input.size()) {
        const int digit = hexValue(m_input[m_pos]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
        ++digits;
        ++m_pos;
    }
    if (digits > 0)
        onTextByte(static_cast<char>(value));
}

void RtfParser::skipBinary(std::optional<int> count) {
    const std::size_t left = m_input.size() - m_pos;
    const std::size_t wanted = count && *count > 0 ? static_cast<std::size_t>(*count) : 0;
    m_pos += std::min(wanted, left);
    if (!m_skippedDepth && m_fallbackLeft > 0)
        --m_fallbackLeft;
}

void RtfParser::openGroup() {
    if (m_skippedDepth) {
        ++*m_skippedDepth;
        return;
    }
    flushBytes();
    resolveSurrogate();
    m_fallbackLeft = 0;
    m_formatChanged = true;
    if (m_groups.size() >= static_cast<std::size_t>(MaxRtfGroupDepth)) {
        m_error = RtfError::TooDeeplyNested;
        m_done = true;
        return;
    }
    m_groups.push_back(m_groups.empty() ? GroupState{} : m_groups.back());
}

void RtfParser::closeGroup() {
    if (m_skippedDepth && *m_skippedDepth > 0) {
        --*m_skippedDepth;
        return;
    }
    m_skippedDepth.reset();
    flushBytes();
    resolveSurrogate();
    m_fallbackLeft = 0;
    m_formatChanged = true;
    if (m_groups.size() <= 1) {
        // The document's own group has closed; whatever follows is not part of it.
        finish();
        m_done = true;
        return;
    }
    // A colour table may leave out the last entry's semicolon.
    if (state().Dest == Destination::ColorTable && m_colorHasValue &&
        m_groups[m_groups.size() - 2].Dest != Destination::ColorTable)
        endColor();
    m_groups.pop_back();
}

void RtfParser::skipRestOfGroup() {
    // A destination in the document's own group can only be damage; skipping the rest of the
    // document for it would lose everything.
    if (m_groups.size() > 1)
        m_skippedDepth = 0;
}

void RtfParser::onControlWord(Keyword keyword, std::optional<int> param) {
    flushBytes();
    if (keyword != Keyword::Unicode)
        resolveSurrogate();
    m_formatChanged = true;
    if (keyword == Keyword::SkippedDestination) {
        skipRestOfGroup();
        return;
    }
    if (onDocumentWord(keyword, param) || onFontTableWord(keyword, param) ||
        onCharacterWord(keyword, param) || onParagraphWord(keyword, param) || onBreakWord(keyword))
        return;
    if (keyword == Keyword::Unicode)
        onUnicode(param);
    else if (keyword == Keyword::UnicodeSkip)
        state().UnicodeSkip = std::max(param.value_or(1), 0);
}

bool RtfParser::onDocumentWord(Keyword keyword, std::optional<int> param) {
    switch (keyword) {
    case Keyword::Ansi:
        m_documentCodePage = Windows1252;
        return true;
    case Keyword::Mac:
        m_documentCodePage = 10000;
        return true;
    case Keyword::Pc:
        m_documentCodePage = 437;
        return true;
    case Keyword::Pca:
        m_documentCodePage = 850;
        return true;
    case Keyword::AnsiCodePage:
        if (param && *param > 0)
            m_documentCodePage = *param;
        return true;
    case Keyword::DefaultFont:
        m_defaultFont = param.value_or(0);
        return true;
    case Keyword::DefaultTab:
        if (param && *param > 0)
            m_text.DefaultTabWidth = std::min(*param, MaxTwips);
        return true;
    case Keyword::FontTable:
        if (m_groups.size() > 1)
            state().Dest = Destination::FontTable;
        m_fontBeingDefined.reset();
        return true;
    case Keyword::ColorTable:
        if (m_groups.size() > 1)
            state().Dest = Destination::ColorTable;
        m_colorHasValue = false;
        return true;
    default:
        return false;
    }
}

bool RtfParser::onFontTableWord(Keyword keyword, std::optional<int> param) {
    const bool defining = state().Dest == Destination::FontTable;
    if (keyword == Keyword::Font && defining) {
        m_fontBeingDefined.reset();
        if (spend(sizeof(FontEntry) + MaxFontNameBytes)) {
            m_fontBeingDefined = param.value_or(0);
            m_fonts[*m_fontBeingDefined] = FontEntry{};
        }
        return true;
    }
    if (keyword == Keyword::Red || keyword == Keyword::Green || keyword == Keyword::Blue) {
        if (state().Dest == Destination::ColorTable) {
            const int value = std::clamp(param.value_or(0), 0, 255);
            (keyword == Keyword::Red     ? m_red
             : keyword == Keyword::Green ? m_green
                                         : m_blue) = value;
            m_colorHasValue = true;
        }
        return true;
    }
    FontEntry* entry = nullptr;
    if (defining && m_fontBeingDefined)
        entry = &m_fonts[*m_fontBeingDefined];
    switch (keyword) {
    case Keyword::FontFamilyNil:
    case Keyword::FontFamilyRoman:
    case Keyword::FontFamilySwiss:
    case Keyword::FontFamilyModern:
    case Keyword::FontFamilyScript:
    case Keyword::FontFamilyDecor:
    case Keyword::FontFamilyTech: {
        static const std::map<Keyword, RichFontFamily> families = {
            {Keyword::FontFamilyNil, RichFontFamily::Unknown},
            {Keyword::FontFamilyRoman, RichFontFamily::Roman},
            {Keyword::FontFamilySwiss, RichFontFamily::Swiss},
            {Keyword::FontFamilyModern, RichFontFamily::Modern},
            {Keyword::FontFamilyScript, RichFontFamily::Script},
            {Keyword::FontFamilyDecor, RichFontFamily::Decorative},
            {Keyword::FontFamilyTech, RichFontFamily::Technical}};
        if (entry != nullptr)
            entry->Family = families.at(keyword);
        return true;
    }
    case Keyword::FontCharset:
        if (entry != nullptr)
            entry->CodePage = codePageOfCharset(param.value_or(0));
        return true;
    case Keyword::FontCodePage:
        if (entry != nullptr && param && *param > 0)
            entry->CodePage = *param;
        return true;
    default:
        return false;
    }
}

bool RtfParser::onCharacterWord(Keyword keyword, std::optional<int> param) {
    CharState& chr = state().Char;
    const bool on = !param || *param != 0;
    switch (keyword) {
    case Keyword::Plain:
        chr = CharState{};
        return true;
    case Keyword::Font:
        chr.Font = param.value_or(0);
        return true;
    case Keyword::FontSize:
        chr.HalfPoints =
            std::clamp(param.value_or(DefaultHalfPoints), MinHalfPoints, MaxHalfPoints);
        return true;
    case Keyword::Color:
        chr.ColorIndex = param.value_or(0);
        return true;
    case Keyword::Bold:
        chr.Bold = on;
        return true;
    case Keyword::Italic:
        chr.Italic = on;
        return true;
    case Keyword::Underline:
        chr.Underline = on;
        return true;
    case Keyword::UnderlineNone:
        chr.Underline = false;
        return true;
    case Keyword::Hidden:
        chr.Hidden = on;
        return true;
    default:
        return false;
    }
}

bool RtfParser::onParagraphWord(Keyword keyword, std::optional<int> param) {
    ParaState& para = state().Para;
    const int twips = std::clamp(param.value_or(0), -MaxTwips, MaxTwips);
    switch (keyword) {
    case Keyword::ParagraphDefault:
        para = ParaState{};
        return true;
    case Keyword::AlignLeft:
        para.Alignment = RichAlignment::Left;
        return true;
    case Keyword::AlignCenter:
        para.Alignment = RichAlignment::Center;
        return true;
    case Keyword::AlignRight:
        para.Alignment = RichAlignment::Right;
        return true;
    case Keyword::AlignJustify:
        para.Alignment = RichAlignment::Justify;
        return true;
    case Keyword::TabStop:
        addTabStop(std::max(twips, 0));
        return true;
    case Keyword::TabRight:
        para.NextTabKind = RichTabKind::Right;
        return true;
    case Keyword::TabCenter:
        para.NextTabKind = RichTabKind::Center;
        return true;
    case Keyword::TabDecimal:
        para.NextTabKind = RichTabKind::Decimal;
        return true;
    case Keyword::LeftIndent:
        para.LeftIndent = twips;
        return true;
    case Keyword::RightIndent:
        para.RightIndent = twips;
        return true;
    case Keyword::FirstLineIndent:
        para.FirstLineIndent = twips;
        return true;
    case Keyword::SpaceBefore:
        para.SpaceBefore = std::max(twips, 0);
        return true;
    case Keyword::SpaceAfter:
        para.SpaceAfter = std::max(twips, 0);
        return true;
    case Keyword::PageBreakBefore:
        para.PageBreakBefore = !param || *param != 0;
        return true;
    default:
        return false;
    }
}

void RtfParser::addTabStop(int position) {
    ParaState& para = state().Para;
    const RichTabStop stop{position, para.NextTabKind};
    para.NextTabKind = RichTabKind::Left;
    auto at = std::lower_bound(
        para.TabStops.begin(), para.TabStops.end(), position,
        [](const RichTabStop& existing, int value) { return existing.Position < value; });
    if (at != para.TabStops.end() && at->Position == position)
        *at = stop;
    else if (para.TabStops.size() < MaxTabStops)
        para.TabStops.insert(at, stop);
}

bool RtfParser::onBreakWord(Keyword keyword) {
    const bool inBody = state().Dest == Destination::Body;
    switch (keyword) {
    case Keyword::ParagraphEnd:
        if (inBody)
            endParagraph();
        return true;
    case Keyword::LineBreak:
        if (inBody && !state().Char.Hidden)
            appendToRun("\n");
        return true;
    case Keyword::PageBreak:
        if (inBody)
            breakPage();
        return true;
    case Keyword::Tab:
        emit(U'\t');
        return true;
    case Keyword::EmDash:
        emit(0x2014);
        return true;
    case Keyword::EnDash:
        emit(0x2013);
        return true;
    case Keyword::Bullet:
        emit(0x2022);
        return true;
    case Keyword::LeftQuote:
        emit(0x2018);
        return true;
    case Keyword::RightQuote:
        emit(0x2019);
        return true;
    case Keyword::LeftDoubleQuote:
        emit(0x201C);
        return true;
    case Keyword::RightDoubleQuote:
        emit(0x201D);
        return true;
    case Keyword::Space:
        emit(U' ');
        return true;
    default:
        return false;
    }
}

void RtfParser::onUnicode(std::optional<int> param) {
    // Writers give code units as signed 16-bit numbers; a few write the code point itself.
    long value = param.value_or(0);
    if (value < 0)
        value = value >= -32768 ? value + 65536 : -1;
    m_fallbackLeft = state().UnicodeSkip;
    if (value < 0 || value > 0x10FFFF) {
        emit(Replacement);
        return;
    }
    if (isHighSurrogate(value)) {
        resolveSurrogate();
        m_highSurrogate = static_cast<char32_t>(value);
        return;
    }
    if (isLowSurrogate(value)) {
        if (!m_highSurrogate) {
            emit(Replacement);
            return;
        }
        const char32_t high = *m_highSurrogate;
        m_highSurrogate.reset();
        emit(0x10000 + ((high - 0xD800) << 10) + (static_cast<char32_t>(value) - 0xDC00));
        return;
    }
    emit(static_cast<char32_t>(value));
}

void RtfParser::onTextByte(char byte) {
    if (m_fallbackLeft > 0) {
        --m_fallbackLeft;
        return;
    }
    switch (state().Dest) {
    case Destination::ColorTable:
        if (byte == ';')
            endColor();
        return;
    case Destination::FontTable:
        if (byte == ';') {
            endFontName();
            return;
        }
        break;
    case Destination::Body:
        break;
    }
    // Decoded together at the next control word, so that double-byte code pages see whole
    // characters; long text goes in pieces, cut after an ASCII byte, which ends a character in
    // every code page.
    m_pendingBytes += byte;
    const bool boundary = (byte & 0x80) == 0;
    if ((boundary && m_pendingBytes.size() >= PendingPiece) ||
        m_pendingBytes.size() >= MaxPendingPiece)
        flushBytes();
}

void RtfParser::flushBytes() {
    if (m_pendingBytes.empty())
        return;
    std::string bytes;
    bytes.swap(m_pendingBytes);
    const std::u32string text = m_decoder.decode(bytes, currentCodePage());
    if (state().Dest != Destination::Body) {
        for (char32_t c : text)
            emit(c);
        return;
    }
    resolveSurrogate();
    std::string utf8;
    utf8.reserve(bytes.size());
    for (char32_t c : text) {
        if (c < 0x80 && isPrintable(c))
            utf8 += static_cast<char>(c);
        else if (isPrintable(c))
            utf8 += platform::toUtf8(c);
    }
    if (!utf8.empty() && !state().Char.Hidden)
        appendToRun(utf8);
}

void RtfParser::resolveSurrogate() {
    if (!m_highSurrogate)
        return;
    m_highSurrogate.reset();
    emit(Replacement);
}

// One character, to wherever the current destination keeps text.
void RtfParser::emit(char32_t c) {
    resolveSurrogate();
    if (!isPrintable(c))
        return;
    const std::string utf8 = platform::toUtf8(c);
    switch (state().Dest) {
    case Destination::Body:
        if (!state().Char.Hidden)
            appendToRun(utf8);
        return;
    case Destination::FontTable:
        if (m_fontBeingDefined && c != U'\t') {
            FontEntry& entry = m_fonts[*m_fontBeingDefined];
            if (!entry.NameComplete && entry.Name.size() + utf8.size() <= MaxFontNameBytes)
                entry.Name += utf8;
        }
        return;
    case Destination::ColorTable:
        return;
    }
}

void RtfParser::appendToRun(std::string_view utf8) {
    if (m_formatChanged || m_runs.empty()) {
        RichCharFormat format = currentFormat();
        if (m_runs.empty() || !(m_runs.back().Format == format)) {
            if (!spend(sizeof(RichRun) + format.FontName.size()))
                return;
            m_runs.push_back(RichRun{{}, std::move(format)});
        }
        m_formatChanged = false;
    }
    if (spend(utf8.size()))
        m_runs.back().Text += utf8;
}

void RtfParser::endColor() {
    if (!spend(sizeof(m_colors[0])))
        return;
    if (m_colorHasValue)
        m_colors.emplace_back(static_cast<std::uint32_t>(m_red) |
                              static_cast<std::uint32_t>(m_green) << 8 |
                              static_cast<std::uint32_t>(m_blue) << 16);
    else
        m_colors.emplace_back(std::nullopt);
    m_red = m_green = m_blue = 0;
    m_colorHasValue = false;
}

void RtfParser::endFontName() {
    flushBytes();
    if (m_fontBeingDefined)
        m_fonts[*m_fontBeingDefined].NameComplete = true;
}

void RtfParser::endParagraph() {
    flushBytes();
    resolveSurrogate();
    const ParaState& para = state().Para;
    // Past the budget this is the last paragraph: it keeps what was read.
    spend(sizeof(RichParagraph) + para.TabStops.size() * sizeof(RichTabStop));
    RichParagraph paragraph;
    paragraph.Alignment = para.Alignment;
    paragraph.TabStops = para.TabStops;
    paragraph.LeftIndent = para.LeftIndent;
    paragraph.RightIndent = para.RightIndent;
    paragraph.FirstLineIndent = para.FirstLineIndent;
    paragraph.SpaceBefore = para.SpaceBefore;
    paragraph.SpaceAfter = para.SpaceAfter;
    paragraph.PageBreakBefore = para.PageBreakBefore || m_pageBreakPending;
    paragraph.Runs = std::move(m_runs);
    paragraph.MarkFormat = currentFormat();
    m_text.Paragraphs.push_back(std::move(paragraph));
    m_runs.clear();
    m_pageBreakPending = false;
    m_formatChanged = true;
}

void RtfParser::breakPage() {
    if (!m_runs.empty())
        endParagraph();
    m_pageBreakPending = true;
}

void RtfParser::finish() {
    if (m_finished || m_groups.empty())
        return;
    m_finished = true;
    m_skippedDepth.reset();
    flushBytes();
    resolveSurrogate();
    // A document cut short keeps its last paragraph, as word processors show it.
    if (!m_runs.empty() || m_pageBreakPending)
        endParagraph();
}

const FontEntry* RtfParser::fontEntry(std::optional<int> number) const {
    if (number) {
        auto found = m_fonts.find(*number);
        if (found != m_fonts.end())
            return &found->second;
    }
    auto fallback = m_fonts.find(m_defaultFont);
    return fallback == m_fonts.end() ? nullptr : &fallback->second;
}

int RtfParser::currentCodePage() const {
    const FontEntry* font = nullptr;
    if (state().Dest == Destination::FontTable) {
        if (m_fontBeingDefined)
            font = &m_fonts.at(*m_fontBeingDefined);
    } else {
        font = fontEntry(state().Char.Font);
    }
    return font != nullptr && font->CodePage != 0 ? font->CodePage : m_documentCodePage;
}

RichCharFormat RtfParser::currentFormat() const {
    const CharState& chr = state().Char;
    RichCharFormat format;
    if (const FontEntry* font = fontEntry(chr.Font)) {
        format.FontName = platform::trim(font->Name);
        format.FontFamily = font->Family;
    }
    format.FontSize = chr.HalfPoints / 2.0;
    if (chr.ColorIndex >= 0 && static_cast<std::size_t>(chr.ColorIndex) < m_colors.size())
        format.Color = m_colors[static_cast<std::size_t>(chr.ColorIndex)].value_or(0);
    format.Bold = chr.Bold;
    format.Italic = chr.Italic;
    format.Underline = chr.Underline;
    return format;
}

} // namespace

std::string describeRtfError(RtfError error) {
    switch (error) {
    case RtfError::None:
        return "The RTF document was read.";
    case RtfError::NotRtf:
        return "The file is not an RTF document.";
    case RtfError::TooLarge:
        return "The RTF document is too large: more than " +
               std::to_string(MaxRtfBytes / (1024 * 1024)) + " MB of input or of formatted text.";
    case RtfError::TooDeeplyNested:
        return "The RTF document nests its groups more than " + std::to_string(MaxRtfGroupDepth) +
               " deep and cannot be read past that point.";
    case RtfError::FileUnreadable:
        return "The RTF file could not be read.";
    }
    return {};
}

RtfReadResult parseRtf(std::string_view bytes) {
    if (bytes.size() > MaxRtfBytes)
        return {{}, RtfError::TooLarge, {}};
    return RtfParser(bytes).run();
}

RtfReadResult readRtfFile(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {{}, RtfError::FileUnreadable, error.message()};
    if (size > MaxRtfBytes)
        return {{}, RtfError::TooLarge, {}};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {{}, RtfError::FileUnreadable, std::strerror(errno)};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    if (file.bad())
        return {{}, RtfError::FileUnreadable, std::strerror(errno)};
    return parseRtf(bytes);
}

std::string escapeRtfText(std::string_view utf8) {
    std::string body;
    bool unicode = false;
    // RTF gives code units as signed 16-bit numbers.
    auto writeUnit = [&](char32_t unit) {
        const long value =
            unit > 0x7FFF ? static_cast<long>(unit) - 65536 : static_cast<long>(unit);
        body += "\\u" + std::to_string(value) + ' ';
    };
    for (char32_t c : platform::toCodePoints(utf8)) {
        if (c == U'\\' || c == U'{' || c == U'}') {
            body += '\\';
            body += static_cast<char>(c);
        } else if (c == U'\n') {
            body += "\\line ";
        } else if (c == U'\t') {
            body += "\\tab ";
        } else if (!isPrintable(c)) {
            continue;
        } else if (c < 0x80) {
            body += static_cast<char>(c);
        } else if (c > 0xFFFF) {
            unicode = true;
            writeUnit(0xD800 + ((c - 0x10000) >> 10));
            writeUnit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unicode = true;
            writeUnit(c);
        }
    }
    // \uc0 in a group of its own: no fallback to skip, whatever the surrounding text declares.
    return unicode ? "{\\uc0 " + body + "}" : body;
}

} // namespace quillon::surface
