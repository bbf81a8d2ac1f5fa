#include "surface/PdfWriter.h"

#include "platform/Error.h"
#include "platform/OutputFile.h"
#include "surface/PagePainter.h"
#include "surface/PrintSurface.h"
#include "surface/Units.h"

#include <QBuffer>
#include <QFileInfo>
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

bool writePdf(const Document& document, QIODevice& device, const PdfOptions& options,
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

void ConvertDocument(const PrintSurface& surface, const std::string& file) {
    if (surface.DocumentState() == DocState::Open)
        raiseError(ErrInvalidProcedureCall, "The document is still being made; end it first");
    const Document& document = surface.document();
    if (document.pageCount() == 0)
        raiseError(ErrInvalidProcedureCall, "The document has no pages to convert");
    const QString path = QString::fromStdString(file);
    const auto cannotWrite = [&](const std::string& where, const std::string& reason) {
        raiseError(ErrFileAccess, "Cannot write the PDF file '" + where + "': " + reason);
    };
    // Opened first, so an unwritable place fails before the pages are made.
    platform::OutputFile output;
    if (!output.open(file))
        cannotWrite(output.error().Path, output.error().Reason);
    // The PDF is made in memory and written in one piece: the PDF engine's many small buffers
    // then reuse memory instead of returning it to the system page after page.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    std::string error;
    if (!writePdf(document, pdf, PdfOptions{QFileInfo(path).completeBaseName().toStdString()},
                  &error))
        cannotWrite(file, error);
    if (!output.write(std::string_view(pdf.data().constData(),
                                       static_cast<std::size_t>(pdf.data().size()))) ||
        !output.commit())
        cannotWrite(output.error().Path, output.error().Reason);
}

} // namespace quillon::surface
