#pragma once

#include "surface/Document.h"

#include <QImage>

#include <string>

class QPainter;

namespace quillon::surface {

struct PaintOptions {
    // Fill the sheet white before painting (PNG and preview; a PDF page is white already).
    bool Background = true;
    // Draw text in the order it was written, which a PDF's readers search and copy in. Without
    // it, text between two lines or pictures is drawn grouped by font and colour: the same
    // picture, drawn about twice as fast (printers, previews).
    bool ReadingOrder = true;
};

// Paints one page: preview, PDF, printer and PNG all go through here. One unit of the
// painter's coordinates is one twip of the sheet; the page's output scale is applied here.
void paintPage(QPainter& painter, const Document& document, const Page& page,
               const PaintOptions& options = {});

// The page (1-based) as an image at the resolution asked for; a null image when the page does
// not exist or the image would be unreasonably large.
QImage renderPage(const Document& document, int pageNumber, double dotsPerInch);
// renderPage as the bytes of a PNG file; false with *error set when the page cannot be rendered.
bool pagePng(const Document& document, int pageNumber, double dotsPerInch, std::string& bytes,
             std::string* error = nullptr);
// Writes pagePng as a file, which replaces an earlier one only once whole; false with *error
// set when it cannot be written.
bool savePagePng(const Document& document, int pageNumber, double dotsPerInch,
                 const std::string& path, std::string* error = nullptr);

} // namespace quillon::surface
