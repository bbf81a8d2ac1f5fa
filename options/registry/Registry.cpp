#include "options/registry/Registry.h"

#include "options/registry/HiveLocation.h"
#include "platform/Unicode.h"

namespace quillon::options::registry {

Registry& theRegistry() {
    static Registry instance;
    return instance;
}

Registry::Registry() = default;
Registry::~Registry() = default;

void Registry::closeAll() {
    m_open.clear();
    m_stores.clear();
    m_damaged.clear();
    // The hives may be elsewhere now: what was learnt about them in this batch no longer holds.
    if (m_batching)
        ++m_batchNumber;
}

HiveStore* Registry::hive(KeyHandle hive) {
    const std::filesystem::path file = hiveFile(hive);
    if (file.empty())
        return nullptr;
    auto& store = m_stores[file.string()];
    if (!store) {
        store = std::make_unique<HiveStore>(file, isUserHive(hive));
        store->setBatching(m_batching);
    }
    return store.get();
}

RegistryResult Registry::noted(KeyHandle hive, RegistryResult result) {
    if (result == RegistryResult::BadDatabase)
        m_damaged.insert(hiveFile(hive).string());
    return result;
}

bool Registry::damaged(KeyHandle hive) const {
    return m_damaged.count(hiveFile(hive).string()) > 0;
}

bool Registry::setBatching(bool on) {
    if (on && !m_batching)
        ++m_batchNumber;
    m_batching = on;
    bool committed = true;
    for (auto& [file, store] : m_stores)
        committed = store->setBatching(on) == RegistryResult::Success && committed;
    return committed;
}

RegistryResult Registry::resolve(KeyHandle key, OpenKey& open) {
    if (isHive(key)) {
        open = {key, RootKeyId};
        return RegistryResult::Success;
    }
    const auto found = m_open.find(key);
    if (found == m_open.end())
        return RegistryResult::InvalidHandle;
    open = found->second;
    return RegistryResult::Success;
}

KeyHandle Registry::remember(OpenKey open) {
    while (m_nextHandle == 0 || isHive(m_nextHandle) || m_open.count(m_nextHandle))
        ++m_nextHandle;
    const KeyHandle handle = m_nextHandle++;
    m_open.emplace(handle, open);
    return handle;
}

RegistryResult Registry::openKey(KeyHandle key, std::string_view subKey, KeyHandle& result) {
    OpenKey parent;
    if (RegistryResult resolved = resolve(key, parent); resolved != RegistryResult::Success)
        return resolved;
    KeyId id = 0;
    const RegistryResult found =
        noted(parent.Hive, hive(parent.Hive)->findKey(parent.Key, subKey, id));
    if (found != RegistryResult::Success)
        return found;
    result = remember({parent.Hive, id});
    return RegistryResult::Success;
}

RegistryResult Registry::createKey(KeyHandle key, std::string_view subKey, KeyHandle& result) {
    OpenKey parent;
    if (RegistryResult resolved = resolve(key, parent); resolved != RegistryResult::Success)
        return resolved;
    KeyId id = 0;
    const RegistryResult created =
        noted(parent.Hive, hive(parent.Hive)->createKey(parent.Key, subKey, id));
    if (created != RegistryResult::Success)
        return created;
    result = remember({parent.Hive, id});
    return RegistryResult::Success;
}

RegistryResult Registry::closeKey(KeyHandle key) {
    if (isHive(key))
        return RegistryResult::Success;
    return m_open.erase(key) ? RegistryResult::Success : RegistryResult::InvalidHandle;
}

RegistryResult Registry::queryValue(KeyHandle key, std::string_view name, std::size_t bufferSize,
                                    ValueType& type, Bytes& data) {
    data.clear();
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    StoredValue value;
    if (RegistryResult read = noted(open.Hive, hive(open.Hive)->value(open.Key, name, value));
        read != RegistryResult::Success)
        return read;
    type = value.Type;
    if (value.Data.size() > bufferSize)
        return RegistryResult::MoreData;
    data = std::move(value.Data);
    return RegistryResult::Success;
}

RegistryResult Registry::setValue(KeyHandle key, std::string_view name, ValueType type,
                                  const Bytes& data) {
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    return noted(open.Hive, hive(open.Hive)->setValue(open.Key, name, type, data));
}

RegistryResult Registry::deleteValue(KeyHandle key, std::string_view name) {
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    return noted(open.Hive, hive(open.Hive)->deleteValue(open.Key, name));
}

RegistryResult Registry::deleteKey(KeyHandle key, std::string_view subKey) {
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    return noted(open.Hive, hive(open.Hive)->deleteKey(open.Key, subKey));
}

RegistryResult Registry::enumKey(KeyHandle key, std::uint32_t index, std::size_t nameBufferChars,
                                 std::string& name) {
    name.clear();
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    std::string found;
    RegistryResult result = noted(open.Hive, hive(open.Hive)->subKeyAt(open.Key, index, found));
    if (result == RegistryResult::FileNotFound)
        return RegistryResult::NoMoreItems;
    if (result != RegistryResult::Success)
        return result;
    if (platform::characterCount(found) >= nameBufferChars)
        return RegistryResult::MoreData;
    name = std::move(found);
    return RegistryResult::Success;
}

RegistryResult Registry::enumValue(KeyHandle key, std::uint32_t index, std::size_t nameBufferChars,
                                   std::size_t dataBufferSize, std::string& name, ValueType& type,
                                   Bytes& data) {
    name.clear();
    data.clear();
    OpenKey open;
    if (RegistryResult resolved = resolve(key, open); resolved != RegistryResult::Success)
        return resolved;
    StoredValue value;
    RegistryResult result = noted(open.Hive, hive(open.Hive)->valueAt(open.Key, index, value));
    if (result == RegistryResult::FileNotFound)
        return RegistryResult::NoMoreItems;
    if (result != RegistryResult::Success)
        return result;
    type = value.Type;
    if (platform::characterCount(value.Name) >= nameBufferChars ||
        value.Data.size() > dataBufferSize)
        return RegistryResult::MoreData;
    name = std::move(value.Name);
    data = std::move(value.Data);
    return RegistryResult::Success;
}

} // namespace quillon::options::registry
