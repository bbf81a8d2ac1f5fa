// The printers of the Access host: declarations, modules with their members, the project, a
// custom selection, and the project details page.
#include "jobs/access/frmAccessCodePreview.h"

#include "analysis/clsIndent.h"
#include "codemodel/Members.h"
#include "codemodel/basMembers.h"
#include "composition/CompositionState.h"
#include "composition/basHeaderFooter.h"
#include "composition/clsGrid.h"
#include "host/RunState.h"
#include "jobs/JobMessages.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"
#include "selection/CustomSelection.h"

#include <vector>

namespace quillon::jobs {
namespace {

using codemodel::MemberKind;
using codemodel::MemberScope;
using host::RunState;
using host::model::Module;

constexpr const char* TableFont = "Identifier Text";
constexpr int TableIndent = 1;

bool cancelled() {
    return host::runState().CancelRequested;
}

const host::model::AccessApplication& access() {
    const auto& application = host::runState().AccessApplication;
    if (!application)
        raiseError(composition::ErrObjectNotSet, "Object variable or With block variable not set");
    return *application;
}

// The open module of that name; null when there is none.
std::shared_ptr<Module> openModule(const std::string& name) {
    try {
        return access().Modules()->Item(name);
    } catch (const quillon::Error&) {
        return nullptr;
    }
}

std::string nameOf(const std::shared_ptr<Module>& module) {
    return module ? module->Name() : std::string();
}

} // namespace

void frmAccessCodePreview::PrintDeclarations() {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintDeclarations");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        const std::shared_ptr<Module> module = openModule(access().CurrentObjectName());
        if (!module) {
            showSystemModal("There is no module to print");
            return;
        }
        host::runState().CurrentAccessModule = module;
        composition::PrepareNewPage();
        printLines(*module, 1, module->CountOfDeclarationLines());
    });
}

void frmAccessCodePreview::PrintProject() {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintProject");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        m_index.clear();
        const auto modules = access().Modules();
        if (modules->Count() == 0) {
            showSystemModal("There are no code modules to print in project ");
            return;
        }
        trace.Checkpoint("Load the modules to print");
        LoadModulesToPrintList();
        m_components.Sort(options::sharedOptions().ComponentSortOrder);
        // Shown, unlike the bar of the other levels it was only ever stepped: a project is the
        // longest job there is.
        frmProgress& progress = progressWindow();
        StartProgress(progress.pbrProject, m_components.Count());
        long step = 0;
        for (const ComponentWorkList::Row& row : m_components.rows()) {
            const std::shared_ptr<Module> module = openModule(row.Text);
            if (cancelled())
                break;
            AdvanceProgress(progress.pbrProject, ++step);
            trace.Checkpoint("Print module " + row.Text);
            PrintModule(module, {});
        }
        if (options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_PROJECT)
            StartPrintingProcXref({});
        HideProgress(progress.pbrProject);
    });
}

void frmAccessCodePreview::LoadModulesToPrintList() {
    platform::ErrorTrace trace("frmAccessCodePreview", "LoadModulesToPrintList");
    trace.runVoid([&] {
        m_components.Clear();
        const auto modules = access().Modules();
        for (long i = 0; i < modules->Count(); ++i)
            AddModuleToPrintList(modules->Item(i));
    });
}

void frmAccessCodePreview::AddModuleToPrintList(const std::shared_ptr<Module>& module) {
    platform::ErrorTrace trace("frmAccessCodePreview", "AddModuleToPrintList");
    trace.runVoid([&] {
        if (module)
            m_components.Add(module->Name());
    });
}

void frmAccessCodePreview::PrintCustomSelection() {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintCustomSelection");
    trace.runVoid([&] {
        m_index.clear();
        // A copy: the nodes may be replaced while the job lets window events run.
        const auto nodes = selection::selectionState().SelectedNodes;
        for (const auto& node : nodes) {
            if (!node)
                continue;
            // Components.<type>.<module>: the module's name is the third part.
            const std::size_t first = node->Key.find('.');
            const std::size_t second =
                first == std::string::npos ? first : node->Key.find('.', first + 1);
            if (second == std::string::npos)
                raiseError(ErrSubscriptOutOfRange, "Subscript out of range: " + node->Key);
            const std::string name =
                node->Key.substr(second + 1, node->Key.find('.', second + 1) - second - 1);
            host::runState().CurrentAccessModule = openModule(name);
            PrintModule(host::runState().CurrentAccessModule, node->Key);
            if (cancelled())
                break;
        }
        if (!cancelled() &&
            options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_PROJECT)
            StartPrintingProcXref({});
    });
}

