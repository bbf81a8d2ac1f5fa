#include "selection/CustomSelectionForm.h"

#include "codemodel/Member.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/UserInterface.h"
#include "platform/Version.h"
#include "platform/clsOpenSave.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillon::selection {
namespace {

constexpr const char* Module = "docCustomSelection";
constexpr const char* SelectionFilter = "All Files (*.*)|*.*|Saved Selection File (*.ssl)|*.ssl";
constexpr const char* PlaceholderSuffix = ".DummyMarrowfendale";
constexpr const char* PlaceholderText = "~Dummy";
constexpr const char* DeclarationsText = "(Declarations)";

// The error a file gives when it cannot be opened, as the program numbers them.
[[noreturn]] void raiseFileError(int number) {
    switch (number) {
    case ENOENT:
    case ENOTDIR:
        raiseError(53, "File not found");
    case EACCES:
    case EPERM:
        raiseError(70, "Permission denied");
    default:
        raiseError(ErrFileAccess, std::string("Path/File access error: ") + std::strerror(number));
    }
}

std::string readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raiseFileError(errno);
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int number = errno;
            ::close(fd);
            raiseFileError(number);
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseFileError(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            const int number = errno;
            ::close(fd);
            raiseFileError(number);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0)
        raiseFileError(errno);
}

std::string operationWord(host::Operation operation) {
    switch (operation) {
    case host::Operation::Printing:
        return "Printing ";
    case host::Operation::Previewing:
        return "Previewing ";
    case host::Operation::Exporting:
        return "Exporting ";
    case host::Operation::Idle:
        break;
    }
    return {};
}

// The siblings of a node: its parent's children, or the roots.
const std::vector<std::unique_ptr<TreeNode>>& siblingsOf(const TreeNode& node,
                                                         const SelectionTree& tree) {
    return node.Parent ? node.Parent->Children : tree.roots();
}

} // namespace

std::string keyPart(std::string_view key, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t dot = key.find('.', start);
        if (dot == std::string_view::npos)
            return {};
        start = dot + 1;
    }
    const std::size_t end = key.find('.', start);
    return std::string(key.substr(start, end == std::string_view::npos ? end : end - start));
}

// ---- Loading ------------------------------------------------------------------------------------

CustomSelectionForm::Loading::Loading(CustomSelectionForm& form)
    : m_form(form) {
    if (m_form.m_loadDepth++ > 0)
        return;
    platform::userInterface().setMousePointer(platform::MousePointer::Hourglass);
    m_form.selectionView().setLoading(true);
}

CustomSelectionForm::Loading::~Loading() {
    if (--m_form.m_loadDepth > 0)
        return;
    platform::ignoringErrors([&] { m_form.selectionView().setLoading(false); });
    platform::userInterface().setMousePointer(platform::MousePointer::Default);
}

// ---- What the print drivers ask -----------------------------------------------------------------

void CustomSelectionForm::LoadCustomSelectionComponentsToPrint() {
    platform::ErrorTrace trace(Module, "LoadCustomSelectionComponentsToPrint");
    trace.runVoid([&] {
        selectionView();
        // A job started while the tree loads must not read it half built.
        if (isLoading())
            return;
        if (m_tree.count() == 0)
            LoadCustomSelectionTreeview();
        if (const TreeNode* root = m_tree.root())
            LoadComponentNodesToPrint(root->firstChild());
    });
}

void CustomSelectionForm::LoadComponentNodesToPrint(const TreeNode* first) {
    if (!first)
        return;
    auto& selected = selectionState().SelectedNodes;
    const auto& siblings = siblingsOf(*first, m_tree);
    for (auto at = siblings.begin() + first->Row; at != siblings.end(); ++at) {
        const TreeNode& node = **at;
        const bool component =
            node.Kind == NodeKind::Component || node.Kind == NodeKind::CollapsedComponent;
        if (component && node.Image != Mark::NotSelected)
            selected.push_back(std::make_shared<SelectionNode>(SelectionNode{node.Key, node.Text}));
        LoadComponentNodesToPrint(node.firstChild());
    }
}

bool CustomSelectionForm::isNodeSelected(const TreeNode* node) const {
    if (!node)
        return false;
    const clsSavedSelection* saved = selectionState().SavedSelections.find(node->Key);
    return saved && saved->Image != markName(Mark::NotSelected);
}

