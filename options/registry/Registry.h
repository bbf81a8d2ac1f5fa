#pragma once

#include "options/registry/HiveStore.h"
#include "options/registry/RegistryTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quillon::options::registry {

// The registry as the program calls it: keys opened by handle below the predefined hive keys,
// typed values read and written through them, enumeration by index. Results are codes, never
// exceptions. Each hive is a HiveStore at the file HiveLocation names at the time of the call.
//
// Opening a key does not check write access; a change to a hive that cannot be written fails
// with AccessDenied when it is made. One instance per process (theRegistry()).
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Opens subKey below key (an open key or a hive); an empty subKey opens key itself again.
    RegistryResult openKey(KeyHandle key, std::string_view subKey, KeyHandle& result);
    // Opens subKey below key, creating every missing key of the path.
    RegistryResult createKey(KeyHandle key, std::string_view subKey, KeyHandle& result);
    // Closing a hive's own handle does nothing.
    RegistryResult closeKey(KeyHandle key);

    // Reads a value into a buffer of bufferSize bytes: MoreData, with type set and data left
    // empty, when it holds more. An empty name is the key's unnamed value.
    RegistryResult queryValue(KeyHandle key, std::string_view name, std::size_t bufferSize,
                              ValueType& type, Bytes& data);
    RegistryResult setValue(KeyHandle key, std::string_view name, ValueType type,
                            const Bytes& data);
    RegistryResult deleteValue(KeyHandle key, std::string_view name);
    // Deletes subKey below key when it has no sub-keys (AccessDenied otherwise).
    RegistryResult deleteKey(KeyHandle key, std::string_view subKey);

    // The name of the sub-key at a 0-based index, in name order. nameBufferChars counts the
    // terminating NUL of the platform's buffers: a name of that many characters or more gives
    // MoreData. NoMoreItems past the last sub-key.
    RegistryResult enumKey(KeyHandle key, std::uint32_t index, std::size_t nameBufferChars,
                           std::string& name);
    // The value at a 0-based index, in the order of first writing, with the same limits for its
    // name, and dataBufferSize bytes for its data.
    RegistryResult enumValue(KeyHandle key, std::uint32_t index, std::size_t nameBufferChars,
                             std::size_t dataBufferSize, std::string& name, ValueType& type,
                             Bytes& data);

    // The store of a hive where the hive lives now; nullptr for a handle that is not a hive.
    HiveStore* hive(KeyHandle hive);
    // True once an operation found the hive's file damaged (BadDatabase), until closeAll.
    bool damaged(KeyHandle hive) const;
    // Keys open now (tests check that every operation closes what it opened).
    std::size_t openKeyCount() const { return m_open.size(); }
    // Forgets every open key and closes every database (before a fork, or when tests move the
    // hives).
    void closeAll();
    // Joins the changes to each hive into one transaction until it is turned off (see
    // HiveStore::setBatching); false when a hive could not commit its changes.
    bool setBatching(bool on);
    bool batching() const { return m_batching; }
    // Counts the batches begun (and the hives closed during one): equal numbers mean the same
    // batch over the same files.
    std::uint64_t batchNumber() const { return m_batchNumber; }

private:
    struct OpenKey {
        KeyHandle Hive = 0;
        KeyId Key = 0;
    };
    RegistryResult resolve(KeyHandle key, OpenKey& open);
    KeyHandle remember(OpenKey open);
    RegistryResult noted(KeyHandle hive, RegistryResult result);

    std::unordered_map<std::string, std::unique_ptr<HiveStore>> m_stores;
    std::unordered_map<KeyHandle, OpenKey> m_open;
    std::unordered_set<std::string> m_damaged; // the files of damaged hives
    KeyHandle m_nextHandle = 1;
    bool m_batching = false;
    std::uint64_t m_batchNumber = 0;
};

// The process's registry.
Registry& theRegistry();

// Batches the registry's changes while it lives: a burst of small changes whose loss would not
// matter (probes that a hive can be written) then costs one commit per hive.
class ChangeBatch {
public:
    ChangeBatch() { theRegistry().setBatching(true); }
    ~ChangeBatch() { theRegistry().setBatching(false); }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
};

} // namespace quillon::options::registry
