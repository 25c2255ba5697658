/*
 * Renders text with SDL_ttf into white RGBA images in memory and caches them. Get is the way in:
 * it tidies its numbers, looks in the cache, and on a miss lets FaceFor choose a face and Font
 * open it at the wanted size. The constructor throws unless at least one face opens, which is why
 * FaceFor can fall back to face 0. Returned images belong to the cache.
 */
#include "engine/Window/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/Window/Window.h"

namespace engine {

namespace {

// Only the horizontal part counts, so upper, middle and lower variants share one cached image.
int WrappedAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperCenter:
        case TextAlignment::MiddleCenter:
        case TextAlignment::LowerCenter: return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
        default: return TTF_WRAPPED_ALIGN_LEFT;
    }
}

}  // namespace

TextRenderer::TextRenderer(std::vector<std::string> fonts) : m_fonts(std::move(fonts)) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw WindowError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    std::string tried;
    for (const std::string& spec : m_fonts) {
        FontFace face;
        face.path = spec;
        // A spec may name a face within a collection: "a.ttc#2" opens face 2 of a.ttc. The last #
        // is the one that splits.
        if (size_t hash = spec.rfind('#'); hash != std::string::npos) {
            face.path = spec.substr(0, hash);
            face.index = std::atoi(spec.c_str() + hash + 1);
        }
        TTF_Font* probe = TTF_OpenFontIndex(face.path.c_str(), 16, face.index);
        if (!probe) {
            tried += (tried.empty() ? "" : "; ") + spec + ": " + TTF_GetError();
            continue;
        }
        // Stored before the face is added, while m_faces.size() is still its index. The key
        // matches the one Font builds, so FaceFor's 16-pixel lookups reuse this probe.
        m_open[(std::uint64_t(m_faces.size()) << 32) | 16u] = probe;
        m_faces.push_back(face);
    }
    if (m_faces.empty())
        throw WindowError("no font to draw text with (" + (tried.empty() ? std::string("none given") : tried) + ")");
}

TextRenderer::~TextRenderer() {
    for (auto& [key, font] : m_open) TTF_CloseFont(font);
    m_open.clear();
}

TTF_Font* TextRenderer::Font(size_t face, int pixelSize) {
    const std::uint64_t key = (std::uint64_t(face) << 32) | std::uint32_t(pixelSize);
    if (auto it = m_open.find(key); it != m_open.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(m_faces[face].path.c_str(), pixelSize, m_faces[face].index);
    if (!font) Log::Warning("Font {0} at {1} px cannot be opened: {2}", m_faces[face].path, pixelSize, TTF_GetError());
    // A failed open is stored as null too, so it is logged once and not retried for each text.
    m_open[key] = font;
    return font;
}

size_t TextRenderer::FaceFor(const std::string& text) {
    if (auto it = m_faceOf.find(text); it != m_faceOf.end()) return it->second;
    const auto cps = Utf8::CodePoints(text);
    // The face count stands for "none found yet"; faces are tried in the order given and the first
    // complete one wins.
    size_t chosen = m_faces.size();
    for (size_t f = 0; f < m_faces.size() && chosen == m_faces.size(); ++f) {
        TTF_Font* font = Font(f, 16);
        if (!font) continue;
        bool all = true;
        // Control characters such as line breaks need no glyph and are passed over.
        for (std::uint32_t cp : cps)
            if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) {
                all = false;
                break;
            }
        if (all) chosen = f;
    }
    if (chosen == m_faces.size()) {
        // None has every character: the first font draws what it can.
        Log::Warning("No font has every character of the text \"{0}\"; drawn with {1}", text, m_faces.front().path);
        chosen = 0;
    }
    // Texts that keep changing would grow this map without end, so it is emptied as a whole once
    // it holds more than 4096 entries.
    if (m_faceOf.size() > 4096) m_faceOf.clear();
    m_faceOf[text] = chosen;
    return chosen;
}

RenderedText* TextRenderer::Get(const std::string& text, int pixelSize, int wrapWidth, int maxHeight,
                                TextAlignment alignment, std::uint64_t frame) {
    // Clamping comes before the key is built, so sizes 0 and 1 share an entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    wrapWidth = std::max(wrapWidth, 0);
    maxHeight = std::max(maxHeight, 0);
    // The text goes last, so a "|" inside it cannot be mistaken for a separator between the
    // numbers.
    std::string key = std::to_string(pixelSize) + "|" + std::to_string(wrapWidth) + "|" + std::to_string(maxHeight) + "|" +
                      std::to_string(WrappedAlign(alignment)) + "|" + text;
    if (auto it = m_cache.find(key); it != m_cache.end()) {
        it->second->lastUsed = frame;
        return it->second.get();
    }
    TTF_Font* font = Font(FaceFor(text), pixelSize);
    if (!font) return nullptr;
    // The alignment is state on a font shared through m_open, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font, WrappedAlign(alignment));
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines only at newlines.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, Uint32(wrapWidth));
    if (!surface) {
        Log::Warning("Text \"{0}\" cannot be drawn: {1}", text, TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    auto out = std::make_unique<RenderedText>();
    out->width = rgba->w;
    out->height = rgba->h;
    // Lines that do not fit the rect are left out, as a whole.
    const int lineSkip = std::max(TTF_FontLineSkip(font), 1);
    // With a height of 50 and lines of 20, two lines or 40 pixels stay. At least one line is kept,
    // even if it is taller than the rect.
    if (maxHeight > 0 && out->height > maxHeight) out->height = std::min(out->height, std::max(1, maxHeight / lineSkip) * lineSkip);
    out->rgba.resize(size_t(out->width) * size_t(out->height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may exceed width * 4, while the result is
    // tightly packed.
    for (int y = 0; y < out->height; ++y)
        std::memcpy(out->rgba.data() + size_t(y) * size_t(rgba->w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    out->lastUsed = frame;
    // Taken before ownership moves into the cache; the object itself stays where it is.
    RenderedText* p = out.get();
    m_cache[std::move(key)] = std::move(out);
    return p;
}

}  // namespace engine
