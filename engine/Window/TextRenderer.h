#pragma once
// Texts drawn with SDL2_ttf into RGBA images (white, the glyphs in the alpha), kept while they are used: a text,
// size, wrap width and alignment is rendered once and reused every frame after, and dropped when no frame has
// used it for a while. Internal to the window.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/UI/Text.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct RenderedText {
    int width = 0, height = 0;      // pixels
    std::vector<std::uint8_t> rgba;  // rows from the top
    unsigned texture = 0;            // the renderer's, 0 until uploaded
    std::uint64_t lastUsed = 0;
};

class TextRenderer {
public:
    // Throws WindowError when none of the fonts opens.
    explicit TextRenderer(std::vector<std::string> fonts);
    ~TextRenderer();

    // The text at that pixel size, wrapped to the width (0: no wrapping), lines aligned as asked, and only the
    // whole lines from the top that fit the height (0: all; the first line always shows); nullptr for a text no
    // font can draw.
    RenderedText* Get(const std::string& text, int pixelSize, int wrapWidth, int maxHeight, TextAlignment alignment,
                      std::uint64_t frame);
    // Drops the texts not used since that frame; calls release for each one's texture.
    template <class F>
    void Evict(std::uint64_t olderThan, F&& release) {
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            if (it->second->lastUsed < olderThan) {
                if (it->second->texture) release(it->second->texture);
                it = m_cache.erase(it);
            } else {
                ++it;
            }
        }
    }
    size_t CachedCount() const { return m_cache.size(); }
    const std::vector<std::string>& Fonts() const { return m_fonts; }

private:
    struct FontFace {
        std::string path;
        int index = 0;
    };
    TTF_Font* Font(size_t face, int pixelSize);
    size_t FaceFor(const std::string& text);

    std::vector<std::string> m_fonts;
    std::vector<FontFace> m_faces;
    std::unordered_map<std::uint64_t, TTF_Font*> m_open;  // face << 32 | size
    std::unordered_map<std::string, std::unique_ptr<RenderedText>> m_cache;
    std::unordered_map<std::string, size_t> m_faceOf;
};

}  // namespace engine
