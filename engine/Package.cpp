/*
 * Writes and reads package files that hold many files in one. A package is a header, then an index
 * giving the path, offset and size of its entries, then their bytes in the same order, with
 * numbers stored little-endian. The writer collects entries, from memory or as source files, and
 * does the file work in Write, which builds the whole index before copying data. The reader checks
 * the complete index on construction and afterwards loads single entries by path. Both sides apply
 * CheckPackagePath, so the writer refuses paths that the reader would reject.
 */
#include "engine/Package.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

namespace engine {

namespace {

constexpr char kMagic[4] = {'V', 'P', 'A', 'K'};
// Both sizes must match what Write puts out and what the reader takes in, as offsets and limits
// are computed from them.
constexpr std::uint64_t kHeaderSize = 12;          // magic, version, entry count
constexpr std::uint64_t kEntryFixedSize = 4 + 16;  // path length, offset, size

// Puts the lowest byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02
// 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
template <class T>
T GetLE(const unsigned char* p) {
    T v = 0;
    // Each byte is widened to T before the shift; as an int it could not be shifted into the upper
    // half of a 64-bit value. The bytes 0C 00 00 00 give 12.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= T(p[i]) << (8 * i);
    return v;
}

}  // namespace

// Returns an empty string for an acceptable path and otherwise the reason, which callers build
// into their own error.
std::string CheckPackagePath(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path.front() == '/') return "the path is absolute";
    if (path.find('\\') != std::string_view::npos) return "the path contains '\\' (folders are separated by '/')";
    if (path.find('\0') != std::string_view::npos) return "the path contains a NUL byte";
    std::size_t start = 0;
    // Checks the path one part at a time: "a/b" yields "a", then "b". A trailing slash leaves an
    // empty last part, so "a/" is refused just like "a//b".
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return "the path has an empty folder name";
        if (part == "." || part == "..") return "the path contains '" + std::string(part) + "'";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

// ---- writing ------------------------------------------------------------------------------------------------

void PackageWriter::CheckNew(const std::string& path) const {
    if (std::string why = CheckPackagePath(path); !why.empty())
        throw PackageError("package entry '" + path + "': " + why);
    // The index stores path lengths in 32 bits.
    if (path.size() > std::numeric_limits<std::uint32_t>::max())
        throw PackageError("package entry path of " + std::to_string(path.size()) + " bytes is too long");
    for (auto& e : m_entries)
        if (e.path == path) throw PackageError("package entry '" + path + "' is added twice");
}

void PackageWriter::Add(std::string path, std::vector<std::uint8_t> bytes) {
    CheckNew(path);
    // An entry without a source carries its own bytes, and Write tells the two kinds apart by
    // that.
    m_entries.push_back({std::move(path), std::nullopt, std::move(bytes)});
}

void PackageWriter::AddFile(std::string path, std::filesystem::path source) {
    CheckNew(path);
    // Only the location is recorded. The file is opened in Write, so it has to exist until then.
    m_entries.push_back({std::move(path), std::move(source), {}});
}

// Entry paths are the prefix followed by the path relative to the folder, so files of several
// folders share one namespace, and two files with the same resulting path are an error rather than
// one hiding the other.
PackageWriter PackageWriter::FromFolders(const std::vector<std::filesystem::path>& folders, const std::string& prefix) {
    namespace fs = std::filesystem;
    // Sorting makes the entry order depend on the paths alone, not on the order in which folders
    // are given or listed.
    std::map<std::string, fs::path> files;  // entry path -> source, sorted
    for (const fs::path& dir : folders) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) throw PackageError(dir.string() + ": expected a folder to pack");
        auto listError = [&] { return PackageError(dir.string() + ": cannot be listed (" + ec.message() + ")"); };
        fs::recursive_directory_iterator it(dir, ec), end;
        if (ec) throw listError();
        for (; it != end; it.increment(ec)) {
            if (ec) throw listError();
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc)) continue;
            // The prefix is joined as it stands, so it must bring its own slash: "data/" and
            // a/b.txt give "data/a/b.txt". The generic form has the forward slashes that
            // CheckPackagePath demands.
            const std::string path = prefix + fs::relative(it->path(), dir).generic_string();
            if (std::string why = CheckPackagePath(path); !why.empty())
                throw PackageError(it->path().string() + ": cannot be packed as '" + path + "': " + why);
            auto [at, added] = files.emplace(path, it->path());
            if (!added)
                throw PackageError(path + " comes from two files: " + at->second.string() + " and " + it->path().string());
        }
        // A failed increment turns the iterator into the end iterator, which leaves the loop
        // before the check inside it; without this one, a partial listing would pass as complete.
        if (ec) throw listError();
    }
    PackageWriter writer;
    for (auto& [path, source] : files) writer.AddFile(path, source);
    return writer;
}

