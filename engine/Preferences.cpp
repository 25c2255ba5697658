#include "engine/Preferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// How long a write waits for another connection (a second game instance, a debugging shell) to let go of the file.
constexpr int kBusyTimeoutMs = 500;

// One row per key. The value column has no declared type, so SQLite keeps each value exactly as it was bound:
// integers as integers, floats as REAL, strings as text.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";

enum class OpenStatus { Ok, Corrupt, Failed };

struct OpenResult {
    sqlite3* db = nullptr;
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
};

OpenStatus Classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenStatus::Corrupt : OpenStatus::Failed;
}

// Reads the store's schema and health without writing to the file, so a store judged bad can be moved aside
// exactly as it was found. Only then is the connection switched to its working setup.
OpenResult TryOpen(const std::string& path, Preferences::Durability durability) {
    OpenResult result;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto fail = [&](OpenStatus status, std::string reason) {
        sqlite3_close_v2(db);
        result.db = nullptr;
        result.status = status;
        result.reason = std::move(reason);
        return result;
    };
    if (rc != SQLITE_OK) return fail(Classify(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the last connection would fold a leftover journal into the file; keep that from touching a store
    // that may turn out to be bad.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(OpenStatus::Failed, "the file is read-only");

    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(db));
    std::string problem;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string_view line = text ? text : "";
        if (line != "ok" && problem.empty()) {
            problem = line;
            std::replace(problem.begin(), problem.end(), '\n', ' ');  // keep the log entry on one line
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(Classify(rc), sqlite3_errmsg(db));
    if (!problem.empty()) return fail(OpenStatus::Corrupt, "integrity check failed: " + problem);

    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(db));
    std::string columns;
    bool shapeOk = true;
    int count = 0;
    constexpr std::string_view expected[] = {"key", "kind", "value"};
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string_view name = text ? text : "";
        int pk = sqlite3_column_int(st, 1);
        if (count >= 3 || name != expected[count] || pk != (count == 0 ? 1 : 0)) shapeOk = false;
        if (count > 0) columns += ", ";
        columns += name;
        ++count;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fail(Classify(rc), sqlite3_errmsg(db));
    // No table yet is a new store; a table with other columns is not ours to write into.
    if (count != 0 && (!shapeOk || count != 3))
        return fail(OpenStatus::Corrupt, "table prefs has columns (" + columns + ") instead of (key, kind, value)");

    // WAL with synchronous=NORMAL: a commit is complete once its frames are written to the journal file, without
    // waiting for the disk. That survives the process being killed at any point, because the operating system
    // still holds the written data; it is not a guarantee against power loss, which may lose the last commits
    // (but never corrupts the store). FULL flushes the journal at every commit, which a power loss keeps too.
    const char* synchronous =
        durability == Preferences::Durability::PowerLoss ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
    for (const char* sql : {"PRAGMA journal_mode=WAL", synchronous, kCreateTable}) {
        rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(Classify(rc), sqlite3_errmsg(db));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.db = db;
    result.status = OpenStatus::Ok;
    return result;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path p = file;
    p += std::string(suffix);
    return p;
}

// Renames the store and its journal companions to <file>.corrupt-<time>[-n] (companions keep their -wal/-shm
// suffix after the new name, so the moved store can still be opened whole). Returns the new path, or an empty
// path with `error` set.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    std::string base = ".corrupt-" + Timestamp();
    fs::path target = WithSuffix(file, base);
    for (int n = 1; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n)
        target = WithSuffix(file, base + "-" + std::to_string(n));
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // A journal left behind would be replayed into the fresh store, so it must go one way or another.
    for (std::string_view companion : {"-wal", "-shm", "-journal"}) {
        fs::path from = WithSuffix(file, companion);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, companion), ec);
        if (ec && !fs::remove(from, ec)) {
            error = "could not move " + from.string() + ": " + ec.message();
            return {};
        }
    }
    return target;
}

