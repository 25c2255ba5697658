/*
 * Builds, stores and checks the list of downloadable resources. FromFolders measures and hashes
 * files and feeds them to Set, which keeps m_resources sorted by name; Find's binary search and
 * the order Parse demands both rest on that. What Serialize writes comes back through Parse, which
 * throws at the first field that does not hold and hands out a list only when everything has
 * passed. WriteFile and ReadFile join the two to the disk.
 */
#include "engine/VersionList.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "engine/Crc32.h"
#include "engine/Package.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'V', 'V', 'L', 'S'};
constexpr std::size_t kHeaderSize = 16;  // magic, format, resource version, count
// The smallest an entry can be: a two-byte name length and four u32 values, with no name bytes.
constexpr std::size_t kEntryFixedSize = 2 + 16;

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
    // The least significant byte goes first whatever the machine's own order: 0x3F2A00C1 is
    // written as C1 00 2A 3F.
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A cursor over little-endian bytes that checks what is left before it reads, so a truncated list
// ends in an error naming the field and not in a read past the end. It holds a view and a
// reference: the bytes and the source string must both outlive it.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& source) : m_bytes(bytes), m_source(source) {}
    template <class T>
    T Get(const char* field) {
        if (m_bytes.size() - m_at < sizeof(T))
            throw VersionListError(fmt::format("{0}: {1}: the list ends at byte {2}", m_source, field, m_bytes.size()));
        T v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= T(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        m_at += sizeof(T);
        return v;
    }
    std::string Text(std::size_t n, const char* field) {
        if (m_bytes.size() - m_at < n)
            throw VersionListError(fmt::format("{0}: {1}: the list ends at byte {2}", m_source, field, m_bytes.size()));
        std::string s(m_bytes.substr(m_at, n));
        m_at += n;
        return s;
    }
    std::size_t At() const { return m_at; }

private:
    std::string_view m_bytes;
    const std::string& m_source;
    std::size_t m_at = 0;
};

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw VersionListError(file.string() + ": cannot be read");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw VersionListError(file.string() + ": read error");
    return bytes;
}

}  // namespace

std::string HashHex(std::uint32_t hash) { return fmt::format("{0:08x}", hash); }
std::string ServedPath(std::string_view name, std::uint32_t hash) { return fmt::format("{0}.{1}.z", name, HashHex(hash)); }
std::string VersionListServedPath(std::uint32_t hash) { return fmt::format("VersionList.{0}.dat", HashHex(hash)); }

const VersionListResource* VersionList::Find(std::string_view name) const {
    auto it = std::lower_bound(m_resources.begin(), m_resources.end(), name,
                               [](const VersionListResource& r, std::string_view n) { return r.name < n; });
    // The search stops at the first name not less than the wanted one, which may be another name,
    // hence the comparison. The pointer leads into m_resources, so it must not be used after Set
    // or Remove has changed the list.
    return it != m_resources.end() && it->name == name ? &*it : nullptr;
}

void VersionList::Set(VersionListResource resource) {
    if (std::string why = CheckPackagePath(resource.name); !why.empty())
        throw VersionListError("resource name '" + resource.name + "': " + why);
    // Serialize stores the length in 16 bits; a longer name would lose its upper bits there and
    // the list could not be read back.
    if (resource.name.size() > kMaxNameBytes)
        throw VersionListError(fmt::format("resource name of {0} bytes is longer than {1}", resource.name.size(), kMaxNameBytes));
    auto it = std::lower_bound(m_resources.begin(), m_resources.end(), resource.name,
                               [](const VersionListResource& r, const std::string& n) { return r.name < n; });
    if (it != m_resources.end() && it->name == resource.name) *it = std::move(resource);
    else m_resources.insert(it, std::move(resource));
}

bool VersionList::Remove(std::string_view name) {
    auto it = std::find_if(m_resources.begin(), m_resources.end(), [&](const VersionListResource& r) { return r.name == name; });
    if (it == m_resources.end()) return false;
    m_resources.erase(it);
    return true;
}

std::string VersionList::Serialize() const {
    std::string out(kMagic, 4);
    PutU32(out, kFormat);
    PutU32(out, static_cast<std::uint32_t>(internalResourceVersion));
    PutU32(out, static_cast<std::uint32_t>(m_resources.size()));
    for (const VersionListResource& r : m_resources) {
        PutU16(out, static_cast<std::uint16_t>(r.name.size()));
        out += r.name;
        PutU32(out, r.length);
        PutU32(out, r.hash);
        PutU32(out, r.compressedLength);
        PutU32(out, r.compressedHash);
    }
    // The sum is taken before its own four bytes are added, so it covers everything from the magic
    // to the last entry.
    PutU32(out, Adler32(out));
    return out;
}