void PackageWriter::Write(const std::filesystem::path& file) const {
    // Sizes are gathered first because the index comes before the data, and no offset is known
    // until the length of the whole index is.
    std::vector<std::uint64_t> sizes;
    std::uint64_t indexSize = kHeaderSize;
    for (auto& e : m_entries) {
        std::uint64_t size = e.bytes.size();
        if (e.source) {
            std::error_code ec;
            size = std::filesystem::file_size(*e.source, ec);
            if (ec) throw PackageError(e.source->string() + ": cannot be packed (" + ec.message() + ")");
        }
        sizes.push_back(size);
        indexSize += kEntryFixedSize + e.path.size();
    }
    if (m_entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw PackageError(file.string() + ": too many entries for one package");

    std::string index;
    index.append(kMagic, 4);
    PutU32(index, kVersion);
    PutU32(index, std::uint32_t(m_entries.size()));
    // Data starts right after the index. For entries "a" of 10 bytes and "b", the index takes 12 +
    // 21 + 21 = 54 bytes, so "a" starts at 54 and "b" at 64.
    std::uint64_t offset = indexSize;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        PutU32(index, std::uint32_t(m_entries[i].path.size()));
        index += m_entries[i].path;
        PutU64(index, offset);
        PutU64(index, sizes[i]);
        offset += sizes[i];
    }

    // The package is built beside its target and renamed at the end, so a failure on the way
    // leaves an existing package as it was.
    std::filesystem::path temp = file;
    temp += ".tmp";
    // Drops the unfinished file and throws. An error from the removal is ignored so that it does
    // not replace the one being reported.
    auto fail = [&](const std::string& what) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw PackageError(what);
    };
    {
        // The stream lives in a block of its own so that it is closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) fail(temp.string() + ": cannot be written");
        out.write(index.data(), std::streamsize(index.size()));
        std::vector<char> buffer(1 << 16);
        // A failed write ends the loop early and is reported after the flush below.
        for (std::size_t i = 0; i < m_entries.size() && out; ++i) {
            const Pending& e = m_entries[i];
            if (!e.source) {
                out.write(reinterpret_cast<const char*>(e.bytes.data()), std::streamsize(e.bytes.size()));
                continue;
            }
            std::ifstream in(*e.source, std::ios::binary);
            if (!in) fail(e.source->string() + ": cannot be read");
            std::uint64_t copied = 0;
            while (in) {
                in.read(buffer.data(), std::streamsize(buffer.size()));
                // The last block is usually short and sets the stream's fail state, yet its bytes
                // count: 100000 bytes arrive as 65536 and then 34464.
                std::streamsize got = in.gcount();
                if (got <= 0) break;
                out.write(buffer.data(), got);
                copied += std::uint64_t(got);
            }
            if (in.bad()) fail(e.source->string() + ": read error");
            // The index is already written with the earlier size, so a file that has since grown
            // or shrunk would shift the entries after it away from their offsets.
            if (copied != sizes[i])
                fail(e.source->string() + ": changed while it was packed (" + std::to_string(sizes[i]) + " bytes expected, " +
                     std::to_string(copied) + " read)");
        }
        // Pushes out what is still buffered, so that a full disk, for example, shows up before the
        // rename.
        out.flush();
        if (!out) fail(temp.string() + ": write error");
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) fail(file.string() + ": cannot be replaced (" + ec.message() + ")");
}

// ---- reading ------------------------------------------------------------------------------------------------

