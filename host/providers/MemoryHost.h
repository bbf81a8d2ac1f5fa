#pragma once

#include "host/model/Access.h"
#include "host/model/VBIDE.h"
#include "host/providers/ModuleSource.h"

#include <memory>
#include <string>
#include <vector>

// The object model over projects held in memory. Every provider (documents, exported folders,
// Access exports, tests) reads its files into these objects, so the editor's semantics live in
// one place.
namespace quillon::host::providers {

// Raised by CodeModule() of a component whose stored code could not be read ("Device I/O
// error"), so callers that show "?" for unreadable modules do so.
inline constexpr int ErrUnreadableModule = 57;

struct ReferenceData {
    std::string Name;
    std::string Guid;
    long Major = 0;
    long Minor = 0;
    std::string FullPath;
    std::string Description;
    bool BuiltIn = false;
    bool IsBroken = false;
    int Type = model::vbext_rk_TypeLib;
};

class MemoryReference : public model::Reference {
public:
    explicit MemoryReference(ReferenceData data)
        : m_data(std::move(data)) {}
    std::string Name() const override { return m_data.Name; }
    std::string Guid() const override { return m_data.Guid; }
    long Major() const override { return m_data.Major; }
    long Minor() const override { return m_data.Minor; }
    std::string FullPath() const override { return m_data.FullPath; }
    std::string Description() const override { return m_data.Description; }
    bool BuiltIn() const override { return m_data.BuiltIn; }
    bool IsBroken() const override { return m_data.IsBroken; }
    int Type() const override { return m_data.Type; }

private:
    ReferenceData m_data;
};

class MemoryReferences : public model::References {
public:
    long Count() const override { return static_cast<long>(m_items.size()); }
    std::shared_ptr<model::Reference> Item(long index) const override;
    void add(ReferenceData data);

private:
    std::vector<std::shared_ptr<MemoryReference>> m_items;
};

// The line and procedure operations over a ModuleSource, shared by the editor's code modules
// and Access modules.
template <class Interface> class SourceModule : public Interface {
public:
    long CountOfLines() const override { return m_source.lineCount(); }
    long CountOfDeclarationLines() const override { return m_source.declarationLines(); }
    std::string Lines(long first, long count) const override {
        return m_source.joinedLines(first, count);
    }
    std::string ProcOfLine(long line, model::ProcKind& kind) const override {
        return procedureOfLine(m_source, line, kind);
    }
    long ProcStartLine(std::string_view name, model::ProcKind kind) const override {
        return m_source.procedure(name, kind).StartLine;
    }
    long ProcBodyLine(std::string_view name, model::ProcKind kind) const override {
        return m_source.procedure(name, kind).BodyLine;
    }
    long ProcCountLines(std::string_view name, model::ProcKind kind) const override {
        const ProcedureRange& p = m_source.procedure(name, kind);
        return p.EndLine - p.StartLine + 1;
    }

    const ModuleSource& source() const { return m_source; }

protected:
    explicit SourceModule(ModuleSource source)
        : m_source(std::move(source)) {}

private:
    ModuleSource m_source;
};

class MemoryCodeModule;

class MemoryCodePane : public model::CodePane {
public:
    explicit MemoryCodePane(std::weak_ptr<MemoryCodeModule> module)
        : m_module(std::move(module)) {}
    void GetSelection(long& startLine, long& startColumn, long& endLine,
                      long& endColumn) const override;
    void SetSelection(long startLine, long startColumn, long endLine, long endColumn) override;
    std::shared_ptr<model::CodeModule> CodeModule() const override;

private:
    std::weak_ptr<MemoryCodeModule> m_module;
    long m_selection[4] = {1, 1, 1, 1};
};

class MemoryComponent;

class MemoryCodeModule : public SourceModule<model::CodeModule>,
                         public std::enable_shared_from_this<MemoryCodeModule> {
public:
    static std::shared_ptr<MemoryCodeModule> create(ModuleSource source,
                                                    std::weak_ptr<MemoryComponent> parent);

    std::shared_ptr<model::CodePane> CodePane() const override { return m_pane; }
    std::shared_ptr<model::VBComponent> Parent() const override;

private:
    explicit MemoryCodeModule(ModuleSource source)
        : SourceModule(std::move(source)) {}

    std::weak_ptr<MemoryComponent> m_parent;
    std::shared_ptr<MemoryCodePane> m_pane;
};

class MemoryProject;

class MemoryComponent : public model::VBComponent,
                        public std::enable_shared_from_this<MemoryComponent> {
public:
    MemoryComponent(std::string name, int type, std::weak_ptr<MemoryProject> project)
        : m_name(std::move(name))
        , m_type(type)
        , m_project(std::move(project)) {}

    std::string Name() const override { return m_name; }
    int Type() const override { return m_type; }
    // Raises error 50289 when the project is locked for viewing, and ErrUnreadableModule when
    // the module's code could not be read.
    std::shared_ptr<model::CodeModule> CodeModule() const override;
    std::shared_ptr<model::VBProject> Collection() const override;

    void setSource(ModuleSource source);
    // Marks the code as unreadable: CodeModule raises the reason.
    void setCodeProblem(std::string reason) { m_codeProblem = std::move(reason); }
    const std::string& codeProblem() const { return m_codeProblem; }
    // The module whatever the protection, for the providers' own use.
    const std::shared_ptr<MemoryCodeModule>& module() const { return m_module; }

private:
    std::string m_name;
    int m_type;
    std::weak_ptr<MemoryProject> m_project;
    std::shared_ptr<MemoryCodeModule> m_module;
    std::string m_codeProblem;
};

class MemoryComponents : public model::VBComponents {
public:
    long Count() const override { return static_cast<long>(m_items.size()); }
    std::shared_ptr<model::VBComponent> Item(long index) const override;
    std::shared_ptr<model::VBComponent> Item(std::string_view name) const override;

