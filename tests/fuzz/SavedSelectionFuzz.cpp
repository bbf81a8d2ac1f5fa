// Saved selection files are outside input: reading any bytes must neither crash nor misbehave,
// and what was read must come back the same when written and read again.

#include "platform/Error.h"
#include "selection/SavedSelections.h"
#include "selection/SelectionTree.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillon::selection;
    SavedSelectionList list;
    try {
        readSavedSelection(std::string_view(reinterpret_cast<const char*>(data), size), list);
    } catch (const quillon::Error&) {
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    for (const clsSavedSelection& entry : list) {
        // A line without a TAB gives an empty key and mark; every other mark is a mark's name.
        if (!markOfName(entry.Image) && !(entry.Key.empty() && entry.Image.empty()))
            __builtin_trap();
        if (!entry.Image.empty())
            lines.emplace_back(entry.Key, entry.Image);
    }
    SavedSelectionList again;
    readSavedSelection(writeSavedSelection(lines), again);
    if (static_cast<std::size_t>(again.Count()) != lines.size())
        __builtin_trap();
    std::size_t i = 0;
    for (const clsSavedSelection& entry : again) {
        if (entry.Key != lines[i].first || entry.Image != lines[i].second)
            __builtin_trap();
        ++i;
    }
    return 0;
}
