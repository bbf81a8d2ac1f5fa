#include "analysis/clsIndent.h"

#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::analysis {
namespace {

// The indenter keeps its levels and width in 16 bits.
constexpr int MaxLevel = 32767;
constexpr int MaxWidth = 32767;

// Whether keyword starts statement (trimmed): the statement's first characters are the keyword,
// in any case, and a blank or ":" follows, or nothing.
bool startsStatement(std::string_view statement, std::string_view keyword) {
    if (!platform::startsWithIgnoreAsciiCase(statement, keyword))
        return false;
    if (statement.size() == keyword.size())
        return true;
    const char next = statement[keyword.size()];
    return next == ' ' || next == ':';
}

// A named argument ("Type:=wdLine") can begin only a continuation line; its name may be a block
// keyword, but it opens nothing.
bool startsWithNamedArgument(std::string_view statement) {
    std::size_t i = 0;
    const auto nameChar = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || u >= 0x80;
    };
    while (i < statement.size() && nameChar(statement[i]))
        ++i;
    if (i == 0)
        return false;
    while (i < statement.size() && platform::isOneOf(statement[i], platform::SpacesAndTabs))
        ++i;
    return statement.substr(i, 2) == ":=";
}

bool endsWithContinuation(std::string_view text) {
    const std::string_view t = platform::trim(text, platform::SpacesAndTabs);
    return t.size() >= 2 && t[t.size() - 2] == ' ' && t.back() == '_';
}

// The statement with its string literals and its comment cut out, between two blanks, into text.
void withoutStringsAndComment(std::string_view statement, std::string& text) {
    text.clear();
    text += ' ';
    bool inString = false;
    for (const char c : statement) {
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        if (c == '\'')
            break;
        text += c;
    }
    text += "  ";
}

std::vector<std::string> procStartKeywords() {
    static const char* const scopes[] = {"", "Public ", "Private ", "Friend "};
    static const char* const statics[] = {"", "Static "};
    static const char* const kinds[] = {"Sub",          "Function", "Property Let", "Property Get",
                                        "Property Set", "Type",     "Enum"};
    std::vector<std::string> words;
    for (const char* scope : scopes) {
        for (const char* isStatic : statics) {
            for (const char* kind : kinds)
                words.push_back(std::string(scope) + isStatic + kind);
        }
    }
    return words;
}

} // namespace

void clsIndent::KeywordList::assign(std::vector<std::string> words) {
    Words = std::move(words);
    for (auto& positions : ByFirstByte)
        positions.clear();
    for (std::size_t i = 0; i < Words.size(); ++i)
        ByFirstByte[platform::asciiLower(static_cast<unsigned char>(Words[i][0]))].push_back(
            static_cast<std::uint8_t>(i));
}

template <class Visit>
void clsIndent::KeywordList::forEachStarting(std::string_view statement, Visit&& visit) const {
    if (statement.empty())
        return;
    for (const std::uint8_t i :
         ByFirstByte[platform::asciiLower(static_cast<unsigned char>(statement[0]))]) {
        if (startsStatement(statement, Words[i]))
            visit(std::string_view(Words[i]));
    }
}

clsIndent::clsIndent(const IndentSettings* settings)
    : m_settings(settings) {
    Initialise();
}

void clsIndent::setSettings(const IndentSettings* settings) {
    m_settings = settings;
}

const IndentSettings& clsIndent::settings() const {
    static const FixedIndentSettings defaults;
    return m_settings ? *m_settings : defaults;
}

bool clsIndent::Initialise() {
    platform::ErrorTrace trace("clsIndent", "Initialise");
    return trace.runVoid([&] {
        trace.Checkpoint("Build the keyword lists");
        m_indentKeywords.assign({"If", "ElseIf", "Else", "#If", "#ElseIf", "#Else", "Select Case",
                                 "Case", "With", "For", "Do", "While"});
        m_outdentKeywords.assign({"ElseIf", "Else", "End If", "#ElseIf", "#Else", "#End If", "Case",
                                  "End Select", "End With", "Next", "Loop", "Wend"});
        m_procStartKeywords.assign(procStartKeywords());
        m_procEndKeywords.assign(
            {"End Sub", "End Function", "End Property", "End Type", "End Enum"});
        trace.Checkpoint("Read the comment style");
        m_commentsWithCode = settings().CommentsIndentStyle() == 1;
        m_currentIndent = 0;
        m_pendingIndent = 0;
    });
}

bool clsIndent::Reset() {
    m_currentIndent = 0;
    m_branchLevels.clear();
    m_commentContinued = false;
    m_prevLineContinued = false;
    return true;
}

