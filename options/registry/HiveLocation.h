#pragma once

#include "options/registry/RegistryTypes.h"

#include <filesystem>

// Where each hive keeps its database file.
//
// HKEY_CURRENT_USER lives under $XDG_CONFIG_HOME/quillon/ (~/.config/quillon/); every other hive
// is machine-wide and lives in the system folder, which only root may write. Two variables move
// them: QUILLON_REGISTRY_DIR puts every hive in one folder, and QUILLON_SYSTEM_REGISTRY_DIR moves
// the machine-wide hives alone (it wins over QUILLON_REGISTRY_DIR for them), so that a test can
// give the system hive a folder nobody can write while the user hive stays writable.
namespace quillon::options::registry {

// The database file of a hive, named after it ("HKEY_LOCAL_MACHINE.db"); empty for a handle that
// is not a hive.
std::filesystem::path hiveFile(KeyHandle hive);
// True for HKEY_CURRENT_USER, whose file is private to its user; the others are readable by all.
bool isUserHive(KeyHandle hive);
// The folder of the machine-wide hives when no variable moves it.
std::filesystem::path defaultSystemRegistryFolder();

} // namespace quillon::options::registry
