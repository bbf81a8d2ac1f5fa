#pragma once

#include "analysis/IndentSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::analysis {

// Re-indents source lines from the block structure of the lines indented before them: each line
// loses its own indentation and gets TabSize blanks per level. It works line by line and
// statement by statement, recognising statements by the keywords they begin with, and keeps the
// level, a level change waiting for the end of a continued statement, and whether it is inside a
// Type or Enum block or a continued If header.
class clsIndent {
public:
    // settings are read at every line and must outlive the indenter; null reads the defaults.
    explicit clsIndent(const IndentSettings* settings = nullptr);

    void setSettings(const IndentSettings* settings);

    // Builds the keyword lists, reads the comment style and goes back to level 0.
    bool Initialise();
    // Back to level 0 with no continued line; the Type block and If header states stay.
    bool Reset();
    // The line re-indented, ending with one blank when not empty; call once per line, in source
    // order. Empty after a reported failure.
    std::string IndentLine(std::string_view InputLine);
    // The same into line, whose storage is reused; InputLine must not be a view into line.
    void IndentLine(std::string_view InputLine, std::string& line);
    // Examines one statement: miIndentNext is the number of levels the following lines move in,
    // iOutdentThis the levels this statement moves out; bProcStart and bFirstProcLine are set
    // (never cleared) when the statement opens a procedure, Type or Enum.
    bool CheckLine(std::string_view sLine, int& miIndentNext, int& iOutdentThis, bool& bProcStart,
                   bool& bFirstProcLine);
    // True when the four characters at the 1-based position are "Rem " in any case and the
    // position is 1 or follows a blank.
    static bool IsRem(std::string_view text, std::size_t position);

    int CurrentIndent() const { return m_currentIndent; }
    int PendingIndent() const { return m_pendingIndent; }
    bool PrevLineContinued() const { return m_prevLineContinued; }
    bool InTypeBlock() const { return m_inTypeBlock; }
    bool InIfContinuation() const { return m_inIfContinuation; }
    bool CommentsWithCode() const { return m_commentsWithCode; }

    const std::vector<std::string>& IndentKeywords() const { return m_indentKeywords.Words; }
    const std::vector<std::string>& OutdentKeywords() const { return m_outdentKeywords.Words; }
    const std::vector<std::string>& ProcStartKeywords() const { return m_procStartKeywords.Words; }
    const std::vector<std::string>& ProcEndKeywords() const { return m_procEndKeywords.Words; }

private:
    // A keyword list with the positions of its words by lower-case first byte, so a statement is
    // compared only with the words that can start it. Order within a first byte is list order.
    struct KeywordList {
        std::vector<std::string> Words;
        std::array<std::vector<std::uint8_t>, 256> ByFirstByte;
        void assign(std::vector<std::string> words);
        template <class Visit>
        void forEachStarting(std::string_view statement, Visit&& visit) const;
    };

    const IndentSettings& settings() const;
    void checkStatement(std::string_view statement, int& indentNext, int& outdentThis,
                        bool& procStart, bool& firstProcLine);
    void checkIfHeader(std::string_view statement, int& indentNext);
    void indentStatements(std::string_view text, int width, std::string& line);
    void applyStatement(std::string_view statement, bool firstOfLine);
    void alignConditionalBranch(std::string_view statement);
    void indentComment(std::string_view comment, int width, std::string& line) const;
    void finishLine();
    int blanksFor(int level, int width) const;
    static void indented(std::string& line, std::string_view code, int blanks,
                         std::string_view comment = {}, int gap = 0);

    const IndentSettings* m_settings;
    int m_currentIndent = 0;
    int m_pendingIndent = 0;
    bool m_prevLineContinued = false;
    bool m_inTypeBlock = false;
    bool m_inIfContinuation = false;
    bool m_commentsWithCode = true;
    int m_maxIndent = UnlimitedIndent;
    // The level of each #If being read, innermost last.
    std::vector<int> m_branchLevels;
    // The line before ended in a comment continued with " _".
    bool m_commentContinued = false;
    KeywordList m_indentKeywords;
    KeywordList m_outdentKeywords;
    KeywordList m_procStartKeywords;
    KeywordList m_procEndKeywords;
    // The line as given, the line being indented, and the code of an If header, kept to reuse
    // their storage.
    std::string m_source;
    std::string m_line;
    std::string m_code;
};

// The process's one indenter, created on first use with the default settings.
clsIndent& indenter();

} // namespace quillon::analysis
