#include "surface/PrintSurface.h"

#include "platform/UserInterface.h"
#include "surface/DeviceCatalog.h"
#include "surface/PrinterOutput.h"

#include <algorithm>
#include <utility>

namespace quillon::surface {
namespace {

constexpr int Simplex = 1;
constexpr int DuplexVertical = 3;

// Why pages first..last (last 0: to the end) cannot be printed from a document of pageCount
// pages (0: not made yet); empty when they can.
std::string rangeProblem(int first, int last, int pageCount) {
    if (last > 0 && first > last)
        return "the first page, " + std::to_string(first) + ", comes after the last, " +
               std::to_string(last);
    if (pageCount > 0 && first > pageCount)
        return "page " + std::to_string(first) + " is not in the document, which has " +
               std::to_string(pageCount) + (pageCount == 1 ? " page" : " pages");
    return {};
}

// The progress text with the page number in place of its first "%d".
std::string progressText(const std::string& text, int page) {
    const std::size_t at = text.find("%d");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + std::to_string(page) + text.substr(at + 2);
}

} // namespace

void PrintSurface::setPrinterOutput(std::shared_ptr<PrinterOutput> output) {
    m_output = output ? std::move(output) : std::make_shared<NoPrinterOutput>();
}

bool PrintSurface::setDuplex(int duplex) {
    if (duplex < Simplex || duplex > DuplexVertical)
        return fail(SurfaceError::InvalidArgument,
                    "duplex " + std::to_string(duplex) + " is not 1, 2 or 3");
    if (duplex != Simplex && !m_catalog->offersDuplex(m_device))
        return fail(SurfaceError::NotSupported,
                    "the printer does not print on both sides of the sheet");
    m_duplex = duplex;
    return true;
}

// ---- Dialogs --------------------------------------------------------------------------------

int PrintSurface::PrintDialog(PrintDialogKind kind) {
    switch (kind) {
    case PrintDialogKind::FirstPage:
        return m_printFirst;
    case PrintDialogKind::LastPage:
        return m_printLast > 0 ? m_printLast : PageCount();
    case PrintDialogKind::Printer:
    case PrintDialogKind::Pages:
        break;
    default:
        fail(SurfaceError::InvalidArgument,
             "print dialog " + std::to_string(static_cast<int>(kind)) + " is not offered");
        return 0;
    }
    const bool pages = kind == PrintDialogKind::Pages;
    // The page dialog is about pages made; the printer dialog may come before any exist.
    const int pageCount = m_state == DocState::Closed ? PageCount() : 0;
    if (pages && pageCount == 0) {
        fail(SurfaceError::NoDocument, "there are no pages to print");
        return 0;
    }
    platform::PrintDialogRequest request;
    request.Mode =
        pages ? platform::PrintDialogMode::PageRange : platform::PrintDialogMode::Printer;
    request.Printers = m_catalog->deviceNames();
    request.Printer = m_device;
    request.PageCount = pageCount;
    request.LastPage = pages ? pageCount : 0;
    request.Copies = m_copies;
    const std::optional<platform::PrintDialogAnswer> answer =
        platform::userInterface().printDialog(request);
    if (!answer)
        return 0;
    const int first = std::max(1, answer->FirstPage);
    const int last = std::max(0, answer->LastPage);
    if (const std::string problem = rangeProblem(first, last, pageCount); !problem.empty()) {
        fail(SurfaceError::InvalidArgument, problem);
        return 0;
    }
    // A printer the system does not know is refused rather than replaced by another one.
    if (answer->Printer != m_device && !setDevice(answer->Printer))
        return 0;
    m_printFirst = first;
    m_printLast = pageCount > 0 && last > pageCount ? pageCount : last;
    setCopies(answer->Copies);
    return 1;
}

// ---- Printing -------------------------------------------------------------------------------

bool PrintSurface::PrintDoc(bool dialog, int firstPage, int lastPage) {
    if (m_state == DocState::Open)
        return fail(SurfaceError::DocumentBusy, "the document is still being made");
    if (PageCount() == 0 || m_state == DocState::Empty)
        return fail(SurfaceError::NoDocument, "there are no pages to print");
    if (dialog) {
        // Tell a cancelled dialog from a failed one by the error it raises.
        const SurfaceError earlier = m_error;
        const std::string earlierDescription = m_errorDescription;
        clearError();
        if (PrintDialog(PrintDialogKind::Pages) == 0) {
            if (m_error == SurfaceError::None)
                fail(SurfaceError::UserAborted, "the print dialog was cancelled");
            return false;
        }
        m_error = earlier;
        m_errorDescription = earlierDescription;
        firstPage = m_printFirst;
        lastPage = m_printLast;
    }
    return printPages(firstPage, lastPage);
}

// Pages past the end of the document are left out; a range without any page is an error.
bool PrintSurface::printPages(int firstPage, int lastPage) {
    const int count = PageCount();
    const int first = std::max(1, firstPage);
    if (const std::string problem = rangeProblem(first, std::max(0, lastPage), count);
        !problem.empty())
        return fail(SurfaceError::InvalidArgument, problem);
    const int last = lastPage <= 0 ? count : std::min(lastPage, count);
    PrintRequest request;
    request.Device = m_device;
    request.Title = m_docName;
    request.FirstPage = first;
    request.LastPage = last;
    request.Copies = m_copies;
    request.Duplex = m_duplex;
    request.PaperBin = m_paperBin;
    request.PrintQuality = m_printQuality;
    request.PageRendered = [this](int page) { showProgress(page); };
    const PrintOutcome outcome = m_output->print(*m_document, request);
    hideProgress();
    return outcome.ok() || fail(outcome.Error, outcome.Detail);
}

// The pages the printer dialog chose go to one job only; the next prints the whole document
// unless the dialog chooses again.
bool PrintSurface::printChosenPages() {
    const int first = std::exchange(m_printFirst, 1);
    const int last = std::exchange(m_printLast, 0);
    return printPages(first, last);
}

// ---- Progress -------------------------------------------------------------------------------

void PrintSurface::setProgressWindow(bool shown) {
    m_progressWindow = shown;
    if (!shown)
        hideProgress();
}

void PrintSurface::showProgress(int page) {
    if (!m_progressWindow)
        return;
    m_progressShown = true;
    platform::userInterface().showProgress(progressText(m_progressText, page), page);
}

void PrintSurface::hideProgress() {
    if (!m_progressShown)
        return;
    m_progressShown = false;
    platform::userInterface().hideProgress();
}

} // namespace quillon::surface
