// The project details page: line counts, references and the components by type.
#include "jobs/vbe/frmVBEcodePreview.h"

#include "codemodel/ComponentTypes.h"
#include "codemodel/basMembers.h"
#include "composition/basCodeLine.h"
#include "composition/basFonts.h"
#include "composition/basHeaderFooter.h"
#include "composition/clsGrid.h"
#include "host/RunState.h"
#include "jobs/JobMessages.h"
#include "options/clsOptions.h"
#include "platform/Error.h"
#include "platform/ErrorTrace.h"
#include "platform/EventPump.h"
#include "platform/TextRoutines.h"

#include <array>
#include <utility>

namespace quillon::jobs {
namespace {

using host::RunState;
using host::model::VBProject;

constexpr const char* TableFont = "Identifier Text";
constexpr int TableIndent = 1;

// The component types of the list, in the order they are listed, with their codes.
constexpr std::array<int, 10> ListedTypes = {5, 1, 2, 4, 6, 11, 9, 7, 10, 8};

bool cancelled() {
    return host::runState().CancelRequested;
}

void title(surface::PrintSurface& surface, const std::string& text) {
    composition::SetSurfaceFont(surface, "Times New Roman", 12, composition::Black, true, false,
                                false);
    composition::FinishLine(text);
}

void sectionTitle(surface::PrintSurface& surface, const std::string& text) {
    composition::SetSurfaceFont(surface, "Times New Roman", 8, composition::Black, true, true,
                                false);
    composition::FinishLine(text);
}

// A value read from the host, or the fallback when reading fails.
template <class Read> std::string readOr(Read&& read, const std::string& fallback) {
    try {
        return read();
    } catch (...) {
        return fallback;
    }
}

std::string referenceType(int type) {
    if (type == host::model::vbext_rk_TypeLib)
        return "TypeLib";
    if (type == host::model::vbext_rk_Project)
        return "Project";
    return std::to_string(type);
}

} // namespace

void frmVBEcodePreview::PrintProjectInformation() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintProjectInformation");
    trace.runVoid([&] {
        try {
            RunState& run = host::runState();
            run.HeaderFooterSection = host::HeaderFooterSection::ProjectInformation;
            // The page began as a page of code; its header names the details instead.
            composition::PrintPageHeaderFooter();
            run.CurrentProject = run.HostVBE->ActiveVBProject();
            if (!run.CurrentProject) {
                showSystemModal("There is no current project. Nothing can be printed in this mode");
                return;
            }
            const VBProject& project = *run.CurrentProject;
            if (codemodel::IsProjectProtected(&project)) {
                title(m_surface, "Project Information for '" + project.Name() + "'");
                sectionTitle(m_surface, "Project is protected");
                return;
            }
            platform::pumpEventsNow();
            composition::clsGrid grid;
            grid.Initialise(m_surface);
            printDetails(project, grid);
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

void frmVBEcodePreview::printDetails(const VBProject& project, composition::clsGrid& grid) {
    title(m_surface, "Project Information for '" + project.Name() + "'");
    // A project never saved has no file: its details cannot be read.
    if (project.Filename().empty())
        raiseError(ErrFileAccess, "Path/File access error");
    sectionTitle(m_surface, "");
    sectionTitle(m_surface, "General");
    sectionTitle(m_surface, "");
    sectionTitle(m_surface, "Line Counts");
    printLineCounts(project, grid);
    sectionTitle(m_surface, "");
    sectionTitle(m_surface, "Properties");
    sectionTitle(m_surface, "");
    sectionTitle(m_surface, "References and Objects");
    printReferences(project, grid);
    sectionTitle(m_surface, "");
    sectionTitle(m_surface, "Components");
    printComponents(grid);
}

void frmVBEcodePreview::printLineCounts(const VBProject& project, composition::clsGrid& grid) {
    const std::vector<std::string> columns = {"2", "45", "> 10", "43"};
    grid.SetColumns(columns);
    grid.SetHeader({" ", "Component Name", "Lines", ""});
    long total = 0;
    const auto components = project.VBComponents();
    for (long i = 1; i <= components->Count(); ++i) {
        const auto component = components->Item(i);
        const int type = component->Type();
        if (type == 4 || type == 10)
            continue;
        long lines = 0;
        bool readable = true;
        try {
            lines = component->CodeModule()->CountOfLines();
        } catch (...) {
            readable = false;
        }
        if (readable && lines == 0)
            continue;
        total += lines;
        grid.AddColumns({"", component->Name(), readable ? std::to_string(lines) : "?", ""});
    }
    grid.PrintGrid(TableFont, TableIndent);
    grid.SetColumns(columns);
    grid.SetHeader({});
    grid.AddColumns({"", "Total Lines in the project", std::to_string(total), ""});
    grid.PrintGrid(TableFont, TableIndent);
    host::runState().AtFreshPage = false;
}

void frmVBEcodePreview::printReferences(const VBProject& project, composition::clsGrid& grid) {
    const auto references = project.References();
    const long count = references ? references->Count() : 0;
    const options::clsFont& identifier = options::sharedOptions().Fonts("Identifier Text");
    for (long i = 1; i <= count; ++i) {
        const auto reference = references->Item(i);
        grid.SetColumns({"2", "25", "73"});
        grid.SetHeader({});
        const std::string name = readOr([&] { return reference->Name(); }, {});
        grid.AddColumns({"", "Type", readOr([&] { return referenceType(reference->Type()); }, "")});
        grid.AddColumns({"", "Name", name.empty() ? "Not known" : name});
        grid.AddColumns({"", "Version",
                         readOr(
                             [&] {
                                 return std::to_string(reference->Major()) + "." +
                                        std::to_string(reference->Minor());
                             },
                             "")});
        grid.AddColumns({"", "Description", readOr([&] { return reference->Description(); }, "")});
        grid.AddColumns({"", "Full Path", readOr([&] { return reference->FullPath(); }, "")});
        grid.AddColumns(
            {"", "GUID",
             readOr([&] { return std::string(platform::trim(reference->Guid())); }, "")});
        grid.PrintGrid(TableFont, TableIndent);
        host::runState().AtFreshPage = false;

        // A thin rule under each reference, half a character below the table.
        m_surface.setPenColor(static_cast<std::uint32_t>(identifier.Color));
        const double half = composition::GetNextCharHeight() / 2.0;
        const double y = m_surface.CurrentY() + half;
        m_surface.RefreshArea();
        m_surface.DrawLine(m_surface.AreaLeft(), y, m_surface.AreaRight(), y);
        m_surface.setCurrentY(y);
        if (cancelled())
            break;
    }
}

void frmVBEcodePreview::printComponents(composition::clsGrid& grid) {
    grid.SetColumns({"5", "20", "75"});
    grid.SetHeader({"TYP ", "Name", "Path"});
    m_grid = &grid;
    for (const int type : ListedTypes)
        PrintComponentList(type, std::string(codemodel::componentTypeExtension(type)));
    m_grid = nullptr;
    grid.PrintGrid(TableFont, TableIndent);
    host::runState().AtFreshPage = false;
}

void frmVBEcodePreview::PrintComponentList(int componentType, const std::string& extension) {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintComponentList");
    trace.runVoid([&] {
        if (!m_grid)
            return;
        const auto components = host::runState().CurrentProject->VBComponents();
        for (long i = 1; i <= components->Count() && !cancelled(); ++i) {
            const auto component = components->Item(i);
            if (component->Type() == componentType)
                m_grid->AddColumns({extension, component->Name(), " "});
        }
    });
}

} // namespace quillon::jobs
