// The whole race, headless: Engine::Frame of the shipped Level1 scene (every race component, the HUD, the road
// triggers, traffic and the physics step) on a manual clock of 1/60 s per frame, at the race's game time scale
// (2.0, set by the car controller), difficulty 3, the first car without upgrades.
//
// The car is driven only through the player's own input: the steering axis "Horizontal" (the scene's keyboard
// control), decided between frames by a small lane picker that looks down the four lanes with ray casts and
// keeps out of traffic and trucks. The road grows as in any race: each piece's NextTrigger appends the next one
// when the car drives in, and that piece's traffic wakes after its start delay. A race at difficulty 3 ends when
// its clock runs out (30 ticks and 10 more per wreck), far short of 20,000 units, so the bench holds the clock
// at its starting 30 ticks and refills the car's health (FrontCrash::ChargeHealth, as a repair pickup does)
// when it falls below half. Both are a few field writes between frames, outside the timed part; nothing else is
// touched, so the car can still die (truck, stall), which fails the benchmark.
//
// BM_RaceFrame/D: frame cost once the car has come D world units (1,000, 5,000, 20,000; one race carried on from
// one length to the next). Only Engine::Frame is timed. Counters: the bare Bullet floor at that moment (a plain
// btDiscreteDynamicsWorld holding copies of the bodies, static colliders, triggers and raycast vehicles that the
// engine's world simulates there, stepped by the same 0.02 s steps as the frames take), the engine's overhead
// over it, and the physics world's counts.
// BM_RaceTenMinutes: a fresh race run for 36,000 frames (600 s of play at 60 fps, 1,200 s of game time); the
// wall time of the whole run, and of its first 18,000 frames (600 s of game time), goal under 10 s on one core.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/PhysicsWorld.h"  // the engine world's Bullet entries, copied into the floor
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"
#include "game/FrontCrash.h"
#include "game/ScoreManager.h"
#include "menus/progress/SavedProgress.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kFixedStep = 0.02f;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// ---- the race -----------------------------------------------------------------------------------------------

// Bullet's closest hit, past anything without contact response (the triggers).
struct SolidRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
    }
};

class Race {
public:
    Race() : m_engine(Options()) {
        m_engine.SetPhysics(std::make_unique<engine::BulletPhysics>(m_engine));
        SavedProgress::Set(SavedProgress::Difficulty, 3);
        SavedProgress::Set(SavedProgress::CarID, 0);
        SavedProgress::Set(SavedProgress::Car, 0, SavedProgress::kYes);
        SavedProgress::Set(SavedProgress::LevelID, 0);
        SavedProgress::Set(SavedProgress::RealisticControl, SavedProgress::kNo);
        SavedProgress::Set(SavedProgress::FirstHelp, SavedProgress::kYes);
        m_loaded = m_engine.Scenes().LoadSceneNow("Level1");
    }

    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        const std::filesystem::path assets = VELORA_BENCH_ASSETS;
        engine::EngineOptions o;
        o.assetsDir = assets;
        o.resourceDirs = {assets.parent_path() / "config", assets};  // in-memory preferences: no data folder
        return o;
    }

    bool Loaded() const { return m_loaded; }
    engine::Engine& Engine() { return m_engine; }

    // The car's object, while it lives.
    engine::SceneObject* Car() {
        if (!m_car) m_car = m_engine.FindWithTag("Player");
        return m_car.Get();
    }
    float Distance() {
        engine::SceneObject* car = Car();
        return car ? car->GetTransform().Position().z : 0.f;
    }
    bool Alive() { return m_frames < 10 || Car() != nullptr; }

    // Everything the bench does between two frames: the clock and health held, the steering decided.
    void BetweenFrames() {
        if (!m_score) m_score = m_engine.FindObjectOfType<ScoreManager>();
        if (m_score) m_score->timeSeccond = std::max(m_score->timeSeccond, 30);
        engine::SceneObject* car = Car();
        if (!car) return;
        if (!m_crash) m_crash = car->GetComponent<FrontCrash>();
        if (m_crash && m_crash->totalHealth * 2 < m_crash->totalHealthTemp) m_crash->ChargeHealth();
        Steer(*car);
    }

    // One frame, timed.
    double Frame() {
        BetweenFrames();
        const auto start = Clock::now();
        m_engine.Frame(kFrame);
        const double took = Seconds(Clock::now() - start);
        ++m_frames;
        return took;
    }

    // Runs frames until the car has come that far (false if it died on the way).
    bool DriveTo(float distance) {
        while (Distance() < distance) {
            Frame();
            if (!Alive()) return false;
        }
        return true;
    }

