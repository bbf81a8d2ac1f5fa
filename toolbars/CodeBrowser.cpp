/*
 * Keeps the list of open documents, each holding either a VBA project or an Access application,
 * and drives a view that shows their tree and one module's code. Paths become keys through
 * documentKey, load reads them, and open, reload and closeProject change m_documents and the
 * in-memory VBE before the view is told. Events from the view come back through nodeSelected,
 * codeSelectionChanged and codePaneActivated, which keep m_selected, m_pane and the host model in
 * step. Form_Load must run before the methods that use m_view unchecked. While a job runs, opening
 * and closing are refused and reloads wait in m_pendingReloads.
 */
#include "toolbars/CodeBrowser.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "options/basRegistry.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "toolbars/AccessHost.h"
#include "toolbars/CodeColouring.h"

#include <algorithm>
#include <filesystem>

namespace quillon::toolbars {
namespace {

namespace fs = std::filesystem;
namespace model = host::model;
using host::providers::MemoryProject;

// Values under this key are named Document1, Document2 and so on, most recent first.
const std::string RecentKey = std::string(options::ProgramKey) + "Recent Documents";
const std::string PlacementKey = std::string(options::ProgramKey) + "Code Browser";

// Drops whatever it is told and reports a default placement, so the browser's calls to its view
// work with no window behind them.
class NullView final : public CodeBrowserView {
public:
    void setTitle(const std::string&) override {}
    void setIcon(const platform::Picture&) override {}
    void setProjects(const std::vector<ProjectTreeNode>&) override {}
    void selectNode(const TreeRef&) override {}
    void showCode(const CodePaneContent&) override {}
    void setRecentDocuments(const std::vector<std::string>&) override {}
    void setStatus(const std::string&) override {}
    void watch(const std::vector<std::string>&) override {}
    void restorePlacement(const BrowserPlacement&) override {}
    BrowserPlacement placement() const override { return {}; }
};

// The code as the editor shows it, with line feeds between the lines.
std::string paneText(const model::ModuleCode& module, long lineCount) {
    // Lines counts from 1, and an empty module is not asked for its text at all.
    std::string text = lineCount > 0 ? module.Lines(1, lineCount) : std::string();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The carriage return of a CR LF pair is dropped and its line feed kept; a lone carriage
        // return becomes a line feed. So "a\r\nb\rc" comes out as "a\nb\nc", and each line break
        // is one character.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(text[i] == '\r' ? '\n' : text[i]);
    }
    return out;
}

CodeSelection clamped(CodeSelection selection, long lineCount) {
    const long last = std::max(1L, lineCount);
    selection.StartLine = std::clamp(selection.StartLine, 1L, last);
    // StartLine has to be clamped first, since it is the lower bound here and std::clamp needs a
    // lower bound no greater than the upper one.
    selection.EndLine = std::clamp(selection.EndLine, selection.StartLine, last);
    selection.StartColumn = std::max(1L, selection.StartColumn);
    selection.EndColumn = std::max(1L, selection.EndColumn);
    return selection;
}

// A module of blanks and empty lines counts as having no code.
bool hasCode(const model::ModuleCode& module) {
    const long lines = module.CountOfLines();
    return lines > 0 && module.Lines(1, lines).find_first_not_of(" \t\r\n") != std::string::npos;
}

// The path is the folder or inside it, at any depth.
bool isWithin(const fs::path& path, const fs::path& folder) {
    // Compares whole path parts, not characters, so /data/books is not taken to be inside
    // /data/book. Both paths must already be in documentKey form.
    auto inner = path.begin();
    for (const fs::path& part : folder) {
        if (inner == path.end() || *inner != part)
            return false;
        ++inner;
    }
    return true;
}

// Searches the node itself and then its children to any depth.
bool treeHas(const ProjectTreeNode& node, const TreeRef& ref) {
    if (node.Ref == ref)
        return true;
    return std::any_of(node.Children.begin(), node.Children.end(),
                       [&](const ProjectTreeNode& child) { return treeHas(child, ref); });
}

// Puts a carriage return between the lines for the message boxes: "a" and "b" give "a\rb".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r") + line;
    return text;
}

// Returns the first module of that name, or null. Access modules are counted from 0, while the VBA
// components in CodeBrowser::component are counted from 1.
std::shared_ptr<model::Module> accessModuleNamed(const model::AccessApplication& access,
                                                 const std::string& name) {
    const auto modules = access.Modules();
    for (long i = 0; i < modules->Count(); ++i)
        if (modules->Item(i)->Name() == name)
            return modules->Item(i);
    return nullptr;
}

