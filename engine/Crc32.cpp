/*
 * Computes checksums and packs or unpacks zlib streams in memory, on top of zlib. The checksums
 * feed long inputs in pieces and carry the running value from one to the next; the stream
 * functions work in one go on buffers sized beforehand.
 */
#include "engine/Crc32.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace engine {

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t previous) {
    // zlib takes at most a uInt per call.
    auto* p = static_cast<const Bytef*>(data);
    // Starting from the previous result is what lets runs be chained; an empty run returns it
    // unchanged.
    uLong crc = previous;
    while (size > 0) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, p, n);
        p += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t Adler32(std::string_view bytes) {
    // With a null buffer zlib returns Adler-32's start value, 1, which is therefore the result for
    // empty input.
    uLong a = adler32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t size = bytes.size();
    while (size > 0) {
        const uInt n = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        a = adler32(a, p, n);
        p += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(a);
}

std::string ZlibCompress(std::string_view bytes) {
    // Goes in as the buffer's capacity, the worst case for this size, and comes back as the length
    // written. Failure gives an empty string, which no real stream is, since even empty input
    // packs to a header and trailer.
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(bound);
    return out;
}

std::optional<std::string> ZlibDecompress(std::string_view stream, std::size_t expectedLength) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::nullopt;
    std::string out(expectedLength, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(expectedLength);
    int rc = inflate(&z, Z_FINISH);
    // With expectedLength 4 and a stream of 5 bytes, the fifth lands in the probe and the stream
    // is refused; with exactly 4, the probe stays untouched and inflate can reach the end.
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // The output is full: the stream must end right here, or it is longer than it should be.
        char probe;
        z.next_out = reinterpret_cast<Bytef*>(&probe);
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) rc = Z_DATA_ERROR;
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && z.total_out == expectedLength;
    inflateEnd(&z);
    // avail_in cannot hold a larger size, so such a stream is refused whatever inflate reported.
    // The check comes after inflateEnd, so zlib's state is freed on this path too.
    if (!whole || stream.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    return out;
}

}  // namespace engine
