#pragma once

#include "host/providers/ExportProblem.h"
#include "host/providers/MemoryHost.h"

#include <filesystem>
#include <memory>
#include <vector>

// Folders of module files: exported from the VBA editor (one project) or saved as text by
// Access (an Access application's modules).
namespace quillon::host::providers {

enum class ExportFolderKind { Detect, EditorExport, AccessExport };

struct ExportFolderOptions {
    // The Windows ANSI code page of files without a byte-order mark.
    int CodePage = 1252;
    ExportFolderKind Kind = ExportFolderKind::Detect;
};

struct ExportFolder {
    ExportFolderKind Kind = ExportFolderKind::EditorExport;
    // An editor export: the project, which is the VBE's only and active project.
    std::shared_ptr<MemoryVBE> VBE;
    std::shared_ptr<MemoryProject> Project;
    // An Access export: the application, with no current object (type -1, empty name).
    std::shared_ptr<MemoryAccessApplication> Application;
    // Files skipped or read with a remark, and problems of the folder itself.
    std::vector<FileProblem> Problems;
};

// Reads the folder as the options say, or as what its files show it to be: an Access export
// when a file is a form or report saved as text (its first line a property such as Version =20
// and a Begin Form or Begin Report line, or a line CodeBehindForm); also when no file carries
// the editor's marks (a VERSION header or Attribute VB_Name) and a file holds
// Option Compare Database or starts with the attributes of a class module; an editor export
// otherwise.
//
// Editor exports: the .bas, .cls, .frm and .doccls files of the folder itself, in order of
// their file names (ignoring case); the project is named after the first .vbp file (its Name
// line, else its base name), else after the folder; its Filename is that .vbp file, else the
// folder followed by a separator. Access exports: the .bas, .cls and .txt files of the folder
// and of its subfolders modules, forms and reports, in the same order.
//
// A file that fails is skipped with a problem; the others load. Hidden files (names starting
// with a full stop) and anything not a regular file are passed over. Raises a quillon::Error
// when the folder cannot be listed or the code page is unknown.
ExportFolder readExportFolder(const std::filesystem::path& folder,
                              const ExportFolderOptions& options = {});

// The same with the kind forced.
ExportFolder readExportedModuleFolder(const std::filesystem::path& folder, int codePage = 1252);
ExportFolder readAccessExportFolder(const std::filesystem::path& folder, int codePage = 1252);

} // namespace quillon::host::providers
