#pragma once

#include "host/RunState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::codemodel {

// One member to print, in the nine columns of the work table.
struct MemberRow {
    std::int32_t StartLine = 0;     // column 0, as text zero-padded to six digits
    std::int32_t LineCount = 0;     // 1
    std::int32_t BodyStartLine = 0; // 2
    std::string Name;               // 3: "(Declarations)" for the declarations row
    int Kind = 0;                   // 4
    std::string KindName;           // 5: empty for the declarations row
    int Scope = 0;                  // 6: -1 for the declarations row
    std::string ComponentName;      // 7
    int ComponentType = 0;          // 8

    bool isDeclarations() const { return Scope == -1; }
    // The column's text as the table shows it.
    std::string Text(int column) const;
};

// The members a component printer takes, in the order it prints them: line order, or name order
// when procedures are sorted by name; the declarations row comes first in both.
class MemberWorkTable {
public:
    static constexpr int ColumnCount = 9;
    inline static const std::string DeclarationsName = "(Declarations)";

    void Clear() { m_rows.clear(); }
    void Add(MemberRow row) { m_rows.push_back(std::move(row)); }
    long Count() const { return static_cast<long>(m_rows.size()); }
    // 1-based; the row must exist.
    const MemberRow& Row(long index) const {
        return m_rows.at(static_cast<std::size_t>(index - 1));
    }
    const std::vector<MemberRow>& rows() const { return m_rows; }

    // Ascending by start line (column 0).
    void SortByLine();
    // Ascending by member name (column 3), ignoring case; equal names keep their order.
    void SortByName();
    void Sort(bool sortProceduresByName) { sortProceduresByName ? SortByName() : SortByLine(); }

private:
    std::vector<MemberRow> m_rows;
};

// The work table of the preview window of a host kind; one per kind for the whole process.
MemberWorkTable& memberWorkTable(host::HostKind kind);

} // namespace quillon::codemodel