// A value that was never stored reads as 0.
int readNumber(const std::string& name) {
    return options::toInt32(options::ReadOption(PlacementKey, name, std::int32_t{0}));
}

} // namespace

// The one spelling by which a document is known in m_documents, m_pendingReloads and the tree
// references. Other paths must pass through here before they are compared with those.
std::string documentKey(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw for a path that cannot be made absolute; the path is
    // then used as it was given.
    const fs::path absolute = fs::absolute(path, error);
    // lexically_normal works on the text alone and does not follow symbolic links. /data/./a/../b/
    // becomes /data/b/, and the loop below takes off the last slash but leaves the root "/" alone.
    std::string key = (error ? fs::path(path) : absolute).lexically_normal().string();
    // A folder named with a trailing slash is the same folder.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    return key;
}

// m_application takes m_vbe in its initialiser, so m_vbe must stay declared before it in the
// class: members are initialised in declaration order.
CodeBrowser::CodeBrowser()
    : m_vbe(std::make_shared<host::providers::MemoryVBE>())
    , m_application(
          std::make_shared<host::providers::MemoryApplication>("Microsoft Excel", "8.0", m_vbe)) {}

CodeBrowser::~CodeBrowser() = default;

void CodeBrowser::Form_Load() {
    platform::ErrorTrace trace("CodeBrowser", "Form_Load");
    trace.runVoid([&] {
        // The view comes first, because the steps below call m_view without checking it.
        loadView<NullView>();
        host::ShowCaption(*this);
        m_view->restorePlacement(storedPlacement());
        // Emptied first, so loading the form again does not list the documents twice.
        m_recent.clear();
        for (std::size_t i = 1; i <= RecentDocumentCount; ++i) {
            const std::string stored = options::toText(
                options::ReadOption(RecentKey, "Document" + std::to_string(i), std::string()));
            // The registry keeps an empty text as a blank.
            const std::string_view path = platform::trim(stored);
            // Blank slots are skipped, so the list has no gaps even if the stored one has.
            if (!path.empty())
                m_recent.emplace_back(path);
        }
        m_view->setRecentDocuments(m_recent);
        refreshTree();
        showNothing({});
    });
}

// Lets callers make sure the form is loaded without loading it a second time.
void CodeBrowser::prepare() {
    if (!isLoaded())
        Form_Load();
}

void CodeBrowser::optionsChanged() {
    if (m_view)
        m_view->optionsChanged();
}

// Can be called before the view exists: updateTitle keeps the title and passes it on only when
// there is a view.
void CodeBrowser::setCaption(std::string_view caption) {
    m_caption = std::string(caption);
    updateTitle();
}

void CodeBrowser::setIcon(const platform::Picture& icon) {
    // Kept in the member as well, so an icon set before the view exists is not lost.
    m_icon = icon;
    if (m_view)
        m_view->setIcon(icon);
}

void CodeBrowser::unload() {
    // The placement is read while the view is still there, and an error in saving it does not stop
    // the unload.
    if (m_view)
        platform::ignoringErrors([&] { storePlacement(m_view->placement()); });
    Form::unload();
}

// ---- Documents ----------------------------------------------------------------------------------

CodeBrowser::Loaded CodeBrowser::load(const std::string& path) const {
    // Reads one document without touching the browser's state. The result carries an Access
    // application, a project, or neither, and the callers tell success by which pointer is set.
    Loaded result;
    const host::providers::LoadedHost loaded =
        host::providers::loadDocuments({path}, m_loadOptions);
    for (const auto& error : loaded.Errors)
        result.Errors.push_back(error.Message);
    for (const auto& warning : loaded.Warnings)
        result.Warnings.push_back(warning.Message);
    // An Access application is the whole result; any projects in the loaded VBE are not looked at.
    if (loaded.Access) {
        result.Access = loaded.Access;
        result.HostName = AccessHostName;
        return result;
    }
    const auto projects = loaded.VBE->VBProjects();
    if (projects->Count() == 0) {
        // The general message is added only when the loader gave no error of its own to explain
        // the empty result.
        if (result.Errors.empty())
            result.Errors.push_back(path + ": no VBA project in it");
        return result;
    }
    // One document stands for one project, so only the first is taken. The cast gives null for a
    // project that is not a MemoryProject.
    result.Project = std::dynamic_pointer_cast<MemoryProject>(projects->Item(1));
    std::error_code error;
    // For a folder HostName stays empty; a file takes the name of the application it was loaded
    // into.
    if (!fs::is_directory(path, error))
        result.HostName = loaded.Application->Name();
    return result;
}

