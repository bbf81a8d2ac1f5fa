#pragma once

#include <string>

namespace quillon::app {

// Where an export job writes: the file given, or, for standard output ("-"), a file in a private
// temporary folder whose bytes go to standard output once the job is done. The folder goes with
// this object.
class ExportDestination {
public:
    // name: of the temporary file, which titles the export; extension: the format's, without
    // its dot.
    ExportDestination(const std::string& output, const std::string& name,
                      const std::string& extension);
    ~ExportDestination();
    ExportDestination(const ExportDestination&) = delete;
    ExportDestination& operator=(const ExportDestination&) = delete;

    // The file the job writes; empty when no temporary folder could be made.
    const std::string& path() const { return m_path; }
    // Copies a finished export to standard output; false (with a message) when it cannot.
    bool finish() const;

private:
    std::string m_path;
    std::string m_folder; // the temporary folder; empty for a file of the user's
};

} // namespace quillon::app
