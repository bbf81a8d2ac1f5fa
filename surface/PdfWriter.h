#pragma once

#include "surface/ExportWriter.h"

#include <memory>
#include <string>

namespace quillon::surface {

class PrintSurface;

// PDF 1.7 written straight from the page model, page by page as pages finish: each page's
// content is compressed on a worker thread and goes to the file in order, so the document is
// never held as one buffer. Text stays text in subsets of the fonts, embedded at the end, with
// maps back to the characters written (readers search and copy the source). Pictures are image
// objects, each written once and drawn from every page that shows it. The document's outline
// becomes bookmarks, its destinations named destinations, its page links link annotations, and
// its title the document information's.
class PdfWriter final : public ExportWriter {
public:
    explicit PdfWriter(std::string path);
    ~PdfWriter() override;

    bool begin() override;
    bool writePage(const Document& document, const Page& page) override;
    bool finish(const Document& document) override;
    void cancel() override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Writes the surface's finished document to a PDF file, replacing the file only once the whole
// document is written. A document the surface already wrote to that file while it was made is
// not written again. Raises quillon::Error (ErrFileAccess for a file that cannot be written,
// with the reason) when the document is still open, has no pages, or cannot be written.
void ConvertDocument(const PrintSurface& surface, const std::string& file);

} // namespace quillon::surface
