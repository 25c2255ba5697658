#pragma once
// Reading object files: scene files and templates are JSON trees of objects (name, tag, layer, active, position,
// rotation, scale, components with their field values, children, or a template to copy and adjust). References
// between the objects of one file are resolved once the whole file is read.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Assets;
class SceneObject;

// Builds detached object trees from JSON (scene files and templates). Throws AssetError naming the file, the
// JSON place and what was expected.
std::vector<std::unique_ptr<SceneObject>> ReadObjectFile(Assets& assets, const std::string& file,
                                                         const nlohmann::json& objects, const std::string& pointer);
// The same for one object tree at that place (a template's root object).
std::unique_ptr<SceneObject> ReadObjectTree(Assets& assets, const std::string& file, const nlohmann::json& object,
                                            const std::string& pointer);

}  // namespace engine
