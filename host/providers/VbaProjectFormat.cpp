#include "host/providers/VbaProject.h"

#include "host/providers/DocumentError.h"
#include "host/providers/Parallel_p.h"
#include "platform/CodePage.h"
#include "platform/TextRoutines.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <optional>

namespace quillon::host::providers {
namespace {

using ovba::DirInfo;
using ovba::DirModule;

// Record ids of the dir stream (MS-OVBA 2.3.4.2).
enum : std::uint16_t {
    SysKindId = 0x0001,
    LcidId = 0x0002,
    CodePageId = 0x0003,
    NameId = 0x0004,
    DocStringId = 0x0005,
    HelpFileId = 0x0006,
    HelpContextId = 0x0007,
    LibFlagsId = 0x0008,
    VersionId = 0x0009,
    ConstantsId = 0x000C,
    RegisteredId = 0x000D,
    ProjectRefId = 0x000E,
    ModulesId = 0x000F,
    DirEndId = 0x0010,
    CookieId = 0x0013,
    LcidInvokeId = 0x0014,
    ReferenceNameId = 0x0016,
    ModuleNameId = 0x0019,
    StreamNameId = 0x001A,
    ModuleDocStringId = 0x001C,
    ModuleHelpContextId = 0x001E,
    ProceduralId = 0x0021,
    NonProceduralId = 0x0022,
    ReadOnlyId = 0x0025,
    PrivateId = 0x0028,
    ModuleEndId = 0x002B,
    ModuleCookieId = 0x002C,
    ControlId = 0x002F,
    ControlExtendedId = 0x0030,
    ModuleOffsetId = 0x0031,
    StreamNameUnicodeId = 0x0032,
    OriginalId = 0x0033,
    ConstantsUnicodeId = 0x003C,
    HelpFileUnicodeId = 0x003D,
    ReferenceNameUnicodeId = 0x003E,
    DocStringUnicodeId = 0x0040,
    ModuleDocStringUnicodeId = 0x0048,
    CompatVersionId = 0x004A,
    ModuleNameUnicodeId = 0x0047,
};

[[noreturn]] void damagedDir(const std::string& detail) {
    raiseDocumentError(DocumentProblem::DamagedProject, "dir stream: " + detail);
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFFu);
    return text;
}

// Little-endian reads that never leave their buffer.
class ByteReader {
public:
    explicit ByteReader(std::string_view data)
        : m_data(data) {}
    std::size_t offset() const { return m_pos; }
    std::size_t remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }

    std::uint32_t u16() { return static_cast<std::uint32_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::string_view bytes(std::size_t count) {
        need(count);
        const std::string_view part = m_data.substr(m_pos, count);
        m_pos += count;
        return part;
    }

private:
    std::uint64_t number(std::size_t width) {
        need(width);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(m_data[m_pos + i])} << (8 * i);
        m_pos += width;
        return value;
    }
    void need(std::size_t count) const {
        if (count > remaining())
            damagedDir("a field at offset " + std::to_string(m_pos) + " needs " +
                       std::to_string(count) + " bytes, but the stream ends after " +
                       std::to_string(remaining()));
    }

    std::string_view m_data;
    std::size_t m_pos = 0;
};

struct Record {
    std::uint16_t Id;
    std::string_view Data;
    std::size_t Offset;
};

Record readRecord(ByteReader& in) {
    const std::size_t at = in.offset();
    const auto id = static_cast<std::uint16_t>(in.u16());
    const std::uint32_t size = in.u32();
    // PROJECTVERSION declares 4 bytes and holds 6; the terminators hold a reserved number.
    std::size_t length = size;
    if (id == VersionId)
        length = 6;
    else if (id == ModuleEndId || id == DirEndId)
        length = 0;
    if (length > in.remaining())
        damagedDir("record " + hex4(id) + " at offset " + std::to_string(at) + " claims " +
                   std::to_string(length) + " bytes, but only " + std::to_string(in.remaining()) +
                   " remain");
    return {id, in.bytes(length), at};
}

std::uint32_t numberOf(const Record& r) {
    ByteReader in(r.Data);
    return r.Data.size() >= 4 ? in.u32() : r.Data.size() >= 2 ? in.u16() : 0;
}

// Reads the body of a libid-carrying field: a 32-bit size, then that many bytes.
std::string_view sizedBytes(ByteReader& in) {
    const std::uint32_t size = in.u32();
    return in.bytes(size);
}

