/*
 * Turns a host's object model into the tree of one document: project, folders, components. An
 * editor project is scanned once per folder, while Access modules are dealt into three folders in
 * a single pass; both ways drop empty folders and sort the rest by name. Each node's TreeRef is
 * put together from the document, the folder caption and the component name, so a caption is part
 * of a node's identity and changing one changes which node a kept reference finds.
 */
#include "toolbars/ProjectTree.h"

#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <filesystem>

namespace quillon::toolbars {
namespace {

namespace model = host::model;

// The editor's folders in its order, by the component types they hold.
constexpr std::array<int, 5> FolderOrder = {model::vbext_ct_Document, model::vbext_ct_MSForm,
                                            model::vbext_ct_StdModule, model::vbext_ct_ClassModule,
                                            model::vbext_ct_ActiveXDesigner};

// Names that differ only in case compare equal, and the stable sort leaves those in the order the
// host listed them.
void sortByName(std::vector<ProjectTreeNode>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const ProjectTreeNode& a, const ProjectTreeNode& b) {
                         return platform::compareIgnoreCase(a.Text, b.Text) < 0;
                     });
}

// The class module behind a form or report, as Access names it.
bool isObjectModule(const host::model::Module& module) {
    // The prefix alone is not enough: a module whose Type is not 1 stays under "Modules" even when
    // it is called "Form_Tools".
    const std::string name = module.Name();
    return module.Type() == 1 && (platform::startsWithIgnoreAsciiCase(name, "Form_") ||
                                  platform::startsWithIgnoreAsciiCase(name, "Report_"));
}

// A type missing from FolderOrder is counted as a designer. Every component therefore falls into
// exactly one folder, and none drops out of the tree because its type is unknown here.
int folderType(int componentType) {
    return std::find(FolderOrder.begin(), FolderOrder.end(), componentType) == FolderOrder.end()
               ? model::vbext_ct_ActiveXDesigner
               : componentType;
}

} // namespace

// "Microsoft Excel" gives "Microsoft Excel Objects"; a folder of exported modules has no host name
// and gives "Document Objects".
std::string documentFolderCaption(const std::string& hostName) {
    return hostName.empty() ? std::string("Document Objects") : hostName + " Objects";
}

std::string folderCaption(int componentType, const std::string& hostName) {
    switch (folderType(componentType)) {
    case model::vbext_ct_Document:
        return documentFolderCaption(hostName);
    case model::vbext_ct_MSForm:
        return "Forms";
    case model::vbext_ct_StdModule:
        return "Modules";
    case model::vbext_ct_ClassModule:
        return "Class Modules";
    default:
        return "Designers";
    }
}

ProjectTreeNode projectNode(const model::VBProject& project, const std::string& document,
                            const std::string& hostName) {
    ProjectTreeNode node;
    node.NodeKind = ProjectTreeNode::Kind::Project;
    node.Ref.Document = document;
    // A project "Budget" stored as /home/Budget.xls reads "Budget (Budget.xls)"; without a file
    // name the brackets are left out.
    const std::string file = std::filesystem::path(project.Filename()).filename().string();
    node.Text = project.Name() + (file.empty() ? std::string() : " (" + file + ")");
    node.Locked = project.Protection() == model::vbext_pp_locked;
    // This must come before VBComponents is called, because a locked project's components are
    // refused.
    if (node.Locked)
        return node;

    const auto components = project.VBComponents();
    for (const int type : FolderOrder) {
        ProjectTreeNode folder;
        folder.NodeKind = ProjectTreeNode::Kind::Folder;
        folder.Text = folderCaption(type, hostName);
        folder.Ref = {document, folder.Text, {}};
        // The editor's collection counts from 1 up to and including Count, unlike the Access
        // modules below, which count from 0.
        for (long i = 1; i <= components->Count(); ++i) {
            const auto component = components->Item(i);
            if (folderType(component->Type()) != type)
                continue;
            ProjectTreeNode leaf;
            leaf.NodeKind = ProjectTreeNode::Kind::Component;
            leaf.Text = component->Name();
            leaf.Ref = {document, folder.Text, leaf.Text};
            // The leaf keeps the component's own type, even where folderType put it among the
            // designers.
            leaf.ComponentType = component->Type();
            folder.Children.push_back(std::move(leaf));
        }
        if (folder.Children.empty())
            continue;
        sortByName(folder.Children);
        node.Children.push_back(std::move(folder));
    }
    return node;
}

ProjectTreeNode accessProjectNode(const model::AccessApplication& access,
                                  const std::string& document) {
    ProjectTreeNode node;
    node.NodeKind = ProjectTreeNode::Kind::Project;
    node.Ref.Document = document;
    node.Text = "Access (" + std::filesystem::path(document).filename().string() + ")";

    const struct {
        const char* Caption;
        int ComponentType;
    } folders[] = {{AccessObjectsFolder, model::vbext_ct_Document},
                   {"Modules", model::vbext_ct_StdModule},
                   {"Class Modules", model::vbext_ct_ClassModule}};
    // Runs parallel to folders: the same index picks the caption, the component type and the
    // collected leaves, so the two must stay in step.
    std::vector<ProjectTreeNode> children(std::size(folders));
    const auto modules = access.Modules();
    for (long i = 0; i < modules->Count(); ++i) {
        const auto module = modules->Item(i);
        // The form and report test has to come first, since those modules also have Type 1 and
        // would otherwise land in "Class Modules". "Form_Orders" of Type 1 goes to 0, "Orders" of
        // Type 1 to 2, and other types to 1.
        const std::size_t at = isObjectModule(*module) ? 0 : module->Type() == 1 ? 2 : 1;
        ProjectTreeNode leaf;
        leaf.NodeKind = ProjectTreeNode::Kind::Component;
        leaf.Text = module->Name();
        leaf.Ref = {document, folders[at].Caption, leaf.Text};
        leaf.ComponentType = folders[at].ComponentType;
        children[at].Children.push_back(std::move(leaf));
    }
    for (std::size_t at = 0; at < children.size(); ++at) {
        ProjectTreeNode& folder = children[at];
        // An entry that received no module is skipped before it gets a caption, so the tree shows
        // no empty folder.
        if (folder.Children.empty())
            continue;
        folder.NodeKind = ProjectTreeNode::Kind::Folder;
        folder.Text = folders[at].Caption;
        folder.Ref = {document, folder.Text, {}};
        sortByName(folder.Children);
        node.Children.push_back(std::move(folder));
    }
    return node;
}

} // namespace quillon::toolbars
