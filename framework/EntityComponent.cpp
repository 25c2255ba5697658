/*
 * Runs entities through three stores: m_Loading for requests waiting on a template, m_Shown for
 * live ones by id, and m_Pool for hidden instances. ShowEntity takes a pooled instance straight to
 * Show, or starts a load whose callback reaches Show through Loaded or ends in Failed. Hide moves
 * an instance from m_Shown to the pool, and TrimPool destroys the surplus. Callbacks of the entity
 * logic may call back into the component, so the stores are updated before those callbacks run.
 * Groups must exist before anything is shown in them.
 */
#include "framework/EntityComponent.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"
#include "framework/AssetReaders.h"
#include "framework/EntityEvents.h"
#include "framework/EventComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

namespace {

constexpr const char* kInstanceRootName = "Entity Instances";

// Hands the event to the event component, or returns it to the reference pool when there is none,
// so callers never release it themselves.
void FireEvent(void* sender, GameEventArgs* e) {
    if (auto* events = FrameworkRegistry::Get<EventComponent>()) {
        events->Fire(sender, e);
        return;
    }
    ReferencePool::Release(e);
}

void TraceEntity(const EntityLogic& logic, const char* op) {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Emit("entity", {{"id", logic.Id()},
                                   {"name", logic.EntityAssetName()},
                                   {"group", logic.EntityGroupName()},
                                   {"op", op}});
}

// Real time rather than game time, so the load durations reported in success events do not depend
// on the time scale.
double Now() { return engine::Engine::Get().GetTime().RealtimeSinceStartup(); }

}  // namespace

EntityComponent::EntityComponent() = default;
EntityComponent::~EntityComponent() = default;

void EntityComponent::OnAwake() {
    // TrimPool loops while the pool is larger than this number; below 0 the loop would go on with
    // an empty pool.
    if (instanceCapacity < 0) {
        engine::Log::Warning("EntityComponent: instanceCapacity {0} taken as 0: expected a count of hidden instances to "
                             "keep",
                             instanceCapacity);
        instanceCapacity = 0;
    }
    for (const std::string& name : entityGroups) AddEntityGroup(name);
}

// Makes the root on first need, and again if the earlier object has been destroyed, since the
// reference then tests false. Without an engine it fails and changes nothing.
bool EntityComponent::EnsureInstanceRoot() {
    if (m_InstanceRoot) return true;
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) return false;
    m_InstanceRoot = engine->CreateObject(kInstanceRootName, &GetSceneObject());
    return true;
}

bool EntityComponent::AddEntityGroup(const std::string& entityGroupName) {
    if (entityGroupName.empty()) {
        engine::Log::Warning("An entity group needs a name");
        return false;
    }
    if (HasEntityGroup(entityGroupName)) {
        engine::Log::Warning("Entity group '{0}' exists already", entityGroupName);
        return false;
    }
    if (!EnsureInstanceRoot()) {
        engine::Log::Error("Entity group '{0}' cannot be made without a running engine", entityGroupName);
        return false;
    }
    m_Groups[entityGroupName] =
        engine::Engine::Get().CreateObject("Entity Group - " + entityGroupName, m_InstanceRoot.Get());
    // m_Groups sorts by name, so this list keeps the order of creation: adding "Cars" and then
    // "Boats" lists them in that order.
    m_GroupOrder.push_back(entityGroupName);
    return true;
}

bool EntityComponent::HasEntityGroup(const std::string& entityGroupName) const {
    return m_Groups.count(entityGroupName) != 0;
}

std::vector<std::string> EntityComponent::GetAllEntityGroupNames() const { return m_GroupOrder; }

// Gives nullptr both for an unknown group and for one whose object has been destroyed, so
// ShowEntity refuses either.
engine::SceneObject* EntityComponent::GroupObject(const std::string& entityGroupName) const {
    auto it = m_Groups.find(entityGroupName);
    return it == m_Groups.end() ? nullptr : it->second.Get();
}