std::string decode(std::string_view bytes, int codePage) {
    return platform::decodeCodePage(bytes, codePage);
}

std::string decodeUnicode(std::string_view bytes) {
    return platform::decodeCodePage(bytes.substr(0, bytes.size() & ~std::size_t{1}), 1200);
}

class DirParser {
public:
    explicit DirParser(std::string_view dir)
        : m_in(dir) {}

    DirInfo parse() {
        while (!m_in.atEnd()) {
            const Record r = readRecord(m_in);
            if (r.Id == DirEndId)
                break;
            take(r);
        }
        finishReference();
        if (m_module)
            damagedDir("the last module record has no terminator");
        if (!m_sawModules)
            damagedDir("the module list is missing");
        return std::move(m_info);
    }

private:
    VbaProject& project() { return m_info.Project; }

    void take(const Record& r) {
        if (m_sawModules)
            takeModuleRecord(r);
        else
            takeProjectRecord(r);
    }

    void takeProjectRecord(const Record& r) {
        switch (r.Id) {
        case SysKindId:
            project().SysKind = static_cast<int>(numberOf(r));
            return;
        case CodePageId:
            project().CodePage = static_cast<int>(numberOf(r));
            return;
        case NameId:
            project().Name = decode(r.Data, project().CodePage);
            return;
        case DocStringId:
            project().Description = decode(r.Data, project().CodePage);
            return;
        case DocStringUnicodeId:
            if (!r.Data.empty())
                project().Description = decodeUnicode(r.Data);
            return;
        case ConstantsId:
            project().Constants = decode(r.Data, project().CodePage);
            return;
        case ConstantsUnicodeId:
            if (!r.Data.empty())
                project().Constants = decodeUnicode(r.Data);
            return;
        case ReferenceNameId:
            if (m_reference && m_reference->RecordKind == VbaReference::Kind::Control &&
                !m_controlComplete)
                return; // the control's extended name repeats the reference's name
            finishReference();
            m_pendingName = decode(r.Data, project().CodePage);
            return;
        case ReferenceNameUnicodeId:
            if (m_reference && !m_controlComplete)
                return;
            if (!r.Data.empty())
                m_pendingName = decodeUnicode(r.Data);
            return;
        case OriginalId:
            finishReference();
            m_pendingOriginal = decode(r.Data, project().CodePage);
            return;
        case ControlId:
            takeControl(r);
            return;
        case ControlExtendedId:
            takeControlExtended(r);
            return;
        case RegisteredId:
            takeRegistered(r);
            return;
        case ProjectRefId:
            takeProjectReference(r);
            return;
        case ModulesId:
            finishReference();
            m_sawModules = true;
            return;
        default:
            return; // LCIDs, help file and context, flags, version, compatibility
        }
    }

    void startReference(VbaReference::Kind kind) {
        finishReference();
        m_reference = VbaReference{};
        m_reference->RecordKind = kind;
        m_reference->Name = std::move(m_pendingName);
        m_pendingName.clear();
    }

    void finishReference() {
        if (m_reference)
            project().References.push_back(std::move(*m_reference));
        m_reference.reset();
        m_controlComplete = true;
    }

    void takeRegistered(const Record& r) {
        startReference(VbaReference::Kind::Registered);
        ByteReader in(r.Data);
        m_reference->Libid = decode(sizedBytes(in), project().CodePage);
        finishReference();
    }

    void takeProjectReference(const Record& r) {
        startReference(VbaReference::Kind::Project);
        ByteReader in(r.Data);
        m_reference->Libid = decode(sizedBytes(in), project().CodePage);
        m_reference->LibidRelative = decode(sizedBytes(in), project().CodePage);
        m_reference->MajorVersion = static_cast<long>(in.u32());
        m_reference->MinorVersion = static_cast<long>(in.u16());
        finishReference();
    }

    void takeControl(const Record& r) {
        std::string original = std::move(m_pendingOriginal);
        m_pendingOriginal.clear();
        startReference(VbaReference::Kind::Control);
        m_reference->LibidOriginal = std::move(original);
        ByteReader in(r.Data);
        m_reference->Libid = decode(sizedBytes(in), project().CodePage);
        m_controlComplete = false;
    }

