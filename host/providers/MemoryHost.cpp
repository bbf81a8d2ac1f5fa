#include "host/providers/MemoryHost.h"

#include "platform/Error.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace quillon::host::providers {
namespace {

template <class T>
std::shared_ptr<T> itemAt(const std::vector<std::shared_ptr<T>>& items, long index, long base) {
    const long i = index - base;
    if (i < 0 || i >= static_cast<long>(items.size()))
        raiseError(ErrSubscriptOutOfRange, "Subscript out of range");
    return items[static_cast<std::size_t>(i)];
}

template <class T>
std::shared_ptr<T> itemNamed(const std::vector<std::shared_ptr<T>>& items, std::string_view name) {
    for (const auto& item : items) {
        if (platform::equalsIgnoreCase(item->Name(), name))
            return item;
    }
    raiseError(ErrSubscriptOutOfRange, "Subscript out of range: " + std::string(name));
}

} // namespace

std::shared_ptr<model::Reference> MemoryReferences::Item(long index) const {
    return itemAt(m_items, index, 1);
}

void MemoryReferences::add(ReferenceData data) {
    m_items.push_back(std::make_shared<MemoryReference>(std::move(data)));
}

void MemoryCodePane::GetSelection(long& startLine, long& startColumn, long& endLine,
                                  long& endColumn) const {
    startLine = m_selection[0];
    startColumn = m_selection[1];
    endLine = m_selection[2];
    endColumn = m_selection[3];
}

void MemoryCodePane::SetSelection(long startLine, long startColumn, long endLine, long endColumn) {
    m_selection[0] = startLine;
    m_selection[1] = startColumn;
    m_selection[2] = endLine;
    m_selection[3] = endColumn;
}

std::shared_ptr<model::CodeModule> MemoryCodePane::CodeModule() const {
    return m_module.lock();
}

std::shared_ptr<MemoryCodeModule> MemoryCodeModule::create(ModuleSource source,
                                                           std::weak_ptr<MemoryComponent> parent) {
    std::shared_ptr<MemoryCodeModule> module(new MemoryCodeModule(std::move(source)));
    module->m_parent = std::move(parent);
    module->m_pane = std::make_shared<MemoryCodePane>(module);
    return module;
}

std::shared_ptr<model::VBComponent> MemoryCodeModule::Parent() const {
    return m_parent.lock();
}

std::shared_ptr<model::CodeModule> MemoryComponent::CodeModule() const {
    const auto project = m_project.lock();
    if (project && project->Protection() == model::vbext_pp_locked)
        raiseError(ErrProjectUnviewable, "Project is unviewable");
    if (!m_codeProblem.empty())
        raiseError(ErrUnreadableModule, m_codeProblem);
    return m_module;
}

std::shared_ptr<model::VBProject> MemoryComponent::Collection() const {
    return m_project.lock();
}

void MemoryComponent::setSource(ModuleSource source) {
    m_module = MemoryCodeModule::create(std::move(source), weak_from_this());
}

std::shared_ptr<model::VBComponent> MemoryComponents::Item(long index) const {
    return itemAt(m_items, index, 1);
}

std::shared_ptr<model::VBComponent> MemoryComponents::Item(std::string_view name) const {
    return itemNamed(m_items, name);
}

MemoryProject::MemoryProject(ProjectData data)
    : m_data(std::move(data))
    , m_components(std::make_shared<MemoryComponents>())
    , m_references(std::make_shared<MemoryReferences>()) {}

std::shared_ptr<MemoryComponent> MemoryProject::addComponent(std::string name, int type,
                                                             std::string_view storedText) {
    return addComponent(std::move(name), type, ModuleSource::fromStoredText(storedText));
}

std::shared_ptr<MemoryComponent> MemoryProject::addComponent(std::string name, int type,
                                                             ModuleSource source) {
    auto component = std::make_shared<MemoryComponent>(std::move(name), type, weak_from_this());
    component->setSource(std::move(source));
    m_components->items().push_back(component);
    return component;
}

std::shared_ptr<MemoryComponent> MemoryProject::addUnreadableComponent(std::string name, int type,
                                                                       std::string reason) {
    auto component = std::make_shared<MemoryComponent>(std::move(name), type, weak_from_this());
    component->setCodeProblem(std::move(reason));
    m_components->items().push_back(component);
    return component;
}

std::shared_ptr<model::VBProject> MemoryProjects::Item(long index) const {
    return itemAt(m_items, index, 1);
}

MemoryVBE::MemoryVBE()
    : m_projects(std::make_shared<MemoryProjects>()) {}

std::shared_ptr<MemoryProject> MemoryVBE::addProject(ProjectData data) {
    auto project = std::make_shared<MemoryProject>(std::move(data));
    m_projects->items().push_back(project);
    if (!m_activeProject)
        m_activeProject = project;
    return project;
}

void MemoryVBE::adoptProject(std::shared_ptr<MemoryProject> project) {
    if (!m_activeProject)
        m_activeProject = project;
    m_projects->items().push_back(std::move(project));
}

bool MemoryVBE::replaceProject(const std::shared_ptr<model::VBProject>& old,
                               std::shared_ptr<MemoryProject> project) {
    auto& items = m_projects->items();
    const auto at = std::find(items.begin(), items.end(), old);
    if (at == items.end())
        return false;
    const bool wasActive = m_activeProject == old;
    forgetProject(old);
    *at = std::move(project);
    if (wasActive)
        m_activeProject = *at;
    return true;
}

bool MemoryVBE::removeProject(const std::shared_ptr<model::VBProject>& project) {
    auto& items = m_projects->items();
    const auto at = std::find(items.begin(), items.end(), project);
    if (at == items.end())
        return false;
    forgetProject(project);
    items.erase(at);
    if (!m_activeProject && !items.empty())
        m_activeProject = items.front();
    return true;
}

void MemoryVBE::forgetProject(const std::shared_ptr<model::VBProject>& project) {
    if (m_activeProject == project)
        m_activeProject.reset();
    if (m_selectedComponent && m_selectedComponent->Collection() == project)
        m_selectedComponent.reset();
    if (m_activePane) {
        const auto module = m_activePane->CodeModule();
        const auto component = module ? module->Parent() : nullptr;
        if (!component || component->Collection() == project)
            m_activePane.reset();
    }
}

std::shared_ptr<model::Module> MemoryModules::Item(long index) const {
    return itemAt(m_items, index, 0);
}

std::shared_ptr<model::Module> MemoryModules::Item(std::string_view name) const {
    return itemNamed(m_items, name);
}

MemoryAccessApplication::MemoryAccessApplication(std::string version)
    : m_version(std::move(version))
    , m_modules(std::make_shared<MemoryModules>())
    , m_references(std::make_shared<MemoryReferences>()) {}

std::shared_ptr<MemoryModule> MemoryAccessApplication::addModule(std::string name, int type,
                                                                 std::string_view storedText) {
    return addModule(std::move(name), type, ModuleSource::fromStoredText(storedText));
}

std::shared_ptr<MemoryModule> MemoryAccessApplication::addModule(std::string name, int type,
                                                                 ModuleSource source) {
    auto module = std::make_shared<MemoryModule>(std::move(name), type, std::move(source));
    m_modules->items().push_back(module);
    return module;
}

} // namespace quillon::host::providers
