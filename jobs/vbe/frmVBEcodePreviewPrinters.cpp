// The printers of each print-what choice: projects, components, members, declarations, the
// current procedure and the selection.
#include "jobs/vbe/frmVBEcodePreview.h"

#include "analysis/clsIndent.h"
#include "codemodel/MemberSelection.h"
#include "codemodel/basMembers.h"
#include "composition/CompositionState.h"
#include "composition/basCodeLine.h"
#include "composition/basDecorations.h"
#include "composition/basFonts.h"
#include "composition/basHeaderFooter.h"
#include "composition/clsDrawConnections.h"
#include "export/basExport.h"
#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "jobs/JobMessages.h"
#include "jobs/frmMessage.h"
#include "jobs/frmProgress.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"
#include "selection/CustomSelection.h"

#include <algorithm>
#include <vector>

namespace quillon::jobs {
namespace {

using codemodel::MemberKind;
using codemodel::MemberScope;
using host::RunState;
using host::model::VBComponent;
using host::model::VBProject;

constexpr const char* NoCurrentProject =
    "There is no current project. Nothing can be printed in this mode";

constexpr int ComponentTypeResourceFile = 4;
constexpr int ComponentTypeRelatedDocument = 10;

bool neverPrinted(int componentType) {
    return componentType == ComponentTypeResourceFile ||
           componentType == ComponentTypeRelatedDocument;
}

bool cancelled() {
    return host::runState().CancelRequested;
}

// Asks a selection window which members to print while it lives; without one, every member.
class ScopedMemberSelection {
public:
    explicit ScopedMemberSelection(selection::SelectionWindow* window) {
        if (window)
            m_previous = codemodel::setMemberSelection(std::make_shared<Forward>(*window));
    }
    ~ScopedMemberSelection() {
        if (m_previous)
            codemodel::setMemberSelection(std::move(m_previous));
    }
    ScopedMemberSelection(const ScopedMemberSelection&) = delete;
    ScopedMemberSelection& operator=(const ScopedMemberSelection&) = delete;

private:
    class Forward final : public codemodel::MemberSelection {
    public:
        explicit Forward(selection::SelectionWindow& window)
            : m_window(window) {}
        bool isMemberSelected(const VBComponent& component, const codemodel::Member* member,
                              codemodel::MemberKind kind, std::string_view key) override {
            return m_window.isMemberSelected(component, member, kind, key);
        }

    private:
        selection::SelectionWindow& m_window;
    };

    std::shared_ptr<codemodel::MemberSelection> m_previous;
};

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Text for RTF: backslashes and braces escaped, characters beyond ASCII as Unicode escapes
// (with "?" for readers without Unicode).
std::string rtfText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '\\' || byte == '{' || byte == '}')
                out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        const auto put = [&out](char32_t unit) {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + "?";
        };
        if (code > 0xFFFF) {
            code -= 0x10000;
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

std::string nameOf(const auto& object) {
    return object ? object->Name() : std::string();
}

} // namespace

void frmVBEcodePreview::PrintAllProjects() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintAllProjects");
    const PointerGuard pointer(true);
    trace.runVoid([&] {
        const auto projects = host::runState().HostVBE->VBProjects();
        for (long i = 1; i <= projects->Count() && !cancelled(); ++i)
            PrintProject(projects->Item(i));
    });
}

void frmVBEcodePreview::PrintProject(const std::shared_ptr<VBProject>& project) {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintProject");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        if (codemodel::IsProjectProtected(project.get()))
            return;
        if (!project) {
            showSystemModal(NoCurrentProject);
            return;
        }
        RunState& run = host::runState();
        run.CurrentProject = project;
        m_index.clear();
        const auto components = project->VBComponents();
        if (components->Count() == 0) {
            showSystemModal("There are no code windows open to print in project " +
                            project->Name());
            return;
        }
        frmProgress& progress = progressWindow();
        StartProgress(progress.pbrProject, components->Count());
        trace.Checkpoint("Load the components to print");
        LoadComponentsToPrintList(project);
        // Column 1 holds the name; the others are not filled.
        m_components.Sort(options::sharedOptions().ComponentSortOrder);
        long step = 0;
        for (const ComponentWorkList::Row& row : m_components.rows()) {
            if (cancelled())
                break;
            AdvanceProgress(progress.pbrProject, ++step);
            trace.Checkpoint("Print component " + row.Text);
            PrintComponent(project, components->Item(row.Text), {});
        }
        if (options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_PROJECT)
            StartPrintingProcXref(project->Name(), {});
        HideProgress(progress.pbrProject);
    });
}

void frmVBEcodePreview::LoadComponentsToPrintList(const std::shared_ptr<VBProject>& project) {
    platform::ErrorTrace trace("frmVBEcodePreview", "LoadComponentsToPrintList");
    trace.runVoid([&] {
        m_components.Clear();
        const auto components = project->VBComponents();
        for (long i = 1; i <= components->Count(); ++i)
            AddComponentToPrintList(components->Item(i));
    });
}

