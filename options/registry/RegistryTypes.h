#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary of the registry: hive handles, value types and result codes. The numbers are
// those of the Windows registry, so stored files, trace lines and callers speak the same codes.
namespace quillon::options::registry {

// An open key or one of the predefined hive keys; 0 is no key.
using KeyHandle = std::uint32_t;

inline constexpr KeyHandle HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr KeyHandle HKEY_CURRENT_USER = 0x80000001u;
inline constexpr KeyHandle HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr KeyHandle HKEY_USERS = 0x80000003u;
inline constexpr KeyHandle HKEY_PERFORMANCE_DATA = 0x80000004u;
inline constexpr KeyHandle HKEY_CURRENT_CONFIG = 0x80000005u;
inline constexpr KeyHandle HKEY_DYN_DATA = 0x80000006u;

// The registry type of a value. Any number may be stored; these are the ones with a meaning.
using ValueType = std::uint32_t;

inline constexpr ValueType REG_NONE = 0;
inline constexpr ValueType REG_SZ = 1;
inline constexpr ValueType REG_EXPAND_SZ = 2;
inline constexpr ValueType REG_BINARY = 3;
inline constexpr ValueType REG_DWORD = 4;
inline constexpr ValueType REG_DWORD_BIG_ENDIAN = 5;
inline constexpr ValueType REG_LINK = 6;
inline constexpr ValueType REG_MULTI_SZ = 7;
inline constexpr ValueType REG_RESOURCE_LIST = 8;
inline constexpr ValueType REG_FULL_RESOURCE_DESCRIPTOR = 9;
inline constexpr ValueType REG_RESOURCE_REQUIREMENTS_LIST = 10;
inline constexpr ValueType REG_QWORD = 11;

using Bytes = std::vector<std::uint8_t>;

// The outcome of one registry call.
enum class RegistryResult : std::int32_t {
    Success = 0,
    FileNotFound = 2,  // no such key or value, or the hive holds nothing yet
    AccessDenied = 5,  // the hive cannot be written, or the key still has sub-keys
    InvalidHandle = 6, // no hive of that name, or a key already closed
    InvalidParameter = 87,
    DiskFull = 112,
    Busy = 170,         // another process held the database longer than the busy timeout
    MoreData = 234,     // the caller's buffer is too small
    NoMoreItems = 259,  // enumeration past the last entry
    BadDatabase = 1009, // the hive's database file is damaged or not a database
    IoFailed = 1016,    // reading or writing the hive's file failed
    KeyDeleted = 1018,  // the key was deleted while open
};

// One sentence that words the result, for messages.
std::string describe(RegistryResult result);

// The predefined key of a hive name compared without regard to case ("hkey_current_user"), or 0.
KeyHandle hiveHandle(std::string_view name);
// The name of a predefined key, or empty for any other handle.
std::string_view hiveName(KeyHandle handle);
// True for the predefined keys.
bool isHive(KeyHandle handle);

struct HiveInfo {
    const char* Name;
    KeyHandle Handle;
};
// The seven hives, in the order of their handles.
const std::vector<HiveInfo>& hives();

} // namespace quillon::options::registry
