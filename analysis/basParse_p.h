#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillon::analysis::detail {

// ParseVBString with the room of the token list given: the tokenizer reports an overflow when a
// single-character token would take the list's last place. Zero means the usual room, the
// line's length plus 101, which no line can fill.
bool parseVBString(std::string_view line, std::vector<std::string_view>& tokens, std::size_t room);

} // namespace quillon::analysis::detail