void frmVBEcodePreview::AddComponentToPrintList(const std::shared_ptr<VBComponent>& component) {
    platform::ErrorTrace trace("frmVBEcodePreview", "AddComponentToPrintList");
    trace.runVoid([&] {
        if (component && !neverPrinted(component->Type()))
            m_components.Add(component->Name());
    });
}

void frmVBEcodePreview::PrintCustomSelection() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintCustomSelection");
    // The selection window decides member by member while its components print.
    const ScopedMemberSelection members(selection::customSelectionWindow());
    trace.runVoid([&] {
        const selection::SelectionState& selected = selection::selectionState();
        const bool perProject =
            options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_PROJECT;
        m_index.clear();
        std::shared_ptr<selection::clsProject> previous;
        // A copy: the nodes may be replaced while the job lets window events run.
        const auto nodes = selected.SelectedNodes;
        for (const auto& node : nodes) {
            if (!node)
                continue;
            const std::vector<std::string> parts = [&] {
                std::vector<std::string> pieces;
                for (std::size_t start = 0;;) {
                    const std::size_t dot = node->Key.find('.', start);
                    pieces.push_back(node->Key.substr(start, dot - start));
                    if (dot == std::string::npos)
                        return pieces;
                    start = dot + 1;
                }
            }();
            if (parts.size() < 4)
                raiseError(ErrSubscriptOutOfRange, "Subscript out of range: " + node->Key);
            const std::string projectKey = parts[0] + "." + parts[1];
            const auto record = std::find_if(
                selected.CustomSelectionProjects.begin(), selected.CustomSelectionProjects.end(),
                [&](const auto& entry) { return entry && entry->ProjectKey == projectKey; });
            if (record == selected.CustomSelectionProjects.end())
                raiseError(ErrSubscriptOutOfRange, "Subscript out of range: " + projectKey);
            const auto component = (*record)->Project->VBComponents()->Item(parts[3]);
            if (previous && previous != *record && perProject) {
                StartPrintingProcXref(previous->Project->Name(), {});
                m_index.clear();
                composition::NewPage();
            }
            previous = *record;
            PrintComponent((*record)->Project, component, node->Key);
            if (cancelled())
                break;
        }
        if (!cancelled() && perProject && previous)
            StartPrintingProcXref(previous->Project->Name(), {});
    });
}

void frmVBEcodePreview::PrintComponent(const std::shared_ptr<VBProject>& project,
                                       const std::shared_ptr<VBComponent>& component,
                                       const std::string& key) {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintComponent");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        RunState& run = host::runState();
        run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
        if (!project) {
            showSystemModal(NoCurrentProject);
            return;
        }
        if (!component) {
            showSystemModal("There is no current module selected to print");
            return;
        }
        if (neverPrinted(component->Type()))
            return;
        run.CurrentProject = project;
        run.CurrentComponent = component;

        codemodel::MemberWorkTable& members = codemodel::memberWorkTable(host::HostKind::VBE);
        members.Clear();
        composition::UpdateStatusProject(project->Name());
        composition::UpdateStatusComponent(component->Name());
        trace.Checkpoint("Read the members of " + component->Name());
        codemodel::AddComponentMembersToPrintList(component, key);
        if (cancelled())
            return;

        run.LineCounter = 1;
        // Every module begins at the outer level; a block the indenter could not follow (two
        // headers of one procedure under #If and #Else) must not push every later module in.
        analysis::indenter().Reset();
        composition::PrepareNewPage();
        bookmarkComponent(project.get(), project->Name(), component->Name());
        writeRtfPageHeader();
        printFormPicture(*project, *component);
        if (members.Count() > 0)
            PrintComponentMembers(project, component, key);
        if (options::sharedOptions().PrintProcedureXref == options::pxa_AFTER_COMPONENT)
            StartPrintingProcXref(project->Name(), component->Name());
    });
}

// Before the members of a component in an RTF export: the page header as a line of RTF, with
// the page number as a field.
void frmVBEcodePreview::writeRtfPageHeader() {
    if (m_surface.ExportFile().empty() || m_surface.ExportFormat() != surface::ExportFormat::Rtf)
        return;
    const std::string header = composition::GetHeaderText();
    if (header.empty())
        return;
    // The header's text never becomes markup; only the page number becomes a field.
    std::string text = replaceAll(rtfText(header), "%d", "{\\field{\\*\\fldinst PAGE}}");
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    parts.resize(3);
    m_surface.WriteRaw("{\\rtf1\\viewkind4\\uc1\\pard\\lang2057\\b\\f0\\fs17 " + parts[0] +
                       " \\tab " + parts[1] + " \\tab " + parts[2] + "\\par }");
}

