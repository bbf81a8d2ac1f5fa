#pragma once

#include "host/model/ModuleCode.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon::host::providers {

// Where comment lines directly below the end of a scope go. FollowPreviousScope keeps them with
// the procedure (or declarations) above, as the editor draws its procedure separators; the next
// scope then starts at the first blank line or at its header. FollowNextScope starts every
// procedure on the line below the previous End statement.
enum class CommentOwnership { FollowPreviousScope, FollowNextScope };

struct ProcedureRange {
    std::string Name;
    model::ProcKind Kind = model::ProcKind::Proc;
    long StartLine = 0; // first line of the scope: blank and comment lines above the header
    long BodyLine = 0;  // first physical line of the header
    long EndLine = 0;   // last line of the scope: glued comments, and trailing blanks of the last
};

// The editor's view of a module's source: physical lines, the declarations section and the
// procedure scopes, derived from the text alone.
class ModuleSource {
public:
    ModuleSource() = default;

    // From the text as a module stream or an exported file stores it (after any file header):
    // lines end at CR LF, LF or CR, hidden Attribute lines are dropped, and a final line end
    // does not start another line.
    static ModuleSource
    fromStoredText(std::string_view text,
                   CommentOwnership rule = CommentOwnership::FollowPreviousScope);
    static ModuleSource
    fromVisibleLines(std::vector<std::string> lines,
                     CommentOwnership rule = CommentOwnership::FollowPreviousScope);

    long lineCount() const { return static_cast<long>(m_lines.size()); }
    // 1-based; the line must exist.
    const std::string& line(long number) const {
        return m_lines[static_cast<std::size_t>(number - 1)];
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    long declarationLines() const { return m_declarationLines; }
    const std::vector<ProcedureRange>& procedures() const { return m_procedures; }

    // The first procedure with the name (any case) and kind, or null.
    const ProcedureRange* find(std::string_view name, model::ProcKind kind) const;
    // The procedure whose scope holds the line, or null in the declarations.
    const ProcedureRange* procedureOfLine(long line) const;

    // The host operations, raising a quillon::Error as the host does.
    std::string joinedLines(long first, long count) const;
    const ProcedureRange& procedure(std::string_view name, model::ProcKind kind) const;

private:
    void analyse(CommentOwnership rule);

    std::vector<std::string> m_lines;
    long m_declarationLines = 0;
    std::vector<ProcedureRange> m_procedures;
    // The procedures with names in ASCII by their lower-case names, and those with other names,
    // by index: members are looked up by name once or more per procedure.
    std::unordered_map<std::string, std::vector<std::uint32_t>> m_asciiNames;
    std::vector<std::uint32_t> m_otherNames;
};

// The procedure holding the line and its kind (empty name in the declarations); raises a
// quillon::Error for a line outside the module, as the host does.
std::string procedureOfLine(const ModuleSource& source, long line, model::ProcKind& kind);

// Splits text into physical lines at CR LF, LF or lone CR; a final line end adds no line.
std::vector<std::string> splitPhysicalLines(std::string_view text);
// True when a physical line continues on the next one (ends with a blank and an underscore).
bool continuesOnNextLine(std::string_view line);
// True for a hidden attribute line: Attribute Name = Value.
bool isAttributeLine(std::string_view line);

} // namespace quillon::host::providers
