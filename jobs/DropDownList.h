#pragma once

#include "platform/ListControl.h"

#include <functional>
#include <string>
#include <vector>

namespace quillon::jobs {

// A drop-down list of a window: its entries, the entry selected (-1 for none) and whether it takes
// clicks. The window's logic works on it; the view listens and shows it. Selecting an entry in
// code runs no click handler: the window calls its own where the user's click would.
class DropDownList : public platform::ListControl {
public:
    void setItems(std::vector<std::string> items);
    const std::vector<std::string>& items() const { return m_items; }
    int count() const override { return static_cast<int>(m_items.size()); }
    std::string itemText(int index) const override;
    int currentIndex() const { return m_index; }
    // Out of range: nothing selected.
    void setCurrentIndex(int index) override;
    // The selected entry's text; empty when none is selected.
    std::string text() const { return itemText(m_index); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Called after every change; the view of the window sets it.
    void setListener(std::function<void(const DropDownList&)> listener) {
        m_listener = std::move(listener);
    }

private:
    void changed();

    std::vector<std::string> m_items;
    int m_index = -1;
    bool m_enabled = true;
    std::function<void(const DropDownList&)> m_listener;
};

} // namespace quillon::jobs
