#pragma once
// A read cursor over bytes received on a channel: what a channel helper reads its headers and packets from.
// Reads never go past the end: a read of more than is left reads nothing and leaves the cursor where it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace framework {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }

    // The next n bytes, or nothing when fewer are left.
    std::optional<std::string_view> Read(std::size_t n) {
        if (n > Remaining()) return std::nullopt;
        std::string_view out = m_bytes.substr(m_position, n);
        m_position += n;
        return out;
    }
    // A fixed 32-bit little-endian number, or nothing when fewer than 4 bytes are left.
    std::optional<std::uint32_t> ReadFixed32() {
        const auto bytes = Read(4);
        if (!bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i)]);
        return value;
    }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

}  // namespace framework