    std::vector<std::shared_ptr<MemoryComponent>>& items() { return m_items; }

private:
    std::vector<std::shared_ptr<MemoryComponent>> m_items;
};

struct ProjectData {
    std::string Name;
    std::string Description;
    std::string Filename;
    int Protection = model::vbext_pp_none;
};

class MemoryProject : public model::VBProject, public std::enable_shared_from_this<MemoryProject> {
public:
    explicit MemoryProject(ProjectData data);

    std::string Name() const override { return m_data.Name; }
    std::string Description() const override { return m_data.Description; }
    int Protection() const override { return m_data.Protection; }
    std::string Filename() const override { return m_data.Filename; }
    std::shared_ptr<model::VBComponents> VBComponents() const override { return m_components; }
    std::shared_ptr<model::References> References() const override { return m_references; }

    // Adds a component from its stored text (hidden Attribute lines are dropped).
    std::shared_ptr<MemoryComponent> addComponent(std::string name, int type,
                                                  std::string_view storedText);
    std::shared_ptr<MemoryComponent> addComponent(std::string name, int type, ModuleSource source);
    // Adds a component whose code could not be read, with the reason.
    std::shared_ptr<MemoryComponent> addUnreadableComponent(std::string name, int type,
                                                            std::string reason);
    void addReference(ReferenceData data) { m_references->add(std::move(data)); }

private:
    ProjectData m_data;
    std::shared_ptr<MemoryComponents> m_components;
    std::shared_ptr<MemoryReferences> m_references;
};

class MemoryProjects : public model::VBProjects {
public:
    long Count() const override { return static_cast<long>(m_items.size()); }
    std::shared_ptr<model::VBProject> Item(long index) const override;
    std::vector<std::shared_ptr<MemoryProject>>& items() { return m_items; }

private:
    std::vector<std::shared_ptr<MemoryProject>> m_items;
};

class MemoryVBE : public model::VBE {
public:
    MemoryVBE();