    void takeControlExtended(const Record& r) {
        if (!m_reference || m_reference->RecordKind != VbaReference::Kind::Control ||
            m_controlComplete)
            damagedDir("record 0x0030 at offset " + std::to_string(r.Offset) +
                       " is not part of a control reference");
        ByteReader in(r.Data);
        m_reference->LibidExtended = decode(sizedBytes(in), project().CodePage);
        finishReference();
    }

    void takeModuleRecord(const Record& r) {
        if (r.Id == ModuleNameId) {
            if (m_module)
                damagedDir("module record at offset " + std::to_string(r.Offset) +
                           " starts before the previous one ended");
            m_module = DirModule{};
            m_module->Name = decode(r.Data, project().CodePage);
            return;
        }
        if (r.Id == CookieId)
            return;
        if (!m_module)
            damagedDir("record " + hex4(r.Id) + " at offset " + std::to_string(r.Offset) +
                       " stands outside a module record");
        DirModule& m = *m_module;
        switch (r.Id) {
        case ModuleNameUnicodeId:
            if (!r.Data.empty())
                m.Name = decodeUnicode(r.Data);
            return;
        case StreamNameId:
            m.StreamName = decode(r.Data, project().CodePage);
            return;
        case StreamNameUnicodeId:
            if (!r.Data.empty())
                m.StreamName = decodeUnicode(r.Data);
            return;
        case ModuleDocStringId:
            m.DocString = decode(r.Data, project().CodePage);
            return;
        case ModuleDocStringUnicodeId:
            if (!r.Data.empty())
                m.DocString = decodeUnicode(r.Data);
            return;
        case ModuleOffsetId:
            if (r.Data.size() != 4)
                damagedDir("module offset record at offset " + std::to_string(r.Offset) +
                           " is not 4 bytes long");
            m.TextOffset = numberOf(r);
            return;
        case ProceduralId:
            m.Procedural = true;
            return;
        case NonProceduralId:
            m.Procedural = false;
            return;
        case ModuleEndId:
            m_info.Modules.push_back(std::move(m));
            m_module.reset();
            return;
        default:
            return; // help context, cookie, read-only and private flags
        }
    }

    ByteReader m_in;
    DirInfo m_info;
    bool m_sawModules = false;
    std::optional<VbaReference> m_reference;
    bool m_controlComplete = true;
    std::string m_pendingName;
    std::string m_pendingOriginal;
    std::optional<DirModule> m_module;
};

// --- writing ---------------------------------------------------------------------------------

