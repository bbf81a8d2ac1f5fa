/*
 * Runs the custom selection window for Access: it loads the view on first need, fills the tree
 * from the application's modules and passes the print-what choice to the shared options. Keys grow
 * by one dotted part per level, from root to type folder to module, and members are fetched when a
 * module's node is asked to show them. Loading pumps events, so handlers can run in the middle of
 * it; the loading state keeps a second load or an unload from destroying nodes still in use.
 */
#include "selection/frmAccessCustomSelection.h"

#include "host/basCommonRoutines.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"

namespace quillon::selection {
namespace {

constexpr const char* Module = "docCustomSelection";
constexpr const char* RootKey = "Components";
constexpr std::string_view Unknown = "Unknown";

class NullView final : public CustomSelectionView {};

} // namespace

// Codes 1, 2 and 5 are absent, so a list index is not a code: index 3 holds code 6. Form_Load maps
// code to index and cboPrintWhat_Click maps it back.
const std::vector<PrintWhatEntry>& frmAccessCustomSelection::printWhatEntries() {
    static const std::vector<PrintWhatEntry> entries = {
        {0, "Declarations"},     {3, "Current Component"}, {4, "Current Project"},
        {6, "Custom Selection"}, {7, "Project Details"},
    };
    return entries;
}

std::string_view frmAccessCustomSelection::folderCaption(int moduleType) {
    switch (moduleType) {
    case 0:
        return "Modules";
    case 1:
        return "Class Modules";
    default:
        return Unknown;
    }
}

void frmAccessCustomSelection::Form_Load() {
    platform::ErrorTrace trace(Module, "Form_Load");
    loadView<NullView>();
    trace.runVoid([&] {
        m_tree.setObserver(m_view->treeObserver());
        // Keeps cboPrintWhat_Click from writing the option if setting the list or index triggers
        // it.
        m_fillingList = true;
        m_view->setPrintWhatList(printWhatEntries());
        const int code = options::sharedOptions().PrintWhat;
        // Stays -1, no entry, when the option holds a code the list lacks, such as 5.
        int index = -1;
        for (std::size_t i = 0; i < printWhatEntries().size(); ++i)
            if (printWhatEntries()[i].Code == code)
                index = static_cast<int>(i);
        m_view->setPrintWhatIndex(index);
        m_fillingList = false;
        m_alwaysShowCustomWindow = options::sharedOptions().AlwaysShowCustomWindow != 0;
        host::ShowCaption(*this);
        if (host::runState().Initialising)
            host::ForceForeground(*this);
    });
}

CustomSelectionView& frmAccessCustomSelection::selectionView() {
    if (!isLoaded())
        Form_Load();
    return *m_view;
}

void frmAccessCustomSelection::setCaption(std::string_view caption) {
    if (m_view)
        m_view->setCaption(std::string(caption));
}

void frmAccessCustomSelection::unload() {
    if (isLoading())
        return;
    unloadTree();
    Form::unload();
    saveOptionsOnUnload();
}

void frmAccessCustomSelection::SelectionChanged() {
    platform::ErrorTrace trace(Module, "SelectionChanged");
    trace.runVoid([&] {
        selectionView();
        ConfigureButtons();
    });
}

void frmAccessCustomSelection::cboPrintWhat_Click(int listIndex) {
    platform::ErrorTrace trace(Module, "cboPrintWhat_Click");
    if (m_fillingList)
        return;
    trace.runVoid([&] {
        const auto& entries = printWhatEntries();
        // An index such as -1 leaves the option as it was.
        if (listIndex >= 0 && listIndex < static_cast<int>(entries.size()))
            options::sharedOptions().PrintWhat = entries[static_cast<std::size_t>(listIndex)].Code;
    });
}

void frmAccessCustomSelection::cmdExport_Click() {
    // The dialog exports the Access application; while a job runs nothing changes hosts.
    host::switchHost(host::HostKind::Access);
    selectionCommands().showExportDialog();
}

void frmAccessCustomSelection::cmdOptions_Click() {
    selectionCommands().showOptionsDialog();
}

void frmAccessCustomSelection::LoadCustomSelectionTreeview() {
    platform::ErrorTrace trace(Module, "LoadCustomSelectionTreeview");
    selectionView();
    // An event handled during a load may call this again; clearing the tree then would leave root
    // and folder dangling in the outer call.
    if (isLoading())
        return;
    // Set before the first pump, so handlers run by it already see the load in progress.
    const Loading loading(*this);
    platform::pumpEventsNow();
    trace.runVoid([&] {
        m_tree.clear();
        TreeNode& root =
            m_tree.add(nullptr, RootKey, RootKey, GetImageKey(RootKey), NodeKind::Folder);
        m_tree.select(root);
        m_tree.expand(root);
        const auto& access = host::runState().AccessApplication;
        if (!access)
            return;
        const auto modules = access->Modules();
        // Access numbers its modules from 0, unlike the VBE collections, which start at 1.
        for (long i = 0; i < modules->Count(); ++i) {
            platform::pumpEvents();
            const auto module = modules->Item(i);
            const int type = module->Type();
            const std::string_view caption = folderCaption(type);
            if (caption == Unknown)
                continue;
            // A class module Utils gets the folder key "Components.1" and the node key
            // "Components.1.Utils", whose part 2, counting from 0, is the module name.
            const std::string folderKey = std::string(RootKey) + "." + std::to_string(type);
            TreeNode* folder = m_tree.find(folderKey);
            if (!folder) {
                trace.Checkpoint("Add component type node. key = " + folderKey);
                folder = &m_tree.add(&root, folderKey, std::string(caption), GetImageKey(folderKey),
                                     NodeKind::Folder);
                // Set before the first module goes in, so add keeps the modules in text order. The
                // root is not sorted: folders stand in the order their types first occur.
                m_tree.setSorted(*folder);
                m_tree.expand(*folder);
            }
            addComponentNode(*folder, folderKey + "." + module->Name(), module->Name(), trace);
        }
    });
}

void frmAccessCustomSelection::ShowMemberNodes(TreeNode& node, const std::string& componentName) {
    platform::ErrorTrace trace(Module, "ShowMemberNodes");
    const Loading loading(*this);
    trace.runVoid([&] {
        node.Kind = NodeKind::Component;
        // Removes the placeholder or earlier members first, so their keys are free when members
        // are added.
        m_tree.removeChildren(node);
        const auto& access = host::runState().AccessApplication;
        if (!access)
            raiseError(ErrInvalidProcedureCall, "Invalid procedure call or argument");
        addMemberNodes(node, access->Modules()->Item(componentName));
    });
}

frmAccessCustomSelection& AccessCustomSelection() {
    // Never destroyed: the run-time state may point at it while the statics go away.
    static auto* window = new frmAccessCustomSelection;
    return *window;
}

} // namespace quillon::selection
