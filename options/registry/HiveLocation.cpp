#include "options/registry/HiveLocation.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace quillon::options::registry {

namespace fs = std::filesystem;

namespace {

fs::path fromVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? fs::path(value) : fs::path();
}

fs::path homeFolder() {
    if (fs::path home = fromVariable("HOME"); !home.empty())
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::temp_directory_path();
}

fs::path userFolder() {
    if (fs::path all = fromVariable("QUILLON_REGISTRY_DIR"); !all.empty())
        return all;
    if (fs::path config = fromVariable("XDG_CONFIG_HOME"); !config.empty())
        return config / "quillon";
    return homeFolder() / ".config" / "quillon";
}

fs::path systemFolder() {
    if (fs::path system = fromVariable("QUILLON_SYSTEM_REGISTRY_DIR"); !system.empty())
        return system;
    if (fs::path all = fromVariable("QUILLON_REGISTRY_DIR"); !all.empty())
        return all;
    return defaultSystemRegistryFolder();
}

} // namespace

fs::path defaultSystemRegistryFolder() {
    return QUILLON_SYSTEM_REGISTRY_FOLDER;
}

bool isUserHive(KeyHandle hive) {
    return hive == HKEY_CURRENT_USER;
}

fs::path hiveFile(KeyHandle hive) {
    const std::string_view name = hiveName(hive);
    if (name.empty())
        return {};
    const fs::path folder = isUserHive(hive) ? userFolder() : systemFolder();
    return folder / (std::string(name) + ".db");
}

} // namespace quillon::options::registry
