/*
 * Sorts the rows that set the printing order by either column; the sort is stable, so names
 * differing only in case keep their order.
 */
#include "jobs/ComponentWorkList.h"

#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::jobs {

void ComponentWorkList::Sort(int column) {
    if (column != 0 && column != 1)
        return;
    const auto key = [column](const Row& row) -> const std::string& {
        return column == 0 ? row.Text : row.FileName;
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
        return platform::compareIgnoreCase(key(a), key(b)) < 0;
    });
}

} // namespace quillon::jobs
