/*
 * Owns the engine's subsystems and drives them: it runs the frame, delivers component callbacks,
 * and creates, finds and destroys scene objects. A frame takes in time and input, then messages,
 * starts, fixed steps, updates and scheduled work, and leaves destruction and scene changes to its
 * end. Destroying is therefore two steps: a mark and a queue entry at the call, the callbacks and
 * the freeing in ProcessDestroys. Flags on each component keep its callbacks in order and
 * unrepeated, and are set before the callback runs so that re-entrant calls see them. Callbacks
 * may change the scene, so work lists that outlive them hold Refs, which are checked before use.
 * Other threads reach the engine through the message queue, which the frame empties.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/Audio.h"
#include "engine/AudioSource.h"
#include "engine/Host/HostBridge.h"
#include "engine/Log.h"
#include "engine/Physics/PhysicsTypes.h"
#include "engine/Preferences.h"
#include "engine/Render/RenderTypes.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Trace.h"
#include "engine/TypeInfo.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/UiTypes.h"

namespace engine {

namespace {
// The running engine, for the main thread; it stays set while the engine tears down, whose callbacks use it.
std::atomic<Engine*> g_current{nullptr};
// The engine that takes host threads' messages, under g_handOff: the destructor clears it first thing, under the
// same lock, so a message either lands in the queue of an engine that is not tearing down or is dropped.
Engine* g_messageTarget = nullptr;
std::mutex g_handOff;
// Looked up before the project's own layers, so a project cannot rebind these names or numbers.
const std::vector<std::pair<std::string, int>> kBuiltinLayers{
    {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
}  // namespace

Engine::Engine(EngineOptions options)
    : m_options(std::move(options)), m_assets(m_options.assetsDir), m_scheduler(m_time) {
    if (g_current.load(std::memory_order_acquire))
        Log::Error("A second engine was created while one is running; the newer one is current");
    // Published before the subsystems are built, so code they run during construction can already
    // reach the engine through Get, though members created further down are still null.
    g_current.store(this, std::memory_order_release);
    {
        std::lock_guard lock(g_handOff);
        g_messageTarget = this;
    }
    if (!m_options.resourceDirs.empty()) m_assets.SetTextFolders(m_options.resourceDirs);
    try {
        m_assets.LoadProject();
    } catch (const AssetError& e) {
        // Not fatal: construction goes on with whatever project data the assets hold, and the
        // quality settings below are taken from that.
        Log::Error("Project settings not loaded: {0}", e.what());
    }
    m_quality.SetNames(m_assets.Project().quality);
    m_quality.SetSettings(m_assets.Project().qualitySettings);
    m_quality.SetLevel(m_assets.Project().defaultQuality);
    std::filesystem::path prefsFile = m_options.dataDir.empty() ? std::filesystem::path(":memory:") : m_options.dataDir / "prefs.db";
    m_prefs = std::make_unique<Preferences>(prefsFile);
    m_audio = std::make_unique<Audio>();
    RegisterUiTypes();
    RegisterRenderTypes();
    RegisterAudioSourceType();
    RegisterPhysicsTypes();
    m_eventSystem = std::make_unique<EventSystem>();
    m_host = std::make_unique<SubstituteHost>();
    m_scenes = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    {
        // From here on a host thread's message is dropped rather than queued into an engine going away.
        std::lock_guard lock(g_handOff);
        if (g_messageTarget == this) g_messageTarget = nullptr;
    }
    // Stopped before the scenes unload so no earlier work stays scheduled, and again afterwards
    // for whatever was started while they unloaded.
    m_scheduler.StopEverything();
    m_scenes->UnloadAll();
    m_scheduler.StopEverything();
    // The scenes go before the audio, physics and preferences because component callbacks and
    // destructors may still use those; an AudioSource, for one, stops its voices in its
    // destructor.
    m_scenes.reset();
    m_assets.ClearTemplates();
    m_eventSystem.reset();
    m_physics.reset();
    m_host.reset();
    m_audio.reset();
    m_prefs.reset();
    Engine* self = this;
    // Clears the pointer only if it still names this engine. If B was created while A ran,
    // destroying A leaves B current.
    g_current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void Engine::SetHost(std::unique_ptr<HostBridge> host) {
    m_host = host ? std::move(host) : std::make_unique<SubstituteHost>();
}

void Engine::SetAudio(std::unique_ptr<AudioBackend> backend) { m_audio->SetBackend(std::move(backend)); }

// Needs a running engine, as it dereferences the pointer unchecked. Code that may run before or
// after one uses TryGet and tests for null.
Engine& Engine::Get() { return *g_current.load(std::memory_order_acquire); }
Engine* Engine::TryGet() { return g_current.load(std::memory_order_acquire); }

bool Engine::PostToCurrent(std::string objectName, std::string method, std::string text) {
    // Held until the message is queued, so the destructor, which takes the same lock first, cannot
    // go on in between. PostMessage takes m_messageMutex inside it; taking the two in the other
    // order elsewhere could deadlock.
    std::lock_guard lock(g_handOff);
    Engine* engine = g_messageTarget;
    if (!engine) return false;
    engine->PostMessage(std::move(objectName), std::move(method), std::move(text));
    return true;
}

int Engine::NameToLayer(std::string_view name) const {
    for (auto& [n, id] : kBuiltinLayers)
        if (n == name) return id;
    auto& layers = m_assets.Project().layers;
    auto it = layers.find(std::string(name));
    // -1 means no such layer; "Water" gives 4 without looking at the project.
    return it == layers.end() ? -1 : it->second;
}

std::string Engine::LayerToName(int layer) const {
    for (auto& [n, id] : kBuiltinLayers)
        if (id == layer) return n;
    for (auto& [n, id] : m_assets.Project().layers)
        if (id == layer) return n;
    // An unnamed layer gives an empty string: 3 has no built-in name, so it has one only if the
    // project gives it.
    return {};
}

// ---- the frame ----------------------------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    // Read around BeginFrame so the audio advances by what the clock really moved, which need not
    // be realDelta.
    double realtime = m_time.RealtimeSinceStartup();
    m_time.BeginFrame(realDelta);
    m_audio->Update(m_time.RealtimeSinceStartup() - realtime);
    if (m_frameStartHook) m_frameStartHook();
    m_input.BeginFrame(m_time.UnscaledDeltaTime());
    // The UI sees this frame's input before messages and component code run, so its handlers act
    // ahead of every Update of the frame.
    m_eventSystem->Process(m_input);
    DeliverMessages();
    RunStarts();
    RunFixedSteps();
    m_updates.RunUpdates();
    m_scheduler.RunCalls();
    m_scheduler.RunRoutines();
    m_scenes->StepAsync();
    m_scheduler.RunFrameEnd();
    // Objects destroyed during the frame are gone before a pending scene change is carried out;
    // the second pass takes those destroyed by that change.
    ProcessDestroys();
    m_scenes->ProcessPending();
    ProcessDestroys();
    // Left to the end, when no pass over the update lists is under way.
    m_updates.Compact();
}

namespace {
// Destroyed, or on an object (or under one) that was: it goes at the end of the frame.
bool Doomed(const Component& c) {
    if (c.IsDestroying()) return true;
    for (const SceneObject* o = &c.GetSceneObject(); o; o = o->Parent())
        if (o->IsDestroying()) return true;
    return false;
}
}  // namespace

// At most 16 rounds, so components that keep enabling new ones cannot hang the frame; what is left
// waits for the next one.
void Engine::RunStarts() {
    // Starts may enable further components; those start in this pass as well.
    for (int round = 0; round < 16 && !m_pendingStart.empty(); ++round) {
        // Moved out first because Start can enable components, which appends to m_pendingStart
        // during the loop.
        auto pending = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (auto& ref : pending) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks: a component skipped because it was disabled can then be
            // queued again by its next Enable.
            c->m_startQueued = false;
            if (c->m_started || !c->m_live || Doomed(*c)) continue;
            c->m_started = true;
            c->Start();
            // Joins the update lists only after Start, so no Update comes before it. One that
            // disabled itself in Start is added by a later Enable, which sees m_started.
            if (c->m_live && !c->m_destroying) m_updates.Add(*c);
        }
    }
}

void Engine::RunFixedSteps() {
    // Runs no step or several, depending on the time gathered. Components move first and physics
    // follows in each step; the physics may be absent.
    while (m_time.FixedStepDue()) {
        m_time.ConsumeFixedStep();
        m_updates.RunFixedUpdates();
        if (m_physics) m_physics->Step(m_time.FixedDeltaTime());
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------------------

void Engine::Awaken(Component& c) {
    if (c.m_awoken) return;
    // Set before the call, so an Awake that leads back here does not run twice.
    c.m_awoken = true;
    c.Awake();
}

// Safe to call repeatedly: it does nothing unless the component has had Awake, is enabled, is not
// being destroyed and is not live yet. Awaken must come first.
void Engine::Enable(Component& c) {
    if (c.m_live || !c.m_enabled || c.m_destroying || !c.m_awoken) return;
    if (!c.m_object->ActiveInHierarchy()) return;
    c.m_live = true;
    c.OnEnable();
    if (!c.m_live) return;  // disabled from its own OnEnable
    if (c.m_started) {
        m_updates.Add(c);
    } else if (!c.m_startQueued) {
        // Keeps one queue entry for a component that is switched off and on several times before
        // its Start.
        c.m_startQueued = true;
        m_pendingStart.emplace_back(&c);
    }
}

void Engine::Disable(Component& c) {
    if (!c.m_live) return;
    // Cleared before OnDisable so that a nested Disable returns at once, and so that OnDisable is
    // matched with an earlier OnEnable.
    c.m_live = false;
    m_updates.Remove(c);
    c.OnDisable();
}

// Parents come before their children, inactive ones included. The raw pointers hold only while
// nobody frees an object of the tree.
void Engine::Collect(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (auto& child : root.m_children) Collect(*child, out);
}

void Engine::ActivateTree(SceneObject& root) {
    // Top-down, each component Awake then OnEnable, over the objects active in the hierarchy.
    std::vector<Ref<SceneObject>> objects;
    // Held as Refs because an Awake or OnEnable may free objects further down the list; those come
    // back null and are skipped.
    root.ForEachInTree([&](SceneObject& o) { objects.emplace_back(&o); });
    for (auto& ref : objects) {
        SceneObject* o = ref.Get();
        if (!o || o->m_destroying || !o->ActiveInHierarchy() || !o->IsLive()) continue;
        // By index with the size read anew each time, since a callback may add components and so
        // reallocate the vector.
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component& c = *o->m_components[i];
            if (c.m_destroying) continue;
            Awaken(c);
            // Awake may have deactivated its own object; the components after it are then left for
            // the next activation.
            if (!o->ActiveInHierarchy()) break;
            Enable(c);
        }
    }
}

void Engine::OnObjectActivated(SceneObject& object) { ActivateTree(object); }

// Goes over the whole subtree, but Disable returns for components that were not live, so children
// already inactive get no second OnDisable.
void Engine::OnObjectDeactivated(SceneObject& object) {
    std::vector<SceneObject*> objects;
    Collect(object, objects);
    for (SceneObject* o : objects)
        for (auto& c : o->m_components) {
            // A deactivated object's routines stop; its delayed calls go on.
            m_scheduler.StopAll(*c);
            Disable(*c);
        }
}

void Engine::OnComponentAdded(Component& c) {
    Awaken(c);
    Enable(c);
}

void Engine::OnComponentEnabled(Component& c) {
    Awaken(c);
    Enable(c);
}

void Engine::OnComponentDisabled(Component& c) { Disable(c); }

// ---- destroying ---------------------------------------------------------------------------------------------

void Engine::Destroy(SceneObject* object) {
    if (!object || object->m_destroying) return;
    if (!object->IsLive()) {
        // Templates and trees being built belong to whoever holds them; marking them would spoil every copy.
        Log::Error("Cannot destroy '{0}': it is not in a loaded scene (a template or a tree being built)", object->m_name);
        return;
    }
    // Only marks and queues: pointers to the object stay valid until ProcessDestroys. The mark
    // also turns a repeated Destroy into a no-op.
    object->m_destroying = true;
    m_destroyObjects.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->m_destroying) return;
    if (!component->m_object->IsLive()) {
        Log::Error("Cannot destroy {0} on '{1}': it is not in a loaded scene (a template or a tree being built)",
                   component->Type().Name(), component->m_object->m_name);
        return;
    }
    component->m_destroying = true;
    // Its updates stop now, but m_live stays set so that Retire still delivers OnDisable at the
    // end of the frame.
    m_updates.Remove(*component);
    m_destroyComponents.emplace_back(component);
}

void Engine::ProcessDestroys() {
    // OnDisable and OnDestroy may destroy more, which lands in the emptied queues and is taken in
    // the next round. After 64 rounds the rest waits for the next call.
    for (int round = 0; round < 64 && (!m_destroyObjects.empty() || !m_destroyComponents.empty()); ++round) {
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        // Components go before objects; a Ref whose component has been freed in the meantime is
        // null and skipped.
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& ref : objects)
            if (SceneObject* o = ref.Get()) DestroyTreeNow(*o);
    }
}

// The last callbacks of a component, in order: its scheduled work is dropped, OnDisable if it was
// live, then OnDestroy if it ever had Awake. It does not free the component.
void Engine::Retire(Component& c) {
    m_scheduler.Forget(c);
    Disable(c);
    if (c.m_awoken && !c.m_destroyed) {
        c.m_destroyed = true;
        c.OnDestroy();
    }
    m_scheduler.Forget(c);  // what OnDisable and OnDestroy started
}

void Engine::DestroyComponentNow(Component& c) {
    c.m_destroying = true;
    Retire(c);
    auto& list = c.m_object->m_components;
    // Searched for after Retire, since the callbacks may have added or removed components. The
    // erase frees c, which must not be used afterwards.
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::DestroyTreeNow(SceneObject& root) {
    std::vector<SceneObject*> objects;
    Collect(root, objects);
    // The whole tree is marked before any callback runs, so each callback sees its neighbours as
    // going away and Enable refuses to revive them.
    for (SceneObject* o : objects) {
        o->m_destroying = true;
        for (auto& c : o->m_components) c->m_destroying = true;
    }
    // Reverse creation order: the last object first, each object's components last to first.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        auto& comps = (*it)->m_components;
        // Counts down with the test before the decrement: three components give 2, 1, 0, and an
        // empty list gives none.
        for (size_t i = comps.size(); i-- > 0;) Retire(*comps[i]);
    }
    // Free the tree through whoever holds it.
    std::unique_ptr<SceneObject> owned;
    // Takes the tree out of its holder's list before freeing it: the destructors run when owned
    // leaves scope, with root already gone from that list.
    auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &root; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (root.m_parent)
        take(root.m_parent->m_children);
    else if (root.m_scene)
        take(root.m_scene->m_roots);
    if (!owned) Log::Error("Destroyed object '{0}' has no owner; it was not freed", root.m_name);
}

// ---- objects ------------------------------------------------------------------------------------------------

SceneObject* Engine::Attach(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    SceneObject* o = object.get();
    if (parent) {
        parent->AdoptChild(std::move(object));
    } else {
        Scene* scene = m_scenes->ActiveScene() ? m_scenes->ActiveScene() : &m_scenes->Persistent();
        o->m_scene = scene;
        o->m_order = ObjectIndex::NextOrder();
        scene->m_roots.push_back(std::move(object));
    }
    return o;
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    return Attach(std::make_unique<SceneObject>(std::move(name)), parent);
}

SceneObject* Engine::Clone(const SceneObject& original, SceneObject* parent) {
    auto copy = DeepCopy(original);
    copy->SetName(original.Name() + "(Clone)");
    SceneObject* o = Attach(std::move(copy), parent);
    if (!parent) {
        // A copy at the top keeps the original's place in the world.
        o->GetTransform().SetLocalPosition(original.GetTransform().Position());
        o->GetTransform().SetLocalRotation(original.GetTransform().Rotation());
    }
    // Activated only after name, parent and place are set, so Awake and OnEnable see the final
    // values. A copy that is inactive, or under a parent that is not live, gets no callbacks here.
    if (o->IsLive() && o->ActiveInHierarchy()) ActivateTree(*o);
    return o;
}

SceneObject* Engine::Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                           SceneObject* parent) {
    auto copy = DeepCopy(original);
    copy->SetName(original.Name() + "(Clone)");
    SceneObject* o = Attach(std::move(copy), parent);
    // World position and rotation, set after attaching, so they hold under a moved parent too.
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetRotation(rotation);
    if (o->IsLive() && o->ActiveInHierarchy()) ActivateTree(*o);
    return o;
}

// Moves the whole tree the object belongs to, not just the object. It does nothing for a tree
// without a scene or one already persistent.
void Engine::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    SceneObject& root = object->Root();
    Scene* from = root.m_scene;
    Scene& to = m_scenes->Persistent();
    if (!from || from == &to) return;
    auto it = std::find_if(from->m_roots.begin(), from->m_roots.end(), [&](auto& p) { return p.get() == &root; });
    if (it == from->m_roots.end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from->m_roots.erase(it);
    root.m_scene = &to;
    // A new order number matches its new place as the last root of the persistent scene; searches
    // that compare tree order rely on it.
    root.m_order = ObjectIndex::NextOrder();
    to.m_roots.push_back(std::move(owned));
}

void Engine::ForEachLiveObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) const {
    WalkLive(
        [&](SceneObject& o) {
            // Returning false tells WalkLive to go on, so every object is visited.
            fn(o);
            return false;
        },
        includeInactive);
}

template <class F>
void Engine::WalkLive(F&& visit, bool includeInactive) const {
    // Depth first with a stack of (object, next child); children and roots are gone through by index, so that
    // objects added on the way are visited too.
    struct Level {
        SceneObject* object;
        size_t next;
    };
    std::vector<Level> stack;
    for (Scene* s : m_scenes->LiveScenes()) {
        for (size_t r = 0; r < s->m_roots.size(); ++r) {
            SceneObject* root = s->m_roots[r].get();
            // Skipping an inactive or doomed object skips all below it, which is why testing its
            // own flag is enough.
            if (root->m_destroying || (!includeInactive && !root->m_activeSelf)) continue;
            if (visit(*root)) return;
            stack.push_back({root, 0});
            while (!stack.empty()) {
                Level& top = stack.back();
                if (top.next >= top.object->m_children.size()) {
                    stack.pop_back();
                    continue;
                }
                // The child is fetched and the index advanced before push_back, which may
                // reallocate the stack and leave top dangling.
                SceneObject* child = top.object->m_children[top.next++].get();
                if (child->m_destroying || (!includeInactive && !child->m_activeSelf)) continue;
                if (visit(*child)) return;
                stack.push_back({child, 0});
            }
        }
    }
}

SceneObject* Engine::Find(std::string_view nameOrPath) const {
    SceneObject* found = nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        // A path from a root object: every part must be active.
        std::string_view first = nameOrPath.substr(0, slash);
        // "Canvas/Panel/Title" looks for an active root "Canvas", then asks it for "Panel/Title".
        // If several roots share the name, those without the child are passed over and the first
        // match is kept.
        for (Scene* s : m_scenes->LiveScenes())
            for (auto& r : s->m_roots) {
                if (found || r->m_destroying || !r->m_activeSelf || r->m_name != first) continue;
                SceneObject* o = r->FindChild(nameOrPath.substr(slash + 1));
                if (o && o->ActiveInHierarchy() && !o->m_destroying) found = o;
            }
        return found;
    }
    WalkLive(
        [&](SceneObject& o) {
            if (o.m_name != nameOrPath) return false;
            found = &o;
            return true;
        },
        false);
    return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    if (const ObjectIndex::TagBucket* bucket = ObjectIndex::Tagged(tag))
        for (SceneObject* o : bucket->items)
            if (ObjectIndex::Reachable(*o, false, *m_scenes) && (!found || ObjectIndex::TreeOrderLess(*o, *found))) found = o;
    return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObjectWithTag(tag, [&](SceneObject& o) { out.push_back(&o); });
    // Sorted afterwards so callers get tree order, the same order by which FindWithTag picks its
    // one object.
    std::sort(out.begin(), out.end(), [](SceneObject* a, SceneObject* b) { return ObjectIndex::TreeOrderLess(*a, *b); });
    return out;
}

Component* Engine::FindComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    const ObjectIndex::TypeBucket* bucket = type ? ObjectIndex::OfType(type->CppType()) : nullptr;
    if (!bucket) return nullptr;
    Component* found = nullptr;
    for (Component* c : bucket->items) {
        // The name is compared as well as the C++ type, so only components registered under
        // exactly this name count. Disabled ones are passed over.
        if (c->m_destroying || !c->m_enabled || c->Type().Name() != typeName) continue;
        if (!ObjectIndex::Reachable(*c->m_object, false, *m_scenes)) continue;
        if (!found || ObjectIndex::ComesBefore(*c, *found)) found = c;
    }
    return found;
}

// ---- messages and quitting ----------------------------------------------------------------------------------

void Engine::PostMessage(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(m_messageMutex);
    m_messages.push_back({std::move(objectName), std::move(method), std::move(text)});
}

void Engine::DeliverMessages() {
    std::vector<Message> messages;
    {
        std::lock_guard lock(m_messageMutex);
        // Swapped out so the lock is not held during delivery: a method may post again without
        // deadlock, and that message arrives in the next frame.
        messages.swap(m_messages);
    }
    for (auto& m : messages) {
        // Looked up at delivery, not at posting, so a message can reach an object created in
        // between. Inactive objects are not found.
        SceneObject* o = Find(m.object);
        if (!o) {
            Log::Warning("Message {0}(\"{1}\") dropped: no active object named '{2}'", m.method, m.text, m.object);
            continue;
        }
        if (!o->SendMessage(m.method, m.text))
            Log::Warning("Message {0}(\"{1}\") dropped: '{2}' has no such method", m.method, m.text, m.object);
    }
}

void Engine::ReportStartupFailure(std::string reason) {
    // The first reason is kept and later ones are ignored. An empty reason is replaced by a text,
    // so a reported failure never leaves the field empty.
    if (m_startupFailure.empty()) m_startupFailure = reason.empty() ? "start-up failed" : std::move(reason);
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == m_applicationPaused) return;
    m_applicationPaused = paused;
    if (Trace::Enabled()) Trace::Emit("application", {{"paused", paused}});
    m_audio->SetSuspended(paused);
    // Every write is committed already; folding the journal back leaves one file for a system that stops the app.
    if (paused) m_prefs->Save();
    // Gathered first and called afterwards, because a callback may destroy or disable others; each
    // is checked again just before its turn.
    std::vector<Ref<Component>> listeners;
    ForEachLiveObject([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (c->IsActiveAndEnabled()) listeners.emplace_back(c.get());
    });
    for (const Ref<Component>& c : listeners)
        if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Engine::Quit(std::string kind) {
    // The first call decides the kind. Nothing is torn down here, so the current frame runs on to
    // its end.
    if (m_quit) return;
    m_quit = true;
    m_quitKind = std::move(kind);
    if (Trace::Enabled()) Trace::Emit("quit", {{"kind", m_quitKind}});
}

}  // namespace engine