Mark CustomSelectionForm::GetImageKey(std::string_view key) const {
    const clsSavedSelection* saved = selectionState().SavedSelections.find(key);
    return saved ? markOfName(saved->Image).value_or(Mark::NotSelected) : Mark::NotSelected;
}

bool CustomSelectionForm::isMemberSelected(const host::model::VBComponent&,
                                           const codemodel::Member* member,
                                           codemodel::MemberKind kind, std::string_view key) {
    platform::ErrorTrace trace(Module, "isMemberSelected");
    return trace.run(
        [&] {
            if (options::sharedOptions().PrintWhat != PrintWhatCustomSelection)
                return true;
            const bool declarations = kind == codemodel::MemberKind::Declarations;
            const TreeNode* node = m_tree.find(key);
            if (!node) {
                // A component ticked whole whose members were never loaded has no
                // "(Declarations)" node: its declarations follow its own mark, as its members do.
                const std::string suffix = codemodel::GetMemberTypeName(kind);
                if (!declarations || !key.ends_with(suffix))
                    return false;
                const TreeNode* component = m_tree.find(key.substr(0, key.size() - suffix.size()));
                return component && component->Kind == NodeKind::CollapsedComponent &&
                       component->Image == Mark::Selected;
            }
            if (node->Image == Mark::Selected)
                return true;
            if (node->Image == Mark::NotSelected)
                return false;
            const TreeNode* judged = node;
            if (!declarations) {
                if (!member)
                    return false;
                judged = m_tree.find(std::string(key) + "." + member->Name + "." +
                                     std::string(codemodel::memberKindName(kind)));
                // A member written after the tree was built.
                if (!judged)
                    return true;
            }
            return judged->Kind == NodeKind::Member && judged->Image == Mark::Selected;
        },
        false);
}

// ---- Clicks -------------------------------------------------------------------------------------

void CustomSelectionForm::trwCustomSelection_NodeClick(TreeNode& node) {
    platform::ErrorTrace trace(Module, "trwCustomSelection_NodeClick");
    if (isLoading())
        return;
    trace.runVoid([&] {
        if (node.Kind == NodeKind::CollapsedComponent && node.Image == Mark::NotSelected)
            loadMembersOf(node);
        const Mark mark = node.Image == Mark::Selected ? Mark::NotSelected : Mark::Selected;
        m_tree.setMark(node, mark);
        CheckParent(&node, mark);
        if (node.hasChildren())
            CheckChildren(node.firstChild(), mark);
    });
}

void CustomSelectionForm::trwCustomSelection_Click() {
    platform::ErrorTrace trace(Module, "trwCustomSelection_Click");
    trace.runVoid([&] {
        options::sharedOptions().PrintWhat = PrintWhatCustomSelection;
        SelectionChanged();
    });
}

void CustomSelectionForm::trwCustomSelection_Expand(TreeNode& node) {
    platform::ErrorTrace trace(Module, "trwCustomSelection_Expand");
    if (isLoading())
        return;
    trace.runVoid([&] {
        node.Expanded = true;
        if (node.Kind == NodeKind::CollapsedComponent)
            loadMembersOf(node);
    });
}

void CustomSelectionForm::loadMembersOf(TreeNode& node) {
    ShowMemberNodes(node, keyPart(node.Key, componentNamePart()));
}

void CustomSelectionForm::loadAllMembers() {
    platform::ErrorTrace trace(Module, "loadAllMembers");
    trace.runVoid([&] {
        std::vector<TreeNode*> collapsed;
        m_tree.walk([&](const TreeNode& node) {
            if (node.Kind == NodeKind::CollapsedComponent)
                collapsed.push_back(const_cast<TreeNode*>(&node));
        });
        for (TreeNode* node : collapsed)
            loadMembersOf(*node);
    });
}

TreeNode* CustomSelectionForm::findNodeLoadingMembers(std::string_view key) {
    if (TreeNode* found = m_tree.find(key))
        if (found->Parent == nullptr || found->Parent->Kind != NodeKind::CollapsedComponent)
            return found;
    // The component is the key up to the member part: before "  [" or the second "." from the
    // end, or before the last "." of a placeholder.
    std::vector<std::string_view> candidates;
    if (const std::size_t declarations = key.rfind("  ["); declarations != std::string_view::npos)
        candidates.push_back(key.substr(0, declarations));
    if (const std::size_t last = key.rfind('.'); last != std::string_view::npos) {
        candidates.push_back(key.substr(0, last));
        if (const std::size_t before = key.rfind('.', last - 1); before != std::string_view::npos)
            candidates.push_back(key.substr(0, before));
    }
    for (const std::string_view candidate : candidates) {
        TreeNode* component = m_tree.find(candidate);
        if (component && component->Kind == NodeKind::CollapsedComponent) {
            loadMembersOf(*component);
            break;
        }
    }
    return m_tree.find(key);
}

