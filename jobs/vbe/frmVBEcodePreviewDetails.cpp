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

// Reads the flag afresh on each call, as Cancel can set it in the middle of a loop.
bool cancelled() {
    return host::runState().CancelRequested;
}

} // namespace

// Prints the details page of the active project. A protected project gets its title and one line
// instead of the tables, and with no active project a message is shown. The grid lives only inside
// the lambda, while m_grid lends it to PrintComponentList.
void frmVBEcodePreview::PrintProjectInformation() {
    platform::ErrorTrace trace("frmVBEcodePreview", "PrintProjectInformation");
    trace.runVoid([&] {
        try {
            RunState& run = host::runState();
            run.HeaderFooterSection = host::HeaderFooterSection::ProjectInformation;
            // The page began as a page of code; its header names the details instead.
            composition::PrintPageHeaderFooter();
            // Must be set before the details are printed: PrintComponentList takes its components
            // from the run state, not from a parameter.
            run.CurrentProject = run.HostVBE->ActiveVBProject();
            if (!run.CurrentProject) {
                showSystemModal("There is no current project. Nothing can be printed in this mode");
                return;
            }
            const VBProject& project = *run.CurrentProject;
            if (codemodel::IsProjectProtected(&project)) {
                detailsTitle("Project Information for '" + project.Name() + "'");
                detailsSection("Project is protected");
                return;
            }
            platform::pumpEventsNow();
            composition::clsGrid grid;
            grid.Initialise(m_surface);
            printDetails(project, grid);
        } catch (const quillon::Error& e) {
            // Turns the file access error, which printDetails raises for a project without a file,
            // into a warning; other errors go on to the trace.
            if (e.number() != ErrFileAccess)
                throw;
            showSystemModal("The project must be saved before its details can be viewed/printed",
                            platform::MessageIcon::Warning);
        }
    });
    // An exception in printComponents skips the reset there, which would leave m_grid pointing at
    // a grid already destroyed.
    m_grid = nullptr;
    platform::userInterface().setMousePointer(platform::MousePointer::Default);
}

// The title is printed before the file name is tested, so an unsaved project has its title on the
// page when the error is raised. The sections then follow in a fixed order, with the components
// last.
void frmVBEcodePreview::printDetails(const VBProject& project, composition::clsGrid& grid) {
    detailsTitle("Project Information for '" + project.Name() + "'");
    // A project never saved has no file: its details cannot be read.
    if (project.Filename().empty())
        raiseError(ErrFileAccess, "Path/File access error");
    detailsSection("");
    detailsSection("General");
    detailsSection("");
    detailsSection("Line Counts");
    printLineCounts(project, grid);
    detailsSection("");
    detailsSection("Properties");
    detailsSection("");
    detailsSection("References and Objects");
    printReferences(project, grid);
    detailsSection("");
    detailsSection("Components");
    printComponents(grid);
}

// Gathers one row for each component that has code or whose code cannot be read, then prints them
// together. Components with 120 lines, 0 lines and an unreadable module give two rows.
void frmVBEcodePreview::printLineCounts(const VBProject& project, composition::clsGrid& grid) {
    std::vector<LineCount> rows;
    const auto components = project.VBComponents();
    // The collection counts from 1, so the last index is Count itself.
    for (long i = 1; i <= components->Count(); ++i) {
        const auto component = components->Item(i);
        const int type = component->Type();
        // These two types get no line count, yet both are in ListedTypes and so still appear in
        // the component list.
        if (type == 4 || type == 10)
            continue;
        LineCount row{component->Name()};
        try {
            row.Lines = component->CodeModule()->CountOfLines();
        } catch (...) {
            // The component stays in the table, marked as unreadable, and the loop goes on with
            // the next one.
            row.Readable = false;
        }
        if (row.Readable && row.Lines == 0)
            continue;
        rows.push_back(std::move(row));
    }
    // The qualifier is needed because this class's own printLineCounts hides the other one of that
    // name.
    CodePreview::printLineCounts(grid, rows);
}

// Prints the references one by one; a missing collection counts as 0 and prints none. Major 2 and
// minor 8 give the version "2.8", and an empty name is shown as "Not known".
void frmVBEcodePreview::printReferences(const VBProject& project, composition::clsGrid& grid) {
    const auto references = project.References();
    const long count = references ? references->Count() : 0;
    for (long i = 1; i <= count; ++i) {
        const auto reference = references->Item(i);
        const std::string name = readOr([&] { return reference->Name(); }, {});
        printReference(
            grid,
            {{"Type", readOr([&] { return referenceKindName(reference->Type()); }, "")},
             {"Name", name.empty() ? "Not known" : name},
             {"Version", readOr(
                             [&] {
                                 return std::to_string(reference->Major()) + "." +
                                        std::to_string(reference->Minor());
                             },
                             "")},
             {"Description", readOr([&] { return reference->Description(); }, "")},
             {"Full Path", readOr([&] { return reference->FullPath(); }, "")},
             {"GUID", readOr([&] { return std::string(platform::trim(reference->Guid())); }, "")}});
        // Tested after printing, so one reference is printed even if Cancel came earlier. Only
        // this loop ends: printDetails still goes on to the components, where PrintComponentList
        // then adds no rows.
        if (cancelled())
            break;
    }
}

// Fills one grid with a pass over the project for each listed type, then prints it whole.
// Components of types 1, 5 and 1 come out as 5, 1, 1, since ListedTypes begins with 5; a type not
// in that list gets no row.
void frmVBEcodePreview::printComponents(composition::clsGrid& grid) {
    grid.SetColumns({"5", "20", "75"});
    grid.SetHeader({"TYP ", "Name", "Path"});
    m_grid = &grid;
    for (const int type : ListedTypes)
        PrintComponentList(type, std::string(codemodel::componentTypeExtension(type)));
    m_grid = nullptr;
    grid.PrintGrid(TableFont, TableIndent);
    // The grid has been printed on this page, so it must no longer count as fresh.
    host::runState().AtFreshPage = false;
}

// Adds the components of one type to the grid lent through m_grid, in project order. Without a
// grid, so outside printComponents, it does nothing. Cancel is tested before each component, and
// rows already added stay.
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
