#pragma once

#include "options/registry/RegistryTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quillon::options::registry {

// An open key that closes itself; every operation closes what it opened, on every path.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    KeyHandle& handle() { return m_handle; }
    KeyHandle get() const { return m_handle; }
    void close();

private:
    KeyHandle m_handle = 0;
};

// The program's thin layer over the registry: hive names to hive handles, any value read as
// text, text values written, values and whole key trees deleted, keys and values enumerated.
// No operation raises an error to its caller: each returns false, empty text or an empty list,
// and raises the RegistryError event where a run-time error occurred. One instance per process
// (regtools()); not for use by several threads.
class Regtools {
public:
    // Reading a value uses a buffer of this many bytes; a larger value cannot be read.
    static constexpr std::size_t ValueBufferSize = 1024;
    // Sub-key names are enumerated into slots of this many characters, the NUL included.
    static constexpr std::size_t KeyNameSlotChars = 260;
    // Value names and the sub-keys of a tree being deleted: up to 1024 characters.
    static constexpr std::size_t LongNameBufferChars = 1025;
    static constexpr std::size_t MaximumEnumeratedKeys = 999999;

    // intErrCode: the run-time error number; strLocCode: the location code followed by the
    // program's version text ("UpdateKey-01/ 1.0").
    using RegistryErrorListener =
        std::function<void(std::int16_t intErrCode, const std::string& strLocCode)>;

    // True when the value was found and converted to text (ValueData, else empty). Writes the
    // open result and the text returned to the trace log.
    bool GetKeyValue(const std::string& KeyRoot, const std::string& KeyName,
                     const std::string& ValueName, std::string& ValueData);
    // Creates the key when missing and writes a string value; an empty text is stored as one
    // blank. True when the value was written.
    bool UpdateKey(const std::string& KeyRoot, const std::string& KeyName,
                   const std::string& ValueName, const std::string& ValueData);
    // With a value name (KeyName), deletes that value of SubKey; with an empty one, deletes the
    // key SubKey with every key below it.
    bool DeleteKey(const std::string& KeyRoot, const std::string& SubKey,
                   const std::string& KeyName);
    // Every value of the key as (name, data), in order; true when there was at least one.
    bool ApplicationKeys(const std::string& Keyboot, const std::string& KeyName,
                         std::vector<std::array<std::string, 2>>& CollectionOfKeys);
    // The sub-key names of KeyName below hKey (of hKey itself when KeyName is empty), stopping
    // at the first that cannot be read.
    std::vector<std::string> EnumRegistryKeys(KeyHandle hKey, const std::string& KeyName);
    // The text of the key's unnamed value; empty when missing.
    std::string GetDefaultValue(KeyHandle hKey, const std::string& KeyName);
    // True when the key can be opened for reading.
    bool CheckRegistryKey(KeyHandle hKey, const std::string& KeyName);

    // One value per call of the key's values, from a cursor shared by all callers that starts
    // again whenever the hive or key differs from the last call; false after the last value.
    bool GetNextValue(const std::string& hive, const std::string& key, std::string& name,
                      std::string& data);
    // The predefined key of a hive name (any case), or 0.
    KeyHandle RootKeyHandle(const std::string& hive) const;
    // The data as text by registry type; ok tells whether the type has a text form. An unknown
    // type closes key and raises RegistryError.
    std::string ConvertValueData(const Bytes& data, bool& ok, ValueType type, RegistryKey& key);

    // The RegistryError event; nothing in the program listens to it.
    void setRegistryErrorListener(RegistryErrorListener listener);

private:
    void raiseRegistryError(int number, const char* location);

    std::string m_cursorKey;
    std::uint32_t m_cursorIndex = 0;
    RegistryErrorListener m_registryError;
};

// The process's registry tools.
Regtools& regtools();

} // namespace quillon::options::registry