// Returns true, after warning the user, when a job is running. The action completes the phrase
// "before ...", as in "opening documents".
bool CodeBrowser::refuseWhileBusy(const std::string& action) {
    const host::Operation running = host::runState().CurrentOperation;
    if (running == host::Operation::Idle)
        return false;
    jobs::showWarning(jobs::inProgressText(running, jobs::InProgress) +
                      ".\rWait for the job to end, or cancel it, before " + action + ".");
    return true;
}

// Returns how many documents were newly opened. Those already open are not counted or read again,
// but the first of them can still be the one shown.
int CodeBrowser::open(const std::vector<std::string>& paths) {
    platform::ErrorTrace trace("CodeBrowser", "open");
    return trace.run([&] {
        if (paths.empty() || refuseWhileBusy("opening documents"))
            return 0;
        int opened = 0;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
        // What to show at the end: the first path that was opened or found open, whatever comes
        // after it.
        TreeRef first;
        // The Access folder a newly opened one replaced.
        std::string replaced;
        for (const std::string& path : paths) {
            const std::string key = documentKey(path);
            if (findDocument(key)) {
                if (first.Document.empty())
                    first.Document = key;
                continue;
            }
            trace.Checkpoint("Read " + key);
            Loaded loaded = load(key);
            errors.insert(errors.end(), loaded.Errors.begin(), loaded.Errors.end());
            warnings.insert(warnings.end(), loaded.Warnings.begin(), loaded.Warnings.end());
            if (loaded.Access) {
                // Asked before openAccess, which removes the earlier folder and puts the new one
                // in its place.
                const std::string before = accessFolder();
                openAccess(key, loaded);
                if (!before.empty())
                    replaced = before;
            } else if (loaded.Project) {
                // The project joins the VBE before it is listed, since nodeSelected later makes
                // the listed project the active one.
                m_vbe->adoptProject(loaded.Project);
                m_documents.push_back({key, loaded.HostName, loaded.Project, nullptr});
            } else {
                // Nothing was read, so the path is neither counted nor put among the recent
                // documents. Its errors are already collected for the warning at the end.
                continue;
            }
            rememberRecent(key);
            ++opened;
            // Both branches above append their document, so back() is the one just opened.
            if (first.Document.empty())
                first = firstComponentWithCode(m_documents.back());
        }
        // The tree is rebuilt before a node is selected, so the view already has the node it is
        // asked to select.
        refreshTree();
        m_view->watch(openDocuments());
        if (opened > 0)
            m_view->setStatus((opened == 1 ? "Opened " + m_documents.back().Path
                                           : "Opened " + std::to_string(opened) + " projects") +
                              (replaced.empty() ? std::string()
                                                : " (in place of " + replaced +
                                                      ": one Access folder is open at a time)"));
        // An Access folder opened first may have been replaced by a later one.
        if (!first.Document.empty() && !findDocument(first.Document))
            first = {m_documents.back().Path, {}, {}};
        if (!first.Document.empty()) {
            // A document that was already open, or that took a replaced folder's place, is still
            // only a project reference here. It is narrowed to its first component with code, if
            // it has one.
            if (first.isProject())
                if (const OpenDocument* document = findDocument(first.Document))
                    first = firstComponentWithCode(*document);
            // The browser's own state and pane are set directly and the view's tree is then told,
            // so this does not rely on the view reporting the selection back.
            nodeSelected(first);
            m_view->selectNode(first);
        }
        saveRecent();
        m_view->setRecentDocuments(m_recent);
        // Replaces the "Opened" status set above. Three warnings show the first one followed by
        // "(and 2 more warnings)".
        if (!warnings.empty())
            m_view->setStatus(warnings.size() == 1
                                  ? warnings.front()
                                  : warnings.front() + " (and " +
                                        std::to_string(warnings.size() - 1) + " more warnings)");
        // Comes last, so the window already shows the documents that did open when the warning
        // appears.
        if (!errors.empty())
            jobs::showWarning((errors.size() == 1 ? "Quillon could not open this document:\r"
                                                  : "Quillon could not open these documents:\r") +
                              joined(errors));
        return opened;
    });
}

