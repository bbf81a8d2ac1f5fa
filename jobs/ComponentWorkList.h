#pragma once

#include <string>
#include <vector>

namespace quillon::jobs {

// The hidden list of the components (or Access modules) of the project being printed, in the order
// they are printed: one row per component, its name in the first column and again in the second
// ("FileName").
class ComponentWorkList {
public:
    struct Row {
        std::string Text;
        std::string FileName;
    };

    void Clear() { m_rows.clear(); }
    void Add(const std::string& componentName) { m_rows.push_back({componentName, componentName}); }
    long Count() const { return static_cast<long>(m_rows.size()); }
    const std::vector<Row>& rows() const { return m_rows; }

    // Ascending, ignoring case, by the column of that index: 0 the text, 1 the file name. A
    // column the list does not fill sorts every row alike, so the host's order stays.
    void Sort(int column);

private:
    std::vector<Row> m_rows;
};

} // namespace quillon::jobs
