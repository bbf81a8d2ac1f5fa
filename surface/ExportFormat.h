#pragma once

#include <cstdint>

namespace quillon::surface {

// Export formats, numbered as the ExportFormat option stores them: one HTML file (0, 1), one HTML
// file per page (2, 3), RTF (4), PDF (99). A PDF's failure is not an Error event of the surface:
// ConvertDocument, which completes a PDF export, reports it.
enum class ExportFormat : std::int32_t {
    HtmlPlain = 0,
    Html = 1,
    HtmlPaged = 2,
    HtmlPagedNavigation = 3,
    Rtf = 4,
    Pdf = 99,
};

} // namespace quillon::surface