std::optional<Preferences::Kind> ParseKind(sqlite3_stmt* st, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (!text) return std::nullopt;
    std::string_view name(text, size_t(sqlite3_column_bytes(st, column)));
    for (auto kind : {Preferences::Kind::Int, Preferences::Kind::Float, Preferences::Kind::String})
        if (name == Preferences::KindName(kind)) return kind;
    return std::nullopt;
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
    sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

struct Preferences::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* keys = nullptr;
    // Shared so that an observer may replace itself while it runs.
    std::shared_ptr<const std::function<void(const Change&)>> observer;

    ~Impl() { Close(); }

    void Close() {
        for (auto* st : {get, set, remove, removeAll, keys}) sqlite3_finalize(st);
        get = set = remove = removeAll = keys = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
    }

    bool Prepare(std::string& error) {
        struct { sqlite3_stmt** st; const char* sql; } all[] = {
            {&get, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&set, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&removeAll, "DELETE FROM prefs"},
            {&keys, "SELECT key FROM prefs WHERE kind IN ('int', 'float', 'string') ORDER BY key"},
        };
        for (auto& s : all) {
            if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.st, nullptr) != SQLITE_OK) {
                error = sqlite3_errmsg(db);
                return false;
            }
        }
        return true;
    }

    // SQLite's message for the last refused write.
    std::string lastError;

    // Runs a write statement in autocommit mode, so it is its own transaction and committed when this returns.
    bool Run(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) lastError = sqlite3_errmsg(db);
        sqlite3_reset(st);
        return rc == SQLITE_DONE;
    }

    // Looks a key up; `read` gets the statement positioned on the row when the key has a known kind.
    template <class Read>
    void Lookup(const std::string& key, const fs::path& file, Read&& read) {
        if (!get) return;
        BindKey(get, key);
        int rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) {
            if (auto kind = ParseKind(get, 0)) read(*kind, get);
        } else if (rc != SQLITE_DONE) {
            Log::Error("Preferences could not read \"{}\" from {}: {}", key, file.string(), sqlite3_errmsg(db));
        }
        sqlite3_reset(get);
    }
};

Preferences::Preferences(fs::path file, Durability durability)
    : m_file(std::move(file)), m_impl(std::make_unique<Impl>()) {
    const std::string name = m_file.string();
    auto useMemory = [&] {
        OpenResult memory = TryOpen(":memory:", durability);
        m_impl->db = memory.db;
        std::string error;
        if (!m_impl->db || !m_impl->Prepare(error)) {
            Log::Error("Preferences could not start even in memory ({}); preferences are not kept",
                       m_impl->db ? error : memory.reason);
            m_impl->Close();
        }
    };

    std::error_code ec;
    if (m_file.has_parent_path()) fs::create_directories(m_file.parent_path(), ec);
    if (ec) {
        Log::Error("Preferences store {} cannot be created ({}); keeping preferences in memory for this session",
                   name, ec.message());
        useMemory();
        return;
    }
    bool existed = fs::exists(m_file, ec);

    OpenResult opened = TryOpen(name, durability);
    if (opened.status == OpenStatus::Corrupt) {
        std::string error;
        fs::path moved = MoveAside(m_file, error);
        if (moved.empty()) {
            Log::Error("Preferences store {} is corrupt ({}) and could not be moved aside ({}); keeping preferences "
                       "in memory for this session",
                       name, opened.reason, error);
            useMemory();
            return;
        }
        OpenResult fresh = TryOpen(name, durability);
        if (fresh.status != OpenStatus::Ok) {
            Log::Error("Preferences store {} is corrupt ({}); moved it to {} but could not create a new one ({}); "
                       "keeping preferences in memory for this session",
                       name, opened.reason, moved.string(), fresh.reason);
            useMemory();
            return;
        }
        Log::Error("Preferences store {} is corrupt ({}); moved it to {} and started with an empty store", name,
                   opened.reason, moved.string());
        opened = std::move(fresh);
    } else if (opened.status == OpenStatus::Failed) {
        if (existed)
            Log::Error("Preferences store {} cannot be opened ({}); keeping preferences in memory for this session "
                       "and leaving the file untouched",
                       name, opened.reason);
        else
            Log::Error("Preferences store {} cannot be created ({}); keeping preferences in memory for this session",
                       name, opened.reason);
        useMemory();
        return;
    }

    m_impl->db = opened.db;
    std::string error;
    if (!m_impl->Prepare(error)) {
        Log::Error("Preferences store {} cannot be used ({}); keeping preferences in memory for this session", name,
                   error);
        m_impl->Close();
        useMemory();
    }
}

Preferences::~Preferences() = default;

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    int result = defaultValue;
    m_impl->Lookup(key, m_file, [&](Kind kind, sqlite3_stmt* st) {
        if (kind != Kind::Int || sqlite3_column_type(st, 1) != SQLITE_INTEGER) return;
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (v >= INT_MIN && v <= INT_MAX) result = int(v);
    });
    return result;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    float result = defaultValue;
    m_impl->Lookup(key, m_file, [&](Kind kind, sqlite3_stmt* st) {
        if (kind != Kind::Float) return;
        int type = sqlite3_column_type(st, 1);
        if (type == SQLITE_FLOAT) {
            result = float(sqlite3_column_double(st, 1));
        } else if (type == SQLITE_BLOB && sqlite3_column_bytes(st, 1) == 4) {
            // NaN is kept as its four bytes, little-endian (SQLite would turn a NaN REAL into NULL).
            auto b = static_cast<const unsigned char*>(sqlite3_column_blob(st, 1));
            result = std::bit_cast<float>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                          uint32_t(b[3]) << 24);
        }
    });
    return result;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    std::string result = defaultValue;
    m_impl->Lookup(key, m_file, [&](Kind kind, sqlite3_stmt* st) {
        if (kind != Kind::String || sqlite3_column_type(st, 1) != SQLITE_TEXT) return;
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        result.assign(text ? text : "", size_t(sqlite3_column_bytes(st, 1)));
    });
    return result;
}

