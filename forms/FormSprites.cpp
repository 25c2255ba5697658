/*
 * Loads a texture asset by name and hands it on as a sprite covering the whole image.
 * LoadWholeSprite starts the load, and its success callback converts the asset with WholeSprite
 * before calling the receiver. Failures end in a logged warning.
 */
#include "forms/FormSprites.h"

#include <utility>

#include "engine/Log.h"
#include "engine/UI/Rect.h"
#include "frame/GameEntry.h"
#include "framework/AssetReaders.h"

namespace VeloraGame {

// Returns null when the asset cannot be read as a texture, so one bad image does not throw into
// the loader's callback.
std::shared_ptr<const engine::Sprite> FormSprites::WholeSprite(const framework::Asset& asset) {
    framework::TextureData data;
    try {
        data = framework::AssetReaders::Texture(asset);
    } catch (const framework::FrameworkException& e) {
        engine::Log::Warning("Sprite '{0}' is not used: {1}", asset.name, e.what());
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->name = std::move(data.name);
    texture->width = data.width;
    texture->height = data.height;
    texture->pixels = std::move(data.pixels);
    // The rectangle spans the full size in pixels, 64 by 32 for such an image, with the pivot at
    // its centre.
    const engine::Rect whole{0.f, 0.f, float(texture->width), float(texture->height)};
    return engine::Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
}

// The receiver is called only with a usable sprite; on failure it hears nothing, so callers must
// not wait for it.
void FormSprites::LoadWholeSprite(const std::string& assetName, Loaded onLoaded) {
    framework::ResourceComponent* resource = GameEntry::Resource();
    if (!resource) {
        engine::Log::Warning("Sprite '{0}' is not loaded: there is no resource component", assetName);
        return;
    }
    framework::LoadAssetCallbacks callbacks;
    callbacks.success = [onLoaded = std::move(onLoaded)](const std::string&, std::shared_ptr<const framework::Asset> asset,
                                                         float, void*) {
        if (!asset) return;
        if (std::shared_ptr<const engine::Sprite> sprite = WholeSprite(*asset)) onLoaded(std::move(sprite));
    };
    callbacks.failure = [](const std::string& name, framework::LoadResourceStatus, const std::string& error, void*) {
        engine::Log::Warning("Sprite '{0}' is not loaded: {1}", name, error);
    };
    resource->LoadAsset(assetName, framework::AssetLoadType::Resources, SpriteAssetPriority, std::move(callbacks));
}

}  // namespace VeloraGame