// Reads an open document again and swaps the result in. Returns false when the document is not
// open, cannot be read, or has to wait for a running job.
bool CodeBrowser::reload(const std::string& document) {
    platform::ErrorTrace trace("CodeBrowser", "reload");
    return trace.run([&] {
        // This points into m_documents, so nothing below may add or remove a document while it is
        // in use.
        OpenDocument* open = findDocument(documentKey(document));
        if (!open)
            return false;
        if (host::runState().CurrentOperation != host::Operation::Idle) {
            // A running job keeps the project it works on; reloadPending reads the document again
            // later. The set holds a document once, however often it changes meanwhile.
            m_pendingReloads.insert(open->Path);
            return false;
        }
        // Taken off before reading, so a document that fails to load is not tried again until it
        // changes or is asked for again.
        m_pendingReloads.erase(open->Path);
        Loaded loaded = load(open->Path);
        if (open->Access)
            return reloadAccess(*open, std::move(loaded));
        if (!loaded.Project) {
            m_view->setStatus((loaded.Errors.empty() ? open->Path : loaded.Errors.front()) +
                              " (could not be read again; the project shows what was read "
                              "before)");
            return false;
        }
        // Keeps the old project alive through the swap, for the comparisons below and for
        // replaceProject.
        const std::shared_ptr<MemoryProject> old = open->Project;
        const auto selected = m_vbe->SelectedVBComponent();
        // The selected component belongs to the old project, so only its name can be carried over
        // to the new one.
        const std::string selectedName =
            selected && selected->Collection() == old ? selected->Name() : std::string();
        const auto activePane = m_vbe->ActiveCodePane();
        // The pane counts as active only if the VBE's active code pane belongs to this very
        // project and the browser is showing this document. It must be worked out before the
        // project is replaced.
        const bool paneWasActive = activePane && !m_pane.Component.Document.empty() &&
                                   m_pane.Component.Document == open->Path &&
                                   activePane->CodeModule() &&
                                   activePane->CodeModule()->Parent()->Collection() == old;

        m_vbe->replaceProject(old, loaded.Project);
        open->Project = loaded.Project;
        open->HostName = loaded.HostName;
        // component searches the project in m_documents, which is already the new one. A component
        // that has gone gives null and the selection is not set.
        if (!selectedName.empty())
            if (auto again = component({open->Path, {}, selectedName}))
                m_vbe->setSelectedVBComponent(again);
        refreshTree();

        afterReload(*open, paneWasActive);
        return true;
    });
}

bool CodeBrowser::reloadAccess(OpenDocument& open, Loaded loaded) {
    if (!loaded.Access) {
        m_view->setStatus((loaded.Errors.empty() ? open.Path : loaded.Errors.front()) +
                          " (could not be read again; the modules show what was read before)");
        return false;
    }
    // The object the user is in stays, where its module is still there.
    const auto& old = open.Access;
    // old refers to open.Access itself, so the name and type have to be read before the new
    // application is assigned below.
    const std::string current = old->CurrentObjectName();
    if (!current.empty() && accessModuleNamed(*loaded.Access, current))
        loaded.Access->setCurrentObject(old->CurrentObjectType(), current);
    open.Access = loaded.Access;
    host::RunState& state = host::runState();
    state.AccessApplication = open.Access;
    // That module came from the application just replaced.
    state.CurrentAccessModule.reset();
    refreshTree();
    // The VBE has no code pane for an Access module, so there is none to make active again.
    afterReload(open, false);
    return true;
}

// Brings the selection and the pane in line with the document just read. refreshTree must have
// run, since nodes are selected here.
void CodeBrowser::afterReload(const OpenDocument& open, bool paneWasActive) {
    const ProjectTreeNode tree = treeOf(open);
    // When the selected component or folder has gone, the selection moves up to the document's own
    // node.
    if (m_selected.Document == open.Path && !treeHas(tree, m_selected))
        m_selected = {open.Path, {}, {}};
    m_view->selectNode(m_selected);
    if (m_pane.Component.Document == open.Path) {
        // A copy, because showComponent and showNothing overwrite m_pane.
        const TreeRef shown = m_pane.Component;
        if (treeHas(tree, shown)) {
            // Passing true keeps the user's selection, clamped to the new number of lines.
            showComponent(shown, true);
            if (paneWasActive)
                codePaneActivated();
        } else {
            showNothing(shown.Component + " is no longer in " + open.Path);
        }
    }
    m_view->setStatus("Read again: " + open.Path);
}

