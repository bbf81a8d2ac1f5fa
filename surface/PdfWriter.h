#pragma once

#include "surface/Document.h"

#include <functional>
#include <string>

class QIODevice;

namespace quillon::surface {

class PrintSurface;

struct PdfOptions {
    std::string Title;
    std::string Creator = "Quillon";
    // The pages written, 1-based; LastPage 0 means to the end.
    int FirstPage = 1;
    int LastPage = 0;
    // Called with each page's number once it is written.
    std::function<void(int page)> PageWritten = nullptr;
};

// Writes the pages of the document as PDF: text stays text (selectable and searchable) in
// embedded fonts. False with *error set when the device refuses the output or the range holds
// no page.
bool writePdf(const Document& document, QIODevice& device, const PdfOptions& options,
              std::string* error = nullptr);

// Writes the surface's finished document to a PDF file, replacing the file only once the whole
// document is written. Raises quillon::Error (ErrFileAccess for a file that cannot be written,
// with the reason) when the document is still open, has no pages, or cannot be written.
void ConvertDocument(const PrintSurface& surface, const std::string& file);

} // namespace quillon::surface