private:
    // Picks the lane with the most room ahead (a truck counts as nearer than it is), and steers to its centre.
    void Steer(engine::SceneObject& car) {
        auto* physics = engine::BulletPhysics::Current();
        const glm::vec3 at = car.GetTransform().Position();
        if (m_frames >= m_nextDecision && physics) {
            m_nextDecision = m_frames + 3;
            float best = -1.f;
            for (int lane = 0; lane < 4; ++lane) {
                const float x = kLanes[lane];
                float room = kLook;
                // Another lane is looked at from behind the car's tail, so that a car alongside blocks it too; the
                // car's own lane from its nose. The rays go to the Bullet world itself: the engine's ray test would
                // build pending shapes here, outside the timed frame, instead of in the next step.
                const float back = std::abs(x - at.x) > 2.2f ? 6.f : -3.f;
                const btVector3 from(x, at.y + 0.6f, at.z - back), to(x, at.y + 0.6f, at.z + kLook);
                SolidRay ray(from, to);
                physics->World().world.rayTest(from, to, ray);
                if (ray.hasHit()) {
                    auto* actor = static_cast<engine::PhysicsActor*>(ray.m_collisionObject->getUserPointer());
                    const std::string tag = actor && actor->object ? actor->object->Tag() : std::string();
                    if (tag != "Player" && tag != "Road") room = std::max(ray.m_closestHitFraction * (kLook + back) - back, 0.f);
                    if (tag == "Truck") room *= 0.5f;
                }
                // Staying put or moving one lane is preferred over crossing two.
                const float score = room - 4.f * std::abs(float(lane - m_lane));
                if (score > best) {
                    best = score;
                    m_target = lane;
                }
            }
            m_lane = m_target;
        }
        const float dx = kLanes[m_target] - at.x;
        const float axis = dx > 0.3f ? 1.f : dx < -0.3f ? -1.f : 0.f;
        if (axis != m_axis) {
            m_engine.GetInput().QueueAxis("Horizontal", axis);
            m_axis = axis;
        }
    }

    static constexpr float kLanes[4] = {-5.25f, -1.75f, 1.75f, 5.25f};
    static constexpr float kLook = 80.f;

    engine::Engine m_engine;
    bool m_loaded = false;
    engine::Ref<engine::SceneObject> m_car;
    engine::Ref<ScoreManager> m_score;
    engine::Ref<FrontCrash> m_crash;
    long long m_frames = 0, m_nextDecision = 0;
    int m_lane = 1, m_target = 1;
    float m_axis = 0.f;
};

// ---- the bare Bullet floor ----------------------------------------------------------------------------------

// Wheel rays of the floor: Bullet's closest-hit ray test, past the chassis and anything without contact response.
class FloorRaycaster : public btVehicleRaycaster {
public:
    FloorRaycaster(btDynamicsWorld& world, const btCollisionObject* chassis) : m_world(world), m_chassis(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            Closest(const btVector3& a, const btVector3& b, const btCollisionObject* self)
                : ClosestRayResultCallback(a, b), chassis(self) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != chassis && o->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject* chassis;
        } ray(from, to, m_chassis);
        // Bullet's default (subsimplex) ray test misses long road boxes now and then; its GJK cast does not.
        ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        m_world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld& m_world;
    const btCollisionObject* m_chassis;
};

// Copies of what the engine's world simulates at this moment (sharing its shapes, which stepping only reads),
// stepped without any of the engine's work around the step. Each body is pushed every step against its damping,
// as the game's cars are pushed along every frame, so that the traffic keeps moving as it does in the race.
struct BareFloor {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btVehicleRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    struct Push {
        btRigidBody* body;
        btVector3 force;
    };
    std::vector<Push> pushes;

