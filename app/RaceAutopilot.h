#pragma once
// The headless autopilot: drives a race only through the inputs a player has (the steering axis "Horizontal"
// and the boost key "Space"), looking ahead with ray casts along the lanes: it rams traffic cars while it can
// afford the damage, keeps away from trucks, steers into pickups it needs and boosts on a clear lane. It is
// finished once the finish panel is up and the game frozen; Summary() is the one-line account of the race.
// It drives whichever race scene loads (one with the race's referee, ScoreManager), however it was reached: when
// that scene goes (back to the garage, a retry) it lets go of its inputs and waits for the next race, which it
// counts (Race()). Outside a race it touches no input.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace engine {
class Engine;
}
class FrontCrash;
class InputSystem;
class RacerController;
class ScoreManager;

class RaceAutopilot {
public:
    struct Tuning {
        std::vector<float> lanes{-5.25f, -1.75f, 1.75f, 5.25f};  // x of the lane centres
        float lookAhead = 90.f;      // how far the lanes are scanned
        float truckDanger = 70.f;    // a truck closer than this in a lane rules it out
        float steerDeadZone = 0.2f;  // close enough to the target x
        float boostFrom = 55.f;      // boost bar value from which a clear lane is boosted on
        float rayHeight = 0.9f;
    };

    explicit RaceAutopilot(engine::Engine& engine, Tuning tuning);
    explicit RaceAutopilot(engine::Engine& engine);

    // Called at the start of every frame (before input applies what was queued): reads the race, queues inputs.
    void Drive();
    // The current race (or the last one, once its scene has gone) is finished.
    bool Finished() const { return m_finished; }
    // How many races it has taken on, the current one included (0 before the first race scene).
    int Race() const { return m_race; }
    // The summary of the race as it stands.
    std::string Summary() const;

    // What the last decision was, for tests.
    int TargetLane() const { return m_targetLane; }
    float Steering() const { return m_axis; }
    int BoostPresses() const { return m_boostPresses; }

private:
    struct LaneView {
        std::string tag;        // what is ahead: "Car", "Truck", another tag, or "" when clear
        float distance = 0.f;   // to it, from the car's front
        float closing = 0.f;    // how fast the car gains on it (units per second)
        float stuck = 0.f;      // how long it has not been gaining on it (seconds)
        int health = 100;       // of the traffic car ahead
        engine::Ref<engine::SceneObject> object;  // what is ahead
        std::string alongside;  // what drives next to the car in that lane ("" when nothing)
        bool pickupBoost = false, pickupHealth = false;
        float pickupDistance = 0.f;
    };
    void FindRace();
    // Lets go of the inputs and forgets the race whose scene has gone.
    void StartOver();
    // One frame of driving, in the order Drive runs them: what is in each lane (with how fast the car gains on
    // it), the lane the car is nearest to, the lane to take, the weave against a rammed car that moves the
    // target, the steering towards the target, and the boost.
    std::vector<LaneView> Observe(const glm::vec3& car);
    int NearestLane(float x) const;
    int ChooseLane(const std::vector<LaneView>& views, int current, const glm::vec3& car) const;
    float Weave(const LaneView& own, const glm::vec3& car, float laneX);
    void SteerTowards(float targetX, const glm::vec3& car);
    void Boost(const LaneView& ahead);
    LaneView Look(int lane, const glm::vec3& car) const;
    bool WillRam() const;
    float LaneScore(int lane, const LaneView& view, const glm::vec3& car) const;
    void RefreshPickups();
    void Steer(float axis);

    engine::Engine& m_engine;
    Tuning m_tuning;
    engine::Ref<engine::SceneObject> m_car;
    engine::Ref<FrontCrash> m_crash;
    engine::Ref<RacerController> m_controller;
    engine::Ref<InputSystem> m_input;
    engine::Ref<ScoreManager> m_score;
    // Whether the car can be at toX (and get there from fromX) without touching a truck near it, or a traffic
    // car either when cars is set.
    bool ClearOfTraffic(float fromX, float toX, const glm::vec3& car, bool cars) const;

    std::vector<engine::Ref<engine::SceneObject>> m_boostPickups, m_healthPickups, m_trucks, m_cars;
    std::vector<float> m_lastAhead;  // last frame's distance ahead per lane
    std::vector<float> m_closing;    // how fast that distance shrinks, units per second (smoothed)
    std::vector<float> m_stuck;      // how long the car has not gained on what is ahead, seconds
    // The traffic car being rammed: the car weaves against it, so that every new touch is a ram of its own.
    engine::Ref<engine::SceneObject> m_rammed;
    double m_weaveUntil = 0;
    float m_weaveSide = 1.f;
    bool m_weaveOut = true;
    int m_pickupAge = 0;
    int m_targetLane = -1;
    float m_axis = 0.f;
    bool m_spaceHeld = false;
    int m_boostPresses = 0;
    int m_maxHealth = 0;
    int m_difficulty = 0;
    bool m_finished = false;
    bool m_sawCar = false;
    int m_race = 0;
    bool m_driving = false;  // a race scene is there
};

