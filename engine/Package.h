#pragma once
// The game's package: one file holding the built-in resources under their project paths
// ("Assets/GameMain/DataTables/UIForm.txt"), made by velora-pack at build time and read by the packaged load type.
//
// Layout, every number little-endian:
//   magic        4 bytes  "VPAK"
//   version      u32      1
//   entry count  u32
//   entries      count times:
//                  path length  u32, then that many bytes of the path (UTF-8, '/' between folders)
//                  offset       u64, from the start of the file
//                  size         u64
//   data         the entries' bytes, at their offsets
//
// Entry paths are relative: no leading '/', no '\', no empty, "." or ".." part, no NUL. The index (the resource
// list) is read and checked as a whole when a package is opened: a truncated or corrupt file is refused with a
// PackageError naming the file and what is wrong, before anything is read from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackageEntry {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Empty when the path may name a package entry; otherwise what is wrong with it.
std::string CheckPackagePath(std::string_view path);

class PackageWriter {
public:
    static constexpr std::uint32_t kVersion = 1;

    // Every regular file under the folders, each as prefix + its path relative to its folder, sorted by that
    // path. Throws PackageError for a missing folder, a path found in two folders or a name that cannot be an
    // entry path.
    static PackageWriter FromFolders(const std::vector<std::filesystem::path>& folders, const std::string& prefix);

    // Throws PackageError for a path that CheckPackagePath refuses or that was added already.
    void Add(std::string path, std::vector<std::uint8_t> bytes);
    // The file is read when the package is written.
    void AddFile(std::string path, std::filesystem::path source);
    std::size_t Count() const { return m_entries.size(); }

    // Writes the entries in the order they were added, through a temporary file beside the target that replaces
    // it only once complete. Throws PackageError.
    void Write(const std::filesystem::path& file) const;

private:
    struct Pending {
        std::string path;
        std::optional<std::filesystem::path> source;
        std::vector<std::uint8_t> bytes;
    };
    void CheckNew(const std::string& path) const;
    std::vector<Pending> m_entries;
};

class PackageReader {
public:
    // Reads and checks the index. Throws PackageError.
    explicit PackageReader(std::filesystem::path file);

    const std::filesystem::path& File() const { return m_file; }
    // The resource list, in the order of the index.
    const std::vector<PackageEntry>& Entries() const { return m_entries; }
    const PackageEntry* Find(std::string_view path) const;
    bool Contains(std::string_view path) const { return Find(path) != nullptr; }

    // One entry's bytes. Throws PackageError when the entry is unknown or the file no longer holds it.
    std::vector<std::uint8_t> Read(std::string_view path) const;

private:
    std::filesystem::path m_file;
    std::uint64_t m_fileSize = 0;
    std::vector<PackageEntry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

}  // namespace engine
