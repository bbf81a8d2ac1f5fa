#pragma once

#include "export/DesktopOpener.h"
#include "surface/ExportFormat.h"

#include <string>

namespace quillon::exporting {

using surface::ExportFormat;

bool isPagedHtml(ExportFormat format);
// The file extension of a format, without its full stop ("rtf", "pdf", "html").
std::string exportExtension(ExportFormat format);
// The file holding page n of a paged HTML export: "1" and so on before the extension.
std::string pagedHtmlFileName(const std::string& exportPath, int page);

// The text shown for a result of opening a file; empty for success and for NoAssociation (which
// asks instead).
std::string openResultMessage(OpenResult result);

// Opens an exported file with the desktop's application for it; for paged HTML the first page's
// file when it exists. Failures are shown as messages; without an associated application the
// user may pick a program, which gets the file as its one argument.
void ViewExportedFile(const std::string& path, ExportFormat format);

} // namespace quillon::exporting
