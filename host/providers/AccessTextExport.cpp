#include "host/providers/AccessTextExport.h"

#include "host/providers/ExportParsers_p.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

namespace quillon::host::providers {
namespace exporttext {
namespace {

enum class ObjectKind { Form, Report, Other };

bool isIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Property lines of Access object texts: Version =20, Operation =1. Module code never starts
// with an assignment, so such a first line marks an object (form, report, query, macro).
bool isPropertyLine(std::string_view line) {
    line = platform::trim(line, platform::SpacesAndTabs);
    std::size_t end = 0;
    while (end < line.size() && isIdentifierChar(line[end]))
        ++end;
    return end > 0 && platform::trim(line.substr(end), platform::SpacesAndTabs).starts_with('=');
}

std::string_view secondWord(std::string_view line) {
    line = platform::trim(line, platform::SpacesAndTabs);
    return firstWord(line.substr(firstWord(line).size()));
}

// A Begin on its own, Begin Form / Begin Label, or a blob value: PrtMip = Begin.
bool opensObjectBlock(std::string_view line) {
    line = platform::trim(line, platform::SpacesAndTabs);
    if (isWord(firstWord(line), "Begin"))
        return true;
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos &&
           isWord(platform::trim(line.substr(equals + 1), platform::SpacesAndTabs), "Begin");
}

bool closesObjectBlock(std::string_view line) {
    return isWord(platform::trim(line, platform::SpacesAndTabs), "End");
}

struct ObjectText {
    ObjectKind Kind = ObjectKind::Other;
    bool HasCode = false;
    std::size_t CodeOffset = 0;
    long UnclosedLine = 0;
};

// Where the code of an object text starts: after its line CodeBehindForm (reports have one
// too). The Begin ... End structure only decides the object's kind, and whether a text
// without code was cut short.
ObjectText readObjectText(std::string_view text) {
    ObjectText object;
    bool kindKnown = false;
    long depth = 0;
    long outerLine = 0;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        if (isWord(platform::trim(line, platform::SpacesAndTabs), "CodeBehindForm")) {
            object.HasCode = true;
            object.CodeOffset = reader.position();
            return object;
        }
        if (!kindKnown && isWord(firstWord(line), "Begin") && depth == 0) {
            const std::string_view kind = secondWord(line);
            object.Kind = isWord(kind, "Form")     ? ObjectKind::Form
                          : isWord(kind, "Report") ? ObjectKind::Report
                                                   : ObjectKind::Other;
            kindKnown = true;
        }
        if (opensObjectBlock(line)) {
            if (depth++ == 0)
                outerLine = reader.lineNumber();
        } else if (closesObjectBlock(line) && depth > 0) {
            --depth;
        }
    }
    if (depth > 0)
        object.UnclosedLine = outerLine;
    return object;
}

std::string objectModuleName(ObjectKind kind, std::string_view fileName) {
    const std::string_view prefix = kind == ObjectKind::Report ? "Report_" : "Form_";
    std::string base = cleanName(baseName(fileName));
    if (base.size() >= prefix.size() &&
        platform::equalsIgnoreCase(std::string_view(base).substr(0, prefix.size()), prefix))
        return base;
    return std::string(prefix) + base;
}

ParsedModuleFile failure(std::string_view fileName, ExportProblem code, long line) {
    ParsedModuleFile failed;
    failed.Problems.push_back({std::string(fileName), code, std::to_string(line), {}, true});
    return failed;
}

ParsedModuleFile parseObjectText(const DecodedText& decoded, std::string_view fileName) {
    const ObjectText object = readObjectText(decoded.Text);
    if (!object.HasCode) {
        if (object.UnclosedLine != 0)
            return failure(fileName, ExportProblem::UnterminatedObject, object.UnclosedLine);
        return {};
    }
    return moduleFromText(decoded, object.CodeOffset, fileName,
                          objectModuleName(object.Kind, fileName), acClassModule);
}

std::string_view firstNonBlankLine(std::string_view text) {
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line) && isBlankLine(line)) {
    }
    return line;
}

} // namespace

bool showsAccessObject(std::string_view text) {
    const bool objectText = isPropertyLine(firstNonBlankLine(text));
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        if (isWord(platform::trim(line, platform::SpacesAndTabs), "CodeBehindForm"))
            return true;
        if (objectText && isWord(firstWord(line), "Begin") &&
            (isWord(secondWord(line), "Form") || isWord(secondWord(line), "Report")))
            return true;
    }
    return false;
}

bool showsAccessModule(std::string_view text) {
    if (isPropertyLine(firstNonBlankLine(text)))
        return false;
    const EditorHeader header = findEditorHeader(text);
    const std::string_view code = text.substr(header.CodeOffset);
    if (!header.Present && readModuleAttributes(code).ClassAttributes)
        return true;
    LineReader reader(code);
    std::string_view line;
    while (reader.next(line)) {
        line = platform::trim(line, platform::SpacesAndTabs);
        const std::string_view option = firstWord(line);
        if (!isWord(option, "Option"))
            continue;
        const std::string_view compare = secondWord(line);
        const std::string_view rest =
            platform::trim(platform::trim(line.substr(option.size()), platform::SpacesAndTabs)
                               .substr(compare.size()),
                           platform::SpacesAndTabs);
        if (isWord(compare, "Compare") && isWord(firstWord(rest), "Database"))
            return true;
    }
    return false;
}

ParsedModuleFile parseAccessText(const DecodedText& decoded, std::string_view fileName) {
    if (isPropertyLine(firstNonBlankLine(decoded.Text)))
        return parseObjectText(decoded, fileName);

    // A module; a class module exported through the editor carries the editor's header.
    const EditorHeader header = findEditorHeader(decoded.Text);
    if (header.UnclosedLine != 0)
        return failure(fileName, ExportProblem::UnterminatedHeader, header.UnclosedLine);
    const ModuleAttributes attributes =
        readModuleAttributes(std::string_view(decoded.Text).substr(header.CodeOffset));
    const bool isClass =
        header.IsClass || attributes.ClassAttributes || extensionOf(fileName) == "cls";
    return moduleFromText(decoded, header.CodeOffset, fileName,
                          cleanName(attributes.Name.value_or(std::string())),
                          isClass ? acClassModule : acStandardModule);
}

} // namespace exporttext

ParsedModuleFile parseAccessExport(std::span<const std::byte> bytes, std::string_view fileName,
                                   int codePage) {
    return exporttext::decodeAndParse(bytes, fileName, codePage, exporttext::parseAccessText);
}

} // namespace quillon::host::providers
