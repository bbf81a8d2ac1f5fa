#pragma once

#include "host/providers/MemoryHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A VBA project as the MS-OVBA format stores it: what the dir and PROJECT streams say and the
// decoded source of every module. The readers produce it, the writer consumes it, and
// buildMemoryProject turns it into the editor's object model. All text is UTF-8.
namespace quillon::host::providers {

struct VbaReference {
    enum class Kind { Registered, Project, Control };
    Kind RecordKind = Kind::Registered;
    std::string Name;          // REFERENCENAME; may be empty
    std::string Libid;         // registered: its libid; project: absolute; control: twiddled
    std::string LibidRelative; // project references
    long MajorVersion = 0;     // project references
    long MinorVersion = 0;
    std::string LibidOriginal; // control references: the library the twiddled one came from
    std::string LibidExtended; // control references

    bool operator==(const VbaReference&) const = default;
};

struct VbaModule {
    std::string Name;
    std::string StreamName;
    std::string DocString;
    int Type = model::vbext_ct_StdModule; // the component type: 1, 2, 3 or 100
    std::string Source;                   // as stored, Attribute lines included
    std::string Problem;                  // why the source could not be read; empty when read

    bool operator==(const VbaModule&) const = default;
};

struct VbaProject {
    std::string Name;
    std::string Description;
    std::string Constants; // conditional compilation arguments
    int SysKind = 1;       // 0 Win16, 1 Win32, 2 Mac, 3 Win64
    int CodePage = 1252;
    bool LockedForViewing = false;
    std::vector<VbaReference> References;
    std::vector<VbaModule> Modules;
    // What was read with a remark: damage worked around, a guess the file did not settle.
    std::vector<std::string> Warnings;

    bool operator==(const VbaProject&) const = default;
};

// The parts of a library identifier: *\G{guid}#major.minor#lcid#path#description for a type
// library, *\A..*\D followed by a path for a project.
struct LibidParts {
    std::string Guid;
    long Major = 0;
    long Minor = 0;
    std::string Path;
    std::string Description;
};
LibidParts parseLibid(std::string_view libid);

// The reference as the editor's References collection shows it.
ReferenceData referenceData(const VbaReference& reference);

// Adds the project to the editor model; a module with a Problem gets no code module, and its
// CodeModule raises the problem.
std::shared_ptr<MemoryProject> buildMemoryProject(MemoryVBE& vbe, const VbaProject& project,
                                                  const std::string& fileName);

// The stream formats, exposed for the readers, the writer and their tests.
namespace ovba {

// dir stream content (decompressed). Raises DocumentError (DamagedProject) when a record runs
// past the stream's end or the records are out of order. Module sources stay empty.
struct DirModule {
    std::string Name;
    std::string StreamName;
    std::string DocString;
    std::uint32_t TextOffset = 0;
    bool Procedural = true; // MODULETYPE 0x21; 0x22 for document, class and designer modules
};
struct DirInfo {
    VbaProject Project;
    std::vector<DirModule> Modules;
};
DirInfo parseDir(std::string_view dir);
std::string writeDir(const VbaProject& project);

// PROJECT stream: module kinds and the protection state.
struct ProjectStreamInfo {
    std::vector<std::pair<std::string, int>> ModuleTypes; // name -> component type, in order
    std::optional<bool> LockedForViewing; // from GC; empty when absent or unreadable
};
ProjectStreamInfo parseProjectStream(std::string_view text, int codePage);
std::string writeProjectStream(const VbaProject& project);

// The data encryption of CMG, DPB and GC (MS-OVBA 2.4.3): hex text in, data out; empty when
// the text is not a valid encryption.
std::optional<std::string> decryptData(std::string_view hex);
std::string encryptData(std::string_view data, std::string_view projectId, unsigned char seed);

} // namespace ovba
} // namespace quillon::host::providers
