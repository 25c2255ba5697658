/*
 * Connects the tween manager to the engine's frame loop and wraps common animations as getter and
 * setter pairs. Each shortcut takes an engine::Ref to what it animates, hands lambdas holding that
 * Ref to Manager(), and passes the new tween through Bind, which sets its target and its alive
 * check. The runner component then moves the tweens from its own Update. The runner is the one
 * shared state: Manager() makes it on demand, while KillAll only looks for it.
 */
#include "tween/EngineTweens.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Graphic.h"

namespace tween {

namespace {

// Feeds the manager every frame. Deltas come from the engine's running totals (kept in double), so that tween
// times add up exactly as the engine's own waits do.
class TweenRunner : public engine::Component {
public:
    // Starts from the current totals, so the first Update passes on only the time since the runner
    // was made and not the whole run of the engine so far.
    TweenRunner() {
        engine::Time& time = engine::Engine::Get().GetTime();
        m_gameTime = time.TimeSinceStart();
        m_realTime = time.UnscaledTime();
        // The clock holds a reference to the engine's Time, so the manager must not call it once
        // the engine is gone.
        manager.SetClock([&time] { return time.FrameCount(); });
    }

    void Update() override {
        const engine::Time& time = engine::Engine::Get().GetTime();
        // The difference of two running totals: 2.0 at the last update and 2.016 now give 0.016.
        // The two totals are tracked apart, so real time still advances when game time stands
        // still.
        const double scaled = time.TimeSinceStart() - m_gameTime;
        const double real = time.UnscaledTime() - m_realTime;
        // Both totals are stored before the manager runs, so time spent here is not counted again
        // at the next update.
        m_gameTime = time.TimeSinceStart();
        m_realTime = time.UnscaledTime();
        manager.Update(scaled, real);
    }

    TweenManager manager;

private:
    double m_gameTime = 0, m_realTime = 0;
};

// The slot shared by Manager() and KillAll. It is null until the first tween is asked for, and
// null again once the runner has been destroyed.
engine::Ref<TweenRunner>& Runner() {
    static engine::Ref<TweenRunner> runner;
    return runner;
}

// Binds a tween to the life of what it animates.
template <class T>
Tween& Bind(Tween& tween, const engine::Ref<T>& ref, const engine::SceneObject& target) {
    // The target is the scene object, because KillAll looks tweens up by that address. The check
    // copies the Ref, so it can still be asked after the animated thing is gone.
    return tween.SetTarget(&target).SetAliveCheck([ref] { return ref != nullptr; });
}

// The transform shortcuts hold the owning object and fetch its transform again on each call, so no
// lambda keeps a bare reference to the transform.
engine::Ref<engine::SceneObject> OwnerOf(engine::Transform& transform) { return &transform.GetSceneObject(); }

}  // namespace

TweenManager& Manager() {
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) {
        // The callers need a reference to return and to chain settings on, so they get a manager
        // that nothing updates.
        static TweenManager idle;
        engine::Log::Error("Tween made without a running engine: it will never move");
        return idle;
    }
    engine::Ref<TweenRunner>& runner = Runner();
    // Also true when an earlier runner was destroyed: a new one is made, with an empty manager, so
    // the tweens of the old one do not carry over.
    if (!runner) {
        engine::SceneObject* object = engine->CreateObject("[Tweens]");
        engine->DontDestroyOnLoad(object);
        runner = object->AddComponent<TweenRunner>();
    }
    return runner->manager;
}

// ---- transforms ---------------------------------------------------------------------------------------------

Tween& DoMove(engine::Transform& transform, const glm::vec3& end, float duration) {
    auto ref = OwnerOf(transform);
    // Only the end value is fixed here; the start comes from the getter. Both lambdas test the Ref
    // first, since the object may be destroyed while the tween still exists; the getter then
    // answers a neutral value.
    Tween& t = Manager().To<glm::vec3>(
        [ref] { return ref ? ref->GetTransform().Position() : glm::vec3(0.f); },
        [ref](const glm::vec3& v) {
            if (ref) ref->GetTransform().SetPosition(v);
        },
        end, duration);
    return Bind(t, ref, *ref);
}

Tween& DoLocalMove(engine::Transform& transform, const glm::vec3& end, float duration) {
    auto ref = OwnerOf(transform);
    Tween& t = Manager().To<glm::vec3>(
        [ref] { return ref ? ref->GetTransform().LocalPosition() : glm::vec3(0.f); },
        [ref](const glm::vec3& v) {
            if (ref) ref->GetTransform().SetLocalPosition(v);
        },
        end, duration);
    return Bind(t, ref, *ref);
}

Tween& DoScale(engine::Transform& transform, const glm::vec3& end, float duration) {
    auto ref = OwnerOf(transform);
    Tween& t = Manager().To<glm::vec3>(
        [ref] { return ref ? ref->GetTransform().LocalScale() : glm::vec3(1.f); },
        [ref](const glm::vec3& v) {
            if (ref) ref->GetTransform().SetLocalScale(v);
        },
        end, duration);
    return Bind(t, ref, *ref);
}

Tween& DoScale(engine::Transform& transform, float end, float duration) {
    return DoScale(transform, glm::vec3(end), duration);
}

