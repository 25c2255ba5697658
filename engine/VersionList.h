#pragma once
// The version list of the updatable resources: every resource a build can download, by name, with the length
// and CRC-32 of its bytes and of the zlib stream served for it (engine/Crc32.h), and the resource version it
// belongs to. velora-pack writes it with the resource files at build time; the resource loader downloads it,
// checks it against the version server's four values and keeps a copy, and keeps its own list of the resources
// it has downloaded in the same format.
//
// Layout, every number little-endian:
//   magic             4 bytes  "VVLS"
//   format            u32      1
//   resource version  i32      the InternalResourceVersion the list belongs to
//   count             u32
//   resources         count times, sorted by name, no name twice:
//                       name length u16, then the name (UTF-8, a relative path with '/', engine::CheckPackagePath)
//                       length u32, hash u32, compressed length u32, compressed hash u32
//   check             u32      Adler-32 of every byte before it
// The file is served as a zlib stream of these bytes (the compressed list), and kept plain.
//
// A served resource file is the zlib stream of the resource's bytes, at ServedPath(name, hash): the name, '.',
// the hash as eight lower-case hex digits, ".z" ("DataTables/UIForm.txt.3f2a00c1.z"), so a new version never
// has the address of an old one. The compressed list is at VersionListServedPath(hash of the plain list).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class VersionListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VersionListResource {
    std::string name;
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
    std::uint32_t compressedLength = 0;
    std::uint32_t compressedHash = 0;

    bool operator==(const VersionListResource&) const = default;
};

class VersionList {
public:
    static constexpr std::uint32_t kFormat = 1;
    static constexpr std::size_t kMaxNameBytes = 0xFFFF;

    int internalResourceVersion = 0;

    // Sorted by name.
    const std::vector<VersionListResource>& Resources() const { return m_resources; }
    const VersionListResource* Find(std::string_view name) const;
    // Adds or replaces the resource of that name. Throws VersionListError for a name CheckPackagePath refuses.
    void Set(VersionListResource resource);
    bool Remove(std::string_view name);
    std::size_t Count() const { return m_resources.size(); }

    // The plain bytes of the layout above.
    std::string Serialize() const;
    // Reads the plain bytes; source names them in messages. Throws VersionListError naming source, the field and
    // what is wrong (a bad magic or format, a truncated or oversized file, a refused name, names out of order or
    // twice, a check that does not match).
    static VersionList Parse(std::string_view bytes, const std::string& source);

    // Writes the plain bytes to file through a temporary file beside it, flushed to the disk and then renamed
    // over it, so the file is always either the old list or the new one. Throws VersionListError.
    void WriteFile(const std::filesystem::path& file) const;
    // Nothing when the file does not exist; throws VersionListError when it exists but cannot be read or parsed.
    static std::optional<VersionList> ReadFile(const std::filesystem::path& file);

    // Every regular file under the folders, by its path relative to its folder, each with its zlib stream's
    // length and hash. The streams are written to servedDir at ServedPath when servedDir is not empty. Throws
    // VersionListError for a missing folder, a name in two folders or one that cannot be a resource name.
    static VersionList FromFolders(const std::vector<std::filesystem::path>& folders, int internalResourceVersion,
                                   const std::filesystem::path& servedDir = {});

private:
    std::vector<VersionListResource> m_resources;
};

// "DataTables/UIForm.txt.3f2a00c1.z"
std::string ServedPath(std::string_view name, std::uint32_t hash);
// "VersionList.3f2a00c1.dat"
std::string VersionListServedPath(std::uint32_t hash);
// The hash as eight lower-case hex digits.
std::string HashHex(std::uint32_t hash);

// Writes bytes to file through "<file>.tmp", flushed to the disk before the rename over file and the folder
// flushed after it. Throws VersionListError naming the file.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
