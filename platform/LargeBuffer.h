#pragma once

#include <cstddef>
#include <string>

namespace quillon::platform {

// A string of size zero bytes whose memory the system may back with huge pages where it offers
// them: a buffer of megabytes is then faulted in a few times rather than once per small page.
std::string largeBuffer(std::size_t size);

} // namespace quillon::platform