class ByteWriter {
public:
    void u16(std::uint32_t v) { number(v, 2); }
    void u32(std::uint32_t v) { number(v, 4); }
    void bytes(std::string_view b) { m_out.append(b); }
    void record(std::uint16_t id, std::string_view data) {
        u16(id);
        u32(static_cast<std::uint32_t>(data.size()));
        bytes(data);
    }
    void numberRecord(std::uint16_t id, std::uint32_t value, int width) {
        u16(id);
        u32(static_cast<std::uint32_t>(width));
        number(value, width);
    }
    void sized(std::string_view b) {
        u32(static_cast<std::uint32_t>(b.size()));
        bytes(b);
    }
    std::string take() { return std::move(m_out); }

private:
    void number(std::uint32_t v, int width) {
        for (int i = 0; i < width; ++i)
            m_out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string m_out;
};

std::string encode(std::string_view utf8, int codePage) {
    if (auto bytes = platform::encodeCodePage(utf8, codePage))
        return *bytes;
    return std::string(utf8);
}

std::string encodeUnicode(std::string_view utf8) {
    return platform::encodeCodePage(utf8, 1200).value_or(std::string());
}

void pairedRecords(ByteWriter& out, std::uint16_t id, std::uint16_t unicodeId,
                   std::string_view text, int codePage) {
    out.record(id, encode(text, codePage));
    out.record(unicodeId, encodeUnicode(text));
}

void writeReference(ByteWriter& out, const VbaReference& ref, int cp) {
    if (!ref.Name.empty())
        pairedRecords(out, ReferenceNameId, ReferenceNameUnicodeId, ref.Name, cp);
    switch (ref.RecordKind) {
    case VbaReference::Kind::Registered: {
        ByteWriter body;
        body.sized(encode(ref.Libid, cp));
        body.u32(0);
        body.u16(0);
        out.record(RegisteredId, body.take());
        return;
    }
    case VbaReference::Kind::Project: {
        ByteWriter body;
        body.sized(encode(ref.Libid, cp));
        body.sized(encode(ref.LibidRelative, cp));
        body.u32(static_cast<std::uint32_t>(ref.MajorVersion));
        body.u16(static_cast<std::uint32_t>(ref.MinorVersion));
        out.record(ProjectRefId, body.take());
        return;
    }
    case VbaReference::Kind::Control: {
        if (!ref.LibidOriginal.empty())
            out.record(OriginalId, encode(ref.LibidOriginal, cp));
        ByteWriter twiddled;
        twiddled.sized(encode(ref.Libid, cp));
        twiddled.u32(0);
        twiddled.u16(0);
        out.record(ControlId, twiddled.take());
        ByteWriter extended;
        extended.sized(encode(ref.LibidExtended, cp));
        extended.u32(0);
        extended.u16(0);
        extended.bytes(std::string(16, '\0')); // original type library GUID
        extended.u32(0);                       // cookie
        out.record(ControlExtendedId, extended.take());
        return;
    }
    }
}

void writeModule(ByteWriter& out, const VbaModule& m, int cp) {
    out.record(ModuleNameId, encode(m.Name, cp));
    out.record(ModuleNameUnicodeId, encodeUnicode(m.Name));
    const std::string& stream = m.StreamName.empty() ? m.Name : m.StreamName;
    pairedRecords(out, StreamNameId, StreamNameUnicodeId, stream, cp);
    pairedRecords(out, ModuleDocStringId, ModuleDocStringUnicodeId, m.DocString, cp);
    out.numberRecord(ModuleOffsetId, 0, 4);
    out.numberRecord(ModuleHelpContextId, 0, 4);
    out.numberRecord(ModuleCookieId, 0xFFFF, 2);
    out.record(m.Type == model::vbext_ct_StdModule ? ProceduralId : NonProceduralId, {});
    out.u16(ModuleEndId);
    out.u32(0);
}

// --- PROJECT stream --------------------------------------------------------------------------

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

} // namespace

namespace ovba {

DirInfo parseDir(std::string_view dir) {
    return DirParser(dir).parse();
}

std::string writeDir(const VbaProject& project) {
    const int cp = project.CodePage;
    ByteWriter out;
    out.numberRecord(SysKindId, static_cast<std::uint32_t>(project.SysKind), 4);
    out.numberRecord(LcidId, 0x409, 4);
    out.numberRecord(LcidInvokeId, 0x409, 4);
    out.numberRecord(CodePageId, static_cast<std::uint32_t>(cp), 2);
    out.record(NameId, encode(project.Name, cp));
    pairedRecords(out, DocStringId, DocStringUnicodeId, project.Description, cp);
    pairedRecords(out, HelpFileId, HelpFileUnicodeId, "", cp);
    out.numberRecord(HelpContextId, 0, 4);
    out.numberRecord(LibFlagsId, 0, 4);
    out.u16(VersionId);
    out.u32(4);
    out.u32(1); // major
    out.u16(0); // minor
    pairedRecords(out, ConstantsId, ConstantsUnicodeId, project.Constants, cp);
    for (const VbaReference& ref : project.References)
        writeReference(out, ref, cp);
    out.numberRecord(ModulesId, static_cast<std::uint32_t>(project.Modules.size()), 2);
    out.numberRecord(CookieId, 0xFFFF, 2);
    for (const VbaModule& m : project.Modules)
        writeModule(out, m, cp);
    out.u16(DirEndId);
    out.u32(0);
    return out.take();
}

ProjectStreamInfo parseProjectStream(std::string_view text, int codePage) {
    ProjectStreamInfo info;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line =
            platform::trim(text.substr(pos, end - pos), platform::SpacesAndTabs);
        pos = end + 1;
        if (!line.empty() && line.front() == '[')
            break; // host extender and workspace sections follow the properties
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = platform::trim(line.substr(0, eq), platform::SpacesAndTabs);
        const std::string_view value = platform::trim(line.substr(eq + 1), platform::SpacesAndTabs);
        int type = 0;
        if (key == "Document")
            type = model::vbext_ct_Document;
        else if (key == "Module")
            type = model::vbext_ct_StdModule;
        else if (key == "Class")
            type = model::vbext_ct_ClassModule;
        else if (key == "BaseClass")
            type = model::vbext_ct_MSForm;
        if (type != 0) {
            const std::string_view name =
                type == model::vbext_ct_Document ? value.substr(0, value.find('/')) : value;
            info.ModuleTypes.emplace_back(platform::decodeCodePage(name, codePage), type);
        } else if (key == "GC") {
            if (const auto data = decryptData(unquoted(value)); data && data->size() == 1)
                info.LockedForViewing = (*data)[0] == '\0';
        }
    }
    return info;
}

