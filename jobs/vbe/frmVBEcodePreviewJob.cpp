// The job driver: checks, the three modes, the document from cover sheet to table of contents,
// PDF conversion and viewing the exported file.
#include "jobs/vbe/frmVBEcodePreview.h"

#include "analysis/clsIndent.h"
#include "codemodel/basMembers.h"
#include "composition/CompositionState.h"
#include "composition/basDecorations.h"
#include "composition/basFonts.h"
#include "composition/basPrinterInit.h"
#include "export/basExport.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/frmIndexProgress.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "selection/CustomSelection.h"
#include "surface/PdfWriter.h"

namespace quillon::jobs {
namespace {

using host::Operation;
using host::RunState;

constexpr const char* NoCodeWindowDeclarations =
    "There is no code window selected to process.\r"
    "Please open a Code Window containing the source code of the component who's declarations "
    "you wish to process";
constexpr const char* NoSourceCode =
    "The current module does not have any source code.\r"
    "Please open a Code Window and place the cursor is anywhere inside procedure's code to "
    "process";
constexpr const char* NoCodeWindowSelection =
    "There is no code window selected to process.\r"
    "Please open a Code Window and mark/select the source code to process";
constexpr const char* NoSourceCodeSelection =
    "The current module does not have any source code.\r"
    "Please open a Code Window and mark/select the source code to process";
constexpr const char* NoProcedureSelected =
    "There is no procedure selected to process.\r"
    "Please open a Code Window and place the cursor is anywhere inside procedure's code to "
    "process";
constexpr const char* NoCurrentProcedure = "There is no current procedure to print.\r"
                                           "\r"
                                           "Display the code window and ensure that the cursor\r"
                                           "is in the procedure to be printed.";
constexpr const char* NoComponentSelected = "There is no component selected to process.\r"
                                            "Please select a component from the 'Project Explorer'";
constexpr const char* NoNodesSelected =
    "There are no nodes selected to process.\r"
    "Please select some nodes in the custom explorer window to process";
constexpr const char* UnusableEnvironment =
    "Quillon has detected that VBA environment has become unusable.\r"
    "The only way out is to quit the Office application and restart";
constexpr const char* NoProjectSelected = "There is no project selected to process.\r"
                                          "Please select a project from the 'Project Explorer' "
                                          "window";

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

std::string operationName(Operation operation) {
    switch (operation) {
    case Operation::Printing:
        return "Printing ";
    case Operation::Previewing:
        return "Previewing ";
    case Operation::Exporting:
        return "Exporting ";
    case Operation::Idle:
        break;
    }
    return {};
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool hasCode(const std::shared_ptr<host::model::CodeModule>& module) {
    return codemodel::HasCode(module.get());
}

} // namespace

void frmVBEcodePreview::PrintSourceCode(bool preview) {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintSourceCode");
    bool aborted = false;
    m_outcome = JobOutcome::Refused;
    const bool completed = trace.runVoid([&] {
        try {
            if (!isLoaded())
                Form_Load();
            if (refuseWhileRunning(trace) || !checkHost(preview, trace))
                return;
            const auto code = static_cast<PrintWhatCode>(options::sharedOptions().PrintWhat);
            if (const std::string message = preCheck(code, trace); !message.empty()) {
                showSystemModal(message);
                setPrintEnabled(true);
                host::runState().CurrentOperation = Operation::Idle;
                return;
            }
            if (!startJob(preview, trace))
                return;
            runWork(code);
            setPointer(platform::MousePointer::Default);
            if (!host::runState().CancelRequested && code >= PrintWhatCode::CurrentComponent &&
                code <= PrintWhatCode::CustomSelection) {
                trace.Checkpoint("print TOC");
                PrintTOC();
            }
            finishJob(trace);
        } catch (const quillon::Error& e) {
            if (e.number() != ErrPrintingAborted)
                throw;
            aborted = true;
        }
    });
    if (!completed || aborted)
        endFailedJob(!aborted);
}

bool frmVBEcodePreview::refuseWhileRunning(platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    trace.Checkpoint("Check current operation. " +
                     std::to_string(static_cast<int>(run.CurrentOperation)));
    if (run.CurrentOperation == Operation::Idle)
        return false;
    showWarning(operationName(run.CurrentOperation) + " is in progress progress");
    bringToForeground();
    host::ForceForeground(*this);
    setPrintEnabled(true);
    return true;
}

bool frmVBEcodePreview::checkHost(bool preview, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    run.CurrentOperation = preview ? Operation::Previewing : Operation::Printing;
    if (!run.ExportFileName.empty())
        run.CurrentOperation = Operation::Exporting;
    run.LineCounter = 1;
    if (!run.HostVBE) {
        showSystemModal(UnusableEnvironment);
        setPrintEnabled(true);
        run.CurrentOperation = Operation::Idle;
        return false;
    }
    trace.Checkpoint("Get current active project");
    run.CurrentProject = run.HostVBE->ActiveVBProject();
    trace.Checkpoint("Check if something is selected to process");
    if (!run.CurrentProject) {
        showWarning(NoProjectSelected);
        setPrintEnabled(true);
        run.CurrentOperation = Operation::Idle;
        return false;
    }
    return true;
}

std::string frmVBEcodePreview::preCheck(PrintWhatCode code, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    host::model::VBE& vbe = *run.HostVBE;
    const auto selectComponent = [&] {
        run.CurrentComponent = vbe.SelectedVBComponent();
        run.CurrentCodeModule = run.CurrentComponent->CodeModule();
    };
    switch (code) {
    case PrintWhatCode::Declarations:
        if (!vbe.SelectedVBComponent() || !vbe.ActiveCodePane())
            return NoCodeWindowDeclarations;
        selectComponent();
        return hasCode(run.CurrentCodeModule) ? std::string() : NoSourceCode;
    case PrintWhatCode::Selection: {
        if (!vbe.SelectedVBComponent() || !vbe.ActiveCodePane())
            return NoCodeWindowSelection;
        selectComponent();
        if (!hasCode(run.CurrentCodeModule))
            return NoSourceCodeSelection;
        long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        vbe.ActiveCodePane()->GetSelection(startLine, startColumn, endLine, endColumn);
        return startLine < 1 ? NoCodeWindowSelection : std::string();
    }
    case PrintWhatCode::CurrentProcedure: {
        if (!vbe.SelectedVBComponent())
            return NoProcedureSelected;
        selectComponent();
        if (!hasCode(run.CurrentCodeModule))
            return NoSourceCode;
        host::model::ProcKind kind = host::model::ProcKind::Proc;
        const std::string name = GetCurrentProcedureName(kind, run.CurrentCodeModule);
        return isBlank(name) ? NoCurrentProcedure : std::string();
    }
    case PrintWhatCode::CurrentComponent:
        return vbe.SelectedVBComponent() ? std::string() : NoComponentSelected;
    case PrintWhatCode::CustomSelection: {
        std::vector<std::shared_ptr<selection::SelectionNode>>& nodes =
            selection::selectionState().SelectedNodes;
        nodes.clear();
        trace.Checkpoint("Load custom selection nodes to print");
        if (selection::SelectionWindow* window = selection::customSelectionWindow())
            window->LoadCustomSelectionComponentsToPrint();
        return nodes.empty() ? NoNodesSelected : std::string();
    }
    case PrintWhatCode::CurrentProject:
    case PrintWhatCode::AllProjects:
    case PrintWhatCode::ProjectDetails:
        break;
    }
    return {};
}

bool frmVBEcodePreview::startJob(bool preview, platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    setPrintEnabled(false);
    run.CancelRequested = false;
    m_preview = preview;
    run.AtFreshPage = true;
    run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
    setCloseCaption(CloseCaptionRunning);
    run.TocEntries.clear();
    m_bookmarkedProjects.clear();
    m_bookmarkedProject = nullptr;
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
            m_surface.setNavigationTemplate(1, "<br><br>" + m_surface.NavigationTemplate(0));
        }
        m_surface.setProgressWindow(true);
        m_surface.setPreview(true);
        Show(nullptr);
        bringToForeground();
        host::ForceForeground(*this);
    } else {
        // A document made after an export must not write that file again.
        m_surface.setExportFile({});
        if (run.CurrentOperation == Operation::Previewing) {
            Show(nullptr);
            m_surface.setPreview(true);
        } else {
            trace.Checkpoint("Ask for the printer");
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
    progressWindow().Show(this);

    run.CurrentComponent = run.HostVBE->SelectedVBComponent();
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

void frmVBEcodePreview::runWork(PrintWhatCode code) {
    RunState& run = host::runState();
    switch (code) {
    case PrintWhatCode::Declarations:
        PrintDeclarations();
        return;
    case PrintWhatCode::Selection:
        PrintSelection();
        return;
    case PrintWhatCode::CurrentProcedure:
        PrintProcedure();
        return;
    case PrintWhatCode::CurrentComponent:
        PrintComponent(run.CurrentProject, run.HostVBE->SelectedVBComponent(), {});
        return;
    case PrintWhatCode::CurrentProject:
        PrintProject(run.HostVBE->ActiveVBProject());
        return;
    case PrintWhatCode::AllProjects:
        PrintAllProjects();
        return;
    case PrintWhatCode::CustomSelection:
        PrintCustomSelection();
        return;
    case PrintWhatCode::ProjectDetails:
        PrintProjectInformation();
        return;
    }
}

void frmVBEcodePreview::finishJob(platform::ErrorTrace& trace) {
    RunState& run = host::runState();
    trace.Checkpoint("EndDoc");
    m_surface.EndDoc();
    refreshSurface();
    run.CurrentProject.reset();
    run.CurrentComponent.reset();
    m_jobRunning = false;
    frmProgress& progress = progressWindow();
    progress.Hide();
    indexProgressWindow().unload();
    setPointer(platform::MousePointer::Default);
    progress.setProjectLabel({});
    progress.setComponentLabel({});
    setCloseCaption(CloseCaptionIdle);
    bringToForeground();

    convertToPdf();
    const options::clsOptions& options = options::sharedOptions();
    if (!platform::trim(run.ExportFileName).empty() && options.ViewExportedFile) {
        trace.Checkpoint("View the exported file");
        exporting::ViewExportedFile(run.ExportFileName, composition::exportFormatOption());
    }
    m_outcome = JobOutcome::Completed;
    backToIdle();
}

void frmVBEcodePreview::convertToPdf() {
    RunState& run = host::runState();
    if (run.CurrentOperation != Operation::Exporting ||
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
        run.ExportFileName.clear();
    }
}

void frmVBEcodePreview::backToIdle() {
    RunState& run = host::runState();
    run.CurrentOperation = Operation::Idle;
    setPrintEnabled(true);
    run.ExportFileName.clear();
    run.CancelRequested = false;
}

void frmVBEcodePreview::endFailedJob(bool report) {
    platform::ErrorTrace trace("frmVBEcodePreview", "endFailedJob");
    trace.runVoid([&] {
        RunState& run = host::runState();
        m_outcome = JobOutcome::Failed;
        m_jobRunning = false;
        progressWindow().unload();
        indexProgressWindow().unload();
        if (m_surface.DocumentState() == surface::DocState::Open)
            m_surface.EndDoc();
        setPointer(platform::MousePointer::Default);
        if (report) {
            run.CurrentProject.reset();
            run.CurrentComponent.reset();
        }
        setCloseCaption(CloseCaptionIdle);
        // Left set, the export would make every later job an export too.
        backToIdle();
    });
}

} // namespace quillon::jobs
