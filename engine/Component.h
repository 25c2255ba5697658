#pragma once
// A behaviour attached to a scene object.
//
// Callbacks, in the order the engine calls them for one component:
//   Awake      once, when the component first exists on an active object in a live scene;
//   OnEnable   after Awake, and whenever it becomes enabled and active again;
//   Start      once, at the beginning of the first frame in which it is enabled and active;
//   FixedUpdate every fixed step (0.02 s of game time), Update every frame, while enabled and active;
//   OnCollisionEnter / OnTriggerEnter after the physics step that produced them;
//   OnDisable  when it is disabled, its object deactivated, or before it is destroyed;
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed.
// Outside that order: OnApplicationPause(true) when the application leaves the player (a phone's app going to the
// background, a desktop window minimised or losing focus) and OnApplicationPause(false) when it is back
// (Engine::SetApplicationPaused), on every enabled component of an active object.
// A disabled component gets no Start and no per-frame calls. Overrides must be public.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class TypeInfo;
struct Collision;
class Collider;

using RoutineId = std::uint64_t;

enum Hook : unsigned {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    SceneObject& GetSceneObject() const { return *m_object; }
    Transform& GetTransform() const;
    const TypeInfo& Type() const { return *m_type; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroying() const { return m_destroying; }

    template <class T>
    T* GetComponent() const;

    // Timed routines. A routine started by name runs the routine registered under that name for this type.
    RoutineId StartRoutine(Routine routine, std::string name = {});
    RoutineId StartRoutine(std::string_view registeredName);
    void StopRoutine(RoutineId id);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed and repeating calls of methods registered by name for this type (game time).
    void CallLater(std::string_view method, float delay);
    void CallRepeating(std::string_view method, float delay, float rate);
    void CancelCalls();
    void CancelCalls(std::string_view method);
    bool IsCalling(std::string_view method) const;

private:
    friend class SceneObject;
    friend class Engine;
    friend class ObjectIndex;
    friend class UpdateLists;
    SceneObject* m_object = nullptr;
    const TypeInfo* m_type = nullptr;
    unsigned m_hooks = 0;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_live = false;        // OnEnable delivered and no OnDisable since
    bool m_destroying = false;
    bool m_destroyed = false;   // OnDestroy delivered
    int m_updateSlot = -1;
    int m_fixedSlot = -1;
    std::uint64_t m_listOrder = 0;  // its place in the update lists (UpdateLists.h)
    // The type index (ObjectIndex.h): its bucket and its place there.
    void* m_indexBucket = nullptr;
    int m_indexSlot = -1;
};

}  // namespace engine
