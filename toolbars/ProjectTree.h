#pragma once

#include "host/model/Access.h"
#include "host/model/VBIDE.h"

#include <string>
#include <vector>

// The project tree of the code browser, grouped as the VBA editor's project explorer groups it.
namespace quillon::toolbars {

// A node's place in the tree, which stays the same when its document is read again: the
// document's path, then the folder's caption and the component's name where they apply.
struct TreeRef {
    std::string Document;
    std::string Folder;
    std::string Component;

    bool isProject() const { return Folder.empty() && Component.empty(); }
    bool isComponent() const { return !Component.empty(); }
    friend bool operator==(const TreeRef&, const TreeRef&) = default;
};

struct ProjectTreeNode {
    enum class Kind { Project, Folder, Component };

    Kind NodeKind = Kind::Project;
    std::string Text;
    TreeRef Ref;
    // A project locked for viewing: shown without its components, as the editor refuses them.
    bool Locked = false;
    // The host's component type (vbext_ct_...); 0 for projects and folders.
    int ComponentType = 0;
    std::vector<ProjectTreeNode> Children;
};

// The folders of one project, in the editor's order, for a document of the given host
// application ("Microsoft Excel", ...; empty for a folder of exported modules).
std::string documentFolderCaption(const std::string& hostName);
// The caption of the folder a component type belongs to.
std::string folderCaption(int componentType, const std::string& hostName);

// The node of a project: "Name (file)", its folders in the editor's order (documents, forms,
// modules, class modules, designers), each with its components by name.
ProjectTreeNode projectNode(const host::model::VBProject& project, const std::string& document,
                            const std::string& hostName);

// The host name of an Access application's node, and its folders.
inline constexpr const char* AccessHostName = "Microsoft Access";
inline constexpr const char* AccessObjectsFolder = "Microsoft Access Class Objects";

// The node of an Access application read from a folder: "Access (folder)", with the modules of
// forms and reports (Form_X, Report_X) under "Microsoft Access Class Objects", then "Modules" and
// "Class Modules", each by name. Their component types are the editor's: document, standard and
// class module.
ProjectTreeNode accessProjectNode(const host::model::AccessApplication& access,
                                  const std::string& document);

} // namespace quillon::toolbars
