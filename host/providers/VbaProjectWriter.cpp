#include "host/providers/VbaProjectWriter.h"

#include "host/providers/VbaCompression.h"
#include "platform/CodePage.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile-zip.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cassert>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>

namespace quillon::host::providers {
namespace {

void initialiseGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

void appendU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void appendU32(std::string& out, std::uint32_t v) {
    appendU16(out, v & 0xFFFF);
    appendU16(out, v >> 16);
}

std::string encode(std::string_view utf8, int codePage) {
    return platform::encodeCodePage(utf8, codePage).value_or(std::string(utf8));
}

void writeStream(GsfOutfile* folder, const char* name, std::string_view data) {
    GsfOutput* out = gsf_outfile_new_child(folder, name, FALSE);
    if (!out)
        throw std::runtime_error(std::string("cannot create stream ") + name);
    gsf_output_write(out, data.size(), reinterpret_cast<const guint8*>(data.data()));
    gsf_output_close(out);
    g_object_unref(out);
}

GsfOutfile* newFolder(GsfOutfile* parent, const char* name) {
    return GSF_OUTFILE(gsf_outfile_new_child(parent, name, TRUE));
}

void closeFolder(GsfOutfile* folder) {
    gsf_output_close(GSF_OUTPUT(folder));
    g_object_unref(folder);
}

// PROJECTwm: each module's name in the code page and in UTF-16, then a terminator.
std::string nameMap(const VbaProject& project) {
    std::string out;
    for (const VbaModule& m : project.Modules) {
        out += encode(m.Name, project.CodePage);
        out.push_back('\0');
        out += platform::encodeCodePage(m.Name, 1200).value_or(std::string());
        out.append(2, '\0');
    }
    out.append(2, '\0');
    return out;
}

// The project's streams below `root`: PROJECT, PROJECTwm and the VBA storage.
void writeProjectStorage(GsfOutfile* root, const VbaProject& project) {
    writeStream(root, "PROJECT", ovba::writeProjectStream(project));
    writeStream(root, "PROJECTwm", nameMap(project));
    GsfOutfile* vba = newFolder(root, "VBA");
    // No performance cache: version 0xFFFF tells Office to compile the source.
    std::string vbaProject;
    appendU16(vbaProject, 0x61CC);
    appendU16(vbaProject, 0xFFFF);
    vbaProject.push_back('\0');
    appendU16(vbaProject, 0);
    writeStream(vba, "_VBA_PROJECT", vbaProject);
    writeStream(vba, "dir", compressContainer(ovba::writeDir(project)));
    for (const VbaModule& m : project.Modules) {
        const std::string stream = m.StreamName.empty() ? m.Name : m.StreamName;
        writeStream(vba, stream.c_str(), compressContainer(encode(m.Source, project.CodePage)));
    }
    closeFolder(vba);
}

// A memory sink whose bytes are taken once the container is closed.
class MemorySink {
public:
    MemorySink()
        : m_output(gsf_output_memory_new()) {}
    ~MemorySink() { g_object_unref(m_output); }
    MemorySink(const MemorySink&) = delete;
    MemorySink& operator=(const MemorySink&) = delete;