std::string writeProjectStream(const VbaProject& project) {
    const int cp = project.CodePage;
    const std::string id = "{00000000-0000-0000-0000-000000000000}";
    std::string out = "ID=\"" + id + "\"\r\n";
    for (const VbaModule& m : project.Modules) {
        const std::string name = encode(m.Name, cp);
        switch (m.Type) {
        case model::vbext_ct_Document:
            out += "Document=" + name + "/&H00000000\r\n";
            break;
        case model::vbext_ct_ClassModule:
            out += "Class=" + name + "\r\n";
            break;
        case model::vbext_ct_MSForm:
            out += "Package={AC9F2F90-E877-11CE-9F68-00AA00574A4F}\r\nBaseClass=" + name + "\r\n";
            break;
        default:
            out += "Module=" + name + "\r\n";
            break;
        }
    }
    out += "Name=\"" + encode(project.Name, cp) + "\"\r\n";
    if (!project.Description.empty())
        out += "Description=\"" + encode(project.Description, cp) + "\"\r\n";
    out += "HelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n";
    // Fixed seeds keep written files reproducible.
    const std::string noFlags(4, '\0');
    out += "CMG=\"" + encryptData(noFlags, id, 0x07) + "\"\r\n";
    out += "DPB=\"" + encryptData(std::string(1, '\0'), id, 0x0E) + "\"\r\n";
    const std::string visibility(1, project.LockedForViewing ? '\0' : '\xFF');
    out += "GC=\"" + encryptData(visibility, id, 0x15) + "\"\r\n\r\n";
    out += "[Host Extender Info]\r\n&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;"
           "&H00000000\r\n\r\n[Workspace]\r\n";
    for (const VbaModule& m : project.Modules)
        out += encode(m.Name, cp) + "=0, 0, 0, 0, C\r\n";
    return out;
}

std::optional<std::string> decryptData(std::string_view hex) {
    if (hex.size() % 2 != 0 || hex.size() < 6)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<char>(hi << 4 | lo));
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char seed = at(0);
    if ((seed ^ at(1)) != 2)
        return std::nullopt;
    unsigned char unencrypted1 = seed ^ at(2);
    unsigned char encrypted1 = at(2);
    unsigned char encrypted2 = at(1);
    std::string plain;
    for (std::size_t i = 3; i < bytes.size(); ++i) {
        const unsigned char e = at(i);
        const auto d = static_cast<unsigned char>(e ^ ((unencrypted1 + encrypted2) & 0xFF));
        encrypted2 = encrypted1;
        encrypted1 = e;
        unencrypted1 = d;
        plain.push_back(static_cast<char>(d));
    }
    const std::size_t ignored = (seed & 6u) / 2u;
    if (plain.size() < ignored + 4)
        return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t{static_cast<unsigned char>(plain[ignored + i])} << (8 * i);
    if (length != plain.size() - ignored - 4)
        return std::nullopt;
    return plain.substr(ignored + 4);
}

