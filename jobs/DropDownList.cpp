/*
 * Keeps a list's entries, selection and enabled state, and reports each change through changed(),
 * which does nothing until a listener is set.
 */
#include "jobs/DropDownList.h"

namespace quillon::jobs {

void DropDownList::setItems(std::vector<std::string> items) {
    m_items = std::move(items);
    // The old index could mean another entry, or none, in the new list.
    m_index = -1;
    changed();
}

std::string DropDownList::itemText(int index) const {
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : std::string();
}

void DropDownList::setCurrentIndex(int index) {
    m_index = index >= 0 && index < count() ? index : -1;
    changed();
}

void DropDownList::setEnabled(bool enabled) {
    m_enabled = enabled;
    changed();
}

void DropDownList::changed() {
    if (m_listener)
        m_listener(*this);
}

} // namespace quillon::jobs
