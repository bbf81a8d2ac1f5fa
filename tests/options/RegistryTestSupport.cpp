#include "RegistryTestSupport.h"

#include "host/RunState.h"
#include "options/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace quillon::testing {

namespace fs = std::filesystem;
using namespace options::registry;

TemporaryRegistry::TemporaryRegistry() {
    moveAllHives(m_folder.path());
    unsetenv("QUILLON_SYSTEM_REGISTRY_DIR");
    auto ui = std::make_unique<platform::HeadlessUserInterface>(false);
    m_ui = ui.get();
    platform::setUserInterface(std::move(ui));
    platform::ErrorTrace::setEchoToStandardError(false);
    platform::ErrorTrace::setListener(
        [this](const platform::ErrorReport& report) { m_reports.push_back(report); });
    host::resetRunState();
    host::runState().VersionText = " 1.0";
}

TemporaryRegistry::~TemporaryRegistry() {
    theRegistry().closeAll();
    platform::ErrorTrace::setListener({});
    host::resetRunState();
    platform::setUserInterface(nullptr);
    unsetenv("QUILLON_REGISTRY_DIR");
    unsetenv("QUILLON_SYSTEM_REGISTRY_DIR");
}

fs::path TemporaryRegistry::hiveFile(const char* hive) const {
    return options::registry::theRegistry().hive(hiveHandle(hive))->file();
}

void TemporaryRegistry::makeSystemHiveUnwritable() {
    const fs::path blocker = m_folder.path() / "not-a-folder";
    std::ofstream(blocker) << "a file where the system folder's parent should be";
    moveSystemHives(blocker / "registry");
}

void TemporaryRegistry::moveSystemHives(const fs::path& folder) {
    theRegistry().closeAll();
    setenv("QUILLON_SYSTEM_REGISTRY_DIR", folder.c_str(), 1);
}

void TemporaryRegistry::moveAllHives(const fs::path& folder) {
    theRegistry().closeAll();
    setenv("QUILLON_REGISTRY_DIR", folder.c_str(), 1);
}

void TemporaryRegistry::startTrace() {
    host::runState().TraceEnabled = true;
    host::runState().TraceLogPath = (m_folder.path() / "Quillon.log").string();
    clearTrace();
}

void TemporaryRegistry::clearTrace() {
    std::ofstream(m_folder.path() / "Quillon.log", std::ios::trunc);
}

std::vector<std::string> TemporaryRegistry::traceLines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_folder.path() / "Quillon.log");
    std::string line;
    // Each line starts with "YYYY-MM-DD hh:mm:ss ".
    constexpr std::size_t DateWidth = 20;
    while (std::getline(in, line))
        lines.push_back(line.size() >= DateWidth ? line.substr(DateWidth) : line);
    return lines;
}

void writeTypedValue(KeyHandle hive, const std::string& key, const std::string& name,
                     ValueType type, const Bytes& data) {
    KeyHandle opened = 0;
    ASSERT_EQ(theRegistry().createKey(hive, key, opened), RegistryResult::Success);
    EXPECT_EQ(theRegistry().setValue(opened, name, type, data), RegistryResult::Success);
    theRegistry().closeKey(opened);
}

std::string storedText(const char* hive, const std::string& key, const std::string& name) {
    KeyHandle opened = 0;
    if (theRegistry().openKey(hiveHandle(hive), key, opened) != RegistryResult::Success)
        return "<missing>";
    ValueType type = REG_NONE;
    Bytes data;
    const RegistryResult read = theRegistry().queryValue(opened, name, 1 << 20, type, data);
    theRegistry().closeKey(opened);
    return read == RegistryResult::Success ? std::string(data.begin(), data.end()) : "<missing>";
}

} // namespace quillon::testing
