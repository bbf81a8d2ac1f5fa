#pragma once

#include <string>
#include <string_view>

namespace quillon::composition {

// The name of the destination that bookmarks, the table of contents and the procedure index lead
// to for a project, one of its components, or a member of the component with its kind
// ("VBAProject.Module1.Main (Sub)"). One name for one place, whichever part of a job asks.
std::string destinationName(std::string_view project, std::string_view component = {},
                            std::string_view member = {}, std::string_view kind = {});

} // namespace quillon::composition
