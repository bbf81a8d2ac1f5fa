// The job driver: checks, the three modes, the document from cover sheet to table of contents,
// PDF conversion and viewing the exported file.
#include "jobs/CodePreview.h"

#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "composition/basDecorations.h"
#include "composition/basFonts.h"
#include "composition/basPrinterInit.h"
#include "export/basExport.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "surface/PdfWriter.h"

namespace quillon::jobs {
namespace {

using host::Operation;
using host::RunState;

// The navigation bar of paged HTML: first, previous, the page of the count, next, last.
constexpr const char* HtmlNavigationBar =
    "<p style=\"background-color:#000099\";>"
    "<font face=Wingdings size=2 color=#99CCFF><b> <a%s style=\"color:#99CCFF\">\u00E7\u00E7</a> "
    "<a%s style=\"color:#99CCFF\">\u00E7</a> </b></font>"
    "<font face=Tahoma size=2 color=#99CCFF>|<b>&nbsp;&nbsp;&nbsp;&nbsp;Page %d of "
    "%d&nbsp;&nbsp;&nbsp;&nbsp;</b>|</font>"
    "<font face=Wingdings size=2 color=#99CCFF><b> <a%s style=\"color:#99CCFF\">\u00E8</a> "
    "<a%s style=\"color:#99CCFF\">\u00E8\u00E8</a> </b></font>"
    "</p>";

} // namespace

// The work runs in stages: refusal checks, startJob, runWork, the contents, finishJob. m_outcome
// starts as Refused, so each early return leaves it so; finishJob and endFailedJob are what change
// it.
void CodePreview::PrintSourceCode(bool preview) {
    platform::ErrorTrace trace(m_module, "PrintSourceCode");
    bool aborted = false;
    m_outcome = JobOutcome::Refused;
    // The count of problems told so far. jobSucceeded compares with it later, so problems told
    // before this job do not count against it.
    m_problemsAtStart = platform::problemsTold();
    const bool completed = trace.runVoid([&] {
        try {
            if (!previewLoaded())
                loadPreview();
            // Must come before CurrentOperation is set below, because the check reads that value
            // to see whether another job holds it.
            if (refuseWhileRunning(trace))
                return;
            RunState& run = host::runState();
            run.CurrentOperation = preview ? Operation::Previewing : Operation::Printing;
            // A file name waiting in the run state outranks the argument: with a name set, a call
            // for a preview or for printing becomes an export.
            if (!run.ExportFileName.empty())
                run.CurrentOperation = Operation::Exporting;
            run.LineCounter = 1;
            if (!checkHost(trace)) {
                setPrintEnabled(true);
                // PrintSourceCode has already claimed the operation, so each refusal must give it
                // back. Left at Previewing, say, it would make refuseWhileRunning turn away every
                // later job.
                run.CurrentOperation = Operation::Idle;
                return;
            }
            const PrintWhatCode code = jobCode(options::sharedOptions().PrintWhat);
            if (const std::string message = preCheck(code, trace); !message.empty()) {
                showSystemModal(message);
                setPrintEnabled(true);
                run.CurrentOperation = Operation::Idle;
                return;
            }
            // When startJob returns false it has already put the operation, the print button and
            // the close caption back.
            if (!startJob(preview, trace))
                return;
            runWork(code);
            setPointer(platform::MousePointer::Default);
            // Contents follow only for the codes from CurrentComponent to CustomSelection, both
            // included, and not after a cancel.
            if (!run.CancelRequested && code >= PrintWhatCode::CurrentComponent &&
                code <= PrintWhatCode::CustomSelection) {
                trace.Checkpoint("print TOC");
                PrintTOC();
            }
            finishJob(trace);
        } catch (const quillon::Error& e) {
            // startJob throws this number when StartDoc fails. It is caught here because the
            // surface has already told the user; any other error goes on to runVoid, and completed
            // then decides the clean-up.
            if (e.number() != ErrPrintingAborted)
                throw;
            aborted = true;
        }
    });
    if (!completed || aborted)
        endFailedJob(!aborted);
}

// Returns true when a job is under way, and leaves that job's CurrentOperation untouched.
bool CodePreview::refuseWhileRunning(platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    trace.Checkpoint("Check current operation. " +
                     std::to_string(static_cast<int>(run.CurrentOperation)));
    if (run.CurrentOperation == Operation::Idle)
        return false;
    showInProgress(run.CurrentOperation, InProgressProgress);
    raise();
    setPrintEnabled(true);
    return true;
}

// Sets up the run state and the surface, then opens the document up to the first source page. It
// returns false only when the print dialog gives 0; a document that cannot start is an exception
// instead.
bool CodePreview::startJob(bool preview, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    setPrintEnabled(false);
    // A request left set would skip the contents and make jobSucceeded false for a job nobody
    // cancelled.
    run.CancelRequested = false;
    m_preview = preview;
    run.AtFreshPage = true;
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    setCloseCaption(CloseCaptionRunning);
    run.TocEntries.clear();
    m_bookmarkedProjects.clear();
    m_bookmarkedProject = nullptr;
    // Places belong to one document. If an old one stayed, bookmark would take the first use of a
    // destination for a repeat and add " [2]" to its name.
    m_places.clear();
    trace.Checkpoint("initialize Printer");
    composition::InitialisePrinter(m_surface);
    // The options' zoom, which the lists show from now on.
    showZoomSettings();
    trace.Checkpoint("Reset indenting object");
    analysis::indenter().Reset();

    if (run.CurrentOperation == Operation::Exporting) {
        const std::string& file = run.ExportFileName;
        m_surface.setProgressText("Now Exporting Page %d to " + file);
        m_surface.setExportFile(file);
        // The surface writes the file as pages finish; ConvertDocument completes a PDF.
        const surface::ExportFormat format = composition::exportFormatOption();
        m_surface.setExportFormat(format);
        if (exporting::isPagedHtml(format)) {
            m_surface.setHtmlPaging(1);
            m_surface.setNavigationTemplate(0, HtmlNavigationBar);
            // Template 1 is built from template 0 with two line breaks in front, so template 0 has
            // to be set first.
            m_surface.setNavigationTemplate(1, "<br><br>" + m_surface.NavigationTemplate(0));
        }
        m_surface.setProgressWindow(true);
        m_surface.setPreview(true);
        showPreview();
        raise();
    } else {
        // A document made after an export must not write that file again.
        m_surface.setExportFile({});
        if (run.CurrentOperation == Operation::Previewing) {
            showPreview();
            m_surface.setPreview(true);
        } else {
            trace.Checkpoint("Ask for the printer");
            // Nothing is open yet at this point: no progress window and no document. Undoing the
            // operation, the button and the caption is therefore enough.
            if (m_surface.PrintDialog(surface::PrintDialogKind::Printer) == 0) {
                run.CurrentOperation = Operation::Idle;
                setPrintEnabled(true);
                setCloseCaption(CloseCaptionIdle);
                return false;
            }
            m_surface.setProgressWindow(false);
            m_surface.setProgressText("Now Printing Page %d");
            m_surface.setPreview(false);
        }
    }
    progressWindow().Show(&window());

    beginDocument();
    // Set before StartDoc, so that a failure there passes through endFailedJob, which clears it
    // again.
    m_jobRunning = true;
    trace.Checkpoint("StartDoc");
    setPointer(platform::MousePointer::ArrowHourglass);
    // The surface has reported why it cannot start a document.
    if (!m_surface.StartDoc())
        raiseError(ErrPrintingAborted, "The document could not be started");
    trace.Checkpoint("Print coversheet");
    composition::PrintCverSheet();
    trace.Checkpoint("Update styles");
    composition::DefineAllStyles();
    trace.Checkpoint("Prepare new page");
    composition::PrepareNewPage();
    return true;
}

// A job that told of an error or refused part of its work, or was cancelled, made a document
// that is not what was asked for.
bool CodePreview::jobSucceeded() const {
    // Compares counts: with 2 problems told at the start and 3 now, the job has failed even if
    // every page was printed.
    return !host::runState().CancelRequested && platform::problemsTold() == m_problemsAtStart;
}

// The order matters: the export is dropped or kept before EndDoc, the PDF is converted after it,
// and backToIdle comes last because it clears the file name and the operation that converting and
// viewing still read.
void CodePreview::finishJob(platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    // Its export must not replace an earlier one.
    if (!jobSucceeded()) {
        m_surface.discardExport();
        // With the name empty, convertToPdf returns at once and the viewing step below is skipped.
        run.ExportFileName.clear();
    }
    trace.Checkpoint("EndDoc");
    m_surface.EndDoc();
    refreshSurface();
    releaseJobObjects();
    m_jobRunning = false;
    if (raisesBeforeProgressHides())
        raise();
    frmProgress& progress = progressWindow();
    progress.Hide();
    indexProgressWindow().unload();
    setPointer(platform::MousePointer::Default);
    // The window is only hidden, not unloaded, so its labels are emptied for the next job.
    progress.setProjectLabel({});
    progress.setComponentLabel({});
    setCloseCaption(CloseCaptionIdle);
    if (!raisesBeforeProgressHides())
        window().bringToForeground();

    // Handles its own failure by emptying ExportFileName, which is why the name is tested again
    // below.
    convertToPdf();
    const options::clsOptions& options = options::sharedOptions();
    if (!platform::trim(run.ExportFileName).empty() && options.ViewExportedFile) {
        trace.Checkpoint("View the exported file");
        exporting::ViewExportedFile(run.ExportFileName, composition::exportFormatOption());
    }
    m_outcome = JobOutcome::Completed;
    backToIdle();
}

// Does nothing unless an export to PDF with a file name has produced at least one page. It relies
// on CurrentOperation still being Exporting, so it must run before backToIdle.
void CodePreview::convertToPdf() {
    RunState& run = host::runState();
    if (run.CurrentOperation != Operation::Exporting || run.ExportFileName.empty() ||
        composition::exportFormatOption() != surface::ExportFormat::Pdf ||
        m_surface.PageCount() < 1)
        return;
    const std::string file = run.ExportFileName;
    try {
        surface::ConvertDocument(m_surface, file);
    } catch (const quillon::Error& e) {
        showError(std::string("Failure to convert output to PDF. \r") + "Error = '" + e.what() +
                  "'.\r\r File name = ' " + file +
                  "'\r\rPlease make sure that the file is not currently open.");
        // The error stops here and the job goes on to its end; the empty name keeps finishJob from
        // opening a file that was not converted.
        run.ExportFileName.clear();
    }
}

// The shared last step of finished and failed jobs. Idle is what lets the next job past
// refuseWhileRunning.
void CodePreview::backToIdle() {
    RunState& run = host::runState();
    run.CurrentOperation = Operation::Idle;
    setPrintEnabled(true);
    run.ExportFileName.clear();
    run.CancelRequested = false;
}

// Can be reached from any stage of a job, before or after the document was opened, so it takes
// down only what may exist. It has its own trace because the one in PrintSourceCode has already
// ended.
void CodePreview::endFailedJob(bool report) {
    platform::ErrorTrace trace(m_module, "endFailedJob");
    trace.runVoid([&] {
        m_outcome = JobOutcome::Failed;
        m_jobRunning = false;
        progressWindow().unload();
        indexProgressWindow().unload();
        // A failure before StartDoc leaves no open document to end. As in finishJob, the export is
        // discarded before EndDoc, so a partial document does not replace an earlier file.
        if (m_surface.DocumentState() == surface::DocState::Open) {
            m_surface.discardExport();
            m_surface.EndDoc();
        }
        setPointer(platform::MousePointer::Default);
        if (report)
            releaseJobObjects();
        setCloseCaption(CloseCaptionIdle);
        // Left set, the export would make every later job an export too.
        backToIdle();
    });
}

} // namespace quillon::jobs
