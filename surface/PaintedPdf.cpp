#include "surface/PaintedPdf.h"

#include "surface/PagePainter.h"
#include "surface/Units.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quillon::surface {
namespace {

// QPageSize keeps sheets upright; a wide page is an upright sheet turned to landscape.
QPageLayout layoutFor(const Page& page) {
    const double width = page.width() * page.outputScale() / TwipsPerInch;
    const double height = page.height() * page.outputScale() / TwipsPerInch;
    const QPageSize sheet(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Inch,
                          QString(), QPageSize::ExactMatch);
    return QPageLayout(sheet, width > height ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

bool paintPdf(const Document& document, QIODevice& device, const PaintedPdfOptions& options,
              std::string* error) {
    if (document.pageCount() == 0) {
        if (error)
            *error = "The document has no pages";
        return false;
    }
    const int first = std::max(1, options.FirstPage);
    const int last = options.LastPage > 0 ? std::min(options.LastPage, document.pageCount())
                                          : document.pageCount();
    if (first > last) {
        if (error)
            *error = "The document has no page " + std::to_string(first);
        return false;
    }
    QPdfWriter writer(&device);
    writer.setResolution(static_cast<int>(TwipsPerInch));
    writer.setTitle(QString::fromStdString(options.Title));
    writer.setCreator(QString::fromStdString(options.Creator));
    writer.setPageLayout(layoutFor(document.page(first)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = "The PDF output cannot be started";
        return false;
    }
    for (int number = first; number <= last; ++number) {
        const Page& page = document.page(number);
        if (number > first) {
            writer.setPageLayout(layoutFor(page));
            writer.newPage();
        }
        paintPage(painter, document, page, PaintOptions{false});
        if (options.PageWritten)
            options.PageWritten(number);
    }
    if (!painter.end()) {
        if (error)
            *error = "The PDF output cannot be finished";
        return false;
    }
    return true;
}

} // namespace quillon::surface
