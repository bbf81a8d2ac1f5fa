#include "options/registry/HiveStore.h"

#include "platform/Unicode.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace quillon::options::registry {

namespace fs = std::filesystem;

namespace {

// Long enough for another process to finish a whole save of the options.
constexpr int BusyTimeoutMilliseconds = 10000;
constexpr int SchemaVersion = 1;

constexpr const char* SchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS vals(
    id INTEGER PRIMARY KEY,
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, folded));
INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, 0, '', '');
PRAGMA user_version = 1;
)sql";

RegistryResult fromSqlite(int code) {
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return RegistryResult::Success;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RegistryResult::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return RegistryResult::AccessDenied;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
        return RegistryResult::BadDatabase;
    case SQLITE_FULL:
        return RegistryResult::DiskFull;
    case SQLITE_NOMEM:
    case SQLITE_TOOBIG:
        return RegistryResult::InvalidParameter;
    default:
        return RegistryResult::IoFailed;
    }
}

// A cached statement in use: bound, stepped, and reset when it goes out of scope.
class Query {
public:
    explicit Query(sqlite3_stmt* statement)
        : m_statement(statement) {}
    ~Query() {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool prepared() const { return m_statement != nullptr; }
    Query& bind(int index, std::int64_t number) {
        sqlite3_bind_int64(m_statement, index, number);
        return *this;
    }
    Query& bind(int index, std::string_view text) {
        sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        return *this;
    }
    Query& bind(int index, const Bytes& data) {
        // A null pointer would bind NULL; an empty value is a zero-length blob.
        static const std::uint8_t none = 0;
        sqlite3_bind_blob64(m_statement, index, data.empty() ? &none : data.data(), data.size(),
                            SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_statement); }

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(m_statement, column);
        return bytes ? std::string(
                           reinterpret_cast<const char*>(bytes),
                           static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    Bytes blob(int column) const {
        const auto* bytes =
            static_cast<const std::uint8_t*>(sqlite3_column_blob(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        return bytes ? Bytes(bytes, bytes + size) : Bytes();
    }

private:
    sqlite3_stmt* m_statement;
};

RegistryResult readValueRow(Query& query, StoredValue& value) {
    const int code = query.step();
    if (code == SQLITE_DONE)
        return RegistryResult::NoMoreItems;
    if (code != SQLITE_ROW)
        return fromSqlite(code);
    value.Name = query.text(0);
    value.Type = static_cast<ValueType>(query.integer(1));
    value.Data = query.blob(2);
    return RegistryResult::Success;
}

} // namespace

std::vector<std::string_view> splitKeyPath(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end > start)
            names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string foldName(std::string_view name) {
    return platform::toUtf8(platform::foldCase(name));
}

HiveStore::HiveStore(fs::path file, bool userPrivate)
    : m_file(std::move(file))
    , m_userPrivate(userPrivate) {}

HiveStore::~HiveStore() {
    close();
}

void HiveStore::close() {
    for (auto& [sql, prepared] : m_statements)
        sqlite3_finalize(prepared);
    m_statements.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_readOnly = false;
    m_empty = false;
    m_inTransaction = false;
    m_batchOpen = false;
}

RegistryResult HiveStore::open(bool forWriting) {
    if (m_db && forWriting && m_readOnly && !m_inTransaction)
        close(); // it may have become writable since
    if (m_db)
        return forWriting && m_readOnly ? RegistryResult::AccessDenied : RegistryResult::Success;
    std::error_code error;
    const bool existed = fs::exists(m_file, error);
    if (!existed && !forWriting)
        return RegistryResult::FileNotFound;
    if (!existed) {
        const fs::path folder = m_file.parent_path();
        const bool folderExisted = fs::is_directory(folder, error);
        if (!folderExisted && (!fs::create_directories(folder, error) || error))
            return RegistryResult::AccessDenied;
        if (!folderExisted)
            ::chmod(folder.c_str(), m_userPrivate ? 0700 : 0755);
    }
    const int flags = SQLITE_OPEN_READWRITE | (forWriting ? SQLITE_OPEN_CREATE : 0);
    const int opened = sqlite3_open_v2(m_file.c_str(), &m_db, flags, nullptr);
    if (opened != SQLITE_OK) {
        const RegistryResult result = fromSqlite(opened);
        close();
        return result;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMilliseconds);
    m_readOnly = sqlite3_db_readonly(m_db, "main") == 1;
    if (!existed)
        ::chmod(m_file.c_str(), m_userPrivate ? 0600 : 0644);

    RegistryResult result = RegistryResult::Success;
    if (!m_readOnly) {
        // Keeping the log and index files after the last connection closes lets users who may
        // only read a machine-wide hive still open it.
        int persist = 1;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        // Reading the journal mode needs the file for a moment, and the last connection of
        // another process holds it while it copies its log into the hive; this statement
        // answers busy at once instead of waiting, so the wait is done here.
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMilliseconds);
        while ((result = exec("PRAGMA journal_mode=WAL")) == RegistryResult::Busy &&
               std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (result == RegistryResult::Success)
            result = exec("PRAGMA synchronous=NORMAL");
        // The kept log is emptied when the last connection has copied it into the hive: left
        // full, the next process to open the hive would read all of it again, and each run
        // would add its changes to it, so opening would get slower with every run.
        if (result == RegistryResult::Success)
            result = exec("PRAGMA journal_size_limit=0");
        if (result == RegistryResult::Success)
            result = createSchema();
    } else {
        Query query(statement("SELECT count(*) FROM sqlite_master WHERE name = 'vals'"));
        if (!query.prepared() || query.step() != SQLITE_ROW)
            result = RegistryResult::BadDatabase;
        else
            m_empty = query.integer(0) == 0;
    }
    if (result != RegistryResult::Success) {
        close();
        return result;
    }
    return forWriting && m_readOnly ? RegistryResult::AccessDenied : RegistryResult::Success;
}

RegistryResult HiveStore::createSchema() {
    std::int64_t version = 0;
    {
        Query query(statement("PRAGMA user_version"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        const int code = query.step();
        if (code != SQLITE_ROW)
            return fromSqlite(code);
        version = query.integer(0);
    }
    if (version == SchemaVersion)
        return RegistryResult::Success;
    if (version > SchemaVersion)
        return RegistryResult::BadDatabase;
    RegistryResult result = exec("BEGIN IMMEDIATE");
    if (result != RegistryResult::Success)
        return result;
    result = exec(SchemaSql);
    if (result == RegistryResult::Success)
        result = exec("COMMIT");
    if (result != RegistryResult::Success)
        exec("ROLLBACK");
    return result;
}

RegistryResult HiveStore::exec(const char* sql) {
    return fromSqlite(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr));
}

sqlite3_stmt* HiveStore::statement(const char* sql) {
    if (auto found = m_statements.find(sql); found != m_statements.end())
        return found->second;
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    m_statements.emplace(sql, prepared);
    return prepared;
}

RegistryResult HiveStore::lastError(int code) const {
    const int reported = m_db ? sqlite3_errcode(m_db) : code;
    return fromSqlite(reported == SQLITE_OK ? code : reported);
}

template <class Body> RegistryResult HiveStore::read(Body&& body) {
    if (RegistryResult opened = open(false); opened != RegistryResult::Success)
        return opened;
    if (m_empty) {
        close(); // another process may be creating the tables; look again next time
        return RegistryResult::FileNotFound;
    }
    if (m_inTransaction)
        return body();
    // One snapshot for the whole read, so a path is looked up in one state of the file.
    if (RegistryResult begun = exec("BEGIN"); begun != RegistryResult::Success)
        return begun;
    RegistryResult result = RegistryResult::Success;
    try {
        result = body();
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    exec("COMMIT");
    return result;
}

template <class Body> RegistryResult HiveStore::write(Body&& body, bool mayCreateFile) {
    if (!m_db && !mayCreateFile && !fs::exists(m_file))
        return RegistryResult::FileNotFound; // nothing to delete, and no file made for it
    if (RegistryResult opened = open(true); opened != RegistryResult::Success)
        return opened;
    if (m_batching && !m_inTransaction && begin() == RegistryResult::Success)
        m_batchOpen = true;
    if (m_batchOpen) {
        // Each change of a batch stays whole: one that fails leaves nothing behind.
        if (RegistryResult saved = exec("SAVEPOINT change"); saved != RegistryResult::Success)
            return saved;
        RegistryResult result = RegistryResult::Success;
        try {
            result = body();
        } catch (...) {
            exec("ROLLBACK TO change");
            exec("RELEASE change");
            throw;
        }
        if (result != RegistryResult::Success)
            exec("ROLLBACK TO change");
        exec("RELEASE change");
        return result;
    }
    if (m_inTransaction)
        return body();
    // IMMEDIATE takes the write lock before the first read, so the busy timeout applies and a
    // concurrent writer can never make this transaction fail half way.
    if (RegistryResult begun = exec("BEGIN IMMEDIATE"); begun != RegistryResult::Success)
        return begun;
    RegistryResult result = RegistryResult::Success;
    try {
        result = body();
    } catch (...) {
        exec("ROLLBACK");
        throw;
    }
    if (result == RegistryResult::Success)
        result = exec("COMMIT");
    if (result != RegistryResult::Success)
        exec("ROLLBACK");
    return result;
}

RegistryResult HiveStore::setBatching(bool on) {
    m_batching = on;
    if (on || !m_batchOpen)
        return RegistryResult::Success;
    m_batchOpen = false;
    return commit();
}

RegistryResult HiveStore::begin() {
    if (m_inTransaction)
        return RegistryResult::InvalidParameter;
    if (RegistryResult opened = open(true); opened != RegistryResult::Success)
        return opened;
    const RegistryResult result = exec("BEGIN IMMEDIATE");
    m_inTransaction = result == RegistryResult::Success;
    return result;
}

RegistryResult HiveStore::commit() {
    if (!m_inTransaction)
        return RegistryResult::InvalidParameter;
    const RegistryResult result = exec("COMMIT");
    if (result != RegistryResult::Success)
        exec("ROLLBACK");
    m_inTransaction = false;
    m_batchOpen = false;
    return result;
}

void HiveStore::rollback() {
    if (m_inTransaction)
        exec("ROLLBACK");
    m_inTransaction = false;
    m_batchOpen = false;
}

RegistryResult HiveStore::keyExists(KeyId key) {
    Query query(statement("SELECT 1 FROM keys WHERE id = ?1"));
    if (!query.prepared())
        return lastError(SQLITE_ERROR);
    const int code = query.bind(1, key).step();
    if (code == SQLITE_ROW)
        return RegistryResult::Success;
    return code == SQLITE_DONE ? RegistryResult::KeyDeleted : fromSqlite(code);
}

RegistryResult HiveStore::childKey(KeyId parent, std::string_view name, KeyId& child) {
    Query query(statement("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"));
    if (!query.prepared())
        return lastError(SQLITE_ERROR);
    const int code = query.bind(1, parent).bind(2, foldName(name)).step();
    if (code == SQLITE_DONE)
        return RegistryResult::FileNotFound;
    if (code != SQLITE_ROW)
        return fromSqlite(code);
    child = query.integer(0);
    return RegistryResult::Success;
}

RegistryResult HiveStore::descend(KeyId parent, std::string_view path, KeyId& key) {
    if (RegistryResult result = keyExists(parent); result != RegistryResult::Success)
        return result;
    key = parent;
    for (std::string_view name : splitKeyPath(path)) {
        if (RegistryResult result = childKey(key, name, key); result != RegistryResult::Success)
            return result;
    }
    return RegistryResult::Success;
}

RegistryResult HiveStore::hasSubKeys(KeyId key, bool& has) {
    Query query(statement("SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1"));
    if (!query.prepared())
        return lastError(SQLITE_ERROR);
    const int code = query.bind(1, key).step();
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        return fromSqlite(code);
    has = code == SQLITE_ROW;
    return RegistryResult::Success;
}

RegistryResult HiveStore::findKey(KeyId parent, std::string_view path, KeyId& key) {
    const std::vector<std::string_view> names = splitKeyPath(path);
    if (names.empty() && parent == RootKeyId && !fs::exists(m_file)) {
        // Every hive has its top key, even before its file exists.
        key = RootKeyId;
        return RegistryResult::Success;
    }
    return read([&] {
        RegistryResult result = keyExists(parent);
        if (result != RegistryResult::Success)
            return parent == RootKeyId ? RegistryResult::BadDatabase : result;
        KeyId current = parent;
        for (std::string_view name : names) {
            if (result = childKey(current, name, current); result != RegistryResult::Success)
                return result;
        }
        key = current;
        return RegistryResult::Success;
    });
}

RegistryResult HiveStore::subKeyAt(KeyId key, std::size_t index, std::string& name) {
    return read([&] {
        Query query(statement(
            "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, id LIMIT 1 OFFSET ?2"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        const int code = query.bind(1, key).bind(2, static_cast<std::int64_t>(index)).step();
        if (code == SQLITE_DONE)
            return RegistryResult::NoMoreItems;
        if (code != SQLITE_ROW)
            return fromSqlite(code);
        name = query.text(0);
        return RegistryResult::Success;
    });
}

RegistryResult HiveStore::subKeys(KeyId key, std::vector<StoredKey>& keys) {
    keys.clear();
    return read([&] {
        Query query(statement("SELECT id, name FROM keys WHERE parent = ?1 ORDER BY folded, id"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        query.bind(1, key);
        int code = SQLITE_ROW;
        while ((code = query.step()) == SQLITE_ROW)
            keys.push_back({query.integer(0), query.text(1)});
        return code == SQLITE_DONE ? RegistryResult::Success : fromSqlite(code);
    });
}

RegistryResult HiveStore::value(KeyId key, std::string_view name, StoredValue& value) {
    return read([&] {
        Query query(statement("SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        query.bind(1, key).bind(2, foldName(name));
        const RegistryResult result = readValueRow(query, value);
        return result == RegistryResult::NoMoreItems ? RegistryResult::FileNotFound : result;
    });
}

RegistryResult HiveStore::valueAt(KeyId key, std::size_t index, StoredValue& value) {
    return read([&] {
        Query query(statement(
            "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        query.bind(1, key).bind(2, static_cast<std::int64_t>(index));
        return readValueRow(query, value);
    });
}

RegistryResult HiveStore::values(KeyId key, std::vector<StoredValue>& values) {
    values.clear();
    return read([&] {
        Query query(statement("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id"));
        if (!query.prepared())
            return lastError(SQLITE_ERROR);
        query.bind(1, key);
        StoredValue value;
        RegistryResult result;
        while ((result = readValueRow(query, value)) == RegistryResult::Success)
            values.push_back(std::move(value));
        return result == RegistryResult::NoMoreItems ? RegistryResult::Success : result;
    });
}

RegistryResult HiveStore::createKey(KeyId parent, std::string_view path, KeyId& key) {
    return write(
        [&] {
            RegistryResult result = keyExists(parent);
            if (result != RegistryResult::Success)
                return result;
            KeyId current = parent;
            for (std::string_view name : splitKeyPath(path)) {
                result = childKey(current, name, current);
                if (result == RegistryResult::Success)
                    continue;
                if (result != RegistryResult::FileNotFound)
                    return result;
                Query insert(
                    statement("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)"));
                if (!insert.prepared())
                    return lastError(SQLITE_ERROR);
                const int code =
                    insert.bind(1, current).bind(2, name).bind(3, foldName(name)).step();
                if (code != SQLITE_DONE)
                    return fromSqlite(code);
                current = sqlite3_last_insert_rowid(m_db);
            }
            key = current;
            return RegistryResult::Success;
        },
        true);
}

RegistryResult HiveStore::setValue(KeyId key, std::string_view name, ValueType type,
                                   const Bytes& data) {
    return write(
        [&] {
            if (RegistryResult result = keyExists(key); result != RegistryResult::Success)
                return result;
            Query query(statement("INSERT INTO vals(key, name, folded, type, data) "
                                  "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(key, folded) "
                                  "DO UPDATE SET type = excluded.type, data = excluded.data"));
            if (!query.prepared())
                return lastError(SQLITE_ERROR);
            query.bind(1, key).bind(2, name).bind(3, foldName(name));
            query.bind(4, static_cast<std::int64_t>(type)).bind(5, data);
            const int code = query.step();
            return code == SQLITE_DONE ? RegistryResult::Success : fromSqlite(code);
        },
        true);
}

RegistryResult HiveStore::deleteValue(KeyId key, std::string_view name) {
    return write(
        [&] {
            if (RegistryResult result = keyExists(key); result != RegistryResult::Success)
                return result;
            Query query(statement("DELETE FROM vals WHERE key = ?1 AND folded = ?2"));
            if (!query.prepared())
                return lastError(SQLITE_ERROR);
            const int code = query.bind(1, key).bind(2, foldName(name)).step();
            if (code != SQLITE_DONE)
                return fromSqlite(code);
            return sqlite3_changes(m_db) > 0 ? RegistryResult::Success
                                             : RegistryResult::FileNotFound;
        },
        false);
}

RegistryResult HiveStore::deleteKey(KeyId parent, std::string_view path) {
    if (splitKeyPath(path).empty())
        return RegistryResult::InvalidParameter;
    return write(
        [&] {
            KeyId key = parent;
            if (RegistryResult result = descend(parent, path, key);
                result != RegistryResult::Success)
                return result;
            bool has = false;
            if (RegistryResult result = hasSubKeys(key, has); result != RegistryResult::Success)
                return result;
            if (has)
                return RegistryResult::AccessDenied;
            for (const char* sql :
                 {"DELETE FROM vals WHERE key = ?1", "DELETE FROM keys WHERE id = ?1"}) {
                Query query(statement(sql));
                if (!query.prepared())
                    return lastError(SQLITE_ERROR);
                if (const int code = query.bind(1, key).step(); code != SQLITE_DONE)
                    return fromSqlite(code);
            }
            return RegistryResult::Success;
        },
        false);
}

RegistryResult HiveStore::deleteTree(KeyId parent, std::string_view path) {
    if (splitKeyPath(path).empty())
        return RegistryResult::InvalidParameter;
    return write(
        [&] {
            KeyId key = parent;
            if (RegistryResult result = descend(parent, path, key);
                result != RegistryResult::Success)
                return result;
            static constexpr const char* Tree =
                "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL "
                "SELECT keys.id FROM keys JOIN tree ON keys.parent = tree.id) ";
            static const std::string deleteValues =
                std::string(Tree) + "DELETE FROM vals WHERE key IN (SELECT id FROM tree)";
            static const std::string deleteKeys =
                std::string(Tree) + "DELETE FROM keys WHERE id IN (SELECT id FROM tree)";
            for (const std::string* sql : {&deleteValues, &deleteKeys}) {
                Query query(statement(sql->c_str()));
                if (!query.prepared())
                    return lastError(SQLITE_ERROR);
                if (const int code = query.bind(1, key).step(); code != SQLITE_DONE)
                    return fromSqlite(code);
            }
            return RegistryResult::Success;
        },
        false);
}

std::string HiveStore::integrityCheck() {
    if (RegistryResult opened = open(false); opened != RegistryResult::Success)
        return describe(opened);
    std::string report;
    Query query(statement("PRAGMA integrity_check"));
    if (!query.prepared())
        return sqlite3_errmsg(m_db);
    int code = SQLITE_ROW;
    while ((code = query.step()) == SQLITE_ROW)
        report += (report.empty() ? "" : "\n") + query.text(0);
    return code == SQLITE_DONE ? report : std::string(sqlite3_errstr(code));
}

} // namespace quillon::options::registry
