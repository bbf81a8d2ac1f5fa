#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::host::providers {

// The content of the zip package's one entry named exactly `name`, inflated in a single pass.
// Empty unless everything checks out: a plain (not zip64) central directory with exactly one
// entry of that name, deflated, `size` bytes long, whose data inflates to exactly that many
// bytes with the recorded CRC-32. Whoever gets nothing reads the entry the ordinary way, which
// knows how to report whatever is wrong with it.
std::optional<std::string> inflateZipEntry(std::string_view package, std::string_view name,
                                           std::uint64_t size);

} // namespace quillon::host::providers
