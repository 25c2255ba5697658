/*
 * Turns relative asset paths into file contents, parsed JSON, object templates and project
 * settings. ReadFile, and with it ReadJson, Template and LoadProject, goes through Resolve, where
 * an overlay file replaces the one under the root; Text can search a list of folders instead.
 * Texts and templates are kept by path after their first successful load, so a repeated request
 * does not go back to the disk. Content that cannot be read or has the wrong shape ends in an
 * AssetError.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonNumber.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

Assets::Assets(std::filesystem::path root) : m_root(std::move(root)) {}

Assets::~Assets() = default;

// The overlay replaces whole files and is looked up on every call. With root "assets" and overlay
// "mod", "Project.json" gives "mod/Project.json" if that is a regular file, else
// "assets/Project.json" whether or not it exists, so callers must still handle a missing file.
std::filesystem::path Assets::Resolve(const std::string& path) const {
    if (!m_overlay.empty()) {
        std::error_code ec;
        std::filesystem::path over = m_overlay / path;
        if (std::filesystem::is_regular_file(over, ec)) return over;
    }
    return m_root / path;
}

bool Assets::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(Resolve(path), ec);
}

namespace {
// An absolute path has to be refused because the path operator / would drop the root in front of
// it. The ".." test looks at the plain text, so a name like "a..b.txt" is refused too.
void CheckRelative(const std::string& path) {
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
        throw AssetError("asset path '" + path + "': expected a relative path inside the assets folder");
}
}  // namespace

std::string Assets::ReadFile(const std::string& path) const {
    CheckRelative(path);
    std::filesystem::path file = Resolve(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read (missing or not accessible)");
    std::ostringstream ss;
    ss << in.rdbuf();
    // Copying an empty file sets the fail state of ss, not the bad state of in, so an empty file
    // comes back as an empty string, not as an error.
    if (in.bad()) throw AssetError(file.string() + ": read error");
    return ss.str();
}

nlohmann::json Assets::ReadJson(const std::string& path) const {
    std::string text = ReadFile(path);
    try {
        return ParseJsonText(text);
    } catch (const JsonTextError& e) {
        throw AssetError(Resolve(path).string() + ":" + std::to_string(e.Line()) + ":" + std::to_string(e.Column()) +
                         ": " + e.what());
    }
}

std::shared_ptr<const TextAsset> Assets::Text(const std::string& path) {
    auto it = m_texts.find(path);
    if (it != m_texts.end()) return it->second;
    auto asset = std::make_shared<TextAsset>();
    asset->path = path;
    asset->name = std::filesystem::path(path).stem().string();
    std::error_code ec;
    // An overlay file wins over the text folders. Without one, the first folder in order whose
    // file opens is used, and the root is not tried unless it is among those folders.
    if (m_textFolders.empty() || (!m_overlay.empty() && std::filesystem::is_regular_file(m_overlay / path, ec))) {
        asset->text = ReadFile(path);
    } else {
        CheckRelative(path);
        bool found = false;
        std::string searched;
        for (auto& folder : m_textFolders) {
            std::ifstream in(folder / path, std::ios::binary);
            searched += (searched.empty() ? "" : ", ") + (folder / path).string();
            if (!in) continue;
            std::ostringstream ss;
            ss << in.rdbuf();
            asset->text = ss.str();
            found = true;
            break;
        }
        if (!found) throw AssetError("text asset '" + path + "' cannot be read; looked for " + searched);
    }
    // Stored only after a successful read, so a path that failed is tried again on the next call.
    m_texts[path] = asset;
    return asset;
}

// Returns the cached tree itself, not a copy: the cache owns it, and callers asking for the same
// path share one object.
SceneObject* Assets::Template(const std::string& path) {
    auto it = m_templates.find(path);
    if (it != m_templates.end()) return it->second.get();
    std::string file = path + ".json";
    // A path still in the set was asked for during its own load, as when A needs B and B needs A;
    // without this check the recursion would not end.
    if (m_loadingTemplates.count(path)) throw AssetError(Resolve(file).string() + ": template refers to itself");
    m_loadingTemplates.insert(path);
    // Takes the path out of the set on every exit, exceptions included; otherwise a retry after a
    // failed load would be reported as a self-reference.
    struct Done {
        std::set<std::string>& set;
        const std::string& path;
        ~Done() { set.erase(path); }
    } done{m_loadingTemplates, path};
    nlohmann::json doc = ReadJson(file);
    if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object())
        throw AssetError(Resolve(file).string() + ": expected an object with member \"object\" (the template's root)");
    auto tree = ReadObjectTree(*this, Resolve(file).string(), doc["object"], "/object");
    // Taken before the move below, which leaves tree empty.
    SceneObject* root = tree.get();
    m_templates[path] = std::move(tree);
    return root;
}

// Destroys the cached trees, so pointers handed out by Template must not be used afterwards.
// Cached texts stay.
void Assets::ClearTemplates() { m_templates.clear(); }

// The reset comes first, so a missing or refused file also discards the settings of an earlier
// load.
void Assets::LoadProject() {
    m_project = ProjectSettings{};
    if (!Exists("Project.json")) return;
    // Read into a copy: a file with any fault is refused as a whole and the defaults stay.
    ProjectSettings project;
    nlohmann::json doc = ReadJson("Project.json");
    std::string file = Resolve("Project.json").string();
    // Always throws, which is what lets the code after each check use the value without testing it
    // again.
    auto fail = [&](const std::string& where, const std::string& expected) {
        throw AssetError(file + ": " + where + ": expected " + expected);
    };
    if (!doc.is_object()) fail("/", "an object");
    if (doc.contains("scenes")) {
        if (!doc["scenes"].is_array()) fail("/scenes", "an array of scene names");
        for (size_t i = 0; i < doc["scenes"].size(); ++i) {
            if (!doc["scenes"][i].is_string()) fail("/scenes/" + std::to_string(i), "a scene name");
            project.scenes.push_back(doc["scenes"][i].get<std::string>());
        }
    }
    if (doc.contains("layers")) {
        if (!doc["layers"].is_object()) fail("/layers", "an object of layer name to id");
        for (auto& [name, id] : doc["layers"].items()) {
            const auto layer = JsonNumber<int>(id);
            if (!layer || *layer < 0 || *layer > 31) fail("/layers/" + name, "a layer id from 0 to 31");
            project.layers[name] = *layer;
        }
    }
    if (doc.contains("quality")) {
        if (!doc["quality"].is_array() || doc["quality"].empty()) fail("/quality", "a non-empty array of quality levels");
        project.quality.clear();
        for (size_t i = 0; i < doc["quality"].size(); ++i) {
            // A level is its name, or {"name", "shadows", "antiAliasing"}; what it leaves out is on.
            const auto& q = doc["quality"][i];
            const std::string where = "/quality/" + std::to_string(i);
            QualitySettings settings;
            if (q.is_string()) {
                project.quality.push_back(q.get<std::string>());
            } else if (q.is_object()) {
                // An unknown key is an error, so a misspelt "shadow" is reported instead of
                // quietly leaving shadows on.
                for (auto& [key, value] : q.items())
                    if (key != "name" && key != "shadows" && key != "antiAliasing") fail(where + "/" + key, "name, shadows or antiAliasing");
                if (!q.contains("name") || !q["name"].is_string()) fail(where + "/name", "a quality level name");
                project.quality.push_back(q["name"].get<std::string>());
                if (q.contains("shadows")) {
                    if (!q["shadows"].is_boolean()) fail(where + "/shadows", "true or false");
                    settings.shadows = q["shadows"].get<bool>();
                }
                if (q.contains("antiAliasing")) {
                    const auto samples = JsonNumber<int>(q["antiAliasing"]);
                    if (!samples || (*samples != 0 && *samples != 1 && *samples != 2 && *samples != 4 && *samples != 8))
                        fail(where + "/antiAliasing", "samples per pixel: 0, 1, 2, 4 or 8");
                    settings.antiAliasing = *samples;
                }
            } else {
                fail(where, "a quality level name or an object with its name");
            }
            // A level given only by name pushes default settings too, so each listed level adds
            // one entry here.
            project.qualitySettings.push_back(settings);
        }
        // The last level listed becomes the default: index 2 of three. This has to run before
        // "defaultQuality" is read, so that an explicit value wins.
        project.defaultQuality = int(project.quality.size()) - 1;
    }
    if (doc.contains("defaultQuality")) {
        std::string expected;
        const auto quality = JsonNumber<int>(doc["defaultQuality"], expected);
        if (!quality) fail("/defaultQuality", expected);
        project.defaultQuality = *quality;
    }
    m_project = std::move(project);
}

}  // namespace engine
