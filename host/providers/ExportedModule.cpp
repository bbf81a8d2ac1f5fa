#include "host/providers/ExportedModule.h"

#include "host/model/VBIDE.h"
#include "host/providers/ExportParsers_p.h"

namespace quillon::host::providers {
namespace exporttext {
namespace {

// The editor exports a document module as a class file; it keeps VB_PredeclaredId and
// VB_Exposed set, which a class module has only when someone edited its attributes by hand.
// Tools that copy the stored module text keep VB_Base, which only document modules have.
int classFileType(const ModuleAttributes& attributes) {
    if (attributes.Base || (attributes.PredeclaredId && attributes.Exposed))
        return model::vbext_ct_Document;
    return model::vbext_ct_ClassModule;
}

int componentType(std::string_view extension, const ModuleAttributes& attributes) {
    if (extension == "cls")
        return classFileType(attributes);
    if (extension == "frm")
        return model::vbext_ct_MSForm;
    if (extension == "doccls")
        return model::vbext_ct_Document;
    return model::vbext_ct_StdModule;
}

} // namespace

ParsedModuleFile moduleFromText(const DecodedText& decoded, std::size_t codeOffset,
                                std::string_view fileName, std::string name, int type) {
    ParsedModuleFile parsed;
    const std::string_view code = std::string_view(decoded.Text).substr(codeOffset);
    if (countLines(code) > MaxModuleLines) {
        parsed.Problems.push_back(
            {std::string(fileName), ExportProblem::TooManyLines, {}, {}, true});
        return parsed;
    }
    if (decoded.Truncated)
        parsed.Problems.push_back(
            {std::string(fileName), ExportProblem::TruncatedText, {}, {}, false});
    if (name.empty())
        name = cleanName(baseName(fileName));
    parsed.Module = ExportedModule{std::move(name), type, ModuleSource::fromStoredText(code)};
    return parsed;
}

bool showsEditorMarks(std::string_view text) {
    const EditorHeader header = findEditorHeader(text);
    return header.Present || readModuleAttributes(text.substr(header.CodeOffset)).Name;
}

ParsedModuleFile parseEditorText(const DecodedText& decoded, std::string_view fileName) {
    const EditorHeader header = findEditorHeader(decoded.Text);
    if (header.UnclosedLine != 0) {
        ParsedModuleFile failed;
        failed.Problems.push_back({std::string(fileName),
                                   ExportProblem::UnterminatedHeader,
                                   std::to_string(header.UnclosedLine),
                                   {},
                                   true});
        return failed;
    }
    const ModuleAttributes attributes =
        readModuleAttributes(std::string_view(decoded.Text).substr(header.CodeOffset));
    return moduleFromText(decoded, header.CodeOffset, fileName,
                          cleanName(attributes.Name.value_or(std::string())),
                          componentType(extensionOf(fileName), attributes));
}

} // namespace exporttext

ParsedModuleFile parseExportedModule(std::span<const std::byte> bytes, std::string_view fileName,
                                     int codePage) {
    return exporttext::decodeAndParse(bytes, fileName, codePage, exporttext::parseEditorText);
}

} // namespace quillon::host::providers
