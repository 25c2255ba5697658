#include "app/RaceAutopilot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/UI/Slider.h"
#include "game/FrontCrash.h"
#include "game/HealthTrigger.h"
#include "game/InputSystem.h"
#include "game/N2Trigger.h"
#include "game/NumberText.h"
#include "game/RacerController.h"
#include "game/ScoreManager.h"
#include "game/TrafficHealth.h"
#include "menus/progress/SavedProgress.h"

namespace {
constexpr float kCarFront = 2.3f;      // from the car's origin to just ahead of its bumper
constexpr float kBehind = 8.f;         // side lanes are scanned from this far behind the car's origin
constexpr float kLaneHalfWidth = 1.3f; // a car this close to a lane centre drives in that lane
constexpr float kAlongside = 12.f;     // a truck closer than this in a lane next to the car blocks crossing it
constexpr float kWeaveOffset = 2.4f;   // beside a traffic car without touching it (the two are 1.8 wide)
}  // namespace

RaceAutopilot::RaceAutopilot(engine::Engine& engine, Tuning tuning) : m_engine(engine), m_tuning(std::move(tuning)) {}
RaceAutopilot::RaceAutopilot(engine::Engine& engine) : RaceAutopilot(engine, Tuning{}) {}

void RaceAutopilot::StartOver() {
    if (m_spaceHeld) m_engine.GetInput().QueueKey("Space", false);
    if (m_axis != 0.f) Steer(0.f);
    m_car = nullptr;
    m_crash = nullptr;
    m_controller = nullptr;
    m_input = nullptr;
    m_boostPickups.clear();
    m_healthPickups.clear();
    m_trucks.clear();
    m_cars.clear();
    m_lastAhead.clear();
    m_closing.clear();
    m_stuck.clear();
    m_rammed = nullptr;
    m_weaveUntil = 0;
    m_weaveSide = 1.f;
    m_weaveOut = true;
    m_pickupAge = 0;
    m_targetLane = -1;
    m_spaceHeld = false;
    m_maxHealth = 0;
    m_difficulty = 0;
    m_sawCar = false;
    m_driving = false;
}

void RaceAutopilot::FindRace() {
    if (!m_input) m_input = m_engine.FindObjectOfType<InputSystem>();
    if (!m_car && !m_sawCar) {
        if (engine::SceneObject* car = m_engine.FindWithTag("Player")) {
            m_car = car;
            m_crash = car->GetComponent<FrontCrash>();
            m_controller = car->GetComponent<RacerController>();
            m_sawCar = true;
            // Fixed for the race, and checked as the referee checks it. Read from the store, not from the
            // referee: the car can be found before the referee's start has read it.
            m_difficulty = SavedProgress::ReadDifficulty("RaceAutopilot");
        }
    }
}

void RaceAutopilot::RefreshPickups() {
    // Only what is near enough to matter until the next refresh, so the cost stays flat however long the road.
    const float z = m_car ? m_car->GetTransform().Position().z : 0.f;
    auto keep = [&](std::vector<engine::Ref<engine::SceneObject>>& list, engine::SceneObject& o) {
        const float dz = o.GetTransform().Position().z - z;
        if (dz > -30.f && dz < m_tuning.lookAhead + 120.f) list.emplace_back(&o);
    };
    m_boostPickups.clear();
    m_healthPickups.clear();
    m_trucks.clear();
    m_cars.clear();
    for (N2Trigger* p : m_engine.FindObjectsOfType<N2Trigger>()) keep(m_boostPickups, p->GetSceneObject());
    for (HealthTrigger* p : m_engine.FindObjectsOfType<HealthTrigger>()) keep(m_healthPickups, p->GetSceneObject());
    for (engine::SceneObject* t : m_engine.FindAllWithTag("Truck")) keep(m_trucks, *t);
    for (engine::SceneObject* c : m_engine.FindAllWithTag("Car")) keep(m_cars, *c);
}