    std::shared_ptr<model::VBProjects> VBProjects() const override { return m_projects; }
    std::shared_ptr<model::VBProject> ActiveVBProject() const override { return m_activeProject; }
    std::shared_ptr<model::VBComponent> SelectedVBComponent() const override {
        return m_selectedComponent;
    }
    std::shared_ptr<model::CodePane> ActiveCodePane() const override { return m_activePane; }
    void setActiveVBProject(std::shared_ptr<model::VBProject> project) override {
        m_activeProject = std::move(project);
    }
    void setSelectedVBComponent(std::shared_ptr<model::VBComponent> component) override {
        m_selectedComponent = std::move(component);
    }
    void setActiveCodePane(std::shared_ptr<model::CodePane> pane) override {
        m_activePane = std::move(pane);
    }

    std::shared_ptr<MemoryProject> addProject(ProjectData data);
    // Takes a project another provider built; the first project becomes the active one.
    void adoptProject(std::shared_ptr<MemoryProject> project);

private:
    std::shared_ptr<MemoryProjects> m_projects;
    std::shared_ptr<model::VBProject> m_activeProject;
    std::shared_ptr<model::VBComponent> m_selectedComponent;
    std::shared_ptr<model::CodePane> m_activePane;
};

class MemoryApplication : public model::Application {
public:
    MemoryApplication(std::string name, std::string version, std::shared_ptr<model::VBE> vbe)
        : m_name(std::move(name))
        , m_version(std::move(version))
        , m_vbe(std::move(vbe)) {}
    std::string Name() const override { return m_name; }
    std::string Version() const override { return m_version; }
    std::shared_ptr<model::VBE> VBE() const override { return m_vbe; }

private:
    std::string m_name;
    std::string m_version;
    std::shared_ptr<model::VBE> m_vbe;
};

class MemoryModule : public SourceModule<model::Module> {
public:
    MemoryModule(std::string name, int type, ModuleSource source)
        : SourceModule(std::move(source))
        , m_name(std::move(name))
        , m_type(type) {}
    std::string Name() const override { return m_name; }
    int Type() const override { return m_type; }

private:
    std::string m_name;
    int m_type;
};

class MemoryModules : public model::Modules {
public:
    long Count() const override { return static_cast<long>(m_items.size()); }
    std::shared_ptr<model::Module> Item(long index) const override;
    std::shared_ptr<model::Module> Item(std::string_view name) const override;
    std::vector<std::shared_ptr<MemoryModule>>& items() { return m_items; }

private:
    std::vector<std::shared_ptr<MemoryModule>> m_items;
};

class MemoryAccessApplication : public model::AccessApplication {
public:
    explicit MemoryAccessApplication(std::string version = "8.0");

    std::string Name() const override { return "Microsoft Access"; }
    std::string Version() const override { return m_version; }
    std::shared_ptr<model::VBE> VBE() const override { return nullptr; }
    int CurrentObjectType() const override { return m_currentType; }
    std::string CurrentObjectName() const override { return m_currentName; }
    void setCurrentObject(int type, std::string name) override {
        m_currentType = type;
        m_currentName = std::move(name);
    }
    std::shared_ptr<model::Modules> Modules() const override { return m_modules; }
    std::shared_ptr<model::References> References() const override { return m_references; }
    std::string CurrentDbName() const override { return m_dbName; }

    void setCurrentDbName(std::string name) { m_dbName = std::move(name); }
    std::shared_ptr<MemoryModule> addModule(std::string name, int type,
                                            std::string_view storedText);
    std::shared_ptr<MemoryModule> addModule(std::string name, int type, ModuleSource source);
    void addReference(ReferenceData data) { m_references->add(std::move(data)); }

private:
    std::string m_version;
    int m_currentType = 0;
    std::string m_currentName;
    std::string m_dbName;
    std::shared_ptr<MemoryModules> m_modules;
    std::shared_ptr<MemoryReferences> m_references;
};

} // namespace quillon::host::providers
