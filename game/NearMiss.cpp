#include "game/NearMiss.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "game/RaceMath.h"
#include "game/TrafficCar.h"

namespace {
// Half the size of the object's box collider across the road (x) and along it (y), in world units.
glm::vec2 HalfSize(const engine::SceneObject& object, glm::vec2 fallback) {
    const auto* box = object.GetComponent<engine::BoxCollider>();
    if (!box) return fallback;
    const glm::vec3 scale = object.GetTransform().LocalScale();
    return {std::abs(box->size.x * scale.x) / 2.f, std::abs(box->size.z * scale.z) / 2.f};
}
}  // namespace

void NearMiss::Update() {
    engine::Engine& engine = engine::Engine::Get();
    if (!m_looked) {
        m_looked = true;
        if (engine::SceneObject* player = engine.FindWithTag("Player")) {
            m_car = player->GetComponent<engine::Rigidbody>();
            m_halfSize = HalfSize(*player, m_halfSize);
        }
    }
    const engine::Rigidbody* car = m_car.Get();
    if (!car) {
        m_watched.clear();
        return;
    }
    m_quiet = std::max(0.f, m_quiet - engine.GetTime().DeltaTime());
    const glm::vec3 at = car->GetTransform().Position();
    const float speed = glm::length(car->Velocity());
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0.f, 1.f, 0.f), race::kRoadAxis));

    // Only the cars within reach are kept, each with what it was at the last look; the others drop out, so a car
    // destroyed meanwhile leaves nothing behind.
    static std::unordered_map<const TrafficCar*, Watched> next;  // the main thread's only; reused
    next.clear();
    for (const TrafficCar* traffic : TrafficCar::Live()) {
        const engine::SceneObject& object = traffic->GetSceneObject();
        const std::string& tag = object.Tag();
        if (tag != "Car" && tag != "Truck") continue;
        const glm::vec3 offset = object.GetTransform().Position() - at;
        const float ahead = glm::dot(offset, race::kRoadAxis);
        auto it = m_watched.find(traffic);
        if (it == m_watched.end()) {
            // Watched from when it comes within reach ahead of the car.
            if (ahead > 0.f && ahead <= reach) next[traffic] = {ahead, HalfSize(object, {0.9f, 2.f}), false};
            continue;
        }
        Watched w = it->second;
        const float across = glm::dot(offset, side);
        const float gap = std::abs(across) - (m_halfSize.x + w.halfSize.x);
        // Side by side and overlapping: they touched, and it is a ram, not a near miss.
        if (gap <= 0.f && std::abs(ahead) < m_halfSize.y + w.halfSize.y) w.touched = true;
        if (w.ahead > 0.f && ahead <= 0.f) {
            // Passed: it drops out of the watch either way.
            if (!w.touched && gap < nearGap && speed >= minSpeed) {
                ++count;
                if (engine::Trace::Enabled())
                    engine::Trace::Emit("nearMiss", {{"tag", tag}, {"gap", std::round(double(gap) * 100.0) / 100.0}});
                if (m_quiet <= 0.f) {
                    m_quiet = cooldown;
                    Sound(*traffic);
                }
            }
            continue;
        }
        if (ahead < -reach || ahead > reach) continue;
        w.ahead = ahead;
        next[traffic] = w;
    }
    m_watched.swap(next);
}

void NearMiss::Sound(const TrafficCar& passed) {
    engine::Engine& engine = engine::Engine::Get();
    engine::Audio& audio = engine.GetAudio();
    engine::VoiceSettings tyre;
    tyre.volume = tyreVolume;
    audio.Play(engine::LoadAudioClip(engine, tyreClip), tyre);
    // The horn from the passed car's side of the road.
    engine::VoiceSettings horn;
    horn.volume = hornVolume;
    if (const engine::Rigidbody* car = m_car.Get()) {
        const float across = passed.GetSceneObject().GetTransform().Position().x - car->GetTransform().Position().x;
        horn.pan = std::clamp(across / 3.f, -0.8f, 0.8f);
    }
    audio.Play(engine::LoadAudioClip(engine, hornClip), horn);
}
