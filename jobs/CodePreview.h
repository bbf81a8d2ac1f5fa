#pragma once

#include "codemodel/Member.h"
#include "codemodel/MemberWorkTable.h"
#include "composition/ProgressView.h"
#include "composition/basPageFlow.h"
#include "host/RunState.h"
#include "host/model/ModuleCode.h"
#include "jobs/ComponentWorkList.h"
#include "jobs/DropDownList.h"
#include "jobs/IndexTree.h"
#include "jobs/ProgressBar.h"
#include "jobs/WindowGeometry.h"
#include "platform/Form.h"
#include "platform/UserInterface.h"
#include "surface/PrintSurface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What a preview window shows, for both hosts. The window's own lists (DropDownList) and the
// surface's pages are read from the window the view is made for.
class CodePreviewWindowView : public platform::FormView {
public:
    enum class List { ZoomMode, Zoom };

    virtual void setCaption(const std::string& caption) { (void)caption; }
    virtual void setCloseCaption(const std::string& caption) = 0;
    virtual void setPrintEnabled(bool enabled) = 0;
    virtual void setMousePointer(platform::MousePointer pointer) { (void)pointer; }
    // "3 of 12"; repaints the window.
    virtual void setPageLabel(const std::string& text) { (void)text; }
    // The pages in view are hidden while a previewed document goes to the printer.
    virtual void setSurfaceVisible(bool visible) { (void)visible; }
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

// What the preview windows of both host kinds are and do alike: the print surface, the job
// driver from its checks to the closed document, the procedure index and the table of contents,
// the printing of a module's members, the project details' tables, and the window's events
// (Close and Print, the page buttons, the zoom lists, the page label, placing the window and
// its controls). A
// host's window adds its checks, its printers and the host's names through the hooks below, and
// its Form through CodePreviewForm.
class CodePreview : public composition::PreviewPageView, private surface::SurfaceEvents {
public:
    inline static const std::string CloseCaptionIdle = "Close";
    inline static const std::string CloseCaptionRunning = "Cancel";

    ~CodePreview() override;
    CodePreview(const CodePreview&) = delete;
    CodePreview& operator=(const CodePreview&) = delete;

    // The window this is, for the views and for owning the progress windows.
    virtual platform::Window& window() = 0;

    // ---- The job ------------------------------------------------------------------------------
    // Runs one job for the option PrintWhat: an export when RunState::ExportFileName is set,
    // else a preview (true) or a printout. Every outcome is shown to the user.
    void PrintSourceCode(bool preview);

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
    const ComponentWorkList& lvwComponents() const { return m_components; }

    // ---- Procedure index and table of contents -------------------------------------------------
    void PrintProcXref(const IndexNode* node);
    void PrintNode(const IndexNode* node);
    // The pages other than definitionPage on which the name occurs, compressed ("6-8, 10").
    std::string AddToIndex(std::string_view name, int definitionPage);
    void PrintTOC();
    IndexTree& trwProcXref() { return m_index; }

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

    // The preview's page label.
    void setPageLabel(const std::string& text) override;

protected:
    // module: the window's name in error reports; surfaceName: its surface control's.
    CodePreview(const char* module, host::HostKind kind, const char* surfaceName);

    // ---- The window, from CodePreviewForm ------------------------------------------------------
    virtual bool previewLoaded() const = 0;
    virtual void loadPreview() = 0;
    virtual void showPreview() = 0;
    // Null before loading and after unloading.
    virtual CodePreviewWindowView* previewView() = 0;
    // The part of Form_Load and unload that is the preview's.
    void loadPreviewState();
    void unloadPreviewState();
    // Saves the options, unless the command line runs the window.
    void Form_Unload();