// ---- showing ------------------------------------------------------------------------------------------------

bool EntityComponent::ShowEntity(int entityId, const std::string& entityAssetName, const std::string& entityGroupName,
                                 int priority, AssetLoadType type, void* userData) {
    std::string problem;
    if (entityAssetName.empty()) problem = "no asset name";
    else if (HasEntity(entityId)) problem = "an entity of that id is shown";
    else if (IsLoadingEntity(entityId)) problem = "an entity of that id is loading";
    else if (!GroupObject(entityGroupName)) problem = "there is no entity group '" + entityGroupName + "'";
    if (!problem.empty()) {
        engine::Log::Error("Entity {0} ('{1}') is not shown: {2}", entityId, entityAssetName, problem);
        return false;
    }
    Loading request{entityAssetName, entityGroupName, userData, Now()};
    // References to destroyed instances must go first, because the search below dereferences each
    // one that is left.
    std::erase_if(m_Pool, [](const engine::Ref<EntityLogic>& r) { return !r; });
    auto pooled = std::find_if(m_Pool.begin(), m_Pool.end(),
                               [&](const engine::Ref<EntityLogic>& r) { return r->m_AssetName == entityAssetName; });
    // The match is by asset name alone, so the instance may come from another group; Show moves
    // it. It leaves the pool before OnRecycle runs, so nothing called from there can pick it a
    // second time.
    if (pooled != m_Pool.end()) {
        EntityLogic* logic = pooled->Get();
        m_Pool.erase(pooled);
        logic->OnRecycle();
        Show(*logic, entityId, request);
        return true;
    }
    // Recorded before the load starts, so that a callback arriving during the call still finds its
    // request.
    m_Loading.emplace(entityId, request);
    // The callbacks hold a plain this, so each one checks that this weak reference is still alive
    // before it touches the component.
    std::weak_ptr<bool> alive = m_Alive;
    LoadAssetCallbacks callbacks;
    callbacks.success = [this, alive, entityId](const std::string&, std::shared_ptr<const Asset> asset, float, void*) {
        if (alive.lock()) Loaded(entityId, asset);
    };
    callbacks.failure = [this, alive, entityId](const std::string&, LoadResourceStatus status, const std::string& error,
                                                void*) {
        if (alive.lock()) Failed(entityId, std::string(TextAssetReader::StatusName(status)) + ": " + error);
    };
    TextAssetReader::LoadFromResourceLoader(entityAssetName, type, priority, callbacks, userData);
    return true;
}

void EntityComponent::Failed(int entityId, const std::string& error) {
    auto it = m_Loading.find(entityId);
    if (it == m_Loading.end()) return;  // hidden while it loaded
    Loading request = std::move(it->second);
    // The request is taken out before the event is fired, so a handler can ask for the same id
    // again without being told that it is loading.
    m_Loading.erase(it);
    engine::Log::Error("Entity {0} ('{1}') is not shown: its template did not load ({2})", entityId, request.assetName,
                       error);
    FireEvent(this, ShowEntityFailureEventArgs::Create(entityId, request.assetName, request.groupName, error,
                                                       request.userData));
}