void CustomSelectionForm::CheckChildren(TreeNode* first, Mark mark) {
    if (!first)
        return;
    const auto& siblings = siblingsOf(*first, m_tree);
    for (auto at = siblings.begin() + first->Row; at != siblings.end(); ++at) {
        m_tree.setMark(**at, mark);
        CheckChildren((*at)->firstChild(), mark);
    }
}

void CustomSelectionForm::CheckParent(TreeNode* node, Mark mark) {
    for (; node; node = node->Parent) {
        Mark outcome = mark;
        for (const auto& sibling : siblingsOf(*node, m_tree)) {
            if (sibling->Image != mark) {
                outcome = Mark::SomeSelected;
                break;
            }
        }
        if (!node->Parent)
            return;
        m_tree.setMark(*node->Parent, outcome);
        mark = outcome;
    }
}

// ---- Building ---------------------------------------------------------------------------------

void CustomSelectionForm::addComponentNode(TreeNode& folder, const std::string& key,
                                           const std::string& name, platform::ErrorTrace& trace) {
    trace.Checkpoint("Add node. key = " + key);
    TreeNode& node = m_tree.add(&folder, key, name, GetImageKey(key), NodeKind::CollapsedComponent);
    if (selectionState().RestoringSelection && isNodeSelected(&node)) {
        ShowMemberNodes(node, name);
        m_tree.setSorted(node);
        m_tree.expand(node);
        return;
    }
    trace.Checkpoint("Add a dummy node. key = " + key);
    const std::string placeholder = key + PlaceholderSuffix;
    m_tree.add(&node, placeholder, PlaceholderText, GetImageKey(placeholder), NodeKind::Member);
}

void CustomSelectionForm::addMemberNodes(
    TreeNode& node, const std::shared_ptr<const host::model::ModuleCode>& module) {
    const codemodel::Members members(module);
    if (module->CountOfDeclarationLines() > 0) {
        const std::string key =
            node.Key + codemodel::GetMemberTypeName(codemodel::MemberKind::Declarations);
        platform::ignoringErrors(
            [&] { m_tree.add(&node, key, DeclarationsText, GetImageKey(key), NodeKind::Member); });
    }
    for (const auto& member : members) {
        platform::pumpEvents();
        const std::string kindName(member->KindName());
        std::string key = node.Key + "." + member->Name + "." + kindName;
        // A procedure repeated under #If and #Else shares the node of the first.
        if (m_tree.find(key))
            continue;
        std::string text = member->Name + " [" + kindName + "]";
        const Mark mark = GetImageKey(key);
        m_tree.add(&node, std::move(key), std::move(text), mark, NodeKind::Member);
    }
    m_tree.setSorted(node);
}

// ---- Tool bar commands --------------------------------------------------------------------------

void CustomSelectionForm::cmdPreview_Click() {
    if (!isLoading())
        selectionCommands().PrintSourceCode(hostKind(), true);
}

void CustomSelectionForm::cmdPrint_Click() {
    if (!isLoading())
        selectionCommands().PrintSourceCode(hostKind(), false);
}

void CustomSelectionForm::cmdExport_Click() {
    platform::ErrorTrace trace(Module, "cmdExport_Click");
    trace.runVoid([&] {
        const host::Operation operation = host::runState().CurrentOperation;
        if (operation == host::Operation::Idle) {
            // The dialog exports this window's host.
            host::switchHost(hostKind());
            selectionCommands().showExportDialog();
        } else
            showInProgress(operationWord(operation) + " is in progress progress");
    });
}

void CustomSelectionForm::cmdOptions_Click() {
    platform::ErrorTrace trace(Module, "cmdOptions_Click");
    trace.runVoid([&] {
        const host::Operation operation = host::runState().CurrentOperation;
        if (operation == host::Operation::Idle)
            selectionCommands().showOptionsDialog();
        else
            showInProgress(operationWord(operation) + " is in progress");
    });
}