bool RaceAutopilot::ClearOfTraffic(float fromX, float toX, const glm::vec3& car, bool cars) const {
    const float carSpeed = m_car && m_car->GetComponent<engine::Rigidbody>()
                               ? m_car->GetComponent<engine::Rigidbody>()->Velocity().z : 0.f;
    auto clear = [&](const std::vector<engine::Ref<engine::SceneObject>>& list, float halfWidth, float halfLength) {
        // Half widths of the car and the other, and a margin.
        const float gap = 0.9f + halfWidth + 0.6f;
        for (auto& t : list) {
            if (!t) continue;
            const glm::vec3 p = t->GetTransform().Position();
            const auto* body = t->GetComponent<engine::Rigidbody>();
            // How far ahead it matters: what the car closes on it in about the time a lane change takes.
            const float closing = std::max(0.f, carSpeed - (body ? body->Velocity().z : 0.f));
            const float dz = p.z - car.z;
            if (dz < -(halfLength + 3.5f) || dz > halfLength + 7.5f + closing) continue;
            if (std::abs(p.x - toX) < gap) return false;
            // On the way there: only the part that comes closer to it than the car is now.
            const float nearest = std::clamp(p.x, std::min(fromX, toX), std::max(fromX, toX));
            if (std::abs(p.x - nearest) < std::abs(p.x - fromX) && std::abs(p.x - nearest) < gap) return false;
        }
        return true;
    };
    return clear(m_trucks, 1.25f, 4.5f) && (!cars || clear(m_cars, 0.9f, 2.1f));
}

RaceAutopilot::LaneView RaceAutopilot::Look(int lane, const glm::vec3& car) const {
    LaneView view;
    const float x = m_tuning.lanes[size_t(lane)];
    const bool own = std::abs(x - car.x) < kLaneHalfWidth;
    const glm::vec3 forward(0.f, 0.f, 1.f);
    auto cast = [&](float fromZ, float reach, std::string& tag, float& distance, engine::Ref<engine::SceneObject>& object) {
        const glm::vec3 origin(x, car.y + m_tuning.rayHeight, fromZ);
        auto hit = engine::PhysicsRaycast(origin, forward, reach);
        if (!hit || !hit->gameObject || hit->gameObject->CompareTag("Player")) return;
        tag = hit->gameObject->Tag();
        object = hit->gameObject;
        // A collider on a child of a traffic car: the body's object says what it is.
        if (tag != "Car" && tag != "Truck" && hit->rigidbody) tag = hit->rigidbody->GetSceneObject().Tag();
        if (tag.empty()) tag = "Untagged";
        distance = hit->distance;
    };
    // Ahead: from the bumper on. Beside the car (other lanes only): from behind it up to its bumper.
    view.distance = m_tuning.lookAhead;
    cast(car.z + kCarFront, m_tuning.lookAhead, view.tag, view.distance, view.object);
    if (view.object)
        if (auto* traffic = view.object->GetComponent<TrafficHealth>()) view.health = traffic->totalHealth;
    if (!own) {
        float unused = 0.f;
        engine::Ref<engine::SceneObject> beside;
        cast(car.z - kBehind, kBehind + kCarFront, view.alongside, unused, beside);
    }

    auto nearest = [&](const std::vector<engine::Ref<engine::SceneObject>>& pickups, float& at) {
        bool found = false;
        for (auto& p : pickups) {
            if (!p) continue;
            const glm::vec3 q = p->GetTransform().Position();
            const float d = q.z - (car.z + kCarFront);
            if (std::abs(q.x - x) < kLaneHalfWidth && d > -1.f && d < m_tuning.lookAhead && (!found || d < at)) {
                at = d;
                found = true;
            }
        }
        return found;
    };
    float boostAt = 0.f, healthAt = 0.f;
    view.pickupBoost = nearest(m_boostPickups, boostAt);
    view.pickupHealth = nearest(m_healthPickups, healthAt);
    view.pickupDistance = view.pickupBoost ? boostAt : healthAt;
    if (view.pickupBoost && view.pickupHealth) view.pickupDistance = std::min(boostAt, healthAt);
    return view;
}

