#pragma once
// The read of a component's text asset: load it, hand its text to owner->ParseData, and answer with the load
// event of the right kind. Used by the config and localization components.
#include <string>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "framework/LoadEvents.h"
#include "framework/TextAssetReader.h"

namespace framework {

// kind names the asset in messages ("config", "dictionary").
template <class Success, class Failure, class Owner>
void ReadParsed(Owner* owner, const TextAssetReader::LoadFunction& load, const std::string& assetName, const char* kind,
                AssetLoadType type, int priority, void* userData) {
    engine::Ref<Owner> self(owner);
    auto failed = [self, assetName, kind](const std::string& message, void* data) {
        const std::string text = fmt::format("Can not read {0} '{1}': {2}", kind, assetName, message);
        engine::Log::Error(text);
        FireLoadEvent(self.Get(), Failure::Create(assetName, text, data));
    };
    TextAssetReader::Read(
        load, assetName, type, priority, userData,
        [self, failed, assetName](const Asset& asset, float duration, void* data) {
            Owner* o = self.Get();
            if (!o) {
                failed("its reader was destroyed before the asset was loaded", data);
                return;
            }
            std::string error;
            if (!o->ParseData(asset.Text(), TextAssetReader::Describe(assetName, asset.file), &error)) {
                engine::Log::Error(error);
                FireLoadEvent(o, Failure::Create(assetName, error, data));
                return;
            }
            FireLoadEvent(o, Success::Create(assetName, duration, data));
        },
        failed);
}

}  // namespace framework
