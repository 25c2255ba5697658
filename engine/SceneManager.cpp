/*
 * Queues requests to load and unload scenes and carries them out at a set point, so the objects
 * asking are not destroyed in the middle of their own call. StepAsync builds the objects of the
 * oldest async load, and ProcessPending then works through the queued requests and switches to an
 * async load that is ready. Both routes, and the immediate LoadSceneNow, end in Perform, which is
 * where scenes are added and objects activated. Unload takes a scene's objects down before the
 * scene itself.
 */
#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ObjectFileReader.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"

namespace engine {

// ---- async operations ---------------------------------------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    // A callback added after the end runs at once, so it does not matter whether the caller
    // registers before or after the operation finishes.
    if (m_done)
        callback(*this);
    else
        m_callbacks.push_back(std::move(callback));
}

// An error has to be set before this call, since a failed operation keeps the progress it had
// instead of going to 1.
void AsyncOperation::Finish() {
    m_done = true;
    if (!Failed()) m_progress = 1.f;
    // The list is taken out before the calls. A callback that registers another one finds the
    // operation done and has it run directly, so the list being walked does not change.
    auto callbacks = std::move(m_callbacks);
    for (auto& cb : callbacks) cb(*this);
}

// ---- scene manager ------------------------------------------------------------------------------------------

struct SceneManager::Pending {
    enum class Kind { Load, Unload } kind;
    std::string name;
    int index;
    LoadMode mode;
};

// A queued async load. It owns the built objects until Perform takes them, so dropping it earlier
// frees them without their ever being activated.
struct SceneManager::AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    int index;
    LoadMode mode;
    bool makeActive = false;
    int stage = 0;  // 0: read and build; 1: built, progress shown for a frame; 2: switch at the end of the frame
    std::vector<std::unique_ptr<SceneObject>> built;
};

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {
    m_persistent = std::make_unique<Scene>();
    m_persistent->m_name = "DontDestroyOnLoad";
    m_persistent->m_live = true;
    // An empty scene is active from the start, so there is an active scene before the first load.
    // A Single load unloads it like the others.
    auto untitled = std::make_unique<Scene>();
    untitled->m_name = "Untitled";
    untitled->m_live = true;
    m_active = untitled.get();
    m_scenes.push_back(std::move(untitled));
}

SceneManager::~SceneManager() = default;

int SceneManager::SceneCount() const { return int(m_engine.GetAssets().Project().scenes.size()); }

// With three scenes, 0 to 2 give a name, while -1 and 3 give an empty one, which the loads by
// index report as an error.
std::string SceneManager::SceneNameAt(int buildIndex) const {
    auto& scenes = m_engine.GetAssets().Project().scenes;
    return buildIndex >= 0 && buildIndex < int(scenes.size()) ? scenes[size_t(buildIndex)] : std::string{};
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    auto& scenes = m_engine.GetAssets().Project().scenes;
    auto it = std::find(scenes.begin(), scenes.end(), name);
    return it == scenes.end() ? -1 : int(it - scenes.begin());
}

// True means the request was queued, not that the scene loaded: a file that fails to build later
// shows up only in the log.
bool SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        return false;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    m_pending.push_back({Pending::Kind::Load, std::string(name), index, mode});
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("Scene index {0} cannot be loaded: the build list has {1} scenes", buildIndex, SceneCount());
        return false;
    }
    // Goes on by name, so if the list holds a name twice, the first position is the one loaded.
    return LoadScene(name, mode);
}

// Name "Arena" reads Scenes/Arena.json. The objects returned are in no scene and not yet
// activated; Perform does both. Throws AssetError when the root objects are missing.
std::vector<std::unique_ptr<SceneObject>> SceneManager::Build(const std::string& name) {
    Assets& assets = m_engine.GetAssets();
    std::string file = "Scenes/" + name + ".json";
    nlohmann::json doc = assets.ReadJson(file);
    std::string label = assets.Resolve(file).string();
    if (!doc.is_object() || !doc.contains("objects"))
        throw AssetError(label + ": expected an object with member \"objects\" (the scene's root objects)");
    return ReadObjectFile(assets, label, doc["objects"], "/objects");
}

// Does the whole load inside the call. With Single, the objects of the loaded scenes are gone when
// it returns true, so a caller must not use pointers to them afterwards.
bool SceneManager::LoadSceneNow(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        return false;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    return Perform(std::string(name), index, mode, nullptr);
}

// With prebuilt objects it takes them over and reads no file; with null it builds them here.
bool SceneManager::Perform(const std::string& name, int index, LoadMode mode,
                           std::vector<std::unique_ptr<SceneObject>>* prebuilt, bool makeActive) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (prebuilt) {
        roots = std::move(*prebuilt);
    } else {
        try {
            // Built before anything is unloaded, so a scene that fails with an AssetError leaves
            // the loaded ones as they were.
            roots = Build(name);
        } catch (const AssetError& e) {
            Log::Error("Scene '{0}' failed to load: {1}", name, e.what());
            return false;
        }
    }
    if (mode == LoadMode::Single) {
        // Unload everything but the persistent scene, newest first.
        while (!m_scenes.empty()) Unload(*m_scenes.back());
    }
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_buildIndex = index;
    Scene* s = scene.get();
    m_scenes.push_back(std::move(scene));
    for (auto& r : roots) r->m_scene = s;
    s->m_roots = std::move(roots);
    // An additive scene becomes active only when asked to or when no scene is active.
    if (mode == LoadMode::Single || !m_active || makeActive) m_active = s;
    // Set before the activation below, so the scene already counts as loaded while its objects'
    // callbacks run.
    s->m_live = true;
    // Roots may be added (or this scene unloaded) by the callbacks; go by index over the ones built.
    std::vector<Ref<SceneObject>> built;
    for (auto& r : s->m_roots) built.emplace_back(r.get());
    for (auto& r : built)
        if (r && r->ActiveSelf()) m_engine.ActivateTree(*r);
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", name}, {"op", "loaded"}});
    return true;
}

