#pragma once

#include <cstdint>

namespace quillon::surface {

// Export formats, numbered as the ExportFormat option stores them: one HTML file (0, 1), one HTML
// file per page (2, 3), RTF (4); PDF (99) is written from the finished document by
// ConvertDocument, so the surface writes nothing then.
enum class ExportFormat : std::int32_t {
    HtmlPlain = 0,
    Html = 1,
    HtmlPaged = 2,
    HtmlPagedNavigation = 3,
    Rtf = 4,
    Pdf = 99,
};

} // namespace quillon::surface
