#pragma once

#include <string>

namespace quillon::exporting {

// Export format codes: the value of the ExportFormat option, and for all but PDF the code the
// print surface takes.
inline constexpr int ExportHtmlPlain = 0;
inline constexpr int ExportHtmlPlainVisible = 1;
inline constexpr int ExportHtmlPaged = 2;
inline constexpr int ExportHtmlPagedVisible = 3;
inline constexpr int ExportRtf = 4;
inline constexpr int ExportPdf = 99;

bool isPagedHtml(int exportFormat);
// The file extension of a format, without its full stop ("rtf", "pdf", "html").
std::string exportExtension(int exportFormat);
// The file holding page n of a paged HTML export: "1" and so on before the extension.
std::string pagedHtmlFileName(const std::string& exportPath, int page);

// The text shown for a result of opening a file; empty for success and for 31 (which asks
// instead).
std::string openResultMessage(int result);

// Opens an exported file with the desktop's application for it; for paged HTML the first page's
// file when it exists. Failures are shown as messages; without an associated application the
// user may pick a program, which gets the file as its one argument.
void ViewExportedFile(const std::string& path, int exportFormat);

} // namespace quillon::exporting
