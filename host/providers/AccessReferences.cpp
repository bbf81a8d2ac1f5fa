#include "host/providers/AccessReferences.h"

#include "host/providers/ExportText_p.h"
#include "platform/TextRoutines.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace quillon::host::providers {
namespace {

// The libraries Access applications refer to most, by the GUID of their type library.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> KnownLibraries = {{
    {"{000204EF-0000-0000-C000-000000000046}", "VBA"},
    {"{4AFFC9A0-5F99-101B-AF4E-00AA003F0F07}", "Access"},
    {"{00020430-0000-0000-C000-000000000046}", "stdole"},
    {"{00025E01-0000-0000-C000-000000000046}", "DAO"},
    {"{4AC9E1DA-5BAD-4AC7-86E3-24F4CDCECA28}", "DAO"},
    {"{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}", "Office"},
    {"{0002E157-0000-0000-C000-000000000046}", "VBIDE"},
    {"{420B2830-E718-11CF-893D-00A0C9054228}", "Scripting"},
    {"{3F4DACA7-160D-11D2-A8E9-00104B365C9F}", "VBScript_RegExp_55"},
    {"{00020813-0000-0000-C000-000000000046}", "Excel"},
    {"{00020905-0000-0000-C000-000000000046}", "Word"},
    {"{00062FFF-0000-0000-C000-000000000046}", "Outlook"},
    {"{91493440-5A91-11CF-8700-00AA0060263B}", "PowerPoint"},
    {"{2A75196C-D9EB-4129-B803-931327F72D5C}", "ADODB"},
    {"{B691E011-1797-432E-907A-4D8C69339129}", "ADODB"},
    {"{00000600-0000-0010-8000-00AA006D2EA4}", "ADOX"},
    {"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "MSComctlLib"},
    {"{F5078F18-C551-11D3-89B9-0000F81FE221}", "MSXML2"},
    {"{0D452EE1-E08F-101A-852E-02608C4D0BB4}", "MSForms"},
    {"{94A0E92D-43C0-494E-AC29-FD45948A5221}", "WIA"},
    {"{EAB22AC0-30C1-11CF-A7EB-0000C05BAE0B}", "SHDocVw"},
    {"{662901FC-6951-4854-9EB2-D9A2570F2B2E}", "WinHttp"},
}};

std::optional<long> versionNumber(std::string_view text) {
    text = platform::trim(text, platform::SpacesAndTabs);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > 0xFFFF)
        return std::nullopt;
    return value;
}

// "{GUID},major,minor"; nothing when the line is not that.
std::optional<ReferenceData> typeLibrary(std::string_view line) {
    const std::size_t first = line.find(',');
    const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::string_view guid = platform::trim(line.substr(0, first), platform::SpacesAndTabs);
    const auto major = versionNumber(line.substr(first + 1, second - first - 1));
    const auto minor = versionNumber(line.substr(second + 1));
    if (guid.size() < 3 || guid.back() != '}' || !major || !minor)
        return std::nullopt;
    ReferenceData reference;
    reference.Guid = std::string(guid);
    const std::string_view known = knownTypeLibraryName(guid);
    reference.Name = known.empty() ? reference.Guid : std::string(known);
    reference.Major = *major;
    reference.Minor = *minor;
    reference.Type = model::vbext_rk_TypeLib;
    return reference;
}

// Another database: its path, named after its file (Windows paths cut at either slash).
ReferenceData project(std::string_view path) {
    ReferenceData reference;
    reference.FullPath = std::string(path);
    reference.Name = exporttext::cleanName(exporttext::baseName(path));
    reference.Type = model::vbext_rk_Project;
    return reference;
}

} // namespace

std::string_view knownTypeLibraryName(std::string_view guid) {
    for (const auto& [id, name] : KnownLibraries)
        if (platform::equalsIgnoreAsciiCase(id, guid))
            return name;
    return {};
}

AccessReferenceList parseAccessReferences(std::string_view text) {
    AccessReferenceList list;
    exporttext::LineReader reader(text);
    std::string_view line;
    while (reader.next(line) && list.References.size() < MaxAccessReferences) {
        line = platform::trim(line, platform::SpacesAndTabs);
        if (line.empty())
            continue;
        if (line.front() != '{') {
            list.References.push_back(project(line));
            continue;
        }
        if (auto reference = typeLibrary(line))
            list.References.push_back(std::move(*reference));
        else
            list.BadLines.push_back(reader.lineNumber());
    }
    return list;
}

} // namespace quillon::host::providers
