#pragma once
// Preferences store: typed key/value pairs (int, float, string) kept in one SQLite file under the data directory.
//
// Every Set/Delete/DeleteAll is committed before it returns, through SQLite's write-ahead journal (WAL) with
// synchronous=NORMAL: the commit is written to the journal file without waiting for the disk. So a write that
// returned survives the process being killed at any moment (the operating system still holds it), but not a power
// loss or an operating-system crash, which may lose the last writes (never the store itself). A store opened with
// Durability::PowerLoss flushes every commit (synchronous=FULL) and keeps them through a power loss too, at the
// cost of a disk flush per write. A file that is not a usable store is moved aside with one error line and the game carries
// on with an empty store; if no file can be created at all, the preferences live in memory for the session.
// Used from the main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Preferences {
public:
    enum class Kind { Int, Float, String };
    using Value = std::variant<int, float, std::string>;

    // An observed change: op is "set", "delete", "deleteAll" or "save"; kind and value are set only for "set".
    // The views are valid only during the observer call.
    struct Change {
        std::string_view op;
        std::string_view key;
        std::optional<Kind> kind;
        std::optional<Value> value;
    };

    // What an acknowledged write survives.
    enum class Durability { KilledProcess, PowerLoss };

    // Opens or creates the store, creating missing parent directories. Never throws for a bad or unwritable file.
    explicit Preferences(std::filesystem::path file, Durability durability = Durability::KilledProcess);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A key that is absent or holds another kind gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // A Set of another kind than the stored one replaces the key's kind.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every write is already committed; Save folds the write-ahead journal back into the main file.
    void Save();

    // How the store's own connection commits, as SQLite reports it: the journal mode ("wal"; "memory" for a store
    // kept in memory) and the synchronous level (0 off, 1 normal, 2 full, 3 extra); "" and -1 without a store.
    struct CommitSetup {
        std::string journalMode;
        int synchronous = -1;
    };
    CommitSetup GetCommitSetup() const;

    std::optional<Kind> KindOf(const std::string& key) const;
    std::vector<std::string> Keys() const;  // sorted bytewise
    const std::filesystem::path& File() const { return m_file; }

    // Called after each successful Set, DeleteKey, DeleteAll and Save. The observer may use this store.
    void SetObserver(std::function<void(const Change&)> observer);

    static std::string_view KindName(Kind kind);  // "int", "float", "string"

private:
    struct Impl;
    void Notify(const Change& change);

    std::filesystem::path m_file;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
