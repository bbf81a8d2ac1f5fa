#pragma once

#include "host/providers/ExportText_p.h"
#include "host/providers/ExportedModule.h"

// The parsers over text already decoded, so the folder reader decodes each file once.
namespace quillon::host::providers::exporttext {

ParsedModuleFile parseEditorText(const DecodedText& decoded, std::string_view fileName);
ParsedModuleFile parseAccessText(const DecodedText& decoded, std::string_view fileName);

// Decodes the bytes and hands the text to the parser, or reports the decoding problem.
template <class Parser>
ParsedModuleFile decodeAndParse(std::span<const std::byte> bytes, std::string_view fileName,
                                int codePage, Parser parse) {
    if (bytes.size() > MaxModuleFileBytes) {
        ParsedModuleFile failed;
        failed.Problems.push_back({std::string(fileName),
                                   ExportProblem::TooLarge,
                                   std::to_string(bytes.size()),
                                   {},
                                   true});
        return failed;
    }
    DecodedText decoded;
    if (const auto problem = decode(bytes, codePage, decoded)) {
        ParsedModuleFile failed;
        failed.Problems.push_back({std::string(fileName), *problem, {}, {}, true});
        return failed;
    }
    return parse(decoded, fileName);
}

// What a file shows of its origin, for telling the kinds of folder apart: a form or report
// saved as text by Access; a module as Access saves it (Option Compare Database, or class
// attributes without the editor's header); the editor's marks (VERSION header, VB_Name).
bool showsAccessObject(std::string_view text);
bool showsAccessModule(std::string_view text);
bool showsEditorMarks(std::string_view text);

// A module from its text after any header, checked against the limits; warnings of the
// decoding are added.
ParsedModuleFile moduleFromText(const DecodedText& decoded, std::size_t codeOffset,
                                std::string_view fileName, std::string name, int type);

} // namespace quillon::host::providers::exporttext
