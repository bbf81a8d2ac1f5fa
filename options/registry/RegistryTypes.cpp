#include "options/registry/RegistryTypes.h"

#include "platform/Unicode.h"

namespace quillon::options::registry {

const std::vector<HiveInfo>& hives() {
    static const std::vector<HiveInfo> list = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", HKEY_USERS},
        {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
        {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", HKEY_DYN_DATA},
    };
    return list;
}

KeyHandle hiveHandle(std::string_view name) {
    const std::string upper = platform::toUpperUtf8(name);
    for (const HiveInfo& hive : hives()) {
        if (upper == hive.Name)
            return hive.Handle;
    }
    return 0;
}

std::string_view hiveName(KeyHandle handle) {
    for (const HiveInfo& hive : hives()) {
        if (hive.Handle == handle)
            return hive.Name;
    }
    return {};
}

bool isHive(KeyHandle handle) {
    return !hiveName(handle).empty();
}

std::string describe(RegistryResult result) {
    switch (result) {
    case RegistryResult::Success:
        return "The operation completed successfully.";
    case RegistryResult::FileNotFound:
        return "The key or value does not exist.";
    case RegistryResult::AccessDenied:
        return "Access is denied: the hive cannot be written here, or the key has sub-keys.";
    case RegistryResult::InvalidHandle:
        return "The key is not open, or the hive name is unknown.";
    case RegistryResult::InvalidParameter:
        return "A key or value name is not valid.";
    case RegistryResult::DiskFull:
        return "There is not enough space on the disk to save the registry.";
    case RegistryResult::Busy:
        return "The registry database stayed busy in another process.";
    case RegistryResult::MoreData:
        return "The data are larger than the buffer.";
    case RegistryResult::NoMoreItems:
        return "No more entries.";
    case RegistryResult::BadDatabase:
        return "The registry database file is damaged.";
    case RegistryResult::IoFailed:
        return "Reading or writing the registry database file failed.";
    case RegistryResult::KeyDeleted:
        return "The key was deleted while it was open.";
    }
    return "Registry error " + std::to_string(static_cast<std::int32_t>(result)) + ".";
}

} // namespace quillon::options::registry