// Turns the loaded asset into an instance: checks the group and the asset, builds the template
// tree, clones it under the group and shows the clone. Each check that fails logs an error and
// fires the failure event.
void EntityComponent::Loaded(int entityId, const std::shared_ptr<const Asset>& asset) {
    auto it = m_Loading.find(entityId);
    if (it == m_Loading.end()) return;  // hidden while it loaded: dropped
    Loading request = std::move(it->second);
    m_Loading.erase(it);
    auto fail = [&](const std::string& error) {
        engine::Log::Error("Entity {0} ('{1}') is not shown: {2}", entityId, request.assetName, error);
        FireEvent(this, ShowEntityFailureEventArgs::Create(entityId, request.assetName, request.groupName, error,
                                                           request.userData));
    };
    // Looked up again because the group's object may have been destroyed while the template
    // loaded.
    engine::SceneObject* group = GroupObject(request.groupName);
    if (!asset || !group) return fail(asset ? "its group's object is gone" : "the loader gave no asset");
    std::unique_ptr<engine::SceneObject> tree;
    try {
        tree = AssetReaders::Template(*asset);
    } catch (const FrameworkException& e) {
        // A template that cannot be built becomes a failure event instead of an exception thrown
        // into the loader.
        return fail(e.what());
    }
    if (!tree->GetComponent<EntityLogic>())
        return fail("the root object '" + tree->Name() + "' of its template (" + asset->file +
                    ") has no entity logic component");
    // Made inactive, so that it wakes only once it is shown.
    tree->SetActive(false);
    // The clone lives in the scene under the group; the template tree is freed when this function
    // returns.
    engine::SceneObject* instance = engine::Engine::Get().Clone(*tree, group);
    Show(*instance->GetComponent<EntityLogic>(), entityId, request);
}

// The common end of both routes, for a fresh clone and for a pooled instance. The id, asset and
// group names are set before any callback, so OnInit and OnShow can read them.
void EntityComponent::Show(EntityLogic& logic, int entityId, const Loading& request) {
    engine::SceneObject& object = logic.GetSceneObject();
    if (engine::SceneObject* group = GroupObject(request.groupName); group && object.Parent() != group)
        object.SetParent(group, false);
    logic.m_Id = entityId;
    logic.m_AssetName = request.assetName;
    logic.m_GroupName = request.groupName;
    // Entered before the object is activated, so code that runs on activation or in OnInit can
    // already find the entity by its id.
    m_Shown[entityId] = &logic;
    object.SetActive(true);
    // OnInit runs once in the life of an instance; when it is reused from the pool only OnShow
    // runs again.
    if (!logic.m_Initialized) {
        logic.m_Initialized = true;
        logic.OnInit(request.userData);
    }
    logic.m_Available = true;
    logic.OnShow(request.userData);
    TraceEntity(logic, "show");
    // The duration runs from the ShowEntity call: requested at 12.0 and shown at 12.5 gives 0.5. A
    // pooled instance gives nearly 0.
    FireEvent(this, ShowEntitySuccessEventArgs::Create(entityId, request.assetName, float(Now() - request.requestedAt),
                                                       request.userData));
}

// ---- hiding -------------------------------------------------------------------------------------------------

void EntityComponent::HideEntity(int entityId, void* userData) {
    // A cancelled load ends quietly, with no OnHide and no event; Loaded and Failed return early
    // when they find no request.
    if (m_Loading.erase(entityId)) return;  // its template is dropped when it arrives
    if (EntityLogic* logic = GetEntity(entityId)) {
        Hide(*logic, false, userData);
        return;
    }
    engine::Log::Warning("Entity {0} is not hidden: no shown or loading entity has that id", entityId);
}

void EntityComponent::HideAllLoadedEntities(void* userData) {
    // Walks a copy, because Hide erases from m_Shown.
    for (EntityLogic* logic : GetAllLoadedEntities()) Hide(*logic, false, userData);
}

void EntityComponent::HideAllLoadingEntities() { m_Loading.clear(); }

void EntityComponent::Hide(EntityLogic& logic, bool isShutdown, void* userData) {
    const int entityId = logic.m_Id;
    // The id is free before OnHide runs, so OnHide can no longer find this entity by it and may
    // show another under the same id.
    m_Shown.erase(entityId);
    logic.m_Available = false;
    logic.OnHide(isShutdown, userData);
    TraceEntity(logic, "hide");
    // Copied so that the event does not depend on what happens to the logic later.
    const std::string assetName = logic.m_AssetName, groupName = logic.m_GroupName;
    engine::SceneObject& object = logic.GetSceneObject();
    if (!object.IsDestroying()) object.SetActive(false);
    // During shutdown nothing is fired or pooled; Shutdown recycles and destroys the instance
    // itself.
    if (isShutdown) return;
    FireEvent(this, HideEntityCompleteEventArgs::Create(entityId, assetName, groupName, userData));
    // Shown again from inside OnHide: then it is not the pool's.
    if (!logic.m_Available && !object.IsDestroying()) {
        m_Pool.emplace_back(&logic);
        TrimPool();
    }
}