PackageReader::PackageReader(std::filesystem::path file) : m_file(std::move(file)) {
    const std::string name = m_file.string();
    auto corrupt = [&](const std::string& what) { return PackageError(name + ": not a valid package: " + what); };

    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_file, ec)) throw PackageError(name + ": package file is missing or not a regular file");
    m_fileSize = std::filesystem::file_size(m_file, ec);
    if (ec) throw PackageError(name + ": package file cannot be read (" + ec.message() + ")");
    std::ifstream in(m_file, std::ios::binary);
    if (!in) throw PackageError(name + ": package file cannot be read");

    std::uint64_t position = 0;
    auto readExactly = [&](void* into, std::uint64_t count, const std::string& what) {
        // The position does not exceed the file size, so the subtraction cannot wrap. Comparing
        // with the remaining bytes also avoids adding a count taken from the file to the position.
        if (count > m_fileSize - position)
            throw corrupt("truncated: " + what + " needs " + std::to_string(count) + " bytes at offset " +
                          std::to_string(position) + " but the file has " + std::to_string(m_fileSize) + " bytes");
        in.read(static_cast<char*>(into), std::streamsize(count));
        if (std::uint64_t(in.gcount()) != count) throw PackageError(name + ": read error at offset " + std::to_string(position));
        position += count;
    };

    std::array<unsigned char, kHeaderSize> header{};
    readExactly(header.data(), kHeaderSize, "the header");
    if (std::memcmp(header.data(), kMagic, 4) != 0) throw corrupt("it does not start with \"VPAK\"");
    const auto version = GetLE<std::uint32_t>(header.data() + 4);
    if (version != PackageWriter::kVersion)
        throw corrupt("version " + std::to_string(version) + " is not supported (expected " +
                      std::to_string(PackageWriter::kVersion) + ")");
    // The header has been read in full, so the file has at least 12 bytes and the subtraction
    // below cannot wrap. A file of 52 bytes can hold at most (52 - 12) / 20 = 2 entries.
    const auto count = GetLE<std::uint32_t>(header.data() + 8);
    // Each entry takes at least its fixed part; a count that cannot fit is refused before anything is reserved.
    if (std::uint64_t(count) > (m_fileSize - kHeaderSize) / kEntryFixedSize)
        throw corrupt("truncated: the index claims " + std::to_string(count) + " entries, more than the file can hold");

    m_entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string what = "entry " + std::to_string(i);
        unsigned char lengthBytes[4];
        readExactly(lengthBytes, 4, what + "'s path length");
        const auto length = GetLE<std::uint32_t>(lengthBytes);
        if (length > m_fileSize - position)  // before anything is allocated for it
            throw corrupt("truncated: " + what + "'s path needs " + std::to_string(length) + " bytes at offset " +
                          std::to_string(position) + " but the file has " + std::to_string(m_fileSize) + " bytes");
        PackageEntry entry;
        entry.path.resize(length);
        readExactly(entry.path.data(), length, what + "'s path");
        unsigned char range[16];
        readExactly(range, 16, what + "'s offset and size");
        entry.offset = GetLE<std::uint64_t>(range);
        entry.size = GetLE<std::uint64_t>(range + 8);
        if (std::string why = CheckPackagePath(entry.path); !why.empty())
            throw corrupt(what + " '" + entry.path + "' is refused: " + why);
        if (m_index.count(entry.path)) throw corrupt(what + " '" + entry.path + "' appears twice");
        // The map stores positions in m_entries. The size is taken before the entry is appended,
        // which makes it the position of the new entry.
        m_index.emplace(entry.path, m_entries.size());
        m_entries.push_back(std::move(entry));
    }
    // Where the index ends is known only now, so the data ranges are checked in a second loop.
    const std::uint64_t indexEnd = position;
    for (auto& e : m_entries) {
        if (e.offset < indexEnd)
            throw corrupt("entry '" + e.path + "' starts at offset " + std::to_string(e.offset) + ", inside the index");
        // Testing the size first keeps the subtraction from wrapping, and the sum of offset and
        // size, which could overflow, is not used to decide. In a file of 100 bytes, an entry of
        // 30 may start at 70 but not at 71.
        if (e.size > m_fileSize || e.offset > m_fileSize - e.size)
            throw corrupt("truncated: entry '" + e.path + "' needs bytes " + std::to_string(e.offset) + " to " +
                          std::to_string(e.offset + e.size) + " but the file has " + std::to_string(m_fileSize) + " bytes");
    }
}

// The result points into m_entries, so it must not be used after the reader is gone. An unknown
// path gives null.
const PackageEntry* PackageReader::Find(std::string_view path) const {
    auto it = m_index.find(std::string(path));
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

std::vector<std::uint8_t> PackageReader::Read(std::string_view path) const {
    const PackageEntry* e = Find(path);
    if (!e) throw PackageError(m_file.string() + ": no entry '" + std::string(path) + "'");
    // Each call opens the file anew, so calls share no stream position.
    std::ifstream in(m_file, std::ios::binary);
    if (!in) throw PackageError(m_file.string() + ": package file cannot be read");
    in.seekg(std::streamoff(e->offset));
    std::vector<std::uint8_t> bytes(e->size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(e->size));
    // The ranges were checked against the size at construction; the file may have become shorter
    // since, so the count is checked again here.
    if (!in || std::uint64_t(in.gcount()) != e->size)
        throw PackageError(m_file.string() + ": entry '" + e->path + "' cannot be read: the file is shorter than its index says");
    return bytes;
}

}  // namespace engine