bool RaceAutopilot::WillRam() const {
    // Rams are free at difficulty 0 and 1; above that a new car is taken on only with health to spare.
    if (m_difficulty <= 1 || !m_crash) return true;
    return m_crash->totalHealth > std::max(5 * m_crash->collisionDamage, m_maxHealth / 2);
}

float RaceAutopilot::LaneScore(int lane, const LaneView& view, const glm::vec3& car) const {
    const int health = m_crash ? m_crash->totalHealth : 100;
    const bool ramming = WillRam();
    float score = 0.f;
    if (view.tag == "Truck") {
        score += view.distance < m_tuning.truckDanger ? -1000.f + view.distance : -120.f;
    } else if (view.tag == "Car") {
        // A car that drives as fast as this one cannot be rammed; it only blocks the lane.
        const bool catching = view.distance > 15.f || view.stuck < 1.5f;
        // A damaged car is the quickest pay.
        if (ramming && catching) score += 45.f - 0.3f * std::max(view.distance, 0.f) + 0.4f * float(100 - view.health);
        else if (ramming) score += -80.f;
        else score += -400.f + view.distance;
    } else if (!view.tag.empty()) {
        score += -60.f + 0.3f * view.distance;  // wrecks and anything else in the way
    } else {
        score += 15.f;
    }
    // A pickup counts when nothing dangerous comes first.
    const bool reachable = view.tag.empty() || view.pickupDistance < view.distance;
    if (reachable && view.pickupBoost && m_input && m_input->boostBar)
        score += 0.8f * (100.f - m_input->boostBar->Value()) - 0.2f * view.pickupDistance;
    if (reachable && view.pickupHealth && m_maxHealth > 0)
        score += 150.f * float(m_maxHealth - health) / float(m_maxHealth) - 0.2f * view.pickupDistance;
    score -= 3.f * std::abs(m_tuning.lanes[size_t(lane)] - car.x);
    if (lane == m_targetLane) score += 12.f;  // keep to a decision
    return score;
}

void RaceAutopilot::Steer(float axis) {
    m_axis = axis;
    m_engine.GetInput().QueueAxis("Horizontal", axis);
}

void RaceAutopilot::Drive() {
    if (m_driving && !m_score) StartOver();  // its race scene has gone
    if (!m_score) {
        // Only a race scene is driven: the garage's show car is no race car.
        m_score = m_engine.FindObjectOfType<ScoreManager>();
        if (!m_score) return;
        m_driving = true;
        m_finished = false;
        ++m_race;
    }
    if (m_finished) return;
    FindRace();
    if (m_spaceHeld) {
        m_engine.GetInput().QueueKey("Space", false);
        m_spaceHeld = false;
    }
    if (m_score && m_score->lostMenu && m_score->lostMenu->ActiveInHierarchy() && m_engine.GetTime().TimeScale() == 0.f) {
        m_finished = true;
        Steer(0.f);
        return;
    }
    if (!m_car) {
        if (m_axis != 0.f) Steer(0.f);
        return;
    }
    if (m_crash) m_maxHealth = std::max({m_maxHealth, m_crash->totalHealth, m_crash->totalHealthTemp});
    if (m_pickupAge-- <= 0) {
        RefreshPickups();
        m_pickupAge = 30;
    }

    const glm::vec3 car = m_car->GetTransform().Position();
    const std::vector<LaneView> views = Observe(car);
    const int current = NearestLane(car.x);
    m_targetLane = ChooseLane(views, current, car);
    const float targetX = Weave(views[size_t(current)], car, m_tuning.lanes[size_t(m_targetLane)]);
    SteerTowards(targetX, car);
    Boost(views[size_t(current)]);
}

