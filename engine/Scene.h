#pragma once
// Scenes: files of object trees under assets/Scenes, loaded by name or by build index, replacing the loaded
// scenes or added to them. Objects marked to survive loads live in the persistent scene.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Assets;
class Engine;
class SceneObject;

class Scene {
public:
    const std::string& Name() const { return m_name; }
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_live; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_roots; }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Engine;
    std::string m_name;
    int m_buildIndex = -1;
    bool m_live = false;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

enum class LoadMode { Single, Additive };

class AsyncOperation {
public:
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& SceneName() const { return m_scene; }
    // Called once when done (at once if it already is).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

private:
    friend class SceneManager;
    void Finish();
    std::string m_scene;
    float m_progress = 0.f;
    bool m_done = false;
    std::string m_error;
    std::vector<std::function<void(AsyncOperation&)>> m_callbacks;
};

// Builds detached object trees from JSON (scene files and templates). Throws AssetError naming the file, the
// JSON place and what was expected.
std::vector<std::unique_ptr<SceneObject>> ReadObjectFile(Assets& assets, const std::string& file,
                                                         const nlohmann::json& objects, const std::string& pointer);
// The same for one object tree at that place (a template's root object).
std::unique_ptr<SceneObject> ReadObjectTree(Assets& assets, const std::string& file, const nlohmann::json& object,
                                            const std::string& pointer);

// A detached deep copy of an object tree: the same names, tags, layers, active flags, transforms, components and
// field values; references into the tree point to the copies, references outside it stay.
std::unique_ptr<SceneObject> DeepCopy(const SceneObject& original);

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    int SceneCount() const;  // scenes in the build list
    std::string SceneNameAt(int buildIndex) const;
    int BuildIndexOf(std::string_view name) const;

    // Loads at the end of the current frame. Returns false (and logs) for a scene that is not in the build.
    bool LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    bool LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    // Loads now; for start-up and tests, not from inside callbacks. Returns false and logs on failure, in which
    // case the loaded scenes stay as they were.
    bool LoadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single);
    // Reads and builds the scene over the next frames; the switch happens at the end of the last one.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    void UnloadScene(std::string_view name);  // at the end of the frame

    Scene* ActiveScene() const { return m_active; }
    Scene* GetScene(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;  // the persistent scene is not among them
    Scene& Persistent() { return *m_persistent; }
    // Every scene that runs callbacks, the persistent one last.
    std::vector<Scene*> LiveScenes() const;

    // Engine side.
    void StepAsync();
    void ProcessPending();
    void UnloadAll();

private:
    struct Pending;
    struct AsyncLoad;
    bool Perform(const std::string& name, int index, LoadMode mode, std::vector<std::unique_ptr<SceneObject>>* built);
    void Unload(Scene& scene);
    std::vector<std::unique_ptr<SceneObject>> Build(const std::string& name);

    Engine& m_engine;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    Scene* m_active = nullptr;
    std::vector<Pending> m_pending;
    std::vector<std::unique_ptr<AsyncLoad>> m_async;
};

}  // namespace engine