void CodeBrowser::reloadPending() {
    // Works on a copy, since reload erases from m_pendingReloads and would break the loop. If a
    // job is running again, reload puts the document back.
    const std::set<std::string> pending = m_pendingReloads;
    for (const std::string& document : pending)
        reload(document);
}

bool CodeBrowser::closeProject(const std::string& document) {
    platform::ErrorTrace trace("CodeBrowser", "closeProject");
    return trace.run([&] {
        const std::string key = documentKey(document);
        // An iterator rather than findDocument's pointer, because forget erases the entry.
        const auto at = std::find_if(m_documents.begin(), m_documents.end(),
                                     [&](const OpenDocument& open) { return open.Path == key; });
        // A document that is not open returns false without a warning, as the busy check is then
        // not reached.
        if (at == m_documents.end() || refuseWhileBusy("closing a project"))
            return false;
        // at is not valid after this; the steps below use key.
        forget(at);
        refreshTree();
        m_view->watch(openDocuments());
        if (m_pane.Component.Document == key)
            showNothing({});
        if (m_selected.Document == key) {
            // The selection moves to the project the VBE now has active, or to nothing. An Access
            // document has no Project, so it is not picked here.
            m_selected = {};
            if (const auto active = m_vbe->ActiveVBProject())
                for (const OpenDocument& open : m_documents)
                    if (open.Project == active)
                        m_selected = {open.Path, {}, {}};
            m_view->selectNode(m_selected);
        }
        m_view->setStatus("Closed " + key);
        return true;
    });
}

void CodeBrowser::forget(std::vector<OpenDocument>::iterator document) {
    // Copied because the entry is destroyed before the pending reload is erased. References into
    // m_documents held by the caller do not survive this call.
    const std::string key = document->Path;
    if (document->Access) {
        m_documents.erase(document);
        // The browser's own reference has gone by now; this clears the one in the run state.
        endAccessHost();
    } else {
        m_vbe->removeProject(document->Project);
        m_documents.erase(document);
    }
    m_pendingReloads.erase(key);
}

// Puts an Access application in the list, closing the one already open, because the run state
// holds a single AccessApplication. The caller refreshes the tree and the view's selection.
void CodeBrowser::openAccess(const std::string& path, const Loaded& loaded) {
    const auto open = std::find_if(m_documents.begin(), m_documents.end(),
                                   [](const OpenDocument& document) { return document.Access; });
    if (open != m_documents.end()) {
        // Copied before forget erases the entry it comes from.
        const std::string before = open->Path;
        forget(open);
        if (m_pane.Component.Document == before)
            showNothing({});
        if (m_selected.Document == before)
            m_selected = {};
    }
    m_documents.push_back({path, loaded.HostName, nullptr, loaded.Access});
    // Stands in when the browser was given no host services, so the Access host still starts.
    host::HostServices none;
    startAccessHost(m_services ? *m_services : none, loaded.Access);
}

// Null when no Access folder is open. At most one entry has Access set, so the first found is the
// one.
std::shared_ptr<model::AccessApplication> CodeBrowser::accessApplication() const {
    for (const OpenDocument& open : m_documents)
        if (open.Access)
            return open.Access;
    return nullptr;
}

std::string CodeBrowser::accessFolder() const {
    for (const OpenDocument& open : m_documents)
        if (open.Access)
            return open.Path;
    return {};
}

bool CodeBrowser::closeSelectedProject() {
    return !m_selected.Document.empty() && closeProject(m_selected.Document);
}

// Paths in the order of opening, which is also the order of the tree.
std::vector<std::string> CodeBrowser::openDocuments() const {
    std::vector<std::string> paths;
    for (const OpenDocument& open : m_documents)
        paths.push_back(open.Path);
    return paths;
}

// Saving the empty list blanks the stored slots too, so the old names do not come back at the next
// load.
void CodeBrowser::clearRecentDocuments() {
    m_recent.clear();
    saveRecent();
    if (m_view)
        m_view->setRecentDocuments(m_recent);
}

// Compares exactly, so the path must be a documentKey result. The pointer is good only until
// m_documents changes.
CodeBrowser::OpenDocument* CodeBrowser::findDocument(const std::string& path) {
    for (OpenDocument& open : m_documents)
        if (open.Path == path)
            return &open;
    return nullptr;
}