void frmAccessCodePreview::PrintModule(const std::shared_ptr<Module>& module,
                                       const std::string& key) {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintModule");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        RunState& run = host::runState();
        run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
        run.CurrentAccessModule = module;
        if (!module) {
            showSystemModal("There is no current module selected to print");
            return;
        }
        memberTable().Clear();
        composition::UpdateStatusProject({});
        composition::UpdateStatusComponent(module->Name());
        trace.Checkpoint("Read the members of " + module->Name());
        AddModuleMembersToPrintList(module, key);
        if (cancelled())
            return;

        run.LineCounter = 1;
        // Every module begins at the outer level, whatever the module before left open.
        analysis::indenter().Reset();
        composition::PrepareNewPage();
        bookmarkComponent(&access(), ProjectName, module->Name());
        if (options::sharedOptions().bmIncludeFormBitmaps)
            printFormPicture(access().CurrentDbName(), module->Name(), [](const std::string& file) {
                return "The following Form bitmap file is not found:\r\r" + file +
                       "\r\rIf you did not intend to incorporate Form bitmaps then disable this "
                       "option using the Options dialog box";
            });
        if (memberTable().Count() > 0)
            PrintModuleMembers(module, key);
        if (options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_COMPONENT)
            StartPrintingProcXref(module->Name());
    });
}

void frmAccessCodePreview::AddModuleMembersToPrintList(const std::shared_ptr<Module>& module,
                                                       const std::string& key) {
    (void)key;
    platform::ErrorTrace trace("frmAccessCodePreview", "AddModuleMembersToPrintList");
    trace.runVoid([&] {
        const codemodel::Members members(module);
        if (!codemodel::HasCode(module.get()))
            return;
        const PointerGuard pointer(true);
        const std::string name = module->Name();
        const int type = module->Type();
        // A module prints whole: its declarations (Option lines, module variables, API
        // declarations, a module of enumerations) are code as much as its procedures.
        if (const long declarations = module->CountOfDeclarationLines(); declarations > 0)
            codemodel::AddMemberToList(codemodel::MemberWorkTable::DeclarationsName, 1,
                                       static_cast<std::int32_t>(declarations), 1,
                                       static_cast<int>(MemberKind::Declarations), "", -1, name,
                                       type);
        for (const std::shared_ptr<codemodel::Member>& member : members)
            codemodel::AddMemberToList(member->Name, member->StartLine, member->LineCount,
                                       member->BodyStartLine, static_cast<int>(member->Kind),
                                       member->KindName(), static_cast<int>(member->Scope), name,
                                       type);
    });
}

void frmAccessCodePreview::PrintModuleMembers(const std::shared_ptr<Module>& module,
                                              const std::string& key) {
    (void)key;
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintModuleMembers");
    trace.runVoid([&] { printMembers(ProjectName, module->Name(), module->Type()); });
}

void frmAccessCodePreview::PrintMember(const std::string& name, std::int32_t startLine,
                                       std::int32_t lineCount, std::int32_t bodyStartLine,
                                       MemberKind kind, const std::string& kindName,
                                       MemberScope scope) {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintMember");
    trace.runVoid([&] {
        const std::shared_ptr<Module> module = host::runState().CurrentAccessModule;
        if (!module) {
            showPlain(nameOf(module) + " has no code to print");
            return;
        }
        printMemberOf(trace, *module, ProjectName, module->Name(), name, startLine, lineCount,
                      bodyStartLine, kind, kindName, scope);
    });
}

void frmAccessCodePreview::StartPrintingProcXref(const std::string& ModuleName) {
    platform::ErrorTrace trace("frmAccessCodePreview", "StartPrintingProcXref");
    trace.runVoid([&] {
        if (cancelled() || m_index.empty())
            return;
        printProcedureIndex(ProjectName, options::sharedOptions().PrintProcedureXref ==
                                                 options::pxa_AFTER_PROJECT
                                             ? std::string("Procedure Index")
                                             : "Procedure Index for Component - " + ModuleName);
    });
}