void Preferences::SetInt(const std::string& key, int value) {
    auto* st = m_impl->set;
    if (!st) return;
    BindKey(st, key);
    sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, value);
    if (!m_impl->Run(st)) {
        Log::Error("Preferences could not set \"{}\" in {}: {}", key, m_file.string(), m_impl->lastError);
        return;
    }
    if (m_impl->observer) Notify({"set", key, Kind::Int, Value(value)});
}

void Preferences::SetFloat(const std::string& key, float value) {
    auto* st = m_impl->set;
    if (!st) return;
    BindKey(st, key);
    sqlite3_bind_text(st, 2, "float", 5, SQLITE_STATIC);
    unsigned char bytes[4];
    if (std::isnan(value)) {
        uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
        sqlite3_bind_blob(st, 3, bytes, 4, SQLITE_STATIC);
    } else {
        sqlite3_bind_double(st, 3, double(value));
    }
    if (!m_impl->Run(st)) {
        Log::Error("Preferences could not set \"{}\" in {}: {}", key, m_file.string(), m_impl->lastError);
        return;
    }
    if (m_impl->observer) Notify({"set", key, Kind::Float, Value(value)});
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    auto* st = m_impl->set;
    if (!st) return;
    BindKey(st, key);
    sqlite3_bind_text(st, 2, "string", 6, SQLITE_STATIC);
    sqlite3_bind_text64(st, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (!m_impl->Run(st)) {
        Log::Error("Preferences could not set \"{}\" in {}: {}", key, m_file.string(), m_impl->lastError);
        return;
    }
    if (m_impl->observer) Notify({"set", key, Kind::String, Value(value)});
}

bool Preferences::HasKey(const std::string& key) const { return KindOf(key).has_value(); }

void Preferences::DeleteKey(const std::string& key) {
    auto* st = m_impl->remove;
    if (!st) return;
    BindKey(st, key);
    if (!m_impl->Run(st)) {
        Log::Error("Preferences could not delete \"{}\" in {}: {}", key, m_file.string(), m_impl->lastError);
        return;
    }
    if (m_impl->observer) Notify({"delete", key, std::nullopt, std::nullopt});
}

void Preferences::DeleteAll() {
    auto* st = m_impl->removeAll;
    if (!st) return;
    if (!m_impl->Run(st)) {
        Log::Error("Preferences could not delete all keys in {}: {}", m_file.string(), m_impl->lastError);
        return;
    }
    if (m_impl->observer) Notify({"deleteAll", "", std::nullopt, std::nullopt});
}

void Preferences::Save() {
    if (!m_impl->db) return;
    int rc = sqlite3_wal_checkpoint_v2(m_impl->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("Preferences could not checkpoint {} ({}); every write is still stored", m_file.string(),
                     sqlite3_errmsg(m_impl->db));
        return;
    }
    if (m_impl->observer) Notify({"save", "", std::nullopt, std::nullopt});
}

Preferences::CommitSetup Preferences::GetCommitSetup() const {
    CommitSetup setup;
    if (!m_impl->db) return setup;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_impl->db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        if (auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) setup.journalMode = text;
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(m_impl->db, "PRAGMA synchronous", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        setup.synchronous = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return setup;
}

std::optional<Preferences::Kind> Preferences::KindOf(const std::string& key) const {
    std::optional<Kind> result;
    m_impl->Lookup(key, m_file, [&](Kind kind, sqlite3_stmt*) { result = kind; });
    return result;
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> keys;
    auto* st = m_impl->keys;
    if (!st) return keys;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        keys.emplace_back(text ? text : "", size_t(sqlite3_column_bytes(st, 0)));
    }
    if (rc != SQLITE_DONE)
        Log::Error("Preferences could not list the keys of {}: {}", m_file.string(), sqlite3_errmsg(m_impl->db));
    sqlite3_reset(st);
    return keys;
}

void Preferences::SetObserver(std::function<void(const Change&)> observer) {
    if (observer)
        m_impl->observer = std::make_shared<const std::function<void(const Change&)>>(std::move(observer));
    else
        m_impl->observer.reset();
}

void Preferences::Notify(const Change& change) {
    auto observer = m_impl->observer;  // keeps it alive if it replaces itself
    if (observer) (*observer)(change);
}

std::string_view Preferences::KindName(Kind kind) {
    switch (kind) {
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
    }
    return "int";
}

}  // namespace engine
