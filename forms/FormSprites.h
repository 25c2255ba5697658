#pragma once
// Sprites the start-up forms load at run time: a PNG texture from the built-in resources, made into one sprite
// that covers the whole texture with its pivot at the centre.
#include <functional>
#include <memory>
#include <string>

#include "engine/UI/Sprite.h"
#include "framework/ResourceComponent.h"

namespace VeloraGame {

class FormSprites {
public:
    // The priority the forms load their sprites at.
    static constexpr int SpriteAssetPriority = 50;

    using Loaded = std::function<void(std::shared_ptr<const engine::Sprite> sprite)>;

    // Asks the resource loader (GameEntry::Resource()) for the texture asset; onLoaded gets the sprite once it has
    // arrived. A texture that is missing or does not decode is reported with a warning and onLoaded never runs;
    // so it does not without a resource loader.
    static void LoadWholeSprite(const std::string& assetName, Loaded onLoaded);

    // The sprite of a loaded PNG asset, or nullptr (with a warning) when it does not decode.
    static std::shared_ptr<const engine::Sprite> WholeSprite(const framework::Asset& asset);
};

}  // namespace VeloraGame
