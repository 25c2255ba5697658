// Scene files and templates from any text, read the way the scene manager and the resource loader read them:
// the JSON text, then the object trees with every registered component type of the game and its fields, and
// templates by path from the shipped assets. A tree reads or is refused with an AssetError.
#include <memory>

#include "FuzzTarget.h"
#include "app/ApplicationTypes.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/JsonText.h"
#include "engine/ObjectFileReader.h"
#include "engine/SceneObject.h"

namespace {
// Made once and never destroyed: at exit the framework's registries are gone before a static engine would be.
engine::Engine* g_engine = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    VeloraGame::RegisterApplicationTypes();
    g_engine = new engine::Engine(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", {}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json doc;
    try {
        doc = engine::ParseJsonText(fuzz::Text(data, size));
    } catch (const engine::JsonTextError&) {
        return 0;
    }
    engine::Assets& assets = g_engine->GetAssets();
    try {
        if (doc.is_object() && doc.contains("objects")) engine::ReadObjectFile(assets, "fuzz.json", doc["objects"], "/objects");
        else if (doc.is_object() && doc.contains("object")) engine::ReadObjectTree(assets, "fuzz.json", doc["object"], "/object");
        else engine::ReadObjectTree(assets, "fuzz.json", doc, "");
    } catch (const engine::AssetError&) {
    }
    return 0;
}
