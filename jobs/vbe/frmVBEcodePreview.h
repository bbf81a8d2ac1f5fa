#pragma once

#include "codemodel/Member.h"
#include "codemodel/MemberWorkTable.h"
#include "composition/ProgressView.h"
#include "composition/basPageFlow.h"
#include "host/model/VBIDE.h"
#include "jobs/DropDownList.h"
#include "jobs/IndexTree.h"
#include "jobs/WindowGeometry.h"
#include "jobs/vbe/ComponentWorkList.h"
#include "platform/Form.h"
#include "platform/UserInterface.h"
#include "surface/PrintSurface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quillon::composition {
class clsGrid;
}
namespace quillon::platform {
class ErrorTrace;
}

namespace quillon::jobs {

// What the job prints (option PrintWhat).
enum class PrintWhatCode : int {
    Declarations = 0,
    Selection = 1,
    CurrentProcedure = 2,
    CurrentComponent = 3,
    CurrentProject = 4,
    AllProjects = 5,
    CustomSelection = 6,
    ProjectDetails = 7,
};

// How the last job ended: refused by a check (or a cancelled printer dialog), its document made
// to the end (cancelled or not), or stopped by a failure.
enum class JobOutcome { None, Refused, Completed, Failed };

// A job ended this way stops without a report.
inline constexpr int ErrPrintingAborted = -2147220991;

// What the preview window shows. The window's own lists (DropDownList) and the surface's pages
// are read from the window the view is made for.
class CodePreviewWindowView : public platform::FormView {
public:
    enum class List { ZoomMode, Zoom };