    explicit BareFloor(engine::PhysicsWorld& from) {
        world.setGravity(from.world.getGravity());
        world.setForceUpdateAllAabbs(false);
        for (auto& actor : from.active) {
            btCollisionObject* source = actor->collisionObject.get();
            if (!actor->inWorld || !source || !source->getBroadphaseHandle()) continue;
            const int group = source->getBroadphaseHandle()->m_collisionFilterGroup;
            const int mask = source->getBroadphaseHandle()->m_collisionFilterMask;
            if (btRigidBody* rigid = btRigidBody::upcast(source)) {
                const float mass = rigid->getInvMass() > 0 ? 1.f / rigid->getInvMass() : 0.f;
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rigid->getCollisionShape(), rigid->getLocalInertia());
                auto copy = std::make_unique<btRigidBody>(info);
                copy->setUserPointer(rigid->getUserPointer());
                copy->setWorldTransform(rigid->getWorldTransform());
                copy->setCollisionFlags(rigid->getCollisionFlags());
                copy->setFlags(rigid->getFlags());
                copy->setDamping(rigid->getLinearDamping(), rigid->getAngularDamping());
                copy->setFriction(rigid->getFriction());
                copy->setRestitution(rigid->getRestitution());
                copy->setLinearFactor(rigid->getLinearFactor());
                copy->setAngularFactor(rigid->getAngularFactor());
                copy->setCcdMotionThreshold(rigid->getCcdMotionThreshold());
                copy->setCcdSweptSphereRadius(rigid->getCcdSweptSphereRadius());
                copy->setSleepingThresholds(rigid->getLinearSleepingThreshold(), rigid->getAngularSleepingThreshold());
                world.addRigidBody(copy.get(), group, mask);
                copy->setGravity(rigid->getGravity());
                copy->setLinearVelocity(rigid->getLinearVelocity());
                copy->setAngularVelocity(rigid->getAngularVelocity());
                copy->forceActivationState(rigid->getActivationState());
                if (mass > 0) {
                    // The force that keeps the horizontal velocity against the damping over one step.
                    btVector3 v = rigid->getLinearVelocity();
                    v.setY(0);
                    const float kept = std::pow(1.f - rigid->getLinearDamping(), kFixedStep);
                    pushes.push_back({copy.get(), v * (mass * (1.f - kept) / kFixedStep)});
                }
                if (actor->vehicle) {
                    btRaycastVehicle::btVehicleTuning tuning;
                    auto raycaster = std::make_unique<FloorRaycaster>(world, copy.get());
                    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, copy.get(), raycaster.get());
                    vehicle->setCoordinateSystem(0, 1, 2);
                    for (int i = 0; i < actor->vehicle->getNumWheels(); ++i) {
                        const btWheelInfo& w = actor->vehicle->getWheelInfo(i);
                        vehicle->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS,
                                          w.m_suspensionRestLength1, w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
                        vehicle->getWheelInfo(i) = w;  // tuning, steering, engine force and brake as they are now
                    }
                    world.addAction(vehicle.get());
                    raycasters.push_back(std::move(raycaster));
                    vehicles.push_back(std::move(vehicle));
                }
                objects.push_back(std::move(copy));
            } else {
                std::unique_ptr<btCollisionObject> copy;
                if (btGhostObject::upcast(source))
                    copy = std::make_unique<btGhostObject>();
                else
                    copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(source->getCollisionShape());
                copy->setUserPointer(source->getUserPointer());
                copy->setWorldTransform(source->getWorldTransform());
                copy->setCollisionFlags(source->getCollisionFlags());
                copy->setFriction(source->getFriction());
                copy->setRestitution(source->getRestitution());
                world.addCollisionObject(copy.get(), group, mask);
                copy->setActivationState(ISLAND_SLEEPING);
                objects.push_back(std::move(copy));
            }
        }
    }
    ~BareFloor() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void Step() {
        for (const Push& p : pushes) p.body->applyCentralForce(p.force);
        world.stepSimulation(kFixedStep, 0, kFixedStep);
    }
    // Mean seconds per step over that many steps, after a few to settle.
    double Time(int steps) {
        for (int i = 0; i < 10; ++i) Step();
        const auto start = Clock::now();
        for (int i = 0; i < steps; ++i) Step();
        return Seconds(Clock::now() - start) / steps;
    }
};

