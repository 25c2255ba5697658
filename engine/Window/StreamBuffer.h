#pragma once
// The one GPU buffer a frame's changing vertex data goes through (engine/Window only; it needs the window's
// context current while it lives). The renderer appends every block of a frame (mesh instances, particles, UI
// vertices) to a copy in memory, then Upload sends them all in one glBufferSubData into a buffer kept at its
// capacity from frame to frame, so the driver allocates nothing per frame. A frame that needs more makes the
// buffer grow to twice its size (or to what the frame needs, if more), once; it never shrinks.
#include "engine/Window/Gl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class StreamBuffer {
public:
    static constexpr std::size_t kFirstCapacity = 256 * 1024;  // bytes: some 3,000 mesh instances
    static constexpr std::size_t kAlignment = 16;              // every block starts on a multiple of this

    StreamBuffer();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // Starts a frame: the blocks appended from now on replace the last frame's.
    void Begin();
    // Copies a block in; answers its offset in the buffer in bytes.
    std::size_t Append(const void* data, std::size_t bytes);
    template <class T>
    std::size_t Append(const std::vector<T>& items) {
        return Append(items.data(), items.size() * sizeof(T));
    }
    // Sends the frame's blocks to the GPU, growing the buffer first when they do not fit. Leaves it bound to
    // GL_ARRAY_BUFFER.
    void Upload();

    GLuint Id() const { return m_id; }
    std::size_t Capacity() const { return m_capacity; }
    std::size_t FrameBytes() const { return m_staging.size(); }
    int Growths() const { return m_growths; }  // times the GPU buffer was made larger than the first one

private:
    GLuint m_id = 0;
    std::size_t m_capacity = 0;
    int m_growths = 0;
    std::vector<std::uint8_t> m_staging;
};

}  // namespace engine