    GsfOutput* output() const { return m_output; }
    std::string bytes() const {
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(m_output));
        return std::string(reinterpret_cast<const char*>(data),
                           static_cast<std::size_t>(gsf_output_size(m_output)));
    }

private:
    GsfOutput* m_output;
};

template <class Fill> std::string compoundFile(Fill fill) {
    initialiseGsf();
    MemorySink sink;
    GsfOutfile* root = gsf_outfile_msole_new(sink.output());
    fill(root);
    closeFolder(root);
    return sink.bytes();
}

// --- a minimal Excel 97 (BIFF8) workbook ----------------------------------------------------

void record(std::string& out, std::uint16_t type, std::string_view body) {
    appendU16(out, type);
    appendU16(out, static_cast<std::uint32_t>(body.size()));
    out.append(body);
}

std::string bof(std::uint16_t kind) {
    std::string b;
    appendU16(b, 0x0600); // BIFF8
    appendU16(b, kind);
    appendU16(b, 0x0DBB);
    appendU16(b, 0x07CC);
    appendU32(b, 0);
    appendU32(b, 0x06);
    return b;
}

// XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count), stored as UTF-16.
std::string unicodeString(std::string_view utf8, bool shortCount) {
    const std::string utf16 = platform::encodeCodePage(utf8, 1200).value_or(std::string());
    std::string b;
    if (shortCount)
        b.push_back(static_cast<char>(utf16.size() / 2));
    else
        appendU16(b, static_cast<std::uint32_t>(utf16.size() / 2));
    b.push_back('\x01');
    return b + utf16;
}

std::string documentModuleNamed(const VbaProject& project, int index) {
    int seen = 0;
    for (const VbaModule& m : project.Modules) {
        if (m.Type == model::vbext_ct_Document && seen++ == index)
            return m.Name;
    }
    return index == 0 ? "ThisWorkbook" : "Sheet1";
}

std::string xfRecord(bool style) {
    std::string b;
    appendU16(b, 0);                       // font
    appendU16(b, 0);                       // number format
    appendU16(b, style ? 0xFFF5 : 0x0001); // style XFs have no parent; cells take style 0
    b.push_back('\x20');                   // aligned at the bottom
    b.append(9, '\0');
    appendU16(b, 0x20C0); // default colours
    return b;
}

std::string excelWorkbookStream(const VbaProject& project) {
    std::string globals;
    record(globals, 0x0809, bof(0x0005));
    record(globals, 0x0042, std::string("\xB0\x04", 2)); // CODEPAGE 1200
    std::string window;
    for (std::uint32_t v : {0u, 0u, 0x3000u, 0x2000u, 0x38u, 0u, 0u, 1u, 0x258u})
        appendU16(window, v);
    record(globals, 0x003D, window);
    std::string font;
    for (std::uint32_t v : {200u, 0u, 0x7FFFu, 400u, 0u})
        appendU16(font, v);
    font.append(4, '\0');
    font += std::string("\x05\x00", 2) + "Arial";
    for (int i = 0; i < 4; ++i)
        record(globals, 0x0031, font);
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xfRecord(true));
    record(globals, 0x00E0, xfRecord(false));
    record(globals, 0x0293, std::string("\x00\x80\x00\xFF", 4)); // style Normal
    record(globals, 0x00D3, {});                                 // OBJPROJ: there is a project
    record(globals, 0x01BA, unicodeString(documentModuleNamed(project, 0), false));
    const std::size_t sheetOffsetAt = globals.size() + 4;
    std::string sheet;
    appendU32(sheet, 0); // patched below
    sheet.append(2, '\0');
    sheet += unicodeString("Sheet1", true);
    record(globals, 0x0085, sheet);
    record(globals, 0x000A, {});

    const auto sheetOffset = static_cast<std::uint32_t>(globals.size());
    for (int i = 0; i < 4; ++i)
        globals[sheetOffsetAt + i] = static_cast<char>((sheetOffset >> (8 * i)) & 0xFF);
    record(globals, 0x0809, bof(0x0010));
    record(globals, 0x0200, std::string(14, '\0'));
    std::string window2;
    for (std::uint32_t v : {0x06B6u, 0u, 0u, 0x40u, 0u, 0u, 0u, 0u, 0u})
        appendU16(window2, v);
    record(globals, 0x023E, window2);
    record(globals, 0x01BA, unicodeString(documentModuleNamed(project, 1), false));
    record(globals, 0x000A, {});
    return globals;
}

// --- OOXML ---------------------------------------------------------------------------------

struct MainPart {
    const char* Name;
    const char* ContentType;
    const char* Xml;
};

