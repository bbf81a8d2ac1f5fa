#include "host/providers/ModuleSource.h"

#include "platform/Error.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::host::providers {
namespace {

using model::ProcKind;

bool isBlankChar(char c) {
    return c == ' ' || c == '\t';
}

bool isWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

void skipBlanks(std::string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlankChar(text[pos]))
        ++pos;
}

// An identifier, or a name in square brackets without its brackets.
std::string_view readWord(std::string_view text, std::size_t& pos) {
    skipBlanks(text, pos);
    if (pos < text.size() && text[pos] == '[') {
        const std::size_t close = text.find(']', pos + 1);
        if (close == std::string_view::npos)
            return {};
        const std::string_view word = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return word;
    }
    const std::size_t start = pos;
    while (pos < text.size() && isWordChar(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

bool is(std::string_view word, std::string_view keyword) {
    return word.size() == keyword.size() && platform::equalsIgnoreCase(word, keyword);
}

enum class StatementKind { Blank, Comment, Header, End, Code };

struct Statement {
    long First = 0; // 1-based physical lines
    long Last = 0;
    StatementKind Kind = StatementKind::Code;
    std::string Name;
    ProcKind Kind2 = ProcKind::Proc;
};

bool isComment(std::string_view text, std::size_t pos) {
    if (pos < text.size() && text[pos] == '\'')
        return true;
    std::size_t p = pos;
    const std::string_view word = readWord(text, p);
    return is(word, "Rem") && (p == text.size() || isBlankChar(text[p]));
}

bool parseHeader(std::string_view text, Statement& statement) {
    std::size_t pos = 0;
    for (;;) {
        const std::string_view word = readWord(text, pos);
        if (is(word, "Public") || is(word, "Private") || is(word, "Friend") || is(word, "Static") ||
            is(word, "Global"))
            continue;
        ProcKind kind = ProcKind::Proc;
        if (is(word, "Property")) {
            const std::string_view which = readWord(text, pos);
            if (is(which, "Get"))
                kind = ProcKind::Get;
            else if (is(which, "Let"))
                kind = ProcKind::Let;
            else if (is(which, "Set"))
                kind = ProcKind::Set;
            else
                return false;
        } else if (!is(word, "Sub") && !is(word, "Function")) {
            return false;
        }
        if (pos < text.size() && !isBlankChar(text[pos]))
            return false;
        const std::string_view name = readWord(text, pos);
        if (name.empty())
            return false;
        statement.Name = std::string(name);
        statement.Kind2 = kind;
        return true;
    }
}

// True when one of the statements of the line (split at colons outside strings, up to a
// comment) is End Sub, End Function or End Property.
bool endsProcedure(std::string_view text) {
    std::size_t start = 0;
    bool inString = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ':';
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        const bool comment = c == '\'';
        if (c != ':' && !comment)
            continue;
        std::size_t pos = start;
        const std::string_view first = readWord(text.substr(0, i), pos);
        if (is(first, "End")) {
            const std::string_view second = readWord(text.substr(0, i), pos);
            skipBlanks(text.substr(0, i), pos);
            if ((is(second, "Sub") || is(second, "Function") || is(second, "Property")) && pos == i)
                return true;
        }
        if (comment)
            return false;
        start = i + 1;
    }
    return false;
}

Statement classify(std::string_view text) {
    Statement statement;
    std::size_t pos = 0;
    skipBlanks(text, pos);
    if (pos == text.size())
        statement.Kind = StatementKind::Blank;
    else if (isComment(text, pos))
        statement.Kind = StatementKind::Comment;
    else if (parseHeader(text, statement))
        statement.Kind = StatementKind::Header;
    else if (endsProcedure(text))
        statement.Kind = StatementKind::End;
    return statement;
}

std::vector<Statement> statementsOf(const std::vector<std::string>& lines) {
    std::vector<Statement> statements;
    statements.reserve(lines.size());
    const long count = static_cast<long>(lines.size());
    std::string joined;
    for (long i = 0; i < count;) {
        const long first = i;
        joined = lines[static_cast<std::size_t>(i)];
        while (i + 1 < count && continuesOnNextLine(lines[static_cast<std::size_t>(i)])) {
            const std::size_t underscore = joined.find_last_of('_');
            joined.erase(underscore);
            joined += ' ';
            joined += lines[static_cast<std::size_t>(++i)];
        }
        Statement statement = classify(joined);
        statement.First = first + 1;
        statement.Last = i + 1;
        statements.push_back(std::move(statement));
        ++i;
    }
    return statements;
}

// The last line of the comment statements directly below statement index, with no blank line
// between; the statement's own last line when none follow.
long gluedEnd(const std::vector<Statement>& statements, std::size_t index) {
    long end = statements[index].Last;
    for (std::size_t k = index + 1;
         k < statements.size() && statements[k].Kind == StatementKind::Comment; ++k)
        end = statements[k].Last;
    return end;
}

} // namespace

std::string procedureOfLine(const ModuleSource& source, long line, model::ProcKind& kind) {
    if (line < 1 || line > source.lineCount())
        raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
    const ProcedureRange* p = source.procedureOfLine(line);
    kind = p ? p->Kind : model::ProcKind::Proc;
    return p ? p->Name : std::string();
}

std::vector<std::string> splitPhysicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

bool continuesOnNextLine(std::string_view line) {
    std::size_t end = line.size();
    while (end > 0 && isBlankChar(line[end - 1]))
        --end;
    if (end == 0 || line[end - 1] != '_')
        return false;
    return end == 1 || isBlankChar(line[end - 2]);
}

bool isAttributeLine(std::string_view line) {
    std::size_t pos = 0;
    if (!is(readWord(line, pos), "Attribute"))
        return false;
    if (pos == line.size() || !isBlankChar(line[pos]))
        return false;
    skipBlanks(line, pos);
    const std::size_t nameStart = pos;
    while (pos < line.size() && (isWordChar(line[pos]) || line[pos] == '.'))
        ++pos;
    if (pos == nameStart)
        return false;
    skipBlanks(line, pos);
    return pos < line.size() && line[pos] == '=';
}

ModuleSource ModuleSource::fromStoredText(std::string_view text, CommentOwnership rule) {
    std::vector<std::string> physical = splitPhysicalLines(text);
    std::vector<std::string> visible;
    visible.reserve(physical.size());
    bool continued = false;
    for (std::string& line : physical) {
        const bool hidden = !continued && isAttributeLine(line);
        continued = continuesOnNextLine(line);
        if (!hidden)
            visible.push_back(std::move(line));
    }
    return fromVisibleLines(std::move(visible), rule);
}

ModuleSource ModuleSource::fromVisibleLines(std::vector<std::string> lines, CommentOwnership rule) {
    ModuleSource source;
    source.m_lines = std::move(lines);
    source.analyse(rule);
    return source;
}

void ModuleSource::analyse(CommentOwnership rule) {
    const std::vector<Statement> statements = statementsOf(m_lines);
    const bool glue = rule == CommentOwnership::FollowPreviousScope;

    // Procedure bodies: header to End statement, and the last line of each scope.
    std::vector<long> scopeEnds;
    bool inside = false;
    std::size_t firstHeader = statements.size();
    for (std::size_t k = 0; k < statements.size(); ++k) {
        const Statement& s = statements[k];
        if (s.Kind == StatementKind::Header) {
            if (inside)
                scopeEnds.push_back(s.First - 1);
            firstHeader = std::min(firstHeader, k);
            m_procedures.push_back({s.Name, s.Kind2, 0, s.First, 0});
            inside = true;
        } else if (s.Kind == StatementKind::End && inside) {
            scopeEnds.push_back(glue ? gluedEnd(statements, k) : s.Last);
            inside = false;
        }
    }
    if (inside)
        scopeEnds.push_back(lineCount());

    // The declarations end at the last statement before the first header, with its glued
    // comments; a module opening with only comments keeps them when a blank line follows.
    std::size_t last = firstHeader;
    for (std::size_t k = 0; k < firstHeader; ++k) {
        if (statements[k].Kind == StatementKind::Code || statements[k].Kind == StatementKind::End)
            last = k;
    }
    if (last != firstHeader) {
        m_declarationLines = glue ? gluedEnd(statements, last) : statements[last].Last;
    } else if (glue && !statements.empty() && statements[0].Kind == StatementKind::Comment) {
        std::size_t k = 0;
        while (k < statements.size() && statements[k].Kind == StatementKind::Comment)
            ++k;
        if (k == statements.size() || statements[k].Kind == StatementKind::Blank)
            m_declarationLines = statements[k - 1].Last;
    }

    long start = m_declarationLines + 1;
    for (std::size_t j = 0; j < m_procedures.size(); ++j) {
        m_procedures[j].StartLine = start;
        m_procedures[j].EndLine = j + 1 < m_procedures.size() ? scopeEnds[j] : lineCount();
        start = m_procedures[j].EndLine + 1;
    }
    for (std::uint32_t j = 0; j < m_procedures.size(); ++j) {
        const std::string& name = m_procedures[j].Name;
        if (platform::isAscii(name))
            m_asciiNames[platform::asciiLower(name)].push_back(j);
        else
            m_otherNames.push_back(j);
    }
}

const ProcedureRange* ModuleSource::find(std::string_view name, model::ProcKind kind) const {
    const auto matches = [&](std::uint32_t j) {
        const ProcedureRange& p = m_procedures[j];
        return p.Kind == kind && platform::equalsIgnoreCase(p.Name, name);
    };
    if (!platform::isAscii(name)) {
        for (std::uint32_t j = 0; j < m_procedures.size(); ++j)
            if (matches(j))
                return &m_procedures[j];
        return nullptr;
    }
    // An ASCII name may still equal a name in another script under case folding (the Kelvin
    // sign folds to "k"), so those are looked at too; the first in the module wins.
    std::uint32_t first = static_cast<std::uint32_t>(m_procedures.size());
    if (const auto found = m_asciiNames.find(platform::asciiLower(name));
        found != m_asciiNames.end())
        for (std::uint32_t j : found->second)
            if (j < first && matches(j))
                first = j;
    for (std::uint32_t j : m_otherNames)
        if (j < first && matches(j))
            first = j;
    return first < m_procedures.size() ? &m_procedures[first] : nullptr;
}

const ProcedureRange* ModuleSource::procedureOfLine(long line) const {
    if (line <= m_declarationLines)
        return nullptr;
    auto it = std::upper_bound(m_procedures.begin(), m_procedures.end(), line,
                               [](long l, const ProcedureRange& p) { return l < p.StartLine; });
    if (it == m_procedures.begin())
        return nullptr;
    --it;
    return line <= it->EndLine ? &*it : nullptr;
}

std::string ModuleSource::joinedLines(long first, long count) const {
    if (first < 1 || count < 0 || (count > 0 && first > lineCount()))
        raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
    const long last = std::min(lineCount(), first + count - 1);
    // A procedure's text is asked for every procedure printed: one allocation each.
    std::size_t size = 0;
    for (long n = first; n <= last; ++n)
        size += line(n).size() + 2;
    std::string text;
    text.reserve(size);
    for (long n = first; n <= last; ++n) {
        if (n > first)
            text += "\r\n";
        text += line(n);
    }
    return text;
}

const ProcedureRange& ModuleSource::procedure(std::string_view name, model::ProcKind kind) const {
    const ProcedureRange* p = find(name, kind);
    if (!p)
        raiseError(ErrSubOrFunctionNotDefined, "Sub or Function not defined: " + std::string(name));
    return *p;
}

} // namespace quillon::host::providers