    virtual void setCaption(const std::string& caption) { (void)caption; }
    virtual void setCloseCaption(const std::string& caption) = 0;
    virtual void setPrintEnabled(bool enabled) = 0;
    virtual void setMousePointer(platform::MousePointer pointer) { (void)pointer; }
    // "3 of 12"; repaints the window.
    virtual void setPageLabel(const std::string& text) { (void)text; }
    // A list's entries, selection or enabled state changed.
    virtual void setList(List which, const DropDownList& list) {
        (void)which;
        (void)list;
    }
    // The surface's document or its preview settings changed: show them.
    virtual void refreshSurface() {}
    // The screen's work area; empty when there is no screen.
    virtual TwipsRect screenArea() const { return {}; }
    // Moves and sizes the window's frame on the screen.
    virtual void placeWindow(const TwipsRect& frame) { (void)frame; }
    // The height of the bottom panel: its 360 twips, or more when its controls need it.
    virtual double toolbarHeight() const { return 360; }
    // Places the surface, and the Close button with its right edge at closeRight, inside the
    // window.
    virtual void placeControls(const TwipsRect& surface, double closeRight) {
        (void)surface;
        (void)closeRight;
    }
};

// The preview window of Word, Excel and PowerPoint hosts, home of their print jobs: it holds the
// print surface, runs a job for the print-what choice (print, preview or export), and keeps the
// hidden work lists and the procedure index of the printers. Jobs run the same headless and in
// the GUI; what the window shows goes through its view (the GUI installs one; without it nothing
// is shown).
class frmVBEcodePreview : public platform::Form<frmVBEcodePreview, CodePreviewWindowView>,
                          public composition::PreviewPageView,
                          private surface::SurfaceEvents {
public:
    inline static const std::string CloseCaptionIdle = "Close";
    inline static const std::string CloseCaptionRunning = "Cancel";

    frmVBEcodePreview();
    ~frmVBEcodePreview() override;

    std::string_view windowName() const override { return "frmVBEcodePreview"; }
    void showModal(platform::Window* owner) override { Show(owner); }
    // Form_QueryUnload and Form_Unload: refused while a job runs.
    void unload() override;

    // ---- The job ------------------------------------------------------------------------------
    // Runs one job for the option PrintWhat: an export when RunState::ExportFileName is set,
    // else a preview (true) or a printout. Every outcome is shown to the user.
    void PrintSourceCode(bool preview);
    // The procedure at the start of the selection in the module's code pane, and its kind; the
    // module becomes the pane's. Empty without a pane or code.
    std::string GetCurrentProcedureName(host::model::ProcKind& kind,
                                        std::shared_ptr<host::model::CodeModule>& module);

    bool JobRunning() const { return m_jobRunning; }
    JobOutcome LastJobOutcome() const { return m_outcome; }
    const std::string& CloseCaption() const { return m_closeCaption; }
    bool PrintEnabled() const { return m_printEnabled; }
    // True from loading until the user ticks the box of the missing form picture message.
    bool ShowMissingBitmapMessage = true;
    // Closing the window saves the options; the command line's runs never do.
    void setSavesOptionsOnUnload(bool saves) { m_savesOptions = saves; }

    surface::PrintSurface& VSPrinter() { return m_surface; }
    const surface::PrintSurface& VSPrinter() const { return m_surface; }

    // ---- Printers ------------------------------------------------------------------------------
    void PrintAllProjects();
    void PrintProject(const std::shared_ptr<host::model::VBProject>& project);
    void PrintCustomSelection();
    void PrintComponent(const std::shared_ptr<host::model::VBProject>& project,
                        const std::shared_ptr<host::model::VBComponent>& component,
                        const std::string& key);
    void PrintComponentMembers(const std::shared_ptr<host::model::VBProject>& project,
                               const std::shared_ptr<host::model::VBComponent>& component,
                               const std::string& key);
    void PrintMember(const std::string& name, std::int32_t startLine, std::int32_t lineCount,
                     std::int32_t bodyStartLine, codemodel::MemberKind kind,
                     const std::string& kindName, codemodel::MemberScope scope);
    void PrintDeclarations();
    void PrintProcedure();
    void PrintSelection();
    void LoadComponentsToPrintList(const std::shared_ptr<host::model::VBProject>& project);
    void AddComponentToPrintList(const std::shared_ptr<host::model::VBComponent>& component);
    const ComponentWorkList& lvwComponents() const { return m_components; }

    // ---- Procedure index and table of contents -------------------------------------------------
    void StartPrintingProcXref(const std::string& ProjectName, const std::string& ComponentName);
    void PrintProcXref(const IndexNode* node);
    void PrintNode(const IndexNode* node);
    // The pages other than definitionPage on which the name occurs, compressed ("6-8, 10").
    std::string AddToIndex(std::string_view name, int definitionPage);
    void PrintTOC();
    IndexTree& trwProcXref() { return m_index; }

    // ---- Project details -----------------------------------------------------------------------
    void PrintProjectInformation();
    void PrintComponentList(int componentType, const std::string& extension);

    // ---- Window events -------------------------------------------------------------------------
    // "Cancel" cancels the running job; "Close" unloads the window.
    void cmdClose_Click();
    // Prints pages of the previewed document.
    void cmdPrint_Click();
    // True (refused) when the user closes the window while a job runs.
    bool Form_QueryUnload(bool closedByUser);
    void vsPrinter_Error(surface::SurfaceError code);
    void vsPrinter_MousePage(int page);

    // The page buttons: 0 first, 1 previous, 2 next, 3 last page.
    void cmdPage_Click(int index);
    void cmbZoom_Click();
    void cmbZoomMode_Click();
    // The window's inside is now that large (twips): the surface fills it above the panel and
    // the progress window stays centred over the surface.
    void Form_Resize(double innerWidth, double innerHeight);
    void Form_Activate();
    // The user zoomed with the mouse: zoom before the change, 0 after it.
    void vsPrinter_MouseZoom(double zoom);
    // Selects the zoom mode the surface shows in the mode list.
    void Synchronise();

    // The zoom modes, in the order of the surface's ZoomMode, and the percentages.
    DropDownList cmbZoomMode;
    DropDownList cmbZoom;
    // The page label; empty before any document exists.
    const std::string& PageLabel() const { return m_pageLabel; }
    void setCaption(std::string_view caption) override;

    // The preview's page label.
    void setPageLabel(const std::string& text) override;

private:
    void Form_Load() override;
    void Form_Unload();
    // The lists as the surface's zoom and mode are now.
    void showZoomSettings();
    void refreshSurface();
    // The steps of PrintSourceCode.
    bool refuseWhileRunning(platform::ErrorTrace& trace);
    bool checkHost(bool preview, platform::ErrorTrace& trace);
    std::string preCheck(PrintWhatCode code, platform::ErrorTrace& trace);
    bool startJob(bool preview, platform::ErrorTrace& trace);
    void runWork(PrintWhatCode code);
    void finishJob(platform::ErrorTrace& trace);
    void convertToPdf();
    void endFailedJob(bool report);
    void backToIdle();

    void setCloseCaption(const std::string& caption);
    void setPrintEnabled(bool enabled);
    void setPointer(platform::MousePointer pointer);

    // Printer helpers.
    void printFormPicture(const host::model::VBProject& project,
                          const host::model::VBComponent& component);
    void writeRtfPageHeader();
    void recordComponentNode(const host::model::VBProject& project,
                             const host::model::VBComponent& component);
    void recordMember(const std::string& name, std::int32_t startLine, codemodel::MemberKind kind,
                      const std::string& kindName, codemodel::MemberScope scope);
    void bookmarkComponent(const host::model::VBProject& project, const std::string& component);
    void bookmark(int level, const std::string& title, const std::string& destination);
    std::string destinationFor(const std::string& destination, int page) const;
    void printMemberLines(const host::model::ModuleCode& module, std::int32_t startLine,
                          std::int32_t lineCount, std::int32_t bodyStartLine,
                          codemodel::MemberKind kind);

    // Project details helpers.
    void printDetails(const host::model::VBProject& project, composition::clsGrid& grid);
    void printLineCounts(const host::model::VBProject& project, composition::clsGrid& grid);
    void printReferences(const host::model::VBProject& project, composition::clsGrid& grid);
    void printComponents(composition::clsGrid& grid);

    // The surface's events other than the page flow's.
    void Error(surface::SurfaceError code) override;
    void BeforeUserPage(int page) override;
    void AfterUserPage() override;
    void BeforeUserZoom(double zoom) override;
    void AfterUserZoom() override;

    surface::PrintSurface m_surface;
    composition::PageFlowEvents m_pageFlow{this};
    ComponentWorkList m_components;
    IndexTree m_index;
    // The table PrintNode and PrintComponentList fill; null when none is being made.
    composition::clsGrid* m_grid = nullptr;
    // Entries indexed so far, for the index progress bar.
    long m_indexCounter = 0;
    // The names of the projects the job's bookmarks hold so far, and the project bookmarked last.
    std::vector<std::string> m_bookmarkedProjects;
    const host::model::VBProject* m_bookmarkedProject = nullptr;
    // The job's destinations by the name composition::destinationName gives them, with the page
    // each was made on. Projects of one name (several documents' "VBAProject") would give
    // several places one name: the second and later get a number.
    struct Place {
        std::string Destination;
        int Page = 0;
    };
    std::map<std::string, std::vector<Place>> m_places;

    std::string m_caption;
    std::string m_pageLabel;
    bool m_synchronising = false;
    std::string m_closeCaption = CloseCaptionIdle;
    bool m_printEnabled = true;
    bool m_jobRunning = false;
    JobOutcome m_outcome = JobOutcome::None;
    bool m_preview = false;
    bool m_savesOptions = true;
};

// The VBE preview window of this process, created and loaded the first time a job refers to it.
frmVBEcodePreview& VBEcodePreview();
// Unloads and destroys it (termination, tests); the next use creates a fresh one.
void releaseVBEcodePreview();

} // namespace quillon::jobs
