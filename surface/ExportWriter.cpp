#include "surface/ExportWriter.h"

#include "surface/HtmlWriter.h"
#include "surface/PrintSurface.h"
#include "surface/RtfWriter.h"

namespace quillon::surface {

std::unique_ptr<ExportWriter> makeExportWriter(ExportFormat format,
                                               const ExportSettings& settings) {
    switch (format) {
    case ExportFormat::HtmlPlain:
    case ExportFormat::Html:
        return std::make_unique<HtmlWriter>(settings.Path);
    case ExportFormat::HtmlPaged:
    case ExportFormat::HtmlPagedNavigation:
        return std::make_unique<PagedHtmlWriter>(settings);
    case ExportFormat::Rtf:
        return std::make_unique<RtfWriter>(settings.Path);
    case ExportFormat::Pdf:
        return nullptr;
    }
    return nullptr;
}

bool exportDocument(const Document& document, ExportFormat format, const ExportSettings& settings,
                    std::string* error) {
    const std::unique_ptr<ExportWriter> writer = makeExportWriter(format, settings);
    if (!writer)
        return true;
    bool written = writer->begin();
    for (auto page = document.pages().begin(); written && page != document.pages().end(); ++page)
        written = writer->writePage(document, *page);
    written = written && writer->finish(document);
    if (!written) {
        if (error)
            *error = writer->errorText();
        writer->cancel();
    }
    return written;
}

} // namespace quillon::surface
