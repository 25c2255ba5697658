#pragma once
// A sprite (or a plain colour block without one) stretched over its rect, tinted by its colour.
#include <memory>
#include <string>

#include "engine/UI/Graphic.h"
#include "engine/UI/Sprite.h"

namespace engine {

void RegisterUiTypes();

class Image : public Graphic {
public:
    // The sprite's asset path ("UI/UISprites/..."), for whoever loads the image's sprite; the engine does not.
    std::string spritePath;

    const std::shared_ptr<const Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { m_sprite = std::move(sprite); }
    // Sets the RectTransform's sizeDelta to the sprite's rect size (nothing without a sprite or a RectTransform).
    void SetNativeSize();

private:
    friend void RegisterUiTypes();
    std::shared_ptr<const Sprite> m_sprite;
};

}  // namespace engine