bool clsIndent::IsRem(std::string_view text, std::size_t position) {
    if (position < 1 || position + 3 > text.size())
        return false;
    const std::size_t i = position - 1;
    if (!platform::startsWithIgnoreAsciiCase(text.substr(i), "rem "))
        return false;
    return i == 0 || text[i - 1] == ' ';
}

bool clsIndent::CheckLine(std::string_view sLine, int& miIndentNext, int& iOutdentThis,
                          bool& bProcStart, bool& bFirstProcLine) {
    platform::ErrorTrace trace("clsIndent", "CheckLine");
    return trace.runVoid(
        [&] { checkStatement(sLine, miIndentNext, iOutdentThis, bProcStart, bFirstProcLine); });
}

void clsIndent::checkStatement(std::string_view statement, int& indentNext, int& outdentThis,
                               bool& procStart, bool& firstProcLine) {
    indentNext = 0;
    outdentThis = 0;
    const std::string_view t = platform::trim(statement, platform::SpacesAndTabs);
    if (startsWithNamedArgument(t)) {
        if (m_inIfContinuation)
            checkIfHeader(t, indentNext);
        return;
    }
    // Inside a Type or Enum block the members are names, never block keywords.
    if (!m_inTypeBlock) {
        m_indentKeywords.forEachStarting(t, [&](std::string_view) { ++indentNext; });
        m_outdentKeywords.forEachStarting(t, [&](std::string_view) { ++outdentThis; });
    }
    m_procStartKeywords.forEachStarting(t, [&](std::string_view keyword) {
        if (!m_inTypeBlock)
            ++indentNext;
        procStart = true;
        firstProcLine = true;
        if (platform::endsWithIgnoreAsciiCase(keyword, "Type") ||
            platform::endsWithIgnoreAsciiCase(keyword, "Enum"))
            m_inTypeBlock = true;
    });
    m_procEndKeywords.forEachStarting(t, [&](std::string_view) {
        m_inTypeBlock = false;
        ++outdentThis;
    });
    if (m_inTypeBlock)
        return;
    const bool ifHeader =
        platform::startsWithIgnoreAsciiCase(t, "If") && (t.size() == 2 || t[2] == ' ');
    const bool hashIfHeader =
        platform::startsWithIgnoreAsciiCase(t, "#If") && (t.size() == 3 || t[3] == ' ');
    if (m_inIfContinuation || ifHeader || hashIfHeader)
        checkIfHeader(t, indentNext);
}

// A block If indents the lines after the one that holds its Then; a single-line If (code after
// the Then) indents nothing.
void clsIndent::checkIfHeader(std::string_view statement, int& indentNext) {
    if (m_inIfContinuation)
        indentNext = 1;
    m_inIfContinuation = endsWithContinuation(statement);
    withoutStringsAndComment(statement, m_code);
    const std::string_view code = m_code;
    const std::size_t then = platform::findIgnoreAsciiCase(code, " Then ");
    if (then != std::string::npos) {
        const std::string_view after = code.substr(then + 6);
        if (!platform::trim(after, platform::SpacesAndTabs).empty())
            indentNext = 0;
        m_inIfContinuation = false;
    }
    if (m_inIfContinuation)
        indentNext = 0;
}

// An outdent moves the line itself only when it is in the line's first statement.
void clsIndent::applyStatement(std::string_view statement, bool firstOfLine) {
    int indentNext = 0;
    int outdentThis = 0;
    bool procStart = false;
    bool firstProcLine = false;
    checkStatement(statement, indentNext, outdentThis, procStart, firstProcLine);
    if (firstOfLine) {
        m_currentIndent = std::max(0, m_currentIndent - outdentThis);
        if (!m_inTypeBlock)
            alignConditionalBranch(platform::trim(statement, platform::SpacesAndTabs));
        m_pendingIndent += indentNext;
    } else {
        m_pendingIndent += indentNext - outdentThis;
    }
}

// Each branch of #If ... #Else starts at the level of its #If: the branches are alternatives, so
// one that opens a block without closing it (a procedure declared once per branch, sharing one
// body) must not push the next branch and all that follows one level deeper.
void clsIndent::alignConditionalBranch(std::string_view statement) {
    const auto directive = [&](std::string_view word) { return startsStatement(statement, word); };
    if (directive("#If")) {
        m_branchLevels.push_back(m_currentIndent);
    } else if (directive("#ElseIf") || directive("#Else")) {
        if (!m_branchLevels.empty())
            m_currentIndent = m_branchLevels.back();
    } else if ((directive("#End If") || directive("#EndIf")) && !m_branchLevels.empty()) {
        // The #End If lines up with its #If; the code after it keeps the level its last branch
        // left.
        m_pendingIndent += m_currentIndent - m_branchLevels.back();
        m_currentIndent = m_branchLevels.back();
        m_branchLevels.pop_back();
    }
}

