#pragma once

#include "host/providers/AccessTextExport.h"
#include "host/providers/ExportParsers_p.h"
#include "host/providers/ExportedModule.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One input of the exported-module fuzz target: the first byte picks the reader, the file name
// and the code page; the rest is the file. Returns false when a result breaks an invariant of
// the object model (lines without line ends, procedure scopes in order and inside the module).
namespace quillon::fuzz {

inline bool checkModule(const host::providers::ExportedModule& module) {
    using namespace host::providers;
    const ModuleSource& source = module.Source;
    if (module.Name.empty() || module.Name.size() > MaxModuleNameBytes ||
        module.Name.find('.') != std::string::npos)
        return false;
    std::size_t joinedSize = 0;
    for (const std::string& line : source.lines()) {
        if (line.find_first_of("\r\n") != std::string::npos)
            return false;
        joinedSize += line.size() + 2;
    }
    if (source.lineCount() > 0 &&
        source.joinedLines(1, source.lineCount()).size() != joinedSize - 2)
        return false;
    if (source.declarationLines() < 0 || source.declarationLines() > source.lineCount())
        return false;
    long previousEnd = source.declarationLines();
    for (const ProcedureRange& p : source.procedures()) {
        if (p.StartLine != previousEnd + 1 || p.StartLine > p.BodyLine || p.BodyLine > p.EndLine ||
            p.EndLine > source.lineCount())
            return false;
        if (source.procedureOfLine(p.BodyLine) != &p)
            return false;
        source.joinedLines(p.StartLine, p.EndLine - p.StartLine + 1);
        previousEnd = p.EndLine;
    }
    return true;
}

inline bool exerciseExportedModule(const std::uint8_t* data, std::size_t size) {
    using namespace host::providers;
    if (size == 0)
        return true;
    static const char* const names[] = {"Module1.bas", "Class1.cls", "Form1.frm", "Sheet1.doccls",
                                        "Report.txt"};
    static const int codePages[] = {1252, 1251, 932, 65001};
    const unsigned selector = data[0];
    const char* name = names[selector % 5];
    const int codePage = codePages[(selector / 5) % 4];
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data + 1), size - 1);

    const ParsedModuleFile parsed = (selector & 0x80) ? parseAccessExport(bytes, name, codePage)
                                                      : parseExportedModule(bytes, name, codePage);
    for (const FileProblem& problem : parsed.Problems) {
        if (problem.message().empty())
            return false;
    }
    if (parsed.Module && !checkModule(*parsed.Module))
        return false;
    if (!parsed.Module && parsed.Problems.empty() && !(selector & 0x80))
        return false; // an editor file either loads or says why

    exporttext::DecodedText decoded;
    if (!exporttext::decode(bytes, codePage, decoded)) {
        exporttext::showsAccessObject(decoded.Text);
        exporttext::showsAccessModule(decoded.Text);
        exporttext::showsEditorMarks(decoded.Text);
    }
    return true;
}

} // namespace quillon::fuzz
