/*
 * Runs the custom selection window for the VBE: it builds a tree of projects, component-type
 * folders and components, and shows or hides the window to suit the print-what option. While the
 * tree is built, a record per listed project goes into the shared selection state; showing a
 * component's members later uses the start of its key to find that record and, through it, the
 * code module. Tree and records are therefore cleared and filled together. Events are pumped
 * during the build, so the loading state turns away a second load or an unload until it ends.
 */
#include "selection/frmVBECustomSelection.h"

#include "codemodel/basMembers.h"
#include "host/basCommonRoutines.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"

#include <algorithm>

namespace quillon::selection {
namespace {

constexpr const char* Module = "docCustomSelection";
constexpr const char* RootKey = "Projects";
constexpr std::string_view Unknown = "Unknown";

class NullView final : public CustomSelectionView {};

} // namespace

// Each code equals its index, and the methods below use the two interchangeably. An entry inserted
// or left out in the middle would break that.
const std::vector<PrintWhatEntry>& frmVBECustomSelection::printWhatEntries() {
    static const std::vector<PrintWhatEntry> entries = {
        {0, "Declarations"},      {1, "Selection"},       {2, "Current Procedure"},
        {3, "Current Component"}, {4, "Current Project"}, {5, "All Projects"},
        {6, "Custom Selection"},  {7, "Project Details"},
    };
    return entries;
}

// Types 3 and 5 share a caption, but each has its own folder because the folder key holds the type
// number. Unknown makes the load skip the component.
std::string_view frmVBECustomSelection::folderCaption(int componentType) {
    switch (componentType) {
    case 1:
        return "Modules";
    case 2:
        return "Class Modules";
    case 3:
    case 5:
        return "Forms";
    case 6:
        return "MDI Forms";
    case 7:
        return "Property Page";
    case 8:
        return "User Control";
    case 9:
        return "User Documents";
    case 11:
        return "Designers";
    case 100:
        return "Documents";
    default:
        return Unknown;
    }
}

void frmVBECustomSelection::Form_Load() {
    platform::ErrorTrace trace(Module, "Form_Load");
    loadView<NullView>();
    trace.runVoid([&] {
        m_tree.setObserver(m_view->treeObserver());
        m_view->setPrintWhatList(printWhatEntries());
        const int code = options::sharedOptions().PrintWhat;
        // A stored code outside 0 to 7 selects no entry.
        m_view->setPrintWhatIndex(
            code >= 0 && code < static_cast<int>(printWhatEntries().size()) ? code : -1);
        ConfigureButtons();
        m_alwaysShowCustomWindow = options::sharedOptions().AlwaysShowCustomWindow != 0;
        host::ShowCaption(*this);
        m_view->raise();
        host::ForceForeground(*this);
    });
}

CustomSelectionView& frmVBECustomSelection::selectionView() {
    if (!isLoaded())
        Form_Load();
    return *m_view;
}

void frmVBECustomSelection::setCaption(std::string_view caption) {
    if (m_view)
        m_view->setCaption(std::string(caption));
}

void frmVBECustomSelection::unload() {
    if (isLoading())
        return;
    unloadTree();
    Form::unload();
    // Drops the project pointers along with the tree whose keys lead to them.
    selectionState().CustomSelectionProjects.clear();
    saveOptionsOnUnload();
}

void frmVBECustomSelection::SelectionChanged() {
    platform::ErrorTrace trace(Module, "SelectionChanged");
    trace.runVoid([&] {
        const int code = options::sharedOptions().PrintWhat;
        const int count = static_cast<int>(printWhatEntries().size());
        selectionView().setPrintWhatIndex(code >= 0 && code < count ? code : -1);
        ConfigureButtons();
    });
}

// Visibility follows the option alone. Form_Load and SelectionChanged call this, so a first load
// may show or hide the window straight away.
void frmVBECustomSelection::ConfigureButtons() {
    if (options::sharedOptions().PrintWhat == PrintWhatCustomSelection)
        Show(nullptr);
    else
        Hide();
}

void frmVBECustomSelection::cboPrintWhat_Click(int listIndex) {
    platform::ErrorTrace trace(Module, "cboPrintWhat_Click");
    trace.runVoid([&] { options::sharedOptions().PrintWhat = listIndex; });
}

std::string frmVBECustomSelection::defaultSaveName() const {
    const auto& vbe = host::runState().HostVBE;
    const auto project = vbe ? vbe->ActiveVBProject() : nullptr;
    // An active project Ledger gives "Ledger.ssl"; with no VBE or no active project the name is
    // empty.
    return project ? project->Name() + ".ssl" : std::string();
}

void frmVBECustomSelection::LoadCustomSelectionTreeview() {
    platform::ErrorTrace trace(Module, "LoadCustomSelectionTreeview");
    selectionView();
    // A load started from a pumped event must stop here, or it would clear nodes the outer call
    // still refers to through root, node and folder.
    if (isLoading())
        return;
    const Loading loading(*this);
    platform::pumpEventsNow();
    trace.runVoid([&] {
        m_tree.clear();
        TreeNode& root =
            m_tree.add(nullptr, RootKey, RootKey, GetImageKey(RootKey), NodeKind::Project);
        m_tree.select(root);
        m_tree.expand(root);
        auto& projects = selectionState().CustomSelectionProjects;
        // Old records go with the old tree; otherwise their keys could match a new node and lead
        // to an earlier project object.
        projects.clear();
        const auto& vbe = host::runState().HostVBE;
        if (!vbe)
            return;
        const auto list = vbe->VBProjects();
        for (long n = 1; n <= list->Count(); ++n) {
            const auto project = list->Item(n);
            // A protected project is left out but still uses up its number: if project 2 is
            // protected, the next one is #3.
            if (codemodel::IsProjectProtected(project.get()))
                continue;
            // The number keeps projects of the same name apart: a second Ledger at position 2 gets
            // "Projects.Ledger#2".
            const std::string key =
                std::string(RootKey) + "." + project->Name() + "#" + std::to_string(n);
            TreeNode& node =
                m_tree.add(&root, key, project->Name(), GetImageKey(key), NodeKind::Project);
            // Set before folders are added, so they stand in caption order whatever order their
            // types occur in.
            m_tree.setSorted(node);
            m_tree.expand(node);
            projects.push_back(std::make_shared<clsProject>(clsProject{project, key}));
            const auto components = project->VBComponents();
            for (long i = 1; i <= components->Count(); ++i) {
                platform::pumpEvents();
                const auto component = components->Item(i);
                const int type = component->Type();
                const std::string_view caption = folderCaption(type);
                if (caption == Unknown)
                    continue;
                // For type 1 in "Projects.Ledger#2" the folder key is "Projects.Ledger#2.1", and
                // its component Utils gets "Projects.Ledger#2.1.Utils".
                const std::string folderKey = key + "." + std::to_string(type);
                TreeNode* folder = m_tree.find(folderKey);
                if (!folder) {
                    trace.Checkpoint("Add component type node. key = " + folderKey);
                    folder = &m_tree.add(&node, folderKey, std::string(caption),
                                         GetImageKey(folderKey), NodeKind::Folder);
                    m_tree.setSorted(*folder);
                    m_tree.expand(*folder);
                }
                addComponentNode(*folder, folderKey + "." + component->Name(), component->Name(),
                                 trace);
            }
        }
    });
}

void frmVBECustomSelection::ShowMemberNodes(TreeNode& node, const std::string& componentName) {
    platform::ErrorTrace trace(Module, "ShowMemberNodes");
    const Loading loading(*this);
    trace.runVoid([&] {
        node.Kind = NodeKind::Component;
        m_tree.removeChildren(node);
        // Parts 0 and 1 rebuild the project's key: "Projects.Ledger#2.1.Utils" gives
        // "Projects.Ledger#2", the form in which the load stored it.
        const std::string projectKey = keyPart(node.Key, 0) + "." + keyPart(node.Key, 1);
        const auto& projects = selectionState().CustomSelectionProjects;
        const auto record = std::find_if(projects.begin(), projects.end(), [&](const auto& entry) {
            return entry && entry->ProjectKey == projectKey;
        });
        if (record == projects.end())
            raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
        // The component is fetched by name at this point, because the load keeps only the project
        // and not its components.
        const auto component = (*record)->Project->VBComponents()->Item(componentName);
        if (!component)
            raiseError(ErrSubscriptOutOfRange, "Subscript out of range");
        addMemberNodes(node, component->CodeModule());
    });
}

frmVBECustomSelection& VBECustomSelection() {
    // Never destroyed: the run-time state may point at it while the statics go away.
    static auto* window = new frmVBECustomSelection;
    return *window;
}

} // namespace quillon::selection