// The level change of a statement takes effect after its last line.
void clsIndent::finishLine() {
    if (m_prevLineContinued)
        return;
    m_currentIndent = std::clamp(m_currentIndent + m_pendingIndent, 0, MaxLevel);
    m_pendingIndent = 0;
}

void clsIndent::indented(std::string& line, std::string_view code, int blanks,
                         std::string_view comment, int gap) {
    line.reserve(static_cast<std::size_t>(blanks + gap) + code.size() + comment.size());
    line.append(static_cast<std::size_t>(blanks), ' ');
    line.append(code);
    line.append(static_cast<std::size_t>(gap), ' ');
    line.append(comment);
}

std::string clsIndent::IndentLine(std::string_view InputLine) {
    std::string line;
    IndentLine(InputLine, line);
    return line;
}

void clsIndent::IndentLine(std::string_view InputLine, std::string& line) {
    platform::ErrorTrace trace("clsIndent", "IndentLine");
    line.clear();
    if (!trace.runVoid([&] {
            const int width = std::clamp(settings().TabSize(), 0, MaxWidth);
            m_commentsWithCode = settings().CommentsIndentStyle() == 1;
            m_maxIndent = settings().MaxIndent();
            const std::string_view text = platform::trim(InputLine, platform::SpacesAndTabs);
            if (!m_prevLineContinued)
                m_pendingIndent = 0;
            if (!text.empty())
                indentStatements(text, width, line);
            finishLine();
        }))
        line.clear();
}

// One pass over the line: the blanks after each statement separator are reduced to one as the
// line is copied, so a line costs time in proportion to its length however many separators it
// holds.
void clsIndent::indentStatements(std::string_view text, int width, std::string& line) {
    std::string& in = m_source;
    in.assign(text);
    in += ' ';
    std::string& s = m_line;
    // A comment that ends with " _" goes on over the next line, which is all comment.
    if (m_commentContinued) {
        m_commentContinued = endsWithContinuation(in);
        indentComment(in, width, line);
        return;
    }
    s.clear();
    s.reserve(in.size());
    std::size_t start = 0;
    bool firstStatement = true;
    bool inString = false;
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (c == '"')
            inString = !inString;
        if (inString || c == '"') {
            s += c;
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < in.size() && in[i + 1] == ' ') {
            const std::size_t separator = s.size();
            s += ": ";
            i = in.find_first_not_of(' ', i + 1);
            if (i == std::string::npos)
                i = in.size();
            applyStatement(std::string_view(s).substr(start, separator - start), firstStatement);
            firstStatement = false;
            start = s.size();
            continue;
        }
        // Only an r, in either case, can begin a Rem.
        if (c != '\'' && ((c | 0x20) != 'r' || !IsRem(in, i + 1))) {
            s += c;
            ++i;
            continue;
        }
        const std::size_t comment = s.size();
        s.append(in, i, std::string::npos);
        m_commentContinued = endsWithContinuation(s);
        if (comment == 0) {
            indentComment(s, width, line);
            return;
        }
        applyStatement(std::string_view(s).substr(start, comment - start), firstStatement);
        const std::string_view code = std::string_view(s).substr(0, comment);
        const int blanks =
            blanksFor(m_prevLineContinued ? m_currentIndent + 2 : m_currentIndent, width);
        m_prevLineContinued = endsWithContinuation(code);
        indented(line, code, blanks, std::string_view(s).substr(comment), width > 0 ? width : 1);
        return;
    }
    if (start + 1 < s.size())
        applyStatement(std::string_view(s).substr(start), firstStatement);
    const int blanks =
        blanksFor(m_prevLineContinued ? m_currentIndent + 2 : m_currentIndent, width);
    m_prevLineContinued = endsWithContinuation(s);
    indented(line, s, blanks);
}

// A line that holds only a comment.
void clsIndent::indentComment(std::string_view comment, int width, std::string& line) const {
    const int level = m_currentIndent;
    const int blanks = m_commentsWithCode ? blanksFor(level, width)
                       : level > 0        ? blanksFor(1, width)
                                          : 0;
    indented(line, comment, blanks);
}

// The blanks of a level, no more than the cap: levels beyond it print at the cap's column.
int clsIndent::blanksFor(int level, int width) const {
    const long long blanks = static_cast<long long>(level) * width;
    return static_cast<int>(std::min<long long>(blanks, std::max(0, m_maxIndent)));
}

clsIndent& indenter() {
    static clsIndent instance;
    return instance;
}

} // namespace quillon::analysis