// Null for a project or folder node, for an Access document and for a name no longer there. The
// component is looked up by name each time, so the answer follows a reload.
std::shared_ptr<model::VBComponent> CodeBrowser::component(const TreeRef& ref) const {
    if (!ref.isComponent())
        return nullptr;
    for (const OpenDocument& open : m_documents) {
        if (open.Path != ref.Document || !open.Project)
            continue;
        const auto components = open.Project->VBComponents();
        for (long i = 1; i <= components->Count(); ++i)
            if (components->Item(i)->Name() == ref.Component)
                return components->Item(i);
    }
    return nullptr;
}

// The Access counterpart of component: null unless the document is an Access application and has a
// module of that name.
std::shared_ptr<model::Module> CodeBrowser::accessModule(const TreeRef& ref) const {
    if (!ref.isComponent())
        return nullptr;
    for (const OpenDocument& open : m_documents)
        if (open.Path == ref.Document && open.Access)
            return accessModuleNamed(*open.Access, ref.Component);
    return nullptr;
}

// A document is of one kind only, so at most one of the two lookups finds something. Null when
// neither does.
std::shared_ptr<model::ModuleCode> CodeBrowser::moduleCode(const TreeRef& ref) const {
    if (auto module = accessModule(ref))
        return module;
    const auto shown = component(ref);
    return shown ? shown->CodeModule() : nullptr;
}

// Relies on each entry having either Access or Project set; an entry with neither would
// dereference null here.
ProjectTreeNode CodeBrowser::treeOf(const OpenDocument& document) const {
    return document.Access ? accessProjectNode(*document.Access, document.Path)
                           : projectNode(*document.Project, document.Path, document.HostName);
}

// Goes through the leaves of each folder in tree order and returns the first with more than blanks
// in it. If there is none, it returns the document's own node, so the result can always be
// selected.
TreeRef CodeBrowser::firstComponentWithCode(const OpenDocument& document) const {
    const ProjectTreeNode tree = treeOf(document);
    for (const ProjectTreeNode& folder : tree.Children)
        for (const ProjectTreeNode& leaf : folder.Children) {
            try {
                const auto module = moduleCode(leaf.Ref);
                if (module && hasCode(*module))
                    return leaf.Ref;
            } catch (const Error&) {
                // Code that cannot be read is not where the browser opens.
            }
        }
    return tree.Ref;
}

void CodeBrowser::rememberRecent(const std::string& path) {
    // Removing the path first moves a known document to the front instead of listing it twice: A,
    // B, C becomes C, A, B when C is opened again.
    std::erase(m_recent, path);
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > RecentDocumentCount)
        m_recent.resize(RecentDocumentCount);
}

void CodeBrowser::saveRecent() const {
    // Writes every slot, the unused ones as empty text, so a list that has become shorter leaves
    // no old entries behind.
    for (std::size_t i = 0; i < RecentDocumentCount; ++i)
        options::SaveOption(RecentKey, "Document" + std::to_string(i + 1),
                            i < m_recent.size() ? m_recent[i] : std::string());
}

// ---- What the window shows ----------------------------------------------------------------------

void CodeBrowser::refreshTree() {
    // Built afresh from m_documents each time, so callers change the list first and then call
    // this.
    std::vector<ProjectTreeNode> nodes;
    for (const OpenDocument& open : m_documents)
        nodes.push_back(treeOf(open));
    if (m_view)
        m_view->setProjects(nodes);
}

