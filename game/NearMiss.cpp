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

    // New cars are spotted a slice of the traffic list at a time (the road behind keeps its cars, so the list only
    // grows), far enough ahead that every car is looked at before it can be reached; the cars spotted are followed
    // every frame until they are passed or out of reach.
    const std::vector<TrafficCar*>& live = TrafficCar::Live();
    const size_t slice = std::min(live.size(), std::max<size_t>(kSpotSlice, live.size() / kSpotRounds));
    for (size_t n = 0; n < slice; ++n) {
        if (m_next >= live.size()) m_next = 0;
        TrafficCar* traffic = live[m_next++];
        if (m_watched.count(traffic)) continue;
        const engine::SceneObject& object = traffic->GetSceneObject();
        if (object.Tag() != "Car" && object.Tag() != "Truck") continue;
        const float ahead = glm::dot(object.GetTransform().Position() - at, race::kRoadAxis);
        if (ahead > 0.f && ahead <= kSpotAhead)
            m_watched[traffic] = {engine::Ref<TrafficCar>(traffic), ahead, HalfSize(object, {0.9f, 2.f}), false};
    }
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        Watched& w = it->second;
        const TrafficCar* traffic = w.car.Get();
        if (!traffic) {
            it = m_watched.erase(it);  // destroyed meanwhile
            continue;
        }
        const engine::SceneObject& object = traffic->GetSceneObject();
        const glm::vec3 offset = object.GetTransform().Position() - at;
        const float ahead = glm::dot(offset, race::kRoadAxis);
        const float gap = std::abs(glm::dot(offset, side)) - (m_halfSize.x + w.halfSize.x);
        // Side by side and overlapping: they touched, and it is a ram, not a near miss.
        if (gap <= 0.f && std::abs(ahead) < m_halfSize.y + w.halfSize.y) w.touched = true;
        if (w.ahead > 0.f && ahead <= 0.f) {
            // Passed: it drops out of the watch either way.
            if (!w.touched && gap < nearGap && speed >= minSpeed) {
                ++count;
                if (engine::Trace::Enabled())
                    engine::Trace::Emit("nearMiss",
                                        {{"tag", object.Tag()}, {"gap", std::round(double(gap) * 100.0) / 100.0}});
                if (m_quiet <= 0.f) {
                    m_quiet = cooldown;
                    Sound(*traffic);
                }
            }
            it = m_watched.erase(it);
            continue;
        }
        if (ahead < -reach || ahead > kSpotAhead + reach) {
            it = m_watched.erase(it);
            continue;
        }
        w.ahead = ahead;
        ++it;
    }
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
