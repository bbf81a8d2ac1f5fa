#pragma once

#include "host/HostServices.h"
#include "host/providers/DocumentLoader.h"
#include "host/providers/MemoryHost.h"
#include "platform/Form.h"
#include "toolbars/ProjectTree.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quillon::toolbars {

// A selection in the code pane as the editor's CodePane.GetSelection counts it: lines of the
// code module from 1 (hidden Attribute lines never count), columns from 1 in UTF-16 code units,
// the end column the one after the last character selected; at the caret start equals end.
struct CodeSelection {
    long StartLine = 1;
    long StartColumn = 1;
    long EndLine = 1;
    long EndColumn = 1;
    friend bool operator==(const CodeSelection&, const CodeSelection&) = default;
};

// What the code pane shows: the code of one component, or nothing and why.
struct CodePaneContent {
    // The component shown; empty when none is.
    TreeRef Component;
    // The code as the editor shows it, lines joined by line feeds.
    std::string Text;
    long LineCount = 0;
    CodeSelection Selection;
    // Why nothing is shown ("The project is locked for viewing", ...); empty otherwise.
    std::string Note;
    // The component shown before, read again from its changed document: the view keeps its
    // scroll position.
    bool SameComponent = false;
};

// Where the window was, in pixels; a width of 0 means never stored.
struct BrowserPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximised = false;
    int TreeWidth = 0;
};

// What the code browser shows.
class CodeBrowserView : public platform::FormView {
public:
    virtual void setTitle(const std::string& title) = 0;
    virtual void setIcon(const platform::Picture& icon) = 0;
    // The whole tree anew; nodes whose places were shown before keep their expansion.
    virtual void setProjects(const std::vector<ProjectTreeNode>& projects) = 0;
    // Selects the node without raising nodeSelected.
    virtual void selectNode(const TreeRef& node) = 0;
    virtual void showCode(const CodePaneContent& content) = 0;
    virtual void setRecentDocuments(const std::vector<std::string>& paths) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // The documents and folders to watch for changes on disk (documentChanged).
    virtual void watch(const std::vector<std::string>& paths) = 0;
    virtual void restorePlacement(const BrowserPlacement& placement) = 0;
    virtual BrowserPlacement placement() const = 0;
    // The options' fonts may have changed: the code pane takes them up.
    virtual void optionsChanged() {}
};

// The code browser: the window that stands in for the VBA editor. It holds the editor the jobs
// see (projects opened from documents and folders of exported modules), shows them in a project
// tree, and one component's code at a time in a read-only code pane. The tree's selection, the
// code pane's selection and its focus set the editor's ActiveVBProject, SelectedVBComponent,
// ActiveCodePane and the pane's selection, so every print-what choice prints what the user sees
// selected. Documents changed on disk are read again.
//
// A folder of Access text exports opens as the Access application beside the documents: the
// Access host starts (its floating toolbar shows) and the module chosen in the tree becomes the
// object the user is in (CurrentObjectType and CurrentObjectName). A job prints one host, so one
// Access folder is open at a time: opening another replaces it, and closing it ends the Access
// host.
class CodeBrowser : public platform::Form<CodeBrowser, CodeBrowserView> {
public:
    // Entries of File > Open Recent.
    static constexpr std::size_t RecentDocumentCount = 10;
    // What the code pane says while it shows no component.
    static constexpr const char* NothingOpenNote =
        "Open an Office document with macros (File > Open, or drop it here), or a folder of "
        "exported modules or of Access text exports (File > Open Folder); then choose a "
        "component in the project tree.";
    static constexpr const char* NothingChosenNote =
        "Choose a component in the project tree to see its code.";

    CodeBrowser();
    ~CodeBrowser() override;

    std::string_view windowName() const override { return "CodeBrowser"; }
    void setCaption(std::string_view caption) override;
    void setIcon(const platform::Picture& icon) override;
    void showModal(platform::Window* owner) override { Show(owner); }
    // Stores the window's placement, then closes it.
    void unload() override;
    // Loads the window without showing it, so other windows can join it first.
    void prepare();
    // The options changed (loaded, or edited in the options dialog): the code pane's fonts follow.
    void optionsChanged();

    // The editor the jobs see.
    const std::shared_ptr<host::providers::MemoryVBE>& VBE() const { return m_vbe; }
    // The host application the entry class checks: the browser stands in for the editor of
    // Office 97, so it is "Microsoft Excel" 8.0 whatever documents are open; documents of Word
    // and PowerPoint open in the same editor.
    const std::shared_ptr<host::model::Application>& application() const { return m_application; }
    // How documents are read (code page of exported modules, folder kind).
    void setLoadOptions(const host::providers::LoadOptions& options) { m_loadOptions = options; }
    // What starts the Access host when an Access folder opens (its selection window, the floating
    // toolbar); without them only the run state gets the application.
    void setHostServices(host::HostServices* services) { m_services = services; }
    // The Access application of the folder open; null when none is.
    std::shared_ptr<host::model::AccessApplication> accessApplication() const;
    // The Access folder open; empty when none is.
    std::string accessFolder() const;