std::vector<RaceAutopilot::LaneView> RaceAutopilot::Observe(const glm::vec3& car) {
    const int lanes = int(m_tuning.lanes.size());
    std::vector<LaneView> views;
    views.reserve(size_t(lanes));
    for (int i = 0; i < lanes; ++i) views.push_back(Look(i, car));
    const float dt = m_engine.GetTime().UnscaledDeltaTime();
    m_lastAhead.resize(size_t(lanes), m_tuning.lookAhead);
    m_closing.resize(size_t(lanes), 0.f);
    m_stuck.resize(size_t(lanes), 0.f);
    for (int i = 0; i < lanes; ++i) {
        LaneView& v = views[size_t(i)];
        // A new thing ahead (a jump in the distance) starts the estimate again.
        const float jump = std::abs(v.distance - m_lastAhead[size_t(i)]);
        if (dt > 0.f && jump < 5.f) {
            const float now = (m_lastAhead[size_t(i)] - v.distance) / dt;
            m_closing[size_t(i)] += (now - m_closing[size_t(i)]) * 0.2f;
        } else {
            m_closing[size_t(i)] = 10.f;  // assume it can be caught until seen otherwise
        }
        m_lastAhead[size_t(i)] = v.distance;
        v.closing = m_closing[size_t(i)];
        m_stuck[size_t(i)] = v.closing < 1.f && v.distance < 15.f ? m_stuck[size_t(i)] + dt : 0.f;
        v.stuck = m_stuck[size_t(i)];
    }
    return views;
}

int RaceAutopilot::NearestLane(float x) const {
    int current = 0;
    for (int i = 1; i < int(m_tuning.lanes.size()); ++i)
        if (std::abs(m_tuning.lanes[size_t(i)] - x) < std::abs(m_tuning.lanes[size_t(current)] - x)) current = i;
    return current;
}

int RaceAutopilot::ChooseLane(const std::vector<LaneView>& views, int current, const glm::vec3& car) const {
    int bestLane = current;
    float bestScore = -1e9f;
    const bool ramming = WillRam();
    for (int i = 0; i < int(views.size()); ++i) {
        float score = LaneScore(i, views[size_t(i)], car);
        // Crossing a lane with something alongside, or a truck just ahead, is out of the question.
        for (int j = std::min(i, current); j <= std::max(i, current); ++j) {
            if (j == current) continue;
            const LaneView& v = views[size_t(j)];
            if (v.alongside == "Truck" || (v.tag == "Truck" && v.distance < kAlongside)) score -= 2000.f;
            else if (!v.alongside.empty()) score -= 300.f;
        }
        if (!ClearOfTraffic(car.x, m_tuning.lanes[size_t(i)], car, !ramming)) score -= 2000.f;
        if (score > bestScore) {
            bestScore = score;
            bestLane = i;
        }
    }
    return bestLane;
}

