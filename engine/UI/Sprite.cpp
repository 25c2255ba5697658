/*
 * Builds sprites over shared textures once their rect has been checked, and converts sprite fields
 * to and from JSON. Writing gives the sprite's name or null; reading accepts null alone and throws
 * FieldError for anything else.
 */
#include "engine/UI/Sprite.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/JsonTypeName.h"
#include "engine/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, const engine::Rect& rect, glm::vec2 pivot) {
    if (!texture) {
        Log::Error("Sprite not made: no texture");
        return nullptr;
    }
    // Tested separately because comparisons with NaN are false, so the bounds checks below would
    // let one through.
    const bool finite = std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height);
    // Touching the far edge is allowed: in a texture 64 wide, x 32 with width 32 fits, and x 33
    // does not.
    if (!finite || rect.width <= 0.f || rect.height <= 0.f || rect.x < 0.f || rect.y < 0.f ||
        rect.x + rect.width > float(texture->width) || rect.y + rect.height > float(texture->height)) {
        Log::Error("Sprite not made from '{0}': the rect ({1}, {2}, {3} x {4}) is empty or leaves the {5} x {6} texture",
                   texture->name, rect.x, rect.y, rect.width, rect.height, texture->width, texture->height);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    sprite->m_texture = std::move(texture);
    sprite->m_rect = rect;
    sprite->m_pivot = pivot;
    // Read through the member, since the texture parameter has been moved from. SetName can
    // replace this default later.
    sprite->m_name = sprite->m_texture->name;
    return sprite;
}

void FieldCodec<std::shared_ptr<const Sprite>>::Read(const nlohmann::json& j, std::shared_ptr<const Sprite>& v, FieldReader&) {
    if (!j.is_null())
        throw FieldError("expected null: sprites are set at run time (give the image a spritePath), got " + JsonTypeName(j));
    v = nullptr;
}

nlohmann::json FieldCodec<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& v) {
    return v ? nlohmann::json(v->Name()) : nlohmann::json(nullptr);
}

}  // namespace engine
