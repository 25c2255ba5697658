#pragma once
// The entity manager: game objects shown from templates by id, in named groups, hidden again, and their
// instances kept for reuse.
//
//   entity->ShowEntity(7, "Entities/PlayerCar", "Cars", 80, AssetLoadType::Resources, this);
//   ... ShowEntitySuccessEventArgs (EntityId 7): entity->GetEntity(7) is the shown logic
//   entity->HideEntity(7);
//
// Objects: the component makes "Entity Instances" under its own object (the launch scene's root, which outlives
// scene loads, so entities do too until they are hidden) and under it one object per group, "Entity Group - NAME".
// The template's root must carry an EntityLogic component.
//
// Showing: the id must not be shown or loading already and the group must exist. A hidden instance of the same
// asset is reused at once; otherwise the template is loaded through the resource loader and the entity shows
// when it arrives (in the loader's Update). Either way the show ends in ShowEntitySuccessEventArgs or, with an
// error line, ShowEntityFailureEventArgs. Hiding a shown entity calls its OnHide, deactivates it, keeps it for
// reuse (instanceCapacity at most, the oldest hidden goes first) and fires HideEntityCompleteEventArgs; hiding
// one that is loading cancels it (the template is dropped when it arrives). Each show and hide writes a trace
// line {"type": "entity", "id": ID, "name": ASSET, "group": GROUP, "op": "show"|"hide"}.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/EntityLogic.h"
#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"

namespace framework {

class EntityComponent : public FrameworkComponent {
public:
    // Scene-configured.
    std::vector<std::string> entityGroups;
    int instanceCapacity = 16;

    EntityComponent();
    ~EntityComponent() override;

    // False (with a warning) for an empty name or one that exists.
    bool AddEntityGroup(const std::string& entityGroupName);
    bool HasEntityGroup(const std::string& entityGroupName) const;
    std::vector<std::string> GetAllEntityGroupNames() const;

    // False (with an error, and nothing fired) for an id that is shown or loading, an unknown group or no
    // asset name.
    bool ShowEntity(int entityId, const std::string& entityAssetName, const std::string& entityGroupName,
                    int priority = 0, AssetLoadType type = AssetLoadType::Resources, void* userData = nullptr);
    // An id that is neither shown nor loading is ignored with a warning.
    void HideEntity(int entityId, void* userData = nullptr);
    void HideAllLoadedEntities(void* userData = nullptr);
    void HideAllLoadingEntities();

    bool HasEntity(int entityId) const { return GetEntity(entityId) != nullptr; }
    bool IsLoadingEntity(int entityId) const { return m_Loading.count(entityId) != 0; }
    // The shown entity of that id, or nullptr.
    EntityLogic* GetEntity(int entityId) const;
    std::vector<EntityLogic*> GetAllLoadedEntities() const;
    std::vector<int> GetAllLoadingEntityIds() const;
    int EntityCount() const { return int(m_Shown.size()); }
    // Hidden instances kept for reuse.
    int PooledInstanceCount() const { return int(m_Pool.size()); }

    void Update() override;
    void OnDestroy() override;
    // Hides every shown entity (isShutdown), drops the loading ones and destroys every instance.
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    struct Loading {
        std::string assetName;
        std::string groupName;
        void* userData = nullptr;
        double requestedAt = 0;
    };
    engine::SceneObject* GroupObject(const std::string& entityGroupName) const;
    bool EnsureInstanceRoot();
    void Loaded(int entityId, const std::shared_ptr<const Asset>& asset);
    void Failed(int entityId, const std::string& error);
    void Show(EntityLogic& logic, int entityId, const Loading& request);
    void Hide(EntityLogic& logic, bool isShutdown, void* userData);
    void TrimPool();

    engine::Ref<engine::SceneObject> m_InstanceRoot;
    std::map<std::string, engine::Ref<engine::SceneObject>> m_Groups;
    std::vector<std::string> m_GroupOrder;
    std::map<int, Loading> m_Loading;
    std::map<int, engine::Ref<EntityLogic>> m_Shown;
    std::vector<engine::Ref<EntityLogic>> m_Pool;  // hidden instances, oldest hidden first
    bool m_ShuttingDown = false;
    // Load callbacks still in flight hold a weak reference to this: they do nothing once it is gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Adds "framework.EntityComponent" (fields entityGroups, instanceCapacity) and "framework.EntityLogic" to the
// type registry.
void RegisterEntityTypes();

}  // namespace framework
