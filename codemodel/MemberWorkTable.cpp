#include "codemodel/MemberWorkTable.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace quillon::codemodel {
namespace {

// The text of the line column: at least six digits, zero-padded.
std::string lineText(std::int32_t line) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%06ld", line < 0 ? "-" : "", std::labs(line));
    return text;
}

} // namespace

std::string MemberRow::Text(int column) const {
    switch (column) {
    case 0:
        return lineText(StartLine);
    case 1:
        return std::to_string(LineCount);
    case 2:
        return std::to_string(BodyStartLine);
    case 3:
        return Name;
    case 4:
        return std::to_string(Kind);
    case 5:
        return KindName;
    case 6:
        return std::to_string(Scope);
    case 7:
        return ComponentName;
    case 8:
        return std::to_string(ComponentType);
    default:
        return {};
    }
}

void MemberWorkTable::SortByLine() {
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const MemberRow& a, const MemberRow& b) {
        if (a.isDeclarations() != b.isDeclarations())
            return a.isDeclarations();
        return a.StartLine < b.StartLine;
    });
}

void MemberWorkTable::SortByName() {
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const MemberRow& a, const MemberRow& b) {
        if (a.isDeclarations() != b.isDeclarations())
            return a.isDeclarations();
        return platform::compareIgnoreCase(a.Name, b.Name) < 0;
    });
}

MemberWorkTable& memberWorkTable(host::HostKind kind) {
    static std::array<MemberWorkTable, 3> tables;
    return tables[static_cast<std::size_t>(kind)];
}

} // namespace quillon::codemodel
