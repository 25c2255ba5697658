/*
 * Gathers a frame's blocks in memory and sends them in one go. The order is Begin, the Appends,
 * then Upload; GL sees none of the data before Upload.
 */
#include "engine/Window/StreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

StreamBuffer::StreamBuffer() {
    glGenBuffers(1, &m_id);
    glBindBuffer(GL_ARRAY_BUFFER, m_id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kFirstCapacity), nullptr, GL_DYNAMIC_DRAW);
    m_capacity = kFirstCapacity;
    m_staging.reserve(kFirstCapacity);
}

StreamBuffer::~StreamBuffer() { glDeleteBuffers(1, &m_id); }

void StreamBuffer::Begin() { m_staging.clear(); }

std::size_t StreamBuffer::Append(const void* data, std::size_t bytes) {
    // Rounds up to the next multiple of 16: after 20 bytes the next block starts at 32.
    const std::size_t offset = (m_staging.size() + kAlignment - 1) / kAlignment * kAlignment;
    m_staging.resize(offset + bytes);
    if (bytes) std::memcpy(m_staging.data() + offset, data, bytes);
    return offset;
}

void StreamBuffer::Upload() {
    glBindBuffer(GL_ARRAY_BUFFER, m_id);
    if (m_staging.size() > m_capacity) {
        // Reallocating discards the old contents, which is harmless because the whole frame is
        // sent below.
        m_capacity = std::max(m_capacity * 2, m_staging.size());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_capacity), nullptr, GL_DYNAMIC_DRAW);
        ++m_growths;
    }
    if (!m_staging.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_staging.size()), m_staging.data());
}

}  // namespace engine