// The picture of a form, when the options ask for form pictures: from the pictures' folder or
// the project's, named after the component.
void frmVBEcodePreview::printFormPicture(const VBProject& project, const VBComponent& component) {
    const int type = component.Type();
    const bool form = type == 3 || type == 5 || type == 6 || type == 100;
    if (!form || !options::sharedOptions().bmIncludeFormBitmaps)
        return;
    CodePreview::printFormPicture(
        project.Filename(), component.Name(), [](const std::string& file) {
            return "The following Form bitmap file is not found: " + file +
                   ". If you did not intend to incorporate Form bitmaps then disable this option "
                   "using the Options dialog box";
        });
}

void frmVBEcodePreview::PrintComponentMembers(const std::shared_ptr<VBProject>& project,
                                              const std::shared_ptr<VBComponent>& component,
                                              const std::string& key) {
    (void)key;
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintComponentMembers");
    trace.runVoid([&] { printMembers(project->Name(), component->Name(), component->Type()); });
}

void frmVBEcodePreview::PrintMember(const std::string& name, std::int32_t startLine,
                                    std::int32_t lineCount, std::int32_t bodyStartLine,
                                    MemberKind kind, const std::string& kindName,
                                    MemberScope scope) {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintMember");
    trace.runVoid([&] {
        RunState& run = host::runState();
        std::shared_ptr<host::model::CodeModule> module;
        try {
            module = run.CurrentComponent ? run.CurrentComponent->CodeModule() : nullptr;
        } catch (const quillon::Error&) {
        }
        if (!module) {
            showPlain(nameOf(run.CurrentComponent) + " of " + nameOf(run.CurrentProject) +
                      " has no code to process");
            return;
        }
        printMemberOf(trace, *module, nameOf(run.CurrentProject), nameOf(run.CurrentComponent),
                      name, startLine, lineCount, bodyStartLine, kind, kindName, scope);
    });
}

void frmVBEcodePreview::PrintDeclarations() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintDeclarations");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        RunState& run = host::runState();
        run.CurrentProject = run.HostVBE->ActiveVBProject();
        run.HeaderFooterSection = host::HeaderFooterSection::SourceCode;
        if (!run.CurrentProject) {
            showSystemModal(NoCurrentProject);
            return;
        }
        run.CurrentComponent = run.HostVBE->SelectedVBComponent();
        if (!run.CurrentComponent) {
            showSystemModal("There is no component selected to print");
            return;
        }
        composition::PrepareNewPage();
        const auto module = run.CurrentComponent->CodeModule();
        printLines(*module, 1, module->CountOfDeclarationLines());
    });
}

void frmVBEcodePreview::PrintProcedure() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintProcedure");
    const PointerGuard pointer(false);
    trace.runVoid([&] {
        RunState& run = host::runState();
        host::model::ProcKind kind = host::model::ProcKind::Proc;
        const std::string name = GetCurrentProcedureName(kind, run.CurrentCodeModule);
        if (platform::trim(name).empty()) {
            showWarning("There is no current procedure to print.\r\rDisplay the code window and "
                        "ensure that the cursor\ris in the procedure to be printed.");
            return;
        }
        if (!codemodel::HasCode(run.CurrentCodeModule.get())) {
            showWarning("There is no code in this component to print.\r\r\r");
            return;
        }
        codemodel::ProcDetails details;
        if (!codemodel::GetProcDetails(run.CurrentCodeModule.get(), name, kind, details))
            return;
        composition::PrepareNewPage();
        // The host's procedure kinds are the first member kinds; a plain procedure is told apart.
        const MemberKind memberKind = kind == host::model::ProcKind::Proc
                                          ? codemodel::GetProcKind(details.Text)
                                          : static_cast<MemberKind>(kind);
        PrintMember(name, details.StartLine, details.LineCount, details.BodyStartLine, memberKind,
                    {}, MemberScope::None);
    });
}

void frmVBEcodePreview::PrintSelection() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintSelection");
    trace.runVoid([&] {
        RunState& run = host::runState();
        run.CurrentProject = run.HostVBE->ActiveVBProject();
        if (!run.CurrentProject) {
            showSystemModal(NoCurrentProject);
            return;
        }
        run.CurrentComponent = run.HostVBE->SelectedVBComponent();
        const auto pane = run.HostVBE->ActiveCodePane();
        long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        if (pane)
            pane->GetSelection(startLine, startColumn, endLine, endColumn);
        if (!pane || startLine < 1) {
            showSystemModal("There is nothing selected to print");
            return;
        }
        const PointerGuard pointer(true);
        ProgressBar& bar = progressWindow().pbrMember;
        StartProgress(bar, endLine - startLine);
        composition::PrepareNewPage();
        printLines(*pane->CodeModule(), startLine, endLine - startLine + 1, &bar);
        HideProgress(bar);
    });
}

} // namespace quillon::jobs
