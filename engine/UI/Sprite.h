#pragma once
// Textures and sprites for UI images. A texture is decoded 8-bit RGBA, rows from the top (as image files store
// them); a sprite is a rect of a shared texture in texture pixels counted from its bottom-left, y up, with a pivot
// as a fraction of that rect.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/FieldCodec.h"
#include "engine/UI/Rect.h"

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
};

class Sprite {
public:
    // nullptr (with an error logged) for no texture or a rect that is empty or leaves the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, const engine::Rect& rect,
                                          glm::vec2 pivot = {0.5f, 0.5f});

    const std::shared_ptr<const Texture>& GetTexture() const { return m_texture; }
    const engine::Rect& Rect() const { return m_rect; }
    glm::vec2 Pivot() const { return m_pivot; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

private:
    Sprite() = default;
    std::shared_ptr<const Texture> m_texture;
    engine::Rect m_rect;
    glm::vec2 m_pivot{0.5f, 0.5f};
    std::string m_name;
};

// Sprites are set at run time (whoever loads an image's spritePath sets it); in files only null fits. Copies share
// the sprite.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& v, FieldReader&);
    static nlohmann::json Write(const std::shared_ptr<const Sprite>& v);
    static void Copy(const std::shared_ptr<const Sprite>& s, std::shared_ptr<const Sprite>& d, const CloneMap&) { d = s; }
};

}  // namespace engine
