#include "options/registry/Regtools.h"

#include "host/RunState.h"
#include "host/basCommonRoutines.h"
#include "options/registry/Registry.h"
#include "platform/Error.h"

#include <cstdio>

namespace quillon::options::registry {

namespace {

std::string toText(const Bytes& data) {
    return std::string(data.begin(), data.end());
}

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Text values may carry the NUL that ends a string; binary data keep every byte.
void dropTerminator(Bytes& data, ValueType type) {
    if (type != REG_BINARY && !data.empty() && data.back() == 0)
        data.pop_back();
}

std::string hexBytes(const Bytes& data) {
    std::string text;
    text.reserve(data.size() * 3);
    char digits[4];
    for (std::uint8_t byte : data) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::int32_t littleEndian32(const Bytes& data) {
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
        number |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return static_cast<std::int32_t>(number);
}

} // namespace

void RegistryKey::close() {
    if (m_handle != 0)
        theRegistry().closeKey(m_handle);
    m_handle = 0;
}

Regtools& regtools() {
    static Regtools instance;
    return instance;
}

void Regtools::setRegistryErrorListener(RegistryErrorListener listener) {
    m_registryError = std::move(listener);
}

void Regtools::raiseRegistryError(int number, const char* location) {
    if (m_registryError)
        m_registryError(static_cast<std::int16_t>(number),
                        std::string(location) + host::runState().VersionText);
}

KeyHandle Regtools::RootKeyHandle(const std::string& hive) const {
    return hiveHandle(hive);
}

bool Regtools::GetKeyValue(const std::string& KeyRoot, const std::string& KeyName,
                           const std::string& ValueName, std::string& ValueData) {
    ValueData.clear();
    bool result = false;
    RegistryKey key;
    try {
        const RegistryResult opened =
            theRegistry().openKey(RootKeyHandle(KeyRoot), KeyName, key.handle());
        host::WriteTrace("GetKeyValue: RegOpenKeyEx(" + KeyRoot + ", " + KeyName +
                         ") . Result = " + std::to_string(static_cast<std::int32_t>(opened)));
        if (opened == RegistryResult::Success) {
            ValueType type = REG_NONE;
            Bytes data;
            if (theRegistry().queryValue(key.get(), ValueName, ValueBufferSize, type, data) ==
                RegistryResult::Success) {
                dropTerminator(data, type);
                const std::string text = ConvertValueData(data, result, type, key);
                ValueData = text;
                host::WriteTrace("   GetKeyValue(" + KeyRoot + ", " + KeyName + "," + ValueName +
                                 ") . Returns '" + text + "'");
            }
            key.close();
        }
    } catch (...) {
        const auto [number, description] = currentError();
        host::WriteTrace("GetKeyValue(" + KeyRoot + ", " + KeyName + "). failed with error '" +
                         description + "'");
        key.close();
        raiseRegistryError(number, "GetKeyValue-01/");
        return false;
    }
    return result;
}

bool Regtools::UpdateKey(const std::string& KeyRoot, const std::string& KeyName,
                         const std::string& ValueName, const std::string& ValueData) {
    RegistryKey key;
    try {
        if (theRegistry().createKey(RootKeyHandle(KeyRoot), KeyName, key.handle()) !=
            RegistryResult::Success)
            return false;
        const std::string text = ValueData.empty() ? std::string(" ") : ValueData;
        const RegistryResult written =
            theRegistry().setValue(key.get(), ValueName, REG_SZ, toBytes(text));
        key.close();
        return written == RegistryResult::Success;
    } catch (...) {
        key.close();
        raiseRegistryError(currentError().Number, "UpdateKey-01/");
        return false;
    }
}

bool Regtools::DeleteKey(const std::string& KeyRoot, const std::string& SubKey,
                         const std::string& KeyName) {
    const KeyHandle root = RootKeyHandle(KeyRoot);
    try {
        if (!KeyName.empty()) {
            RegistryKey key;
            if (theRegistry().openKey(root, SubKey, key.handle()) != RegistryResult::Success)
                return false;
            const RegistryResult deleted = theRegistry().deleteValue(key.get(), KeyName);
            key.close();
            return deleted == RegistryResult::Success;
        }
        const RegistryResult deleted = theRegistry().deleteKey(root, SubKey);
        if (deleted == RegistryResult::Success)
            return true;
        if (deleted != RegistryResult::AccessDenied)
            return false;
        // The key still has sub-keys: collect the tree breadth first, then delete from the last
        // collected back to the first, so every key goes after its sub-keys.
        std::vector<std::string> tree{SubKey};
        for (std::size_t i = 0; i < tree.size(); ++i) {
            RegistryKey key;
            if (theRegistry().openKey(root, tree[i], key.handle()) != RegistryResult::Success)
                return false;
            std::string name;
            for (std::uint32_t index = 0;
                 theRegistry().enumKey(key.get(), index, LongNameBufferChars, name) ==
                 RegistryResult::Success;
                 ++index)
                tree.push_back(tree[i] + "\\" + name);
        }
        bool allDeleted = true;
        for (auto entry = tree.rbegin(); entry != tree.rend(); ++entry)
            allDeleted =
                theRegistry().deleteKey(root, *entry) == RegistryResult::Success && allDeleted;
        return allDeleted;
    } catch (...) {
        raiseRegistryError(currentError().Number, "DeleteKey-01/");
        return false;
    }
}

bool Regtools::GetNextValue(const std::string& hive, const std::string& key, std::string& name,
                            std::string& data) {
    const KeyHandle root = RootKeyHandle(hive);
    const std::string cursor = std::to_string(root) + key;
    if (cursor != m_cursorKey) {
        m_cursorKey = cursor;
        m_cursorIndex = 0;
    }
    RegistryKey opened;
    try {
        if (theRegistry().openKey(root, key, opened.handle()) != RegistryResult::Success) {
            m_cursorIndex = 0;
            return false;
        }
        std::string valueName;
        ValueType type = REG_NONE;
        Bytes bytes;
        if (theRegistry().enumValue(opened.get(), m_cursorIndex, LongNameBufferChars,
                                    ValueBufferSize, valueName, type,
                                    bytes) != RegistryResult::Success) {
            m_cursorIndex = 0;
            return false;
        }
        dropTerminator(bytes, type);
        bool ok = false;
        data = ConvertValueData(bytes, ok, type, opened);
        name = valueName;
        ++m_cursorIndex;
        return true;
    } catch (...) {
        opened.close();
        raiseRegistryError(currentError().Number, "GetNextValue-01/");
        return false;
    }
}

bool Regtools::ApplicationKeys(const std::string& Keyboot, const std::string& KeyName,
                               std::vector<std::array<std::string, 2>>& CollectionOfKeys) {
    CollectionOfKeys.clear();
    try {
        std::string name;
        std::string data;
        bool any = false;
        while (GetNextValue(Keyboot, KeyName, name, data)) {
            CollectionOfKeys.push_back({name, data});
            any = true;
        }
        return any;
    } catch (...) {
        raiseRegistryError(currentError().Number, "ApplicationKeys-06/");
        return false;
    }
}

std::vector<std::string> Regtools::EnumRegistryKeys(KeyHandle hKey, const std::string& KeyName) {
    std::vector<std::string> names;
    try {
        RegistryKey opened;
        KeyHandle key = hKey;
        if (!KeyName.empty()) {
            if (theRegistry().openKey(hKey, KeyName, opened.handle()) != RegistryResult::Success)
                return names;
            key = opened.get();
        }
        std::string name;
        for (std::uint32_t index = 0; index < MaximumEnumeratedKeys; ++index) {
            if (theRegistry().enumKey(key, index, KeyNameSlotChars, name) !=
                RegistryResult::Success)
                break;
            // The platform's slots end a name at its first NUL.
            names.push_back(name.substr(0, name.find('\0')));
        }
    } catch (...) {
        // An empty or partial list is the answer; nothing is reported.
    }
    return names;
}

std::string Regtools::GetDefaultValue(KeyHandle hKey, const std::string& KeyName) {
    try {
        RegistryKey key;
        if (theRegistry().openKey(hKey, KeyName, key.handle()) != RegistryResult::Success)
            return {};
        ValueType type = REG_NONE;
        Bytes data;
        if (theRegistry().queryValue(key.get(), "", ValueBufferSize, type, data) !=
            RegistryResult::Success)
            return {};
        // The terminating NUL is dropped; a value stored without one keeps all its characters.
        if (!data.empty() && data.back() == 0)
            data.pop_back();
        return toText(data);
    } catch (...) {
        return {};
    }
}

bool Regtools::CheckRegistryKey(KeyHandle hKey, const std::string& KeyName) {
    try {
        RegistryKey key;
        return theRegistry().openKey(hKey, KeyName, key.handle()) == RegistryResult::Success;
    } catch (...) {
        return false;
    }
}

std::string Regtools::ConvertValueData(const Bytes& data, bool& ok, ValueType type,
                                       RegistryKey& key) {
    ok = false;
    try {
        switch (type) {
        case REG_NONE:
            return {};
        case REG_SZ:
        case REG_EXPAND_SZ:
            ok = true;
            return toText(data);
        case REG_BINARY:
            ok = true;
            return hexBytes(data);
        case REG_DWORD:
            ok = true;
            return std::to_string(littleEndian32(data));
        default:
            break;
        }
        if (type <= REG_RESOURCE_REQUIREMENTS_LIST)
            return {};
        key.close();
        raiseRegistryError(0, "Regtools-05/");
        return {};
    } catch (...) {
        ok = false;
        raiseRegistryError(currentError().Number, "Regtools-06/");
        return {};
    }
}

} // namespace quillon::options::registry