    // ---- Documents ------------------------------------------------------------------------------
    // Opens each path as a project (a document or a folder of exported modules), in order; a
    // path open already is selected. What cannot be read is named in one message and the others
    // open. Refused while a job runs. Returns how many projects were opened.
    int open(const std::vector<std::string>& paths);
    // Reads an open document again; its tree, the selection and the code pane stay where they
    // still exist. While a job runs the reading waits (reloadPending). False when it could not be
    // read: the project stays as it was.
    bool reload(const std::string& document);
    // Closes a project; refused while a job runs.
    bool closeProject(const std::string& document);
    // The project of the selected node.
    bool closeSelectedProject();
    // The documents open, in the tree's order.
    std::vector<std::string> openDocuments() const;
    const std::vector<std::string>& recentDocuments() const { return m_recent; }
    void clearRecentDocuments();
    // The documents that changed while a job ran.
    bool hasPendingReloads() const { return !m_pendingReloads.empty(); }
    void reloadPending();

    const TreeRef& selectedNode() const { return m_selected; }
    const CodePaneContent& codePane() const { return m_pane; }
    const std::string& title() const { return m_title; }

    // ---- Events of the view ---------------------------------------------------------------------
    void nodeSelected(const TreeRef& node);
    // The pane's selection or caret moved.
    void codeSelectionChanged(const CodeSelection& selection);
    // The code pane got the focus.
    void codePaneActivated();
    // Watched documents, folders or files in them changed on disk; each document is read again
    // once.
    void documentsChanged(const std::vector<std::string>& paths);
    // True (refused) when the window may not close now: a job is running.
    bool Form_QueryUnload();

    // The placement stored for the window.
    static BrowserPlacement storedPlacement();
    static void storePlacement(const BrowserPlacement& placement);

private:
    // A document or folder of the editor (Project), or the Access folder (Access).
    struct OpenDocument {
        std::string Path;
        std::string HostName;
        std::shared_ptr<host::providers::MemoryProject> Project;
        std::shared_ptr<host::providers::MemoryAccessApplication> Access;
    };
    struct Loaded {
        std::shared_ptr<host::providers::MemoryProject> Project;
        std::shared_ptr<host::providers::MemoryAccessApplication> Access;
        std::string HostName;
        std::vector<std::string> Errors;
        std::vector<std::string> Warnings;
    };

    void Form_Load() override;
    Loaded load(const std::string& path) const;
    bool refuseWhileBusy(const std::string& action);
    OpenDocument* findDocument(const std::string& path);
    std::shared_ptr<host::model::VBComponent> component(const TreeRef& ref) const;
    std::shared_ptr<host::model::Module> accessModule(const TreeRef& ref) const;
    // The code the pane shows for the node: a component's, or an Access module's.
    std::shared_ptr<host::model::ModuleCode> moduleCode(const TreeRef& ref) const;
    ProjectTreeNode treeOf(const OpenDocument& document) const;
    // Opens the Access folder read, in place of the one open; the Access host starts.
    void openAccess(const std::string& path, const Loaded& loaded);
    // Forgets an open document: its project leaves the editor, or the Access host ends.
    void forget(std::vector<OpenDocument>::iterator document);
    bool reloadAccess(OpenDocument& open, Loaded loaded);
    // The tree, the selection and the code pane after a document was read again.
    void afterReload(const OpenDocument& open, bool paneWasActive);
    void showComponent(const TreeRef& ref, bool sameComponent);
    void showNothing(const std::string& note);
    void refreshTree();
    void updateTitle();
    void rememberRecent(const std::string& path);
    void saveRecent() const;
    TreeRef firstComponentWithCode(const OpenDocument& document) const;

    std::shared_ptr<host::providers::MemoryVBE> m_vbe;
    std::shared_ptr<host::model::Application> m_application;
    host::providers::LoadOptions m_loadOptions;
    host::HostServices* m_services = nullptr;
    std::vector<OpenDocument> m_documents;
    std::vector<std::string> m_recent;
    std::set<std::string> m_pendingReloads;
    TreeRef m_selected;
    CodePaneContent m_pane;
    std::string m_caption;
    platform::Picture m_icon;
    std::string m_title;
};

// The paths as the browser keys its documents: absolute and normalised.
std::string documentKey(const std::string& path);

} // namespace quillon::toolbars
