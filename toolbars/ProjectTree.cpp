#include "toolbars/ProjectTree.h"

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

int folderType(int componentType) {
    return std::find(FolderOrder.begin(), FolderOrder.end(), componentType) == FolderOrder.end()
               ? model::vbext_ct_ActiveXDesigner
               : componentType;
}

} // namespace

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
    const std::string file = std::filesystem::path(project.Filename()).filename().string();
    node.Text = project.Name() + (file.empty() ? std::string() : " (" + file + ")");
    node.Locked = project.Protection() == model::vbext_pp_locked;
    if (node.Locked)
        return node;

    const auto components = project.VBComponents();
    for (const int type : FolderOrder) {
        ProjectTreeNode folder;
        folder.NodeKind = ProjectTreeNode::Kind::Folder;
        folder.Text = folderCaption(type, hostName);
        folder.Ref = {document, folder.Text, {}};
        for (long i = 1; i <= components->Count(); ++i) {
            const auto component = components->Item(i);
            if (folderType(component->Type()) != type)
                continue;
            ProjectTreeNode leaf;
            leaf.NodeKind = ProjectTreeNode::Kind::Component;
            leaf.Text = component->Name();
            leaf.Ref = {document, folder.Text, leaf.Text};
            leaf.ComponentType = component->Type();
            folder.Children.push_back(std::move(leaf));
        }
        if (folder.Children.empty())
            continue;
        std::stable_sort(folder.Children.begin(), folder.Children.end(),
                         [](const ProjectTreeNode& a, const ProjectTreeNode& b) {
                             return platform::compareIgnoreCase(a.Text, b.Text) < 0;
                         });
        node.Children.push_back(std::move(folder));
    }
    return node;
}

} // namespace quillon::toolbars