MainPart mainPart(OfficeHost host) {
    switch (host) {
    case OfficeHost::Word:
        return {"word/document.xml", "application/vnd.ms-word.document.macroEnabled.main+xml",
                "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/"
                "main\"><w:body><w:p/></w:body></w:document>"};
    case OfficeHost::PowerPoint:
        return {"ppt/presentation.xml",
                "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
                "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/"
                "main\"/>"};
    case OfficeHost::Excel:
    case OfficeHost::Unknown:
        break;
    }
    return {"xl/workbook.xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets/></workbook>"};
}

// Writes the parts (name -> data) below `folder`, each zip folder created once.
void writeZipParts(GsfOutfile* folder, const std::map<std::string, std::string>& parts) {
    std::map<std::string, std::map<std::string, std::string>> children;
    for (const auto& [name, data] : parts) {
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos)
            writeStream(folder, name.c_str(), data);
        else
            children[name.substr(0, slash)].emplace(name.substr(slash + 1), data);
    }
    for (const auto& [name, inner] : children) {
        GsfOutfile* child = newFolder(folder, name.c_str());
        writeZipParts(child, inner);
        closeFolder(child);
    }
}

std::string relationships(std::string_view type, std::string_view target) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           std::string(type) + "\" Target=\"" + std::string(target) + "\"/></Relationships>";
}

std::string relativeTo(std::string_view fromPart, std::string_view toPart) {
    const std::size_t slash = fromPart.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : fromPart.substr(0, slash + 1);
    if (toPart.starts_with(folder))
        return std::string(toPart.substr(folder.size()));
    return "/" + std::string(toPart);
}

} // namespace

std::string writeVbaProjectFile(const VbaProject& project) {
    return compoundFile([&](GsfOutfile* root) { writeProjectStorage(root, project); });
}

std::string writeOffice97Document(const VbaProject& project, OfficeHost host) {
    return compoundFile([&](GsfOutfile* root) {
        if (host == OfficeHost::Word) {
            std::string fib;
            appendU16(fib, 0xA5EC);
            appendU16(fib, 0x00C1);
            fib.append(508, '\0');
            writeStream(root, "WordDocument", fib);
            GsfOutfile* macros = newFolder(root, "Macros");
            writeProjectStorage(macros, project);
            closeFolder(macros);
            return;
        }
        assert(host == OfficeHost::Excel);
        writeStream(root, "Workbook", excelWorkbookStream(project));
        GsfOutfile* storage = newFolder(root, "_VBA_PROJECT_CUR");
        writeProjectStorage(storage, project);
        closeFolder(storage);
    });
}

std::string writeOpenXmlDocument(const VbaProject& project, OfficeHost host,
                                 std::string_view projectPart) {
    initialiseGsf();
    const MainPart main = mainPart(host);
    MemorySink sink;
    GError* error = nullptr;
    GsfOutfile* zip = gsf_outfile_zip_new(sink.output(), &error);
    if (!zip)
        throw std::runtime_error("cannot create a zip package");
    const std::string mainName = main.Name;
    std::map<std::string, std::string> parts;
    parts.emplace("[Content_Types].xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                  "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"rels\" ContentType=\"application/"
                  "vnd.openxmlformats-package.relationships+xml\"/>"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                  "<Override PartName=\"/" +
                      mainName + "\" ContentType=\"" + main.ContentType +
                      "\"/><Override PartName=\"/" + std::string(projectPart) +
                      "\" ContentType=\"application/vnd.ms-office.vbaProject\"/></Types>");
    parts.emplace("_rels/.rels",
                  relationships("http://schemas.openxmlformats.org/officeDocument/2006/"
                                "relationships/officeDocument",
                                mainName));
    parts.emplace(mainName, main.Xml);
    const std::size_t slash = mainName.rfind('/');
    parts.emplace(mainName.substr(0, slash + 1) + "_rels/" + mainName.substr(slash + 1) + ".rels",
                  relationships("http://schemas.microsoft.com/office/2006/relationships/vbaProject",
                                relativeTo(mainName, projectPart)));
    parts.emplace(std::string(projectPart), writeVbaProjectFile(project));
    writeZipParts(zip, parts);
    closeFolder(zip);
    return sink.bytes();
}

} // namespace quillon::host::providers