// ---- Project details ---------------------------------------------------------------------------

void frmAccessCodePreview::PrintProjectInformation() {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintProjectInformation");
    trace.runVoid([&] {
        try {
            host::runState().HeaderFooterSection = host::HeaderFooterSection::ProjectInformation;
            // The page began as a page of code; its header names the details instead.
            composition::PrintPageHeaderFooter();
            platform::pumpEventsNow();
            composition::clsGrid grid;
            grid.Initialise(m_surface);
            printDetails(access(), grid);
        } catch (const quillon::Error& e) {
            if (e.number() != ErrFileAccess)
                throw;
            showSystemModal("The project must be saved before its details can be viewed/printed",
                            platform::MessageIcon::Warning);
        }
    });
    m_grid = nullptr;
    platform::userInterface().setMousePointer(platform::MousePointer::Default);
}

void frmAccessCodePreview::printDetails(const host::model::AccessApplication& application,
                                        composition::clsGrid& grid) {
    // A database never saved has no file: its details cannot be read.
    if (application.CurrentDbName().empty())
        raiseError(ErrFileAccess, "Path/File access error");
    detailsSection("General");
    detailsSection("");
    detailsSection("Line Counts");
    printLineCounts(application, grid);
    detailsSection("");
    detailsSection("Properties");
    detailsSection("");
    detailsSection("References and Objects");
    printReferences(application, grid);
    detailsSection("");
    detailsSection("Components");
    grid.SetColumns({"25", "75"});
    grid.SetHeader({"TYPE ", "Name"});
    m_grid = &grid;
    PrintModuleList(1, "Class");
    PrintModuleList(0, "Module");
    m_grid = nullptr;
    grid.PrintGrid(TableFont, TableIndent);
    host::runState().AtFreshPage = false;
}

void frmAccessCodePreview::printLineCounts(const host::model::AccessApplication& application,
                                           composition::clsGrid& grid) {
    std::vector<LineCount> rows;
    const auto modules = application.Modules();
    for (long i = 0; i < modules->Count(); ++i) {
        const auto module = modules->Item(i);
        LineCount row{readOr([&] { return module->Name(); }, "?")};
        try {
            row.Lines = module->CountOfLines();
        } catch (...) {
            row.Readable = false;
        }
        if (row.Readable && row.Lines == 0)
            continue;
        rows.push_back(std::move(row));
    }
    CodePreview::printLineCounts(grid, rows);
}

void frmAccessCodePreview::printReferences(const host::model::AccessApplication& application,
                                           composition::clsGrid& grid) {
    const auto references = application.References();
    const long count = references ? references->Count() : 0;
    if (count == 0) {
        grid.SetColumns({"2", "98"});
        grid.SetHeader({});
        grid.AddColumns({"", "The application has no references."});
        grid.PrintGrid(TableFont, TableIndent);
        host::runState().AtFreshPage = false;
        return;
    }
    for (long i = 1; i <= count; ++i) {
        const auto reference = references->Item(i);
        const std::string name = readOr([&] { return reference->Name(); }, {});
        printReference(
            grid,
            {{"Type", readOr([&] { return referenceKindName(reference->Kind()); }, "")},
             {"Name", name.empty() ? "Not known" : name},
             {"Version", readOr(
                             [&] {
                                 return std::to_string(reference->Major()) + "." +
                                        std::to_string(reference->Minor());
                             },
                             "")},
             {"Full Path", readOr([&] { return reference->FullPath(); }, "")},
             {"GUID", readOr([&] { return std::string(platform::trim(reference->Guid())); }, "")}});
        if (cancelled())
            break;
    }
}

void frmAccessCodePreview::PrintModuleList(int type, const std::string& text) {
    platform::ErrorTrace trace("frmAccessCodePreview", "PrintModuleList");
    trace.runVoid([&] {
        if (!m_grid)
            return;
        const auto modules = access().Modules();
        for (long i = 0; i < modules->Count() && !cancelled(); ++i) {
            const auto module = modules->Item(i);
            if (module->Type() == type)
                m_grid->AddColumns({text, module->Name()});
        }
    });
}

} // namespace quillon::jobs
