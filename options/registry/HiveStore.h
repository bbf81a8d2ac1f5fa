#pragma once

#include "options/registry/RegistryTypes.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillon::options::registry {

using KeyId = std::int64_t;
// The hive's own top key, which every hive has.
inline constexpr KeyId RootKeyId = 1;

struct StoredValue {
    std::string Name;
    ValueType Type = REG_NONE;
    Bytes Data;
};

struct StoredKey {
    KeyId Id = 0;
    std::string Name;
};

// One hive: a tree of keys holding typed values, kept in one SQLite database file.
//
// Key and value names compare without regard to case and keep the case they were created with.
// Sub-keys are listed in name order, values in the order they were first written. A key path
// is a list of names separated by backslashes; empty names are skipped.
//
// Reading never creates the file: a hive without one is empty. The first change creates the
// folder and the file. Every change is one transaction of its own unless begin() opened one, so
// a process killed at any moment leaves the file whole, and several processes may read and
// write one file at once (write-ahead log, with a busy timeout). Not for use by several threads.
class HiveStore {
public:
    // userPrivate: the file and a folder it creates are readable by their owner only;
    // otherwise by everyone (the machine-wide hives).
    HiveStore(std::filesystem::path file, bool userPrivate);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    // The key at path below parent; an empty path is parent itself.
    RegistryResult findKey(KeyId parent, std::string_view path, KeyId& key);
    // The sub-key at a 0-based index in name order; NoMoreItems past the last one.
    RegistryResult subKeyAt(KeyId key, std::size_t index, std::string& name);
    RegistryResult subKeys(KeyId key, std::vector<StoredKey>& keys);
    RegistryResult value(KeyId key, std::string_view name, StoredValue& value);
    // The value at a 0-based index in the order of first writing; NoMoreItems past the last one.
    RegistryResult valueAt(KeyId key, std::size_t index, StoredValue& value);
    RegistryResult values(KeyId key, std::vector<StoredValue>& values);

    // Opens or creates every key of path below parent.
    RegistryResult createKey(KeyId parent, std::string_view path, KeyId& key);
    // Writes a value; an existing one of the same name (any case) keeps its name and position.
    RegistryResult setValue(KeyId key, std::string_view name, ValueType type, const Bytes& data);
    RegistryResult deleteValue(KeyId key, std::string_view name);
    // Deletes a key without sub-keys; AccessDenied while it has some. The top key stays.
    RegistryResult deleteKey(KeyId parent, std::string_view path);
    // Deletes a key with all its sub-keys and values.
    RegistryResult deleteTree(KeyId parent, std::string_view path);

    // Groups the following changes into one transaction, which commit() makes durable and
    // rollback() undoes. The write lock is taken at once, so a busy database fails here.
    RegistryResult begin();
    RegistryResult commit();
    void rollback();

    // While on, the first change takes the write lock and opens a transaction that the changes
    // after it join; turning it off commits that transaction. A burst of small changes then
    // costs one commit instead of one each. Returns the commit's result.
    RegistryResult setBatching(bool on);

    // "ok" when the database file is sound, else SQLite's list of problems.
    std::string integrityCheck();
    // Closes the database; the next call opens it again.
    void close();

private:
    RegistryResult open(bool forWriting);
    RegistryResult createSchema();
    RegistryResult exec(const char* sql);
    sqlite3_stmt* statement(const char* sql);
    RegistryResult lastError(int code) const;
    RegistryResult keyExists(KeyId key);
    RegistryResult childKey(KeyId parent, std::string_view name, KeyId& child);
    // The existing key at path below parent, inside the caller's transaction.
    RegistryResult descend(KeyId parent, std::string_view path, KeyId& key);
    RegistryResult hasSubKeys(KeyId key, bool& has);
    template <class Body> RegistryResult read(Body&& body);
    template <class Body> RegistryResult write(Body&& body, bool mayCreateFile);

    std::filesystem::path m_file;
    bool m_userPrivate;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    bool m_empty = false; // opened read-only on a file without our tables
    bool m_inTransaction = false;
    bool m_batching = false;
    bool m_batchOpen = false; // the transaction is the batch's, not begin()'s
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

// Splits a key path at its backslashes, skipping empty names.
std::vector<std::string_view> splitKeyPath(std::string_view path);
// The form of a name that comparisons use.
std::string foldName(std::string_view name);

} // namespace quillon::options::registry