Tween& DoRotate(engine::Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode) {
    auto ref = OwnerOf(transform);
    // Rotations go through ToRotation rather than To, because the value is a quaternion while the
    // end is given in degrees and mode decides how to get there. The fallback is the identity,
    // with w first.
    Tween& t = Manager().ToRotation(
        [ref] { return ref ? ref->GetTransform().Rotation() : glm::quat(1, 0, 0, 0); },
        [ref](const glm::quat& q) {
            if (ref) ref->GetTransform().SetRotation(q);
        },
        endDegrees, duration, mode);
    return Bind(t, ref, *ref);
}

Tween& DoLocalRotate(engine::Transform& transform, const glm::vec3& endDegrees, float duration, RotateMode mode) {
    auto ref = OwnerOf(transform);
    Tween& t = Manager().ToRotation(
        [ref] { return ref ? ref->GetTransform().LocalRotation() : glm::quat(1, 0, 0, 0); },
        [ref](const glm::quat& q) {
            if (ref) ref->GetTransform().SetLocalRotation(q);
        },
        endDegrees, duration, mode);
    return Bind(t, ref, *ref);
}

Tween& DoShakePosition(engine::Transform& transform, float duration, const glm::vec3& strength, int vibrato,
                       float randomness, bool snapping, bool fadeOut) {
    auto ref = OwnerOf(transform);
    // Works on the local position, so a parent that moves during the shake still carries the
    // object along.
    Tween& t = Manager().Shake(
        [ref] { return ref ? ref->GetTransform().LocalPosition() : glm::vec3(0.f); },
        [ref](const glm::vec3& v) {
            if (ref) ref->GetTransform().SetLocalPosition(v);
        },
        duration, strength, vibrato, randomness, snapping, fadeOut);
    return Bind(t, ref, *ref);
}

Tween& DoShakePosition(engine::Transform& transform, float duration, float strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut) {
    // The same strength on all three axes: 2 becomes (2, 2, 2).
    return DoShakePosition(transform, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

// ---- colours and alpha --------------------------------------------------------------------------------------

Tween& DoColor(engine::Graphic& graphic, const glm::vec4& end, float duration) {
    // The Ref is to the graphic and the target is its scene object: destroying the component alone
    // ends the tween, and KillAll on the object finds it too.
    engine::Ref<engine::Graphic> ref = &graphic;
    Tween& t = Manager().To<glm::vec4>(
        [ref] { return ref ? ref->color : glm::vec4(0.f); },
        [ref](const glm::vec4& c) {
            if (ref) ref->color = c;
        },
        end, duration);
    return Bind(t, ref, graphic.GetSceneObject());
}

Tween& DoFade(engine::Graphic& graphic, float alpha, float duration) {
    engine::Ref<engine::Graphic> ref = &graphic;
    Tween& t = Manager().To<float>(
        [ref] { return ref ? ref->color.w : 0.f; },
        [ref](const float& a) {
            // Writes alpha alone, so the other channels can change meanwhile. DoColor writes all
            // four, so the two overwrite each other's alpha when run together on one graphic.
            if (ref) ref->color.w = a;
        },
        alpha, duration);
    return Bind(t, ref, graphic.GetSceneObject());
}

Tween& DoFade(engine::CanvasGroup& group, float alpha, float duration) {
    engine::Ref<engine::CanvasGroup> ref = &group;
    Tween& t = Manager().To<float>(
        [ref] { return ref ? ref->alpha : 0.f; },
        [ref](const float& a) {
            if (ref) ref->alpha = a;
        },
        alpha, duration);
    return Bind(t, ref, group.GetSceneObject());
}

Tween& DoColor(engine::Component& owner, Getter<glm::vec4> get, Setter<glm::vec4> set, const glm::vec4& end,
               float duration) {
    // The caller's functions run only while the owner is alive, so they may use the owner's
    // members. Whatever else they capture must outlive the tween by the caller's own care.
    engine::Ref<engine::Component> ref = &owner;
    Tween& t = Manager().To<glm::vec4>(
        [ref, get = std::move(get)] { return ref ? get() : glm::vec4(0.f); },
        [ref, set = std::move(set)](const glm::vec4& c) {
            if (ref) set(c);
        },
        end, duration);
    return Bind(t, ref, owner.GetSceneObject());
}

Tween& DoFade(engine::Component& owner, Getter<float> get, Setter<float> set, float alpha, float duration) {
    engine::Ref<engine::Component> ref = &owner;
    Tween& t = Manager().To<float>(
        [ref, get = std::move(get)] { return ref ? get() : 0.f; },
        [ref, set = std::move(set)](const float& a) {
            if (ref) set(a);
        },
        alpha, duration);
    return Bind(t, ref, owner.GetSceneObject());
}

int KillAll(engine::SceneObject& target, bool complete) {
    engine::Ref<TweenRunner>& runner = Runner();
    // Goes through Runner() rather than Manager(), so killing when there are no tweens makes no
    // runner object and logs no error; it returns 0.
    return runner ? runner->manager.Kill(&target, complete) : 0;
}

}  // namespace tween
