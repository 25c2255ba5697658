#pragma once
// The engine: owns time, input, screen, assets, scenes, the scheduler and the preferences store, and runs frames.
//
// One frame, in this order:
//   1. time advances, and playing voices with it; the frame-start hook feeds input; input applies what was
//      queued, and the event system sends the pointer's events to UI widgets; queued host messages are delivered;
//   2. Start for every component enabled since the last frame (repeated until none is left);
//   3. fixed steps due by game time: FixedUpdate, then the physics step and its contact and trigger callbacks;
//   4. Update;
//   5. delayed calls that are due, then routines whose wait is over;
//   6. asynchronous scene loads advance;
//   7. routines waiting for the end of the frame;
//   8. deferred destroys, then scene loads and unloads requested during the frame.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/ObjectIndex.h"
#include "engine/SceneObject.h"
#include "engine/Scheduler.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/UpdateLists.h"

namespace engine {

class Audio;
class AudioBackend;
class EventSystem;
class HostBridge;
class Preferences;
class SceneManager;

// The physics world behind the engine (the headless default has none).
class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    // Simulates one fixed step and delivers its collision and trigger callbacks.
    virtual void Step(float dt) = 0;
};

struct EngineOptions {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;  // empty: no preferences file (an in-memory store)
    // The built-in resources folders, searched in order (the game uses config/ then assets/); empty: assetsDir.
    std::vector<std::filesystem::path> resourceDirs = {};
    // The package of the packaged load type, made by the build from the resources folders.
    std::filesystem::path packageFile = {};
    // A developer's run (velora --debug-keys): the game's debug keys act. Off for players.
    bool debugKeys = false;
    // A player watches the run and can answer questions (the game window; not a headless run, a test or a
    // screenshot): a start-up that cannot go on asks what to do instead of ending the run.
    bool interactive = false;
    // The run plays as on a phone (velora --mobile): the game shows its touch controls from the start, as it does
    // anyway once a finger touches the screen.
    bool mobile = false;
    // The device a desktop run stands in for (engine/Application.h).
    RuntimePlatform runtimePlatform = RuntimePlatform::Android;
    NetworkReachability networkReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine, for the main thread (the pointer is read with acquire, so a thread that sees an engine
    // sees it constructed). Other threads post messages with PostToCurrent instead.
    static Engine& Get();
    static Engine* TryGet();

    Time& GetTime() { return m_time; }
    Input& GetInput() { return m_input; }
    Screen& GetScreen() { return m_screen; }
    Quality& GetQuality() { return m_quality; }
    Assets& GetAssets() { return m_assets; }
    SceneManager& Scenes() { return *m_scenes; }
    Scheduler& GetScheduler() { return m_scheduler; }
    // Pointer input for UI widgets, run right after input every frame.
    EventSystem& GetEventSystem() { return *m_eventSystem; }
    Preferences& Prefs() { return *m_prefs; }
    const EngineOptions& Options() const { return m_options; }
    void SetPhysics(std::unique_ptr<PhysicsBackend> physics) { m_physics = std::move(physics); }
    PhysicsBackend* Physics() const { return m_physics.get(); }
    // Sound; silent (no device) unless a device backend is set. Voices advance with real time at the start of
    // every frame.
    Audio& GetAudio() { return *m_audio; }
    void SetAudio(std::unique_ptr<AudioBackend> backend);

    // Layers by name ("Default" 0, "TransparentFX" 1, "Ignore Raycast" 2, "Water" 4, "UI" 5, plus the project's).
    int NameToLayer(std::string_view name) const;  // -1 if unknown
    std::string LayerToName(int layer) const;

    void Frame(double realDelta);
    // Runs at the start of every frame, after time has advanced and before input applies what was queued: the
    // place for input feeders (the script runner, the window's event pump).
    void SetFrameStartHook(std::function<void()> hook) { m_frameStartHook = std::move(hook); }

    // Objects.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                       SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(SceneObject* object);

    // Finding live objects: active ones (below active parents) in loaded scenes, not being destroyed, unless said
    // otherwise. Lists and first hits follow the order of a walk over the live scenes (ForEachLiveObject); the
    // type and tag look-ups go through indexes (ObjectIndex.h), so they cost what the matches cost.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // What FindAllWithTag and FindObjectsOfType find, handed to fn in no set order: for callers to whom the order
    // does not matter, without the sorting.
    template <class F>
    void ForEachObjectWithTag(std::string_view tag, F&& fn) const;
    template <class T, class F>
    void ForEachObjectOfType(F&& fn, bool includeInactive = false) const;
    // The first enabled component of that registered type on an active object.
    Component* FindComponent(std::string_view typeName) const;
    // Depth first over the live scenes (as LiveScenes lists them), parents before children; inactive objects and
    // what is below them only if asked.
    void ForEachLiveObject(const std::function<void(SceneObject&)>& fn, bool includeInactive = false) const;

    // Host messages: safe from any thread; delivered at the beginning of the next frame to the active object of
    // that name, by SceneObject::SendMessage.
    void PostMessage(std::string objectName, std::string method, std::string text);
    // PostMessage on the running engine, from any thread, held against its teardown: false (nothing queued) when no
    // engine runs or the running one has begun to tear down.
    static bool PostToCurrent(std::string objectName, std::string method, std::string text);
    void DeliverMessages();
    // The application hosting the game (engine/Host/HostBridge.h); the substitute host unless one is set.
    HostBridge& Host() { return *m_host; }
    void SetHost(std::unique_ptr<HostBridge> host);

    // A start-up that cannot go on (the error is logged by the caller): the run ends with a non-zero exit.
    void ReportStartupFailure(std::string reason);
    const std::string& StartupFailure() const { return m_startupFailure; }

    // The application leaving the player and coming back, as the window reports it (a phone's app going to the
    // background and returning; on a desktop the window minimised or losing focus, and restored or focused).
    // Leaving: the sound is suspended (Audio::SetSuspended), the preferences store is saved, and every enabled
    // component of an active object hears OnApplicationPause(true), gathered first, delivered after. Coming back:
    // the sound goes on and they hear OnApplicationPause(false); whatever the game paused stays paused until the
    // player resumes it. Setting the state it is in does nothing.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return m_applicationPaused; }

    void Quit(std::string kind = "application");
    bool QuitRequested() const { return m_quit; }
    const std::string& QuitKind() const { return m_quitKind; }

    // Lifecycle, called by scene objects, components and the scene manager.
    void ActivateTree(SceneObject& root);     // a tree that just became live: Awake, OnEnable
    void OnObjectActivated(SceneObject& object);
    void OnObjectDeactivated(SceneObject& object);
    void OnComponentAdded(Component& c);
    void OnComponentEnabled(Component& c);
    void OnComponentDisabled(Component& c);
    void DestroyTreeNow(SceneObject& root);   // callbacks in reverse creation order, then frees the tree
    void DestroyComponentNow(Component& c);

    // The components called every frame and every fixed step, and the holds that keep parked trees out of them.
    UpdateLists& Updates() { return m_updates; }
    size_t UpdateCount() const { return m_updates.UpdateCount(); }

private:
    struct Message {
        std::string object, method, text;
    };
    // Puts a detached tree under parent, or at the top of the active scene.
    SceneObject* Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    // The end of a component being destroyed: its routines and calls go, OnDisable and (once, if it woke) OnDestroy.
    void Retire(Component& c);
    void RunStarts();
    void RunFixedSteps();
    void ProcessDestroys();
    static void Collect(SceneObject& root, std::vector<SceneObject*>& out);
    // The walk of ForEachLiveObject; visit returns true to stop it.
    template <class F>
    void WalkLive(F&& visit, bool includeInactive) const;

    EngineOptions m_options;
    Time m_time;
    Input m_input;
    Screen m_screen;
    Quality m_quality;
    Assets m_assets;
    Scheduler m_scheduler;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<PhysicsBackend> m_physics;
    std::unique_ptr<Audio> m_audio;
    std::unique_ptr<EventSystem> m_eventSystem;
    std::unique_ptr<HostBridge> m_host;

    UpdateLists m_updates;
    std::vector<Ref<Component>> m_pendingStart;
    std::vector<Ref<SceneObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;

    std::mutex m_messageMutex;
    std::vector<Message> m_messages;

    std::function<void()> m_frameStartHook;
    std::string m_startupFailure;
    bool m_quit = false;
    std::string m_quitKind;
    bool m_applicationPaused = false;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    const Component* first = nullptr;
    ObjectIndex::ForEachOfType<T>([&](Component& c, T& t) {
        if (c.IsDestroying() || !ObjectIndex::Reachable(c.GetSceneObject(), includeInactive, *m_scenes)) return;
        if (!first || ObjectIndex::ComesBefore(c, *first)) {
            first = &c;
            found = &t;
        }
    });
    return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<std::pair<const Component*, T*>> found;
    ObjectIndex::ForEachOfType<T>([&](Component& c, T& t) {
        if (!c.IsDestroying() && ObjectIndex::Reachable(c.GetSceneObject(), includeInactive, *m_scenes)) found.emplace_back(&c, &t);
    });
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return ObjectIndex::ComesBefore(*a.first, *b.first); });
    std::vector<T*> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

template <class F>
void Engine::ForEachObjectWithTag(std::string_view tag, F&& fn) const {
    const ObjectIndex::TagBucket* bucket = ObjectIndex::Tagged(tag);
    if (!bucket) return;
    std::vector<SceneObject*> found;
    for (SceneObject* o : bucket->items)
        if (ObjectIndex::Reachable(*o, false, *m_scenes)) found.push_back(o);
    for (SceneObject* o : found) fn(*o);
}

template <class T, class F>
void Engine::ForEachObjectOfType(F&& fn, bool includeInactive) const {
    std::vector<T*> found;
    ObjectIndex::ForEachOfType<T>([&](Component& c, T& t) {
        if (!c.IsDestroying() && ObjectIndex::Reachable(c.GetSceneObject(), includeInactive, *m_scenes)) found.push_back(&t);
    });
    for (T* t : found) fn(*t);
}

}  // namespace engine