void CustomSelectionForm::showInProgress(const std::string& text) {
    platform::MessageBoxRequest request;
    request.Text = text;
    request.Title = std::string(platform::ApplicationTitle);
    request.Icon = platform::MessageIcon::Warning;
    platform::userInterface().messageBox(request);
}

void CustomSelectionForm::cmdRefresh_Click() {
    if (!isLoading())
        LoadCustomSelectionTreeview();
}

void CustomSelectionForm::chkAlwaysShowCustomWindow_Click(bool checked) {
    platform::ErrorTrace trace(Module, "chkAlwaysShowCustomWindow_Click");
    trace.runVoid([&] {
        m_alwaysShowCustomWindow = checked;
        options::sharedOptions().AlwaysShowCustomWindow = checked ? 1 : 0;
        ConfigureButtons();
    });
}

// ---- Saved selections -------------------------------------------------------------------------

void CustomSelectionForm::cmdSave_Click() {
    platform::ErrorTrace trace(Module, "cmdSave_Click");
    if (isLoading())
        return;
    trace.runVoid([&] {
        platform::clsOpenSave dialog;
        dialog.CancelError = true;
        dialog.setFilter(SelectionFilter);
        dialog.FilterIndex = 2;
        dialog.DefaultExt = "ssl";
        dialog.Filename = defaultSaveName();
        try {
            dialog.ShowSave();
        } catch (const Error& e) {
            if (e.number() == platform::ErrCancelSelected)
                return;
            throw;
        }
        SaveCustomSelection(dialog.Filename);
    });
}

void CustomSelectionForm::cmdOpen_Click() {
    platform::ErrorTrace trace(Module, "cmdOpen_Click");
    if (isLoading())
        return;
    trace.runVoid([&] {
        platform::clsOpenSave dialog;
        dialog.CancelError = true;
        dialog.setFilter(SelectionFilter);
        dialog.FilterIndex = 2;
        dialog.DefaultExt = "ssl";
        dialog.Filename = defaultRestoreName();
        try {
            dialog.ShowOpen();
        } catch (const Error& e) {
            if (e.number() == platform::ErrCancelSelected)
                return;
            throw;
        }
        RestoreSelection(dialog.Filename);
    });
}

std::vector<std::pair<std::string, std::string>> CustomSelectionForm::savedSelectionLines() const {
    std::vector<std::pair<std::string, std::string>> lines;
    const TreeNode* root = m_tree.root();
    if (!root)
        return lines;
    lines.emplace_back(root->Key, markName(root->Image));
    for (const auto& child : root->Children)
        SelectionTree::walkFrom(*child, [&](const TreeNode& node) {
            if (node.Image != Mark::NotSelected)
                lines.emplace_back(node.Key, markName(node.Image));
        });
    return lines;
}

bool CustomSelectionForm::SaveCustomSelection(const std::string& path) {
    platform::ErrorTrace trace(Module, "SaveCustomSelection");
    return trace.run(
        [&] {
            if (m_tree.count() == 0)
                LoadCustomSelectionTreeview();
            trace.Checkpoint("Write " + path);
            writeFile(path, writeSavedSelection(savedSelectionLines()));
            return true;
        },
        false);
}

bool CustomSelectionForm::RestoreSelection(const std::string& path) {
    platform::ErrorTrace trace(Module, "RestoreSelection");
    if (isLoading())
        return false;
    SelectionState& state = selectionState();
    state.RestoringSelection = true;
    state.SavedSelections.Clear();
    try {
        readSavedSelection(readFile(path), state.SavedSelections);
    } catch (...) {
        const ErrorInfo error = currentError();
        state.RestoringSelection = false;
        platform::MessageBoxRequest request;
        request.Text = "Failure to open file '" + path +
                       "'. \r\rError = " + std::to_string(error.Number) + "/" + error.Description;
        request.Title = std::string(platform::ApplicationTitle);
        request.Icon = platform::MessageIcon::Critical;
        request.SystemModal = true;
        platform::userInterface().messageBox(request);
        return false;
    }
    trace.runVoid([&] { LoadCustomSelectionTreeview(); });
    state.RestoringSelection = false;
    return true;
}

// ---- Unloading ----------------------------------------------------------------------------------

void CustomSelectionForm::unloadTree() {
    m_tree.setObserver(nullptr);
    m_tree.clear();
}

void CustomSelectionForm::saveOptionsOnUnload() {
    if (m_savesOptions)
        options::sharedOptions().SaveOptions();
}

} // namespace quillon::selection