std::string encryptData(std::string_view data, std::string_view projectId, unsigned char seed) {
    unsigned char projKey = 0;
    for (char c : projectId)
        projKey = static_cast<unsigned char>(projKey + static_cast<unsigned char>(c));
    const auto versionEnc = static_cast<unsigned char>(seed ^ 2);
    const auto projKeyEnc = static_cast<unsigned char>(seed ^ projKey);
    std::string plain((seed & 6u) / 2u, '\0');
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        plain.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    plain.append(data);

    std::string bytes{static_cast<char>(seed), static_cast<char>(versionEnc),
                      static_cast<char>(projKeyEnc)};
    unsigned char unencrypted1 = projKey;
    unsigned char encrypted1 = projKeyEnc;
    unsigned char encrypted2 = versionEnc;
    for (char c : plain) {
        const auto d = static_cast<unsigned char>(c);
        const auto e = static_cast<unsigned char>(d ^ ((unencrypted1 + encrypted2) & 0xFF));
        encrypted2 = encrypted1;
        encrypted1 = e;
        unencrypted1 = d;
        bytes.push_back(static_cast<char>(e));
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

} // namespace ovba

LibidParts parseLibid(std::string_view libid) {
    LibidParts parts;
    if (libid.size() < 3 || libid.substr(0, 2) != "*\\")
        return parts;
    const char kind = libid[2];
    if (kind == 'A' || kind == 'B' || kind == 'C' || kind == 'D') {
        parts.Path = std::string(libid.substr(3));
        return parts;
    }
    // {guid}#major.minor#lcid#path#description: split on the first four '#'.
    std::string_view rest = libid.substr(3);
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
        const std::size_t hash = rest.find('#');
        fields[i] = rest.substr(0, hash);
        rest = hash == std::string_view::npos ? std::string_view() : rest.substr(hash + 1);
    }
    // A libid without fields may end in a carriage return, which goes with the blanks.
    parts.Guid = std::string(
        platform::trimRight(platform::trimLeft(fields[0], platform::SpacesAndTabs), " \t\r"));
    const std::string_view version = fields[1];
    const std::size_t dot = version.find('.');
    const auto hexValue = [](std::string_view digits) {
        long value = 0;
        for (char c : digits.substr(0, 8)) {
            const int d = hexDigit(c);
            if (d < 0)
                break;
            value = value * 16 + d;
        }
        return value;
    };
    parts.Major = hexValue(version.substr(0, dot));
    parts.Minor = dot == std::string_view::npos ? 0 : hexValue(version.substr(dot + 1));
    parts.Path = std::string(fields[3]);
    parts.Description = std::string(rest);
    return parts;
}

ReferenceData referenceData(const VbaReference& reference) {
    ReferenceData data;
    data.Name = reference.Name;
    if (reference.RecordKind == VbaReference::Kind::Project) {
        data.Type = model::vbext_rk_Project;
        data.FullPath = parseLibid(reference.Libid).Path;
        data.Major = reference.MajorVersion;
        data.Minor = reference.MinorVersion;
        return data;
    }
    // A control reference's twiddled library is a temporary copy: show the original.
    const std::string& libid =
        reference.RecordKind == VbaReference::Kind::Control && !reference.LibidOriginal.empty()
            ? reference.LibidOriginal
            : reference.Libid;
    LibidParts parts = parseLibid(libid);
    data.Type = model::vbext_rk_TypeLib;
    data.Guid = std::move(parts.Guid);
    data.Major = parts.Major;
    data.Minor = parts.Minor;
    data.FullPath = std::move(parts.Path);
    data.Description = std::move(parts.Description);
    return data;
}

std::shared_ptr<MemoryProject> buildMemoryProject(MemoryVBE& vbe, const VbaProject& project,
                                                  const std::string& fileName) {
    ProjectData data;
    data.Name = project.Name;
    data.Description = project.Description;
    data.Filename = fileName;
    data.Protection = project.LockedForViewing ? model::vbext_pp_locked : model::vbext_pp_none;
    auto memory = vbe.addProject(std::move(data));
    for (const VbaReference& ref : project.References)
        memory->addReference(referenceData(ref));
    // The modules' line and procedure structure is worked out side by side; the components are
    // added in order, and a failure surfaces where a loop in order would have met it.
    const std::vector<VbaModule>& modules = project.Modules;
    std::vector<std::optional<ModuleSource>> sources(modules.size());
    std::vector<std::exception_ptr> failures(modules.size());
    std::size_t sourceBytes = 0;
    for (const VbaModule& m : modules)
        sourceBytes += m.Source.size();
    forEachIndex(modules.size(), 1 + sourceBytes / ParallelShare, [&](std::size_t i) {
        if (!modules[i].Problem.empty())
            return;
        try {
            sources[i] = ModuleSource::fromStoredText(modules[i].Source);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const VbaModule& m = modules[i];
        if (failures[i])
            std::rethrow_exception(failures[i]);
        if (m.Problem.empty()) {
            memory->addComponent(m.Name, m.Type, std::move(*sources[i]));
        } else {
            memory->addUnreadableComponent(m.Name, m.Type, m.Problem);
        }
    }
    return memory;
}

} // namespace quillon::host::providers
