#include "framework/FrameworkComponent.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Trace.h"
#include "framework/BaseComponent.h"

namespace framework {

namespace {
engine::Ref<engine::SceneObject>& RootSlot() {
    static engine::Ref<engine::SceneObject> root;
    return root;
}
// A restart has asked for the launch scene and no framework component of it has awoken yet.
bool g_restartPending = false;
}  // namespace

FrameworkComponent::~FrameworkComponent() { FrameworkRegistry::Unregister(this); }

void FrameworkComponent::Awake() {
    FrameworkRegistry::Register(this);
    OnAwake();
}

std::vector<engine::Ref<FrameworkComponent>>& FrameworkRegistry::Components() {
    static std::vector<engine::Ref<FrameworkComponent>> components;
    return components;
}

void FrameworkRegistry::Register(FrameworkComponent* component) {
    g_restartPending = false;
    auto& list = Components();
    std::erase_if(list, [](auto& r) { return !r; });
    if (std::any_of(list.begin(), list.end(), [&](auto& r) { return r.Get() == component; })) return;
    list.emplace_back(component);
}

void FrameworkRegistry::Unregister(FrameworkComponent* component) {
    // Called from destructors, when the component's Ref already reads null: compare the raw pointers.
    auto& list = Components();
    std::erase_if(list, [&](auto& r) { return !r || r.Get() == component; });
}

std::vector<FrameworkComponent*> FrameworkRegistry::All() {
    std::vector<FrameworkComponent*> out;
    for (auto& r : Components())
        if (r) out.push_back(r.Get());
    return out;
}

void FrameworkRegistry::Clear() { Components().clear(); }

engine::SceneObject* FrameworkRegistry::Root() { return RootSlot().Get(); }

void FrameworkRegistry::SetRoot(engine::SceneObject* root) { RootSlot() = root; }

void FrameworkRegistry::Shutdown(ShutdownType type) {
    if (type == ShutdownType::Restart && g_restartPending) {
        // A second request before the launch scene is back would build a second root beside the first.
        engine::Log::Warning("Shutdown Game Framework (restart): a restart is already under way; ignored");
        return;
    }
    engine::Log::Info("Shutdown Game Framework ({0})...",
                      type == ShutdownType::Restart ? "restart" : type == ShutdownType::Quit ? "quit" : "none");
    if (auto* base = Get<BaseComponent>()) base->ShutdownFramework();
    Clear();
    engine::Engine& engine = engine::Engine::Get();
    if (type == ShutdownType::Restart) {
        if (engine::SceneObject* root = Root()) engine.Destroy(root);
        SetRoot(nullptr);
        g_restartPending = engine.Scenes().LoadScene(0);
    } else if (type == ShutdownType::Quit) {
        engine.Quit("application");
    }
}

}  // namespace framework
