#pragma once

#include "host/model/ModuleCode.h"

#include <memory>
#include <string>

// The object model of the VBA editor as the program uses it. Objects are shared, as the host's
// counted references are; collections count from 1. Failures raise a quillon::Error.
namespace quillon::host::model {

class CodeModule;
class CodePane;
class Reference;
class References;
class VBComponent;
class VBComponents;
class VBE;
class VBProject;
class VBProjects;

// The host's component type numbers.
inline constexpr int vbext_ct_StdModule = 1;
inline constexpr int vbext_ct_ClassModule = 2;
inline constexpr int vbext_ct_MSForm = 3;
inline constexpr int vbext_ct_ActiveXDesigner = 11;
inline constexpr int vbext_ct_Document = 100;

inline constexpr int vbext_pp_none = 0;
inline constexpr int vbext_pp_locked = 1;

inline constexpr int vbext_rk_TypeLib = 0;
inline constexpr int vbext_rk_Project = 1;

class CodePane {
public:
    virtual ~CodePane() = default;
    // First line and column, last line and column of the selection; 1-based. With nothing
    // selected, start equals end at the caret.
    virtual void GetSelection(long& startLine, long& startColumn, long& endLine,
                              long& endColumn) const = 0;
    virtual void SetSelection(long startLine, long startColumn, long endLine, long endColumn) = 0;
    virtual std::shared_ptr<model::CodeModule> CodeModule() const = 0;
};

class CodeModule : public ModuleCode {
public:
    virtual std::shared_ptr<model::CodePane> CodePane() const = 0;
    virtual std::shared_ptr<model::VBComponent> Parent() const = 0;
};

class VBComponent {
public:
    virtual ~VBComponent() = default;
    virtual std::string Name() const = 0;
    virtual int Type() const = 0;
    // Raises an error when the project is locked for viewing.
    virtual std::shared_ptr<model::CodeModule> CodeModule() const = 0;
    virtual std::shared_ptr<model::VBProject> Collection() const = 0;
};

class VBComponents {
public:
    virtual ~VBComponents() = default;
    virtual long Count() const = 0;
    virtual std::shared_ptr<VBComponent> Item(long index) const = 0;
    virtual std::shared_ptr<VBComponent> Item(std::string_view name) const = 0;
};

class Reference {
public:
    virtual ~Reference() = default;
    virtual std::string Name() const = 0;
    virtual std::string Guid() const = 0;
    virtual long Major() const = 0;
    virtual long Minor() const = 0;
    virtual std::string FullPath() const = 0;
    virtual std::string Description() const = 0;
    virtual bool BuiltIn() const = 0;
    virtual bool IsBroken() const = 0;
    // vbext_rk_TypeLib or vbext_rk_Project; Access calls it Kind.
    virtual int Type() const = 0;
    int Kind() const { return Type(); }
};

class References {
public:
    virtual ~References() = default;
    virtual long Count() const = 0;
    virtual std::shared_ptr<Reference> Item(long index) const = 0;
};

class VBProject {
public:
    virtual ~VBProject() = default;
    virtual std::string Name() const = 0;
    virtual std::string Description() const = 0;
    virtual int Protection() const = 0;
    // The document the project lives in.
    virtual std::string Filename() const = 0;
    virtual std::shared_ptr<model::VBComponents> VBComponents() const = 0;
    virtual std::shared_ptr<model::References> References() const = 0;
};

class VBProjects {
public:
    virtual ~VBProjects() = default;
    virtual long Count() const = 0;
    virtual std::shared_ptr<VBProject> Item(long index) const = 0;
};

class VBE {
public:
    virtual ~VBE() = default;
    virtual std::shared_ptr<model::VBProjects> VBProjects() const = 0;
    // The state of the editor's windows; the GUI and the command line set it.
    virtual std::shared_ptr<VBProject> ActiveVBProject() const = 0;
    virtual std::shared_ptr<VBComponent> SelectedVBComponent() const = 0;
    virtual std::shared_ptr<model::CodePane> ActiveCodePane() const = 0;
    virtual void setActiveVBProject(std::shared_ptr<VBProject> project) = 0;
    virtual void setSelectedVBComponent(std::shared_ptr<VBComponent> component) = 0;
    virtual void setActiveCodePane(std::shared_ptr<model::CodePane> pane) = 0;
};

// The host application: Word, Excel, PowerPoint or Access.
class Application {
public:
    virtual ~Application() = default;
    virtual std::string Name() const = 0;
    virtual std::string Version() const = 0;
    // Empty for a host without a VBA editor.
    virtual std::shared_ptr<model::VBE> VBE() const = 0;
};

} // namespace quillon::host::model
