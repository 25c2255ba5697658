#pragma once
// CRC-32 (the zlib / PNG polynomial 0xEDB88320, initial value and final xor 0xFFFFFFFF) of a run of bytes, and
// zlib streams (RFC 1950) packed and unpacked in memory. The hashes and compressed files of the updatable
// resources (engine/VersionList.h) are these.
//
//   std::uint32_t h = engine::Crc32(bytes.data(), bytes.size());
//   h = engine::Crc32(more.data(), more.size(), h);   // the same as one call over both runs
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous = 0);
inline std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0) {
    return Crc32(bytes.data(), bytes.size(), previous);
}

// Adler-32 of a run of bytes (zlib's). The version list's own check uses it: a CRC-32 of bytes followed by their
// own CRC-32 is the same constant for every input, so a list sealed with one would always hash alike.
std::uint32_t Adler32(std::string_view bytes);

// The bytes as one zlib stream, at the best compression.
std::string ZlibCompress(std::string_view bytes);
// The bytes of one whole zlib stream, which must unpack to exactly expectedLength bytes: nothing when the stream
// is malformed or truncated, has bytes after its end, or unpacks to any other length (so a hostile stream cannot
// make it allocate more than expectedLength).
std::optional<std::string> ZlibDecompress(std::string_view stream, std::size_t expectedLength);

}  // namespace engine
