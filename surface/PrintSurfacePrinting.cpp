/*
 * Prints finished pages and keeps the choices a job is made from, such as device, duplex and page
 * range. PrintDialog stores the user's answer in m_printer; PrintDoc and printChosenPages pass a
 * range to printPages, which checks it, builds one PrintRequest and hands it to m_printer.Output
 * with the document. The output reports pages through PageRendered, which drives the progress
 * display. setDeviceCatalog and setPrinterOutput put an object in place of null, so the other
 * methods call Catalog and Output without testing them.
 */
#include "surface/PrintSurface.h"

#include "platform/UserInterface.h"
#include "surface/DeviceCatalog.h"
#include "surface/PaperSizes.h"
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
    // A last page beyond the document is no problem here, as the callers cut it back. With 10
    // pages, 8 to 99 passes, while 12 to 99 is refused because nothing would be left to print.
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
    // Only the first mark is replaced: "Page %d of %d" on page 3 becomes "Page 3 of %d".
    const std::size_t at = text.find("%d");
    if (at == std::string::npos)
        return text;
    return text.substr(0, at) + std::to_string(page) + text.substr(at + 2);
}

} // namespace

// ---- Device ---------------------------------------------------------------------------------

void PrintSurface::setDeviceCatalog(std::shared_ptr<const DeviceCatalog> catalog) {
    m_printer.Catalog = catalog ? std::move(catalog) : std::make_shared<NoDeviceCatalog>();
}

// An empty name is taken without a look at the catalog; any other must match a listed name
// exactly, case included.
bool PrintSurface::setDevice(const std::string& name) {
    if (!name.empty()) {
        const std::vector<std::string> names = m_printer.Catalog->deviceNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return fail(SurfaceError::PrinterNotAvailable, name);
    }
    m_printer.Device = name;
    return true;
}

int PrintSurface::DeviceCount() const {
    return static_cast<int>(m_printer.Catalog->deviceNames().size());
}

