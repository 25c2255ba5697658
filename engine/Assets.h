#pragma once
// Files under the assets folder: text assets, JSON documents, templates and the project settings.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Screen.h"

namespace engine {

class SceneObject;

// A file that cannot be read or does not fit; the message names the file, the place and what was expected.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextAsset {
    std::string name;  // file name without extension
    std::string path;  // path under the assets folder, as referenced
    std::string text;
};

struct ProjectSettings {
    std::vector<std::string> scenes;              // build order; index 0 is the launch scene
    std::map<std::string, int> layers;            // layer name -> id
    std::vector<std::string> quality{"Low", "Medium", "High"};
    std::vector<QualitySettings> qualitySettings;  // one per entry of quality
    int defaultQuality = 2;
};

class Assets {
public:
    explicit Assets(std::filesystem::path root);
    ~Assets();

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Resolve(const std::string& path) const;
    bool Exists(const std::string& path) const;

    // Text assets are looked up in these folders in order (the built-in resources folders); the assets folder
    // when none are set.
    void SetTextFolders(std::vector<std::filesystem::path> folders) { m_textFolders = std::move(folders); }
    // A folder looked in before all the others, for files, text assets and sounds alike (the downloaded copies
    // of updatable resources); empty: none. A file there wins over the shipped one of the same path. Texts and
    // templates read before it is set stay as they were read.
    void SetOverlayFolder(std::filesystem::path folder) { m_overlay = std::move(folder); }
    const std::filesystem::path& OverlayFolder() const { return m_overlay; }

    // Throws AssetError.
    std::string ReadFile(const std::string& path) const;
    nlohmann::json ReadJson(const std::string& path) const;
    std::shared_ptr<const TextAsset> Text(const std::string& path);

    // A template by path without extension ("Prefabs/Wreck" is Prefabs/Wreck.json). The object tree is kept
    // here, outside every scene; Engine::Clone makes live copies. Throws AssetError.
    SceneObject* Template(const std::string& path);
    void ClearTemplates();

    const ProjectSettings& Project() const { return m_project; }
    void LoadProject();  // reads Project.json if present

private:
    std::filesystem::path m_root;
    std::vector<std::filesystem::path> m_textFolders;
    std::filesystem::path m_overlay;
    std::map<std::string, std::shared_ptr<const TextAsset>> m_texts;
    std::map<std::string, std::unique_ptr<SceneObject>> m_templates;
    std::set<std::string> m_loadingTemplates;
    ProjectSettings m_project;
};

}  // namespace engine