// Fills the pane from the module. sameComponent means the module was read again, so the selection
// is carried over instead of taken from the module.
void CodeBrowser::showComponent(const TreeRef& ref, bool sameComponent) {
    CodePaneContent content;
    content.Component = ref;
    content.SameComponent = sameComponent;
    if (const auto module = accessModule(ref)) {
        // Access jobs print whole modules: the pane's selection is the user's alone.
        try {
            content.LineCount = module->CountOfLines();
            content.Text = paneText(*module, content.LineCount);
            content.Selection =
                sameComponent ? clamped(m_pane.Selection, content.LineCount) : CodeSelection{};
        } catch (const Error& e) {
            // A failure to read becomes the pane's Note. For a VBA component, a Note also keeps
            // the other methods from using its code pane.
            content.Note = "The code of " + ref.Component + " cannot be shown: " + e.what();
        }
        m_pane = std::move(content);
        m_view->showCode(m_pane);
        updateTitle();
        return;
    }
    const auto shown = component(ref);
    if (!shown) {
        showNothing({});
        return;
    }
    try {
        const auto module = shown->CodeModule();
        content.LineCount = module->CountOfLines();
        content.Text = paneText(*module, content.LineCount);
        // The component read again has a new code pane that does not know the old selection, so
        // the selection is clamped and written into it.
        if (sameComponent) {
            content.Selection = clamped(m_pane.Selection, content.LineCount);
            const CodeSelection& s = content.Selection;
            module->CodePane()->SetSelection(s.StartLine, s.StartColumn, s.EndLine, s.EndColumn);
        } else {
            CodeSelection& s = content.Selection;
            // Another component is shown with the selection its own code pane remembers, clamped
            // to the lines it has.
            module->CodePane()->GetSelection(s.StartLine, s.StartColumn, s.EndLine, s.EndColumn);
            s = clamped(s, content.LineCount);
        }
    } catch (const Error& e) {
        content.Note = "The code of " + ref.Component + " cannot be shown: " + e.what();
    }
    // m_pane is replaced only now, because the old selection is read from it above.
    m_pane = std::move(content);
    m_view->showCode(m_pane);
    updateTitle();
}

void CodeBrowser::showNothing(const std::string& note) {
    // m_pane is cleared before note is read, so the argument must not refer to m_pane's own Note.
    m_pane = {};
    m_pane.Note = !note.empty()         ? note
                  : m_documents.empty() ? std::string(NothingOpenNote)
                                        : std::string(NothingChosenNote);
    m_view->showCode(m_pane);
    updateTitle();
}

void CodeBrowser::updateTitle() {
    // The title is rebuilt from the caption each time. With caption Q, document /data/Book.xls and
    // component Module1 it reads "Q - Book.xls - [Module1 (Code)]"; with nothing shown it is the
    // caption alone.
    m_title = m_caption;
    if (!m_pane.Component.Document.empty())
        m_title += " - " + fs::path(m_pane.Component.Document).filename().string() + " - [" +
                   m_pane.Component.Component + " (Code)]";
    if (m_view)
        m_view->setTitle(m_title);
}

// ---- Events of the view -------------------------------------------------------------------------

void CodeBrowser::nodeSelected(const TreeRef& node) {
    platform::ErrorTrace trace("CodeBrowser", "nodeSelected");
    trace.runVoid([&] {
        const OpenDocument* open = findDocument(node.Document);
        if (!open)
            return;
        // Set before the kinds of node are told apart, so a folder or project node becomes the
        // selection too, and closeSelectedProject works from it.
        m_selected = node;
        if (open->Access) {
            // The module chosen is the object the user is in; a folder or the application
            // itself is no module.
            if (node.isComponent())
                open->Access->setCurrentObject(model::acModule, node.Component);
            else
                open->Access->setCurrentObject(0, {});
            // A module already in the pane is not shown again, which would reset its selection.
            // Choosing a folder leaves the pane as it is.
            if (node.isComponent() && !(m_pane.Component == node))
                showComponent(node, false);
            return;
        }
        m_vbe->setActiveVBProject(open->Project);
        if (!node.isComponent()) {
            // With no component chosen, the project alone is the VBE's selection; the code pane
            // keeps what it shows.
            m_vbe->setSelectedVBComponent(nullptr);
            if (open->Project->Protection() == model::vbext_pp_locked)
                m_view->setStatus(open->Project->Name() + " is locked for viewing");
            return;
        }
        const auto selected = component(node);
        m_vbe->setSelectedVBComponent(selected);
        // As with Access modules, the component already shown is left alone, so its selection
        // stays.
        if (!(m_pane.Component == node))
            showComponent(node, false);
        // Opening a component's code makes its code window the active one.
        if (m_pane.Note.empty() && selected)
            m_vbe->setActiveCodePane(selected->CodeModule()->CodePane());
    });
}