    // ---- What each host's window does ----------------------------------------------------------
    // After the operation is set: what the host must offer before any check (the VBE editor
    // checks its editor and active project); false ends the job, its message shown.
    virtual bool checkHost(platform::ErrorTrace& trace) = 0;
    // The print-what code of the option's value.
    virtual PrintWhatCode jobCode(int printWhat) const {
        return static_cast<PrintWhatCode>(printWhat);
    }
    // The message that refuses the job; empty to go on.
    virtual std::string preCheck(PrintWhatCode code, platform::ErrorTrace& trace) = 0;
    // Just before the document starts.
    virtual void beginDocument() {}
    virtual void runWork(PrintWhatCode code) = 0;
    // After the document ends: the host objects the job held are let go.
    virtual void releaseJobObjects() {}
    // True: the window is raised before the progress window is hidden (Access), else after.
    virtual bool raisesBeforeProgressHides() const { return false; }
    // The message that refuses closing the window during a job.
    virtual void refuseClose() = 0;
    // The type's name in the procedure index.
    virtual std::string_view componentTypeName(int type) const = 0;
    // The contents as lines with leader dots (VBE) or as a table (Access).
    virtual bool contentsAsTable() const = 0;
    // One member printed: its lines, with the index and contents entries of a procedure.
    virtual void PrintMember(const std::string& name, std::int32_t startLine,
                             std::int32_t lineCount, std::int32_t bodyStartLine,
                             codemodel::MemberKind kind, const std::string& kindName,
                             codemodel::MemberScope scope) = 0;

    // A value read from the host, or the fallback when reading fails.
    template <class Read> static std::string readOr(Read&& read, const std::string& fallback) {
        try {
            return read();
        } catch (...) {
            return fallback;
        }
    }
    // "TypeLib", "Project", or the kind as a number.
    static std::string referenceKindName(int kind);

    // ---- Printing that both hosts share ---------------------------------------------------------
    // The procedure index of the project from the tree, under the heading, and the tree emptied.
    void printProcedureIndex(const std::string& projectName, const std::string& heading);
    // The component's bookmark, under its project's, whose bookmark comes first when the project
    // (told apart by its identity: projects of several documents may share a name) is another
    // than the last one's; the document's title names the job's projects.
    void bookmarkComponent(const void* project, const std::string& projectName,
                           const std::string& component);
    // The members of the work table: sorted, the index's project and component nodes, each member
    // through PrintMember with the connections cleared around it.
    void printMembers(const std::string& projectKey, const std::string& componentName,
                      int componentType);
    // What PrintMember does for a member whose module is there: progress, keep-together, the
    // index and contents entries of a procedure, its lines and the separator.
    void printMemberOf(platform::ErrorTrace& trace, const host::model::ModuleCode& module,
                       const std::string& projectName, const std::string& componentName,
                       const std::string& name, std::int32_t startLine, std::int32_t lineCount,
                       std::int32_t bodyStartLine, codemodel::MemberKind kind,
                       const std::string& kindName, codemodel::MemberScope scope);
    // The lines as they stand, count of them from first, until cancelled, stepping the bar when
    // one is given: the declarations section or the selection, with no separator and no contents
    // entry.
    void printLines(const host::model::ModuleCode& module, long first, long count,
                    ProgressBar* bar = nullptr);
    // The picture named after the component, in the folder the option bmDirectory names or, when
    // it is blank, in the folder of fallbackFile; with "Form - " and the name under it. A picture
    // that is missing gives its message, until the user asks for no more.
    void printFormPicture(const std::string& fallbackFile, const std::string& componentName,
                          const std::function<std::string(const std::string&)>& missingMessage);

    // Project details: the title, a section's title, the line-count table with the total under
    // it, and one reference's table (label and value rows) with a rule under it.
    struct LineCount {
        std::string Name;
        long Lines = 0;
        bool Readable = true;
    };
    void detailsTitle(const std::string& text);
    void detailsSection(const std::string& text);
    void printLineCounts(composition::clsGrid& grid, const std::vector<LineCount>& rows);
    void printReference(composition::clsGrid& grid,
                        const std::vector<std::pair<std::string, std::string>>& rows);

    // Puts the default pointer back however a printer ends; an hourglass until then if asked.
    class PointerGuard {
    public:
        explicit PointerGuard(bool hourglass);
        ~PointerGuard();
        PointerGuard(const PointerGuard&) = delete;
        PointerGuard& operator=(const PointerGuard&) = delete;
    };

    void setCloseCaption(const std::string& caption);
    void setPrintEnabled(bool enabled);
    void setPointer(platform::MousePointer pointer);
    void raise();
    // The window's caption, shown by its view.
    void showCaption(std::string_view caption);
    // The lists as the surface's zoom and mode are now.
    void showZoomSettings();
    void refreshSurface();

    const char* traceModule() const { return m_module; }
    codemodel::MemberWorkTable& memberTable() const;