// ---- the benchmarks -----------------------------------------------------------------------------------------

// One race carried from one length to the next; BM_RaceTenMinutes ends it (one engine at a time).
std::unique_ptr<Race>& SharedRace() {
    static std::unique_ptr<Race> race;
    return race;
}

void BM_RaceFrame(benchmark::State& state) {
    if (!SharedRace()) {
        SharedRace() = std::make_unique<Race>();
        // Before the statics the engine made while starting up go.
        std::atexit([] { SharedRace().reset(); });
    }
    Race& race = *SharedRace();
    if (!race.Loaded()) {
        state.SkipWithError("Level1 did not load");
        return;
    }
    if (!race.DriveTo(float(state.range(0)))) {
        state.SkipWithError("the car died on the way there");
        return;
    }
    const float from = race.Distance();
    const double gameFrom = race.Engine().GetTime().TimeSinceStart();
    double total = 0;
    long long frames = 0;
    for (auto _ : state) {
        const double took = race.Frame();
        state.SetIterationTime(took);
        total += took;
        ++frames;
        if (!race.Alive()) {
            state.SkipWithError("the car died while measured");
            return;
        }
    }
    const double frameSeconds = total / double(frames);
    // The fixed steps the measured frames took, per frame.
    const double steps = (race.Engine().GetTime().TimeSinceStart() - gameFrom) / kFixedStep / double(frames);

    auto* physics = engine::BulletPhysics::Current();
    const auto stats = physics->GetStats();
    BareFloor floor(physics->World());
    const double stepSeconds = floor.Time(300);  // 6 s: the copied road ahead lasts longer than that
    const double floorFrame = stepSeconds * steps;

    int contacts = 0;
    for (int m = 0; m < floor.dispatcher.getNumManifolds(); ++m)
        contacts += floor.dispatcher.getManifoldByIndexInternal(m)->getNumContacts();
    state.counters["bare_contacts"] = contacts;
    state.counters["bare_objects"] = double(floor.world.getNumCollisionObjects());
    state.counters["manifolds"] = double(stats.manifolds);
    state.counters["from"] = from;
    state.counters["to"] = race.Distance();
    state.counters["frame_us"] = frameSeconds * 1e6;
    state.counters["steps/frame"] = steps;
    state.counters["bare_step_us"] = stepSeconds * 1e6;
    state.counters["bare_frame_us"] = floorFrame * 1e6;
    state.counters["overhead"] = frameSeconds / floorFrame;
    state.counters["simulated"] = double(stats.bodies + stats.statics + stats.triggers);
    state.counters["bodies"] = double(stats.bodies);
    state.counters["parked"] = double(stats.parked);
}
// 600 frames: 10 s of play, about 20 s of game time; the next length is driven to from where this one ended.
BENCHMARK(BM_RaceFrame)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RaceTenMinutes(benchmark::State& state) {
    SharedRace().reset();
    for (auto _ : state) {
        Race race;
        if (!race.Loaded()) {
            state.SkipWithError("Level1 did not load");
            return;
        }
        const auto start = Clock::now();
        double halfway = 0;
        for (int frame = 0; frame < 36000; ++frame) {
            race.Frame();
            if (!race.Alive()) {
                state.SkipWithError("the car died during the race");
                return;
            }
            if (frame + 1 == 18000) halfway = Seconds(Clock::now() - start);
        }
        const double whole = Seconds(Clock::now() - start);
        state.SetIterationTime(whole);
        state.counters["s_600s_play"] = whole;
        state.counters["s_600s_game"] = halfway;
        state.counters["distance"] = race.Distance();
        state.counters["game_s"] = race.Engine().GetTime().TimeSinceStart();
    }
}
BENCHMARK(BM_RaceTenMinutes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