// The list is fetched anew on each call, so an index holds only while the catalog returns the same
// list.
std::string PrintSurface::DeviceName(int index) const {
    const std::vector<std::string> names = m_printer.Catalog->deviceNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

bool PrintSurface::offersPaperSize(int windowsPaperCode) const {
    return m_printer.Catalog->offersPaperSize(m_printer.Device, windowsPaperCode);
}

bool PrintSurface::offersPaperBin(int windowsBinCode) const {
    return m_printer.Catalog->offersPaperBin(m_printer.Device, windowsBinCode);
}

void PrintSurface::setPrinterOutput(std::shared_ptr<PrinterOutput> output) {
    m_printer.Output = output ? std::move(output) : std::make_shared<NoPrinterOutput>();
}

// One-sided printing is accepted for every printer. Codes 2 and 3 are checked against the device
// set at the time of the call, so the device has to be chosen first.
bool PrintSurface::setDuplex(int duplex) {
    if (duplex < Simplex || duplex > DuplexVertical)
        return fail(SurfaceError::InvalidArgument,
                    "duplex " + std::to_string(duplex) + " is not 1, 2 or 3");
    if (duplex != Simplex && !m_printer.Catalog->offersDuplex(m_printer.Device))
        return fail(SurfaceError::NotSupported,
                    "the printer does not print on both sides of the sheet");
    m_printer.Duplex = duplex;
    return true;
}

// ---- Dialogs --------------------------------------------------------------------------------

int PrintSurface::PrintDialog(PrintDialogKind kind) {
    // FirstPage and LastPage open no dialog; they report the stored range, with a last page of 0
    // given as the page count. The other two kinds return 1 once the answer is taken over. They
    // return 0 both for a cancelled dialog and for a refusal, but only a refusal raises an error,
    // which PrintDoc relies on.
    switch (kind) {
    case PrintDialogKind::FirstPage:
        return m_printer.ChosenFirst;
    case PrintDialogKind::LastPage:
        return m_printer.ChosenLast > 0 ? m_printer.ChosenLast : PageCount();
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
    request.Printers = m_printer.Catalog->deviceNames();
    request.Printer = m_printer.Device;
    request.PageCount = pageCount;
    request.LastPage = pages ? pageCount : 0;
    request.Copies = m_printer.Copies;
    // The sheet is chosen before the pages are laid out, never for pages made already.
    if (!pages) {
        request.PaperSize = m_setup.PaperSize;
        // The callback takes the printer's name, so papers can be listed for a printer other than
        // the current one. It holds its own share of the catalog, which therefore lives as long as
        // the callback does.
        request.PapersOf = [catalog = m_printer.Catalog](const std::string& printer) {
            std::vector<platform::PaperChoice> papers;
            for (const PaperSizeEntry& paper : paperSizeTable())
                if (catalog->offersPaperSize(printer, paper.Code))
                    papers.push_back({paper.Code, paper.Name});
            return papers;
        };
    }
    const std::optional<platform::PrintDialogAnswer> answer =
        platform::userInterface().printDialog(request);
    if (!answer)
        return 0;
    const int first = std::max(1, answer->FirstPage);
    const int last = std::max(0, answer->LastPage);
    // Checked before anything is stored, so a bad range leaves printer, paper and earlier choices
    // as they were. When pageCount is 0 only the order of the two pages can be tested.
    if (const std::string problem = rangeProblem(first, last, pageCount); !problem.empty()) {
        fail(SurfaceError::InvalidArgument, problem);
        return 0;
    }
    // A printer the system does not know is refused rather than replaced by another one.
    if (answer->Printer != m_printer.Device && !setDevice(answer->Printer))
        return 0;
    // A size of 0 or less leaves the sheet alone.
    if (answer->PaperSize > 0 && answer->PaperSize != m_setup.PaperSize &&
        !setPaperSize(answer->PaperSize))
        return 0;
    m_printer.ChosenFirst = first;
    // With 10 pages made, a last page of 99 is stored as 10. Without a page count it is kept as
    // given, and printPages cuts it later.
    m_printer.ChosenLast = pageCount > 0 && last > pageCount ? pageCount : last;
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
        // The dialog succeeded, so the error cleared for the test above is put back. The chosen
        // range then replaces the one passed in.
        m_error = earlier;
        m_errorDescription = earlierDescription;
        firstPage = m_printer.ChosenFirst;
        lastPage = m_printer.ChosenLast;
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
    // For 10 pages, a last page of 0 or 99 becomes 10.
    const int last = lastPage <= 0 ? count : std::min(lastPage, count);
    PrintRequest request;
    request.Device = m_printer.Device;
    request.Title = m_printer.DocName;
    request.FirstPage = first;
    request.LastPage = last;
    request.Copies = m_printer.Copies;
    request.Duplex = m_printer.Duplex;
    request.PaperBin = m_printer.PaperBin;
    request.PrintQuality = m_printer.PrintQuality;
    request.PageRendered = [this](int page) { showProgress(page); };
    const PrintOutcome outcome = m_printer.Output->print(*m_document, request);
    // Comes before the outcome is looked at, so the progress display also goes away when printing
    // fails.
    hideProgress();
    return outcome.ok() || fail(outcome.Error, outcome.Detail);
}

// The pages the printer dialog chose go to one job only; the next prints the whole document
// unless the dialog chooses again.
bool PrintSurface::printChosenPages() {
    // The choice is reset before printing starts, so a job that fails uses it up as well.
    const int first = std::exchange(m_printer.ChosenFirst, 1);
    const int last = std::exchange(m_printer.ChosenLast, 0);
    return printPages(first, last);
}

// ---- Progress -------------------------------------------------------------------------------

void PrintSurface::setProgressWindow(bool shown) {
    // Turning the window off during a job also takes down what is on screen, and showProgress will
    // not bring it back for later pages.
    m_printer.ProgressWindow = shown;
    if (!shown)
        hideProgress();
}

void PrintSurface::showProgress(int page) {
    if (!m_printer.ProgressWindow)
        return;
    m_printer.ProgressShown = true;
    platform::userInterface().showProgress(progressText(m_printer.ProgressText, page), page);
}

// ProgressShown records whether a display is up, so a job that never showed one makes no call to
// the user interface.
void PrintSurface::hideProgress() {
    if (!m_printer.ProgressShown)
        return;
    m_printer.ProgressShown = false;
    platform::userInterface().hideProgress();
}

} // namespace quillon::surface
