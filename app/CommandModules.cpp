/*
 * Lists the contents of the given documents: VBA projects with their components and references,
 * and the modules of an Access application, as text for reading or as tab-separated rows.
 * runModules checks its arguments, loads all documents in one call and prints what was loaded to
 * standard output; warnings and errors from loading follow on standard error, so they stay out of
 * the rows. An error makes the command fail, but the rest is printed all the same. A project
 * component whose code cannot be read keeps its place in the list, with the reason instead of a
 * line count.
 */
#include "app/Commands.h"
#include "host/providers/DocumentLoader.h"
#include "platform/Error.h"

#include <algorithm>
#include <iostream>

namespace quillon::app {
namespace {

using host::model::VBComponent;
using host::model::VBProject;

// Callers pad the name to 10 characters by subtracting its length, so a longer name would wrap the
// unsigned difference round to a huge count.
const char* typeName(int type) {
    switch (type) {
    case host::model::vbext_ct_StdModule:
        return "Module";
    case host::model::vbext_ct_ClassModule:
        return "Class";
    case host::model::vbext_ct_MSForm:
        return "Form";
    case host::model::vbext_ct_ActiveXDesigner:
        return "Designer";
    case host::model::vbext_ct_Document:
        return "Document";
    default:
        return "Component";
    }
}

// Characters, not bytes, of UTF-8 text, for aligning columns.
std::size_t displayWidth(const std::string& text) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx and are left out, so a letter of two
    // bytes counts as 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The line count, or why the code cannot be read.
std::string lineCount(const VBComponent& component, bool& readable) {
    try {
        // An Error from either call stays with this component, and the listing goes on. A
        // component without a module has 0 lines.
        const auto module = component.CodeModule();
        readable = true;
        return std::to_string(module ? module->CountOfLines() : 0);
    } catch (const Error& e) {
        readable = false;
        return e.what();
    }
}

void printTsv(const VBProject& project) {
    const auto components = project.VBComponents();
    // These collections count from 1, as VBA's do.
    for (long i = 1; i <= components->Count(); ++i) {
        const auto c = components->Item(i);
        bool readable = false;
        const std::string count = lineCount(*c, readable);
        std::cout << project.Name() << '\t' << c->Name() << '\t' << c->Type() << '\t' << count
                  << '\n';
    }
}

void printProject(const VBProject& project) {
    std::cout << "Project " << project.Name() << " (" << project.Filename() << ")";
    if (project.Protection() == host::model::vbext_pp_locked)
        std::cout << ", locked for viewing";
    std::cout << "\n";
    if (!project.Description().empty())
        std::cout << "  Description: " << project.Description() << "\n";
    const auto components = project.VBComponents();
    // The widest name is found first to align the column. If it has 12 characters, a name of 7 is
    // followed by 12 + 2 - 7 = 7 blanks, and the difference cannot go below 2.
    std::size_t width = 0;
    for (long i = 1; i <= components->Count(); ++i)
        width = std::max(width, displayWidth(components->Item(i)->Name()));
    std::cout << "  Components (" << components->Count() << "):\n";
    for (long i = 1; i <= components->Count(); ++i) {
        const auto c = components->Item(i);
        bool readable = false;
        const std::string count = lineCount(*c, readable);
        const std::string type = typeName(c->Type());
        std::cout << "    " << type << std::string(10 - type.size(), ' ') << c->Name()
                  << std::string(width + 2 - displayWidth(c->Name()), ' ')
                  << (readable ? count + " lines" : "(" + count + ")") << "\n";
    }
    const auto references = project.References();
    std::cout << "  References (" << references->Count() << "):\n";
    for (long i = 1; i <= references->Count(); ++i) {
        const auto r = references->Item(i);
        std::cout << "    " << (r->Name().empty() ? "(no name)" : r->Name()) << "  "
                  << (r->Type() == host::model::vbext_rk_Project ? "project" : "type library")
                  << " " << r->Major() << "." << r->Minor();
        if (!r->Description().empty())
            std::cout << "  " << r->Description();
        if (!r->Guid().empty())
            std::cout << "  " << r->Guid();
        if (!r->FullPath().empty())
            std::cout << "  " << r->FullPath();
        std::cout << "\n";
    }
}

void printAccess(const host::model::AccessApplication& access, bool tsv) {
    const auto modules = access.Modules();
    if (!tsv)
        std::cout << access.Name() << " " << access.Version() << "\n  Modules (" << modules->Count()
                  << "):\n";
    std::size_t width = 0;
    // Unlike the project's collections, this one counts from 0.
    for (long i = 0; i < modules->Count(); ++i)
        width = std::max(width, displayWidth(modules->Item(i)->Name()));
    for (long i = 0; i < modules->Count(); ++i) {
        const auto m = modules->Item(i);
        if (tsv) {
            // The word Access stands where printTsv puts the project's name, so both kinds of row
            // have the same four columns.
            std::cout << "Access\t" << m->Name() << '\t' << m->Type() << '\t' << m->CountOfLines()
                      << '\n';
            continue;
        }
        // Access numbers its module types differently from VBA projects, so typeName does not
        // serve here.
        const std::string type = m->Type() == 1 ? "Class" : "Module";
        std::cout << "    " << type << std::string(10 - type.size(), ' ') << m->Name()
                  << std::string(width + 2 - displayWidth(m->Name()), ' ') << m->CountOfLines()
                  << " lines\n";
    }
}

} // namespace

// Leaves options as they are when --codepage is absent. False means the complaint has been made
// and the caller has only to return ExitBadArguments.
bool readCodePageOption(const ParsedCommand& command, host::providers::LoadOptions& options) {
    if (!command.has("codepage"))
        return true;
    const auto page = parseNumber(command.value("codepage"), 1, 65535);
    if (!page) {
        badArguments("--codepage wants a code page number, such as 1252",
                     command.definition().Name);
        return false;
    }
    options.CodePage = static_cast<int>(*page);
    return true;
}

int runModules(const ParsedCommand& command) {
    const bool tsv = command.has("tsv");
    const std::vector<std::string>& files = command.positional();
    host::providers::LoadOptions options;
    if (!readCodePageOption(command, options))
        return ExitBadArguments;
    // ParsedCommand::parse does not refuse missing arguments, so it is done here.
    if (files.empty())
        return badArguments("no document given", command.definition().Name);
    const host::providers::LoadedHost loaded = host::providers::loadDocuments(files, options);
    const auto projects = loaded.VBE->VBProjects();
    if (!tsv && projects->Count() > 0)
        std::cout << loaded.Application->Name() << " " << loaded.Application->Version() << "\n";
    for (long i = 1; i <= projects->Count(); ++i) {
        if (tsv)
            printTsv(*projects->Item(i));
        else
            printProject(*projects->Item(i));
    }
    if (loaded.Access)
        printAccess(*loaded.Access, tsv);
    for (const auto& warning : loaded.Warnings)
        std::cerr << "quillon: " << warning.Message << "\n";
    for (const auto& error : loaded.Errors)
        std::cerr << "quillon: " << error.Message << "\n";
    // Warnings alone do not make the command fail.
    return loaded.Errors.empty() ? ExitOk : ExitFailed;
}

} // namespace quillon::app
