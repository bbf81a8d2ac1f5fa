#pragma once

#include "surface/Document.h"

#include <functional>
#include <string>

class QIODevice;

namespace quillon::surface {

struct PaintedPdfOptions {
    std::string Title;
    std::string Creator = "Quillon";
    // The pages written, 1-based; LastPage 0 means to the end.
    int FirstPage = 1;
    int LastPage = 0;
    // Called with each page's number once it is written.
    std::function<void(int page)> PageWritten = nullptr;
};

// Paints the pages of the document through Qt's painter into a PDF, for printers: they get the
// pages as the preview and the PNG pictures draw them. False with *error set when the device
// refuses the output or the range holds no page. (Exports use PdfWriter.)
bool paintPdf(const Document& document, QIODevice& device, const PaintedPdfOptions& options,
              std::string* error = nullptr);

} // namespace quillon::surface