// Ramming: a car pushed from behind stays in touch and a touch counts only once, so once touching a traffic car
// the autopilot steps out beside it and back into its side, again and again, until it is wrecked or left behind.
// Every way back in is a new ram.
float RaceAutopilot::Weave(const LaneView& own, const glm::vec3& car, float laneX) {
    float targetX = laneX;
    const double now = m_engine.GetTime().RealtimeSinceStartup();
    // Where rams cost health, a new car is taken on only with health to spare, and left before it gets low.
    const int health = m_crash ? m_crash->totalHealth : 100;
    const int cost = m_crash ? m_crash->collisionDamage : 10;
    const bool affordable = m_difficulty <= 1 || health > 2 * cost;
    const bool takeOn = WillRam();
    if (own.tag == "Car" && own.distance < 1.f && own.object && takeOn && m_rammed != own.object) {
        m_rammed = own.object;
        m_weaveUntil = now + 4.0;
        m_weaveOut = true;
    }
    if (m_rammed && now < m_weaveUntil && affordable) {
        const glm::vec3 other = m_rammed->GetTransform().Position();
        const float ahead = other.z - car.z;
        const float edge = m_tuning.lanes.back() + 0.3f;
        if (ahead > -2.5f && ahead < 10.f) {
            if (m_weaveOut) {
                // Out: far enough beside it that the two no longer touch, on a side without a truck or a wall.
                float x = other.x + m_weaveSide * kWeaveOffset;
                if (std::abs(x) > edge || !ClearOfTraffic(car.x, x, car, false)) {
                    m_weaveSide = -m_weaveSide;
                    x = other.x + m_weaveSide * kWeaveOffset;
                }
                if (std::abs(x) <= edge && ClearOfTraffic(car.x, x, car, false)) {
                    targetX = x;
                    if (std::abs(car.x - x) < 0.3f) m_weaveOut = false;
                } else {
                    m_rammed = nullptr;  // boxed in: leave it
                }
            } else {
                // In: into its side, unless a truck is near it.
                if (!ClearOfTraffic(car.x, other.x, car, false)) {
                    m_rammed = nullptr;
                } else {
                    targetX = other.x;
                }
                if (std::abs(car.x - other.x) < 1.9f) {
                    m_weaveOut = true;
                    m_weaveSide = -m_weaveSide;
                }
            }
        } else {
            m_rammed = nullptr;
        }
    } else {
        m_rammed = nullptr;
    }
    return targetX;
}

void RaceAutopilot::SteerTowards(float targetX, const glm::vec3& car) {
    const float dx = targetX - car.x;
    if (m_controller && m_controller->racerMode == RacerMode::Realistic) {
        // Steer towards a heading that closes the gap, and straighten out on the lane.
        const glm::vec3 f = m_car->GetTransform().Forward();
        const float yaw = std::atan2(f.x, f.z);
        const float wanted = std::clamp(dx * 0.08f, -0.3f, 0.3f);
        Steer(std::clamp((wanted - yaw) * 4.f, -1.f, 1.f));
    } else {
        // The simple model slides at a fixed rate whatever the size of the input.
        Steer(dx > m_tuning.steerDeadZone ? 1.f : dx < -m_tuning.steerDeadZone ? -1.f : 0.f);
    }
}

// Boost on a lane clear of trucks, or to get going again after being slowed down.
void RaceAutopilot::Boost(const LaneView& ahead) {
    if (!m_controller || m_controller->Boost || !m_input || !m_input->boostBar) return;
    const float bar = m_input->boostBar->Value();
    const bool clear = ahead.tag != "Truck" || ahead.distance > m_tuning.lookAhead;
    float speed = 0.f;
    if (auto* body = m_car->GetComponent<engine::Rigidbody>()) speed = glm::length(body->Velocity());
    // Also to hit a car ahead hard enough to count.
    const bool ram = ahead.tag == "Car" && ahead.distance < 25.f;
    if (bar > 0.f && clear && (bar >= m_tuning.boostFrom || speed < 6.f || ram)) {
        m_engine.GetInput().QueueKey("Space", true);
        m_spaceHeld = true;
        ++m_boostPresses;
    }
}

std::string RaceAutopilot::Summary() const {
    // The level and difficulty the referee used, so the line shows where the record went.
    const int level = m_score ? m_score->Level() : SavedProgress::Get(SavedProgress::LevelID);
    const engine::Scene* scene = m_engine.Scenes().ActiveScene();
    return fmt::format("autopilot: level {} ({}) difficulty {} distance {} best {} coins {} seconds {:.2f}{}", level,
                       scene ? scene->Name() : "no scene", m_score ? m_score->difficulty : SavedProgress::Get(SavedProgress::Difficulty),
                       GeneralNumber(m_score ? m_score->current : 0.f),
                       GeneralNumber(SavedProgress::Get(SavedProgress::BestRecord, level)),
                       SavedProgress::Get(SavedProgress::TotalCoins), m_engine.GetTime().RealtimeSinceStartup(),
                       m_finished ? "" : " unfinished");
}