    // The previewed document's pages are hidden while they go to the printer.
    bool m_hidesSurfaceWhilePrinting = false;
    // The contents list a module from its declarations on, so a module of declarations alone
    // is found there too.
    bool m_contentsListDeclarations = false;

    surface::PrintSurface m_surface;
    ComponentWorkList m_components;
    IndexTree m_index;
    // The table PrintNode and the details' list routines fill; null when none is being made.
    composition::clsGrid* m_grid = nullptr;

private:
    // The steps of PrintSourceCode.
    bool refuseWhileRunning(platform::ErrorTrace& trace);
    bool startJob(bool preview, platform::ErrorTrace& trace);
    void finishJob(platform::ErrorTrace& trace);
    bool jobSucceeded() const;
    void convertToPdf();
    void endFailedJob(bool report);
    void backToIdle();

    void recordComponentNode(const std::string& projectKey, const std::string& componentName,
                             int componentType);
    void recordMember(const std::string& projectName, const std::string& componentName,
                      const std::string& name, std::int32_t startLine, codemodel::MemberKind kind,
                      const std::string& kindName, codemodel::MemberScope scope);
    void printMemberLines(const host::model::ModuleCode& module, std::int32_t startLine,
                          std::int32_t lineCount, std::int32_t bodyStartLine,
                          codemodel::MemberKind kind);
    void printContentsLines(const std::vector<std::string>& entries);
    void printContentsTable(const std::vector<std::string>& entries);
    void bookmark(int level, const std::string& title, const std::string& destination);
    std::string destinationFor(const std::string& destination, int page) const;

    // The surface's events other than the page flow's.
    void Error(surface::SurfaceError code) override;
    void BeforeUserPage(int page) override;
    void AfterUserPage() override;
    void BeforeUserZoom(double zoom) override;
    void AfterUserZoom() override;

    const char* m_module;
    host::HostKind m_hostKind;
    composition::PageFlowEvents m_pageFlow{this};
    // Entries indexed so far, for the index progress bar.
    long m_indexCounter = 0;
    // The names of the projects the job's bookmarks hold so far, and the project bookmarked last.
    std::vector<std::string> m_bookmarkedProjects;
    const void* m_bookmarkedProject = nullptr;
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
    // The problems told when the job began (platform::problemsTold).
    std::uint64_t m_problemsAtStart = 0;
    bool m_preview = false;
    bool m_savesOptions = true;
};

// A view that shows nothing, for headless runs.
class NullCodePreviewView final : public CodePreviewWindowView {
public:
    void setCloseCaption(const std::string&) override {}
    void setPrintEnabled(bool) override {}
};

// The Form of a host's preview window: the shared view, and the preview's hooks into the window.
// A host's window derives from CodePreviewForm<itself>.
template <class Self>
class CodePreviewForm : public platform::Form<Self, CodePreviewWindowView>, public CodePreview {
    using FormBase = platform::Form<Self, CodePreviewWindowView>;

public:
    platform::Window& window() override { return *this; }
    void showModal(platform::Window* owner) override { this->Show(owner); }
    void setCaption(std::string_view caption) override { showCaption(caption); }
    void unload() override {
        if (!this->isLoaded())
            return;
        Form_Unload();
        FormBase::unload();
        unloadPreviewState();
    }

    // The host's one preview window, made on first use. It is never destroyed at exit: the page
    // flow and the run-time state may point into it while the statics go away.
    static Self& soleWindow() {
        Self*& window = soleSlot();
        if (!window)
            window = new Self;
        return *window;
    }
    static void releaseSoleWindow() {
        Self*& window = soleSlot();
        if (!window)
            return;
        window->unload();
        delete window;
        window = nullptr;
    }

protected:
    using CodePreview::CodePreview;

    void Form_Load() override {
        this->template loadView<NullCodePreviewView>();
        loadPreviewState();
    }
    bool previewLoaded() const override { return this->isLoaded(); }
    void loadPreview() override { Form_Load(); }
    void showPreview() override { this->Show(nullptr); }
    CodePreviewWindowView* previewView() override { return this->m_view.get(); }

private:
    static Self*& soleSlot() {
        static Self* window = nullptr;
        return window;
    }
};

} // namespace quillon::jobs