void SceneManager::Unload(Scene& scene) {
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &scene; });
    // The persistent scene is not in this list, so a call for it ends here.
    if (it == m_scenes.end()) return;
    std::string name = scene.m_name;
    // Destroy roots newest first; callbacks may touch other roots, so take them one at a time.
    while (!scene.m_roots.empty()) m_engine.DestroyTreeNow(*scene.m_roots.back());
    scene.m_live = false;
    // Looked up again because callbacks during the destruction may have added scenes, and a vector
    // that grows invalidates the iterator.
    it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &scene; });
    // Keeps the scene alive until the function returns, so the reference passed in stays valid
    // after the erase.
    std::unique_ptr<Scene> gone = std::move(*it);
    m_scenes.erase(it);
    // The newest remaining scene takes over: with A, B and C loaded and B active, unloading B
    // makes C active.
    if (m_active == gone.get()) m_active = m_scenes.empty() ? nullptr : m_scenes.back().get();
    if (Trace::Enabled() && name != "Untitled") Trace::Emit("scene", {{"name", name}, {"op", "unload"}});
}

// The name is looked up only when the request is processed. A load queued earlier in the same
// frame is therefore found, and a name that is not loaded is passed over without a message.
void SceneManager::UnloadScene(std::string_view name) {
    m_pending.push_back({Pending::Kind::Unload, std::string(name), -1, LoadMode::Additive});
}

// Hands back an operation even for an unknown scene; that one is already finished and carries the
// error, so callers need no null check.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode, bool makeActive) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = std::string(name);
    int index = BuildIndexOf(name);
    if (index < 0) {
        op->m_error = "scene '" + std::string(name) + "' is not in the build list";
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        op->Finish();
        return op;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    auto load = std::make_unique<AsyncLoad>();
    load->op = op;
    load->name = std::string(name);
    load->index = index;
    load->mode = mode;
    load->makeActive = makeActive;
    m_async.push_back(std::move(load));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        auto op = std::make_shared<AsyncOperation>();
        op->m_error = "scene index " + std::to_string(buildIndex) + " is not in the build list";
        Log::Error("Scene index {0} cannot be loaded: the build list has {1} scenes", buildIndex, SceneCount());
        op->Finish();
        return op;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::StepAsync() {
    // One load at a time, in request order: the first frame reads and builds, the next one switches.
    if (m_async.empty()) return;
    AsyncLoad& load = *m_async.front();
    // Testing stage 1 before stage 0 lets a load move on by one stage per call. A freshly built
    // load thus stays at 0.9 progress until the next call.
    if (load.stage == 1) {
        load.stage = 2;
    } else if (load.stage == 0) {
        try {
            // Reading and building run inside this call, so the frame waits for them.
            load.built = Build(load.name);
            load.op->m_progress = 0.9f;
            load.stage = 1;
        } catch (const AssetError& e) {
            Log::Error("Scene '{0}' failed to load: {1}", load.name, e.what());
            load.op->m_error = e.what();
            // The erase destroys the load and leaves the reference to it dangling, so the
            // operation is kept alive here. Its callbacks run after the removal and can queue new
            // loads.
            auto op = load.op;
            m_async.erase(m_async.begin());
            op->Finish();
        }
    }
}

void SceneManager::ProcessPending() {
    // Synchronous requests first, in request order, then an async load whose objects are ready.
    auto pending = std::move(m_pending);
    m_pending.clear();
    // Works on the list taken out above: requests made by callbacks during these loads go into the
    // emptied queue and wait for the next call.
    for (auto& p : pending) {
        if (p.kind == Pending::Kind::Load) {
            Perform(p.name, p.index, p.mode, nullptr);
        } else if (Scene* s = GetScene(p.name)) {
            Unload(*s);
        }
    }
    if (!m_async.empty() && m_async.front()->stage == 2) {
        // Taken out of the queue before the switch, because activated objects may start further
        // async loads and make the vector grow.
        auto load = std::move(m_async.front());
        m_async.erase(m_async.begin());
        Perform(load->name, load->index, load->mode, &load->built, load->makeActive);
        // Comes after Perform, so completion callbacks find the scene loaded and its active
        // objects activated.
        load->op->Finish();
    }
}

// Drops waiting requests first; async loads dropped this way do not run their completion
// callbacks. Objects in the persistent scene go last, after those of the other scenes.
void SceneManager::UnloadAll() {
    m_pending.clear();
    m_async.clear();
    while (!m_scenes.empty()) Unload(*m_scenes.back());
    while (!m_persistent->m_roots.empty()) m_engine.DestroyTreeNow(*m_persistent->m_roots.back());
}

// Finds the oldest scene of that name and does not look at the persistent one.
Scene* SceneManager::GetScene(std::string_view name) const {
    for (auto& s : m_scenes)
        if (s->m_name == name) return s.get();
    return nullptr;
}

// A copy of the list, so scenes may come and go while the caller walks it; a pointer in it is
// valid only until its scene is unloaded.
std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes) out.push_back(s.get());
    return out;
}

std::vector<Scene*> SceneManager::LiveScenes() const {
    std::vector<Scene*> out = LoadedScenes();
    out.push_back(m_persistent.get());
    return out;
}

}  // namespace engine