// With a capacity of 16, hiding a seventeenth instance destroys the one at the front, which was
// hidden longest ago. With 0, an instance is destroyed as soon as it is hidden.
void EntityComponent::TrimPool() {
    std::erase_if(m_Pool, [](const engine::Ref<EntityLogic>& r) { return !r; });
    while (int(m_Pool.size()) > instanceCapacity) {
        EntityLogic* oldest = m_Pool.front().Get();
        // Out of the pool before OnRecycle, so a ShowEntity call made there cannot reuse an
        // instance about to be destroyed.
        m_Pool.erase(m_Pool.begin());
        oldest->OnRecycle();
        engine::Engine::Get().Destroy(&oldest->GetSceneObject());
    }
}

// ---- looking up ---------------------------------------------------------------------------------------------

EntityLogic* EntityComponent::GetEntity(int entityId) const {
    auto it = m_Shown.find(entityId);
    // An entry whose object was destroyed elsewhere stays in the map until the next Update, but
    // reads as nullptr here.
    return it == m_Shown.end() ? nullptr : it->second.Get();
}

std::vector<EntityLogic*> EntityComponent::GetAllLoadedEntities() const {
    std::vector<EntityLogic*> out;
    for (auto& [id, logic] : m_Shown)
        if (logic) out.push_back(logic.Get());
    return out;
}

std::vector<int> EntityComponent::GetAllLoadingEntityIds() const {
    std::vector<int> out;
    for (auto& [id, loading] : m_Loading) out.push_back(id);
    return out;
}

void EntityComponent::Update() {
    // Entities whose objects someone else destroyed are forgotten.
    std::erase_if(m_Shown, [](auto& entry) { return !entry.second; });
    engine::Time& time = engine::Engine::Get().GetTime();
    // The loop runs over a copy, since OnUpdate may show or hide entities. Available is tested at
    // each step, so one hidden by an earlier OnUpdate is skipped, and one newly shown waits for
    // the next frame.
    for (EntityLogic* logic : GetAllLoadedEntities())
        if (logic->Available()) logic->OnUpdate(time.DeltaTime(), time.UnscaledDeltaTime());
}

void EntityComponent::OnDestroy() { Shutdown(); }

// Can run more than once: the flag stops a nested call from a callback, and a later call finds the
// stores empty. The groups and their objects are kept.
void EntityComponent::Shutdown() {
    if (m_ShuttingDown) return;
    m_ShuttingDown = true;
    m_Loading.clear();
    if (engine::Engine* engine = engine::Engine::TryGet()) {
        // Held as references rather than plain pointers, so an instance destroyed by another one's
        // OnRecycle is skipped below.
        std::vector<engine::Ref<EntityLogic>> instances;
        for (EntityLogic* logic : GetAllLoadedEntities()) {
            Hide(*logic, true, nullptr);
            instances.emplace_back(logic);
        }
        // Pooled instances are already hidden, so they get OnRecycle but no second OnHide.
        instances.insert(instances.end(), m_Pool.begin(), m_Pool.end());
        for (auto& r : instances)
            if (r) {
                r->OnRecycle();
                if (!r->GetSceneObject().IsDestroying()) engine->Destroy(&r->GetSceneObject());
            }
    }
    m_Shown.clear();
    m_Pool.clear();
    m_ShuttingDown = false;
}

void RegisterEntityTypes() {
    auto& registry = engine::TypeRegistry::Instance();
    registry.Add<EntityComponent>("framework.EntityComponent")
        .Field("entityGroups", &EntityComponent::entityGroups)
        .Field("instanceCapacity", &EntityComponent::instanceCapacity);
    registry.Add<EntityLogic>("framework.EntityLogic");
}

}  // namespace framework