void CodeBrowser::codeSelectionChanged(const CodeSelection& selection) {
    platform::ErrorTrace trace("CodeBrowser", "codeSelectionChanged");
    trace.runVoid([&] {
        if (accessModule(m_pane.Component)) {
            // Kept in the pane only; an Access module has no code pane to pass it to.
            m_pane.Selection = clamped(selection, m_pane.LineCount);
            return;
        }
        const auto shown = component(m_pane.Component);
        // With nothing shown, or a Note in place of the code, there is no text the selection could
        // refer to.
        if (!shown || !m_pane.Note.empty())
            return;
        const auto module = shown->CodeModule();
        m_pane.Selection = clamped(selection, m_pane.LineCount);
        // m_pane keeps the selection as the user made it; only this copy is adjusted for the code
        // pane.
        CodeSelection s = m_pane.Selection;
        // A selection that ends at the very start of a line holds nothing of that line: it ends
        // after the last character of the line before, so Selection prints what is highlighted.
        if (s.EndLine > s.StartLine && s.EndColumn == 1) {
            --s.EndLine;
            s.EndColumn = utf16Length(module->Lines(s.EndLine, 1)) + 1;
        }
        module->CodePane()->SetSelection(s.StartLine, s.StartColumn, s.EndLine, s.EndColumn);
    });
}

// Working in the code makes its module the current one, even if another node was chosen in the
// tree meanwhile.
void CodeBrowser::codePaneActivated() {
    platform::ErrorTrace trace("CodeBrowser", "codePaneActivated");
    trace.runVoid([&] {
        const OpenDocument* open = findDocument(m_pane.Component.Document);
        if (open && open->Access && accessModule(m_pane.Component)) {
            open->Access->setCurrentObject(model::acModule, m_pane.Component.Component);
            // The view is told only of a real change, so repeated activations do not select the
            // node again.
            if (!(m_selected == m_pane.Component)) {
                m_selected = m_pane.Component;
                m_view->selectNode(m_selected);
            }
            return;
        }
        const auto shown = component(m_pane.Component);
        if (!open || !shown)
            return;
        // The same order as in nodeSelected: project, then component, then code pane.
        m_vbe->setActiveVBProject(open->Project);
        m_vbe->setSelectedVBComponent(shown);
        if (m_pane.Note.empty())
            m_vbe->setActiveCodePane(shown->CodeModule()->CodePane());
        if (!(m_selected == m_pane.Component)) {
            m_selected = m_pane.Component;
            m_view->selectNode(m_selected);
        }
    });
}

void CodeBrowser::documentsChanged(const std::vector<std::string>& paths) {
    // The documents are collected before any is reloaded, so several changed files in one folder
    // cause a single reload.
    std::vector<std::string> documents;
    for (const std::string& path : paths) {
        // The changed paths are brought to the form of the open ones, so that isWithin can compare
        // their parts. A document that is a single file matches its own path.
        const fs::path key = documentKey(path);
        for (const OpenDocument& open : m_documents) {
            // A folder changes when one of its files does, in its sub-folders too (the forms,
            // reports and modules of an Access folder).
            if (isWithin(key, fs::path(open.Path))) {
                if (std::find(documents.begin(), documents.end(), open.Path) == documents.end())
                    documents.push_back(open.Path);
                break;
            }
        }
    }
    for (const std::string& document : documents)
        reload(document);
}

// True refuses the close, after a warning; false lets the window go.
bool CodeBrowser::Form_QueryUnload() {
    const host::Operation running = host::runState().CurrentOperation;
    if (running == host::Operation::Idle)
        return false;
    jobs::showWarning(jobs::inProgressText(running, jobs::InProgress) +
                      ".\rCancel the job before closing the window.");
    return true;
}

BrowserPlacement CodeBrowser::storedPlacement() {
    BrowserPlacement placement;
    // An error part way leaves the values read so far and the defaults for the rest, so the window
    // can still load.
    platform::ignoringErrors([&] {
        placement.Left = readNumber("Left");
        placement.Top = readNumber("Top");
        placement.Width = readNumber("Width");
        placement.Height = readNumber("Height");
        placement.TreeWidth = readNumber("Tree Width");
        placement.Maximised =
            options::toBoolean(options::ReadOption(PlacementKey, "Maximised", false));
    });
    return placement;
}

void CodeBrowser::storePlacement(const BrowserPlacement& placement) {
    // A placement with no width describes no window, so the one stored earlier is kept.
    if (placement.Width <= 0)
        return;
    options::SaveOption(PlacementKey, "Left", std::int32_t{placement.Left});
    options::SaveOption(PlacementKey, "Top", std::int32_t{placement.Top});
    options::SaveOption(PlacementKey, "Width", std::int32_t{placement.Width});
    options::SaveOption(PlacementKey, "Height", std::int32_t{placement.Height});
    options::SaveOption(PlacementKey, "Tree Width", std::int32_t{placement.TreeWidth});
    options::SaveOption(PlacementKey, "Maximised", placement.Maximised);
}

} // namespace quillon::toolbars