VersionList VersionList::Parse(std::string_view bytes, const std::string& source) {
    // From 20 bytes on, the fixed header and the check are both there, and size() - 4 below cannot
    // wrap.
    if (bytes.size() < kHeaderSize + 4)
        throw VersionListError(fmt::format("{0}: {1} bytes are too few for a version list", source, bytes.size()));
    if (bytes.substr(0, 4) != std::string_view(kMagic, 4))
        throw VersionListError(source + ": magic: not a version list (expected \"VVLS\")");
    Reader in(bytes.substr(0, bytes.size() - 4), source);
    in.Text(4, "magic");
    const auto format = in.Get<std::uint32_t>("format");
    if (format != kFormat) throw VersionListError(fmt::format("{0}: format: {1}, expected {2}", source, format, kFormat));
    VersionList list;
    list.internalResourceVersion = static_cast<std::int32_t>(in.Get<std::uint32_t>("resource version"));
    const auto count = in.Get<std::uint32_t>("count");
    // Checked before reserve, so a damaged count cannot ask for gigabytes. A list of 56 bytes has
    // 40 after the header, room for at most 2 entries of 18. The four check bytes are counted in,
    // so the bound is a little loose; the reader catches the rest.
    if (count > (bytes.size() - kHeaderSize) / kEntryFixedSize)
        throw VersionListError(fmt::format("{0}: count: {1} resources cannot fit in {2} bytes", source, count, bytes.size()));
    list.m_resources.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string field = fmt::format("resource {0}", i);
        VersionListResource r;
        const auto nameLength = in.Get<std::uint16_t>(field.c_str());
        r.name = in.Text(nameLength, field.c_str());
        if (std::string why = CheckPackagePath(r.name); !why.empty())
            throw VersionListError(fmt::format("{0}: {1} name '{2}': {3}", source, field, r.name, why));
        // Strictly rising names rule out duplicates as well, and let Find search the parsed list
        // without sorting it.
        if (!list.m_resources.empty() && !(list.m_resources.back().name < r.name))
            throw VersionListError(fmt::format("{0}: {1} name '{2}': out of order or twice", source, field, r.name));
        r.length = in.Get<std::uint32_t>(field.c_str());
        r.hash = in.Get<std::uint32_t>(field.c_str());
        r.compressedLength = in.Get<std::uint32_t>(field.c_str());
        r.compressedHash = in.Get<std::uint32_t>(field.c_str());
        list.m_resources.push_back(std::move(r));
    }
    if (in.At() != bytes.size() - 4)
        throw VersionListError(fmt::format("{0}: {1} bytes after the last resource", source, bytes.size() - 4 - in.At()));
    Reader tail(bytes.substr(bytes.size() - 4), source);
    const auto check = tail.Get<std::uint32_t>("check");
    // The checksum is compared last, so a list with a broken field is reported by that field, and
    // one that reads well but has changed bytes is reported here.
    if (check != Adler32(bytes.substr(0, bytes.size() - 4)))
        throw VersionListError(source + ": check: the bytes do not match their checksum (a damaged file)");
    return list;
}

// The order of steps protects the old file: write, fsync, rename, then fsync of the folder. If the
// rename came before the data was flushed, the name could lead to an incomplete file after a power
// cut. A failure after the temporary file is opened, up to the rename, removes it and leaves the
// target as it was. Calls for the same path share one temporary name, so they must not overlap.
void WriteFileAtomically(const fs::path& file, std::string_view bytes) {
    const fs::path temporary = file.string() + ".tmp";
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw VersionListError(temporary.string() + ": cannot be written");
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take fewer bytes than it was given; the loop goes on from where it
        // stopped.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            fs::remove(temporary, ec);
            throw VersionListError(fmt::format("{0}: write error after {1} of {2} bytes (is the disk full?)",
                                               temporary.string(), done, bytes.size()));
        }
        done += static_cast<std::size_t>(n);
    }
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    if (!flushed) {
        fs::remove(temporary, ec);
        throw VersionListError(temporary.string() + ": cannot be flushed to the disk");
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw VersionListError(file.string() + ": the new file cannot replace it: " + ec.message());
    }
    // The new name is an entry in the folder, so the folder is flushed too. This is best effort:
    // the file is already in place, so a failure here is not reported.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

void VersionList::WriteFile(const fs::path& file) const { WriteFileAtomically(file, Serialize()); }

std::optional<VersionList> VersionList::ReadFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    return Parse(ReadWhole(file), file.string());
}

VersionList VersionList::FromFolders(const std::vector<fs::path>& folders, int internalResourceVersion,
                                     const fs::path& servedDir) {
    // Keyed by relative path, so a name found in a second folder is noticed. The map also hands
    // the files out in name order, whatever order the disk lists them in.
    std::map<std::string, fs::path> files;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) throw VersionListError(folder.string() + ": no such folder");
        // The loop stops on an error as well as at the end; ec, looked at after it, tells the two
        // apart.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const std::string name = fs::relative(it->path(), folder).generic_string();
            if (!files.emplace(name, it->path()).second)
                throw VersionListError("resource '" + name + "' is in two folders: " + files[name].string() + " and " +
                                       it->path().string());
        }
        if (ec) throw VersionListError(folder.string() + ": cannot be listed: " + ec.message());
    }
    VersionList list;
    list.internalResourceVersion = internalResourceVersion;
    for (const auto& [name, path] : files) {
        const std::string bytes = ReadWhole(path);
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw VersionListError(path.string() + ": too large for a resource");
        const std::string stream = ZlibCompress(bytes);
        VersionListResource r{name, static_cast<std::uint32_t>(bytes.size()), Crc32(bytes),
                              static_cast<std::uint32_t>(stream.size()), Crc32(stream)};
        list.Set(r);
        if (!servedDir.empty()) {
            const fs::path served = servedDir / ServedPath(name, r.hash);
            std::error_code ec;
            fs::create_directories(served.parent_path(), ec);
            std::ofstream out(served, std::ios::binary | std::ios::trunc);
            out.write(stream.data(), static_cast<std::streamsize>(stream.size()));
            if (!out) throw VersionListError(served.string() + ": cannot be written");
        }
    }
    return list;
}

}  // namespace engine
