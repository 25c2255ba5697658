#pragma once
// The scene manager: the build list of scenes (assets/Project.json); loading a scene by name or build index at the
// end of the frame, at once, or read over the next frames (AsyncOperation), replacing the loaded scenes or added
// to them; unloading; and the persistent scene, where objects marked to survive loads live. A scene that cannot
// be read is logged and leaves the loaded scenes as they were.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;
class SceneObject;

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
    // Reads and builds the scene over the next frames; the switch happens at the end of the last one. makeActive
    // makes an added scene the active one as it switches in, before its objects wake (a Single load always is).
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single,
                                                   bool makeActive = false);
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
    bool Perform(const std::string& name, int index, LoadMode mode, std::vector<std::unique_ptr<SceneObject>>* built,
                 bool makeActive = false);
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
