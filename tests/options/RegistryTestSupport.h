#pragma once

#include "options/registry/RegistryTypes.h"
#include "platform/ErrorTrace.h"
#include "platform/UserInterface.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillon::testing {

// A registry of its own for one test: every hive in a fresh temporary folder
// (QUILLON_REGISTRY_DIR), removed afterwards. Headless messages are recorded, not echoed.
class TemporaryRegistry {
public:
    TemporaryRegistry();
    ~TemporaryRegistry();
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    const std::filesystem::path& folder() const { return m_folder.path(); }
    std::filesystem::path hiveFile(const char* hive) const;
    // Moves the machine-wide hives to a folder that cannot be created, even by root: its parent
    // is a regular file.
    void makeSystemHiveUnwritable();
    // Moves the machine-wide hives (or every hive) to another folder.
    void moveSystemHives(const std::filesystem::path& folder);
    void moveAllHives(const std::filesystem::path& folder);

    // Turns the trace log on; traceLines() then holds the lines written, without their dates.
    void startTrace();
    std::vector<std::string> traceLines() const;
    void clearTrace();

    platform::HeadlessUserInterface& ui() { return *m_ui; }
    const std::vector<platform::ErrorReport>& errorReports() const { return m_reports; }

private:
    TemporaryFolder m_folder{"quillon-registry"};
    platform::HeadlessUserInterface* m_ui = nullptr;
    std::vector<platform::ErrorReport> m_reports;
};

// Writes a typed value straight into a hive (creating the key), for cases the program itself
// never writes.
void writeTypedValue(options::registry::KeyHandle hive, const std::string& key,
                     const std::string& name, options::registry::ValueType type,
                     const options::registry::Bytes& data);
// The text data of a value as stored, or "<missing>".
std::string storedText(const char* hive, const std::string& key, const std::string& name);

} // namespace quillon::testing
