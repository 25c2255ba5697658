// Physics cost per fixed step (0.02 s): the same road, car and traffic stepped by a bare Bullet world and through
// the engine's components (BulletPhysics with Rigidbody, BoxCollider and WheelCollider, the traffic pushed from
// Update like the game's traffic cars), one step of each in turn in one run, both timed on the thread's CPU clock.
// BM_PhysicsEngineAndBareBullet/N reports engine_us (the engine's physics step alone), bare_us and their ratio,
// engine_per_bare, the engine's overhead over Bullet (goal at most 1.15); carZ shows both drove the same. The bare
// world steps the way the engine does (the vehicle updated before the step, its wheels cast with the engine's box
// ray test). The endless-road benchmark drives the same car on a road of pieces built up to a distance, with
// everything behind it left there, so its step cost after 1,000 and 20,000 units shows whether the cost stays flat.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AutopilotRace.h"  // the thread CPU clock and the timed physics world
#include "engine/Engine.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/PhysicsRays.h"  // the engine's wheel rays, for the bare world too
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kRoadLength = 20000.f;
constexpr float kPiece = 100.f;  // the road is made of slabs of this length (Bullet's rays lose precision on huge boxes)
// The car: a 1.8 x 0.5 x 4 chassis of 1000 kg, its centre of mass 0.3 below the middle, four wheels at the corners.
constexpr float kCarMass = 1000.f;
constexpr float kWheelRadius = 0.35f;
constexpr float kSuspension = 0.3f;
constexpr float kMotorTorque = 600.f;
constexpr float kCarDrag = 0.05f;
const glm::vec3 kWheelTops[] = {{-0.9f, -0.3f, 1.4f}, {0.9f, -0.3f, 1.4f}, {-0.9f, -0.3f, -1.4f}, {0.9f, -0.3f, -1.4f}};
// Traffic: 2 x 1.4 x 4.5 boxes of 800 kg in four lanes, pushed forward against their drag.
constexpr float kTrafficMass = 800.f;
constexpr float kTrafficPush = 4000.f;
constexpr float kTrafficDrag = 0.5f;
const float kLanes[] = {-8.5f, -4.5f, 4.5f, 8.5f};  // the car drives between the middle lanes

glm::vec3 TrafficPlace(int i) { return {kLanes[i % 4], 0.7f, 30.f + 9.f * float(i / 4) + 2.f * float(i % 4)}; }

// ---- bare Bullet ----------------------------------------------------------------------------------------------

float Damping(float drag) { return float(1.0 - std::pow(1.0 / (1.0 + drag * 0.02), 50.0)); }

struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<btRigidBody*> traffic;

    explicit BareWorld(int trafficCount) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        auto road = std::make_unique<btBoxShape>(btVector3(10, 0.5f, kPiece / 2));
        for (float z = -kPiece; z < kRoadLength; z += kPiece) {
            // Static bodies: Bullet's own vehicle rays only stand on rigid bodies.
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, road.get());
            auto ground = std::make_unique<btRigidBody>(info);
            ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, z + kPiece / 2)));
            world.addRigidBody(ground.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::DefaultFilter);
            ground->setActivationState(ISLAND_SLEEPING);
            objects.push_back(std::move(ground));
        }
        shapes.push_back(std::move(road));

        // The chassis: its box shifted up against the lowered centre of mass; the wheels' tops at the centre's height.
        auto box = std::make_unique<btBoxShape>(btVector3(0.9f, 0.25f, 2.f));
        auto chassis = std::make_unique<btCompoundShape>();
        chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), box.get());
        btVector3 inertia;
        box->calculateLocalInertia(kCarMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, chassis.get(), inertia);
        auto car = std::make_unique<btRigidBody>(info);
        car->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)));  // the centre of mass
        car->setDamping(Damping(kCarDrag), Damping(0.05f));
        car->setActivationState(DISABLE_DEACTIVATION);
        // Swept against passing through thin bodies, as the engine's bodies are.
        car->setCcdMotionThreshold(0.25f);
        car->setCcdSweptSphereRadius(0.2f);
        world.addRigidBody(car.get());
        btRaycastVehicle::btVehicleTuning tuning;
        raycaster = std::make_unique<engine::WheelRaycaster>(broadphase, car.get());
        vehicle = std::make_unique<btRaycastVehicle>(tuning, car.get(), raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (const glm::vec3& top : kWheelTops) {
            btWheelInfo& w = vehicle->addWheel(btVector3(top.x, top.y + 0.3f, top.z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               kSuspension, kWheelRadius, tuning, false);
            // The engine's wheel defaults.
            w.m_suspensionStiffness = 20.f;
            w.m_wheelsDampingCompression = w.m_wheelsDampingRelaxation = 2.3f;
            w.m_frictionSlip = 10.5f;
            w.m_rollInfluence = 0.1f;
            w.m_maxSuspensionTravelCm = kSuspension * 100;
            w.m_maxSuspensionForce = kCarMass * 1000;
        }
        shapes.push_back(std::move(box));
        shapes.push_back(std::move(chassis));
        objects.push_back(std::move(car));

        auto trafficBox = std::make_unique<btBoxShape>(btVector3(1.f, 0.7f, 2.25f));
        btVector3 trafficInertia;
        trafficBox->calculateLocalInertia(kTrafficMass, trafficInertia);
        for (int i = 0; i < trafficCount; ++i) {
            glm::vec3 p = TrafficPlace(i);
            btRigidBody::btRigidBodyConstructionInfo ti(kTrafficMass, nullptr, trafficBox.get(), trafficInertia);
            auto body = std::make_unique<btRigidBody>(ti);
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            body->setDamping(Damping(kTrafficDrag), Damping(0.05f));
            body->setCcdMotionThreshold(0.7f);
            body->setCcdSweptSphereRadius(0.56f);
            world.addRigidBody(body.get());
            traffic.push_back(body.get());
            objects.push_back(std::move(body));
        }
        shapes.push_back(std::move(trafficBox));
    }
    ~BareWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Step() {
        vehicle->applyEngineForce(kMotorTorque / kWheelRadius, 2);
        vehicle->applyEngineForce(kMotorTorque / kWheelRadius, 3);
        for (btRigidBody* b : traffic) {
            b->applyCentralForce(btVector3(0, 0, kTrafficPush));
            b->activate();
        }
        // The wheels push before the bodies move, as the engine has them.
        vehicle->updateVehicle(kStep);
        world.stepSimulation(kStep, 0, kStep);
    }
};

// ---- through the engine ---------------------------------------------------------------------------------------

// Pushes its body forward every frame, scaled by the frame time, as the game's traffic does.
class BenchPusher : public engine::Component {
public:
    void Start() override { body = GetComponent<engine::Rigidbody>(); }
    void Update() override {
        if (body) body->AddForce(GetTransform().Forward() * (kTrafficPush * engine::Engine::Get().GetTime().DeltaTime()) / kStep);
    }
    engine::Rigidbody* body = nullptr;
};

struct EngineWorld {
    engine::Engine engine;
    engine::SceneObject* car = nullptr;

    EngineWorld() : engine(Options()) {
        engine::TypeRegistry::Instance().Add<BenchPusher>("Bench.Pusher");
        auto physics = std::make_unique<bench::TimedPhysics>(engine);
        timed = physics.get();
        engine.SetPhysics(std::move(physics));
    }
    bench::TimedPhysics* timed = nullptr;
    static engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.assetsDir = std::filesystem::temp_directory_path() / "velora-bench-without-assets";
        return options;
    }
    engine::BulletPhysics& Physics() { return *engine::BulletPhysics::Current(); }

    engine::SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass,
                             engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->size = size;
        if (mass > 0) o->AddComponent<engine::Rigidbody>()->mass = mass;
        return o;
    }
    void Car(glm::vec3 at) {
        car = Box("Car", at + glm::vec3(0, 0.7f, 0), {1.8f, 0.5f, 4}, kCarMass);
        Physics().SetParkingFocus(car);
        auto* body = car->GetComponent<engine::Rigidbody>();
        body->drag = kCarDrag;
        body->SetCenterOfMass({0, -0.3f, 0});
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* w = engine.CreateObject("Wheel", car);
            w->GetTransform().SetLocalPosition(kWheelTops[i]);
            auto* wheel = w->AddComponent<engine::WheelCollider>();
            wheel->radius = kWheelRadius;
            wheel->suspensionDistance = kSuspension;
            if (i >= 2) wheel->motorTorque = kMotorTorque;
        }
    }
    void Traffic(glm::vec3 at, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* t = Box("Traffic", at, {2, 1.4f, 4.5f}, kTrafficMass, parent);
        t->SetTag("Car");
        t->GetComponent<engine::Rigidbody>()->drag = kTrafficDrag;
        t->AddComponent<BenchPusher>();
    }
    void Frame() { engine.Frame(0.02); }
};

void BM_PhysicsEngineAndBareBullet(benchmark::State& state) {
    const int traffic = int(state.range(0));
    BareWorld bare(traffic);
    EngineWorld w;
    w.Physics().SetSleepDistance(0);  // every body simulated, as in the bare world
    for (float z = -kPiece; z < kRoadLength; z += kPiece) w.Box("Road", {0, -0.5f, z + kPiece / 2}, {20, 1, kPiece}, 0);
    w.Car({0, 0, 0});
    for (int i = 0; i < traffic; ++i) w.Traffic(TrafficPlace(i));
    for (int i = 0; i < 50; ++i) {
        bare.Step();
        w.Frame();
    }
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        w.timed->frameSeconds = 0;
        w.Frame();
        const double start = bench::ThreadSeconds();
        bare.Step();
        const double bareStep = bench::ThreadSeconds() - start;
        engineSeconds += w.timed->frameSeconds;
        bareSeconds += bareStep;
        state.SetIterationTime(w.timed->frameSeconds);
    }
    const double steps = double(state.iterations());
    state.counters["engine_us"] = engineSeconds / steps * 1e6;
    state.counters["bare_us"] = bareSeconds / steps * 1e6;
    state.counters["engine_per_bare"] = engineSeconds / bareSeconds;
    state.counters["bodies"] = double(w.Physics().GetStats().bodies);
    state.counters["carZ"] = w.car->GetTransform().Position().z;
    state.counters["bare_carZ"] = bare.vehicle->getRigidBody()->getWorldTransform().getOrigin().z();
}
// A fixed number of steps: the traffic spreads out as the car passes it, so both sides simulate the same span.
BENCHMARK(BM_PhysicsEngineAndBareBullet)->Arg(20)->Arg(80)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The endless road: pieces of 100 units (a road slab, two rails, a trigger and four traffic cars in the other
// lanes) up to the distance the car has come plus the stretch it drives while measured; everything behind stays.
void BM_PhysicsEndlessRoad(benchmark::State& state) {
    EngineWorld w;
    const float distance = float(state.range(0));
    const float ahead = 1600.f;  // more than the car drives while measured
    for (float z = 0; z < distance + ahead; z += 100.f) {
        engine::SceneObject* piece = w.engine.CreateObject("Piece");
        piece->GetTransform().SetPosition({0, 0, z});
        w.Box("Slab", {0, -0.5f, z + 50}, {20, 1, 100}, 0, piece);
        w.Box("RailL", {-10.5f, 0.5f, z + 50}, {1, 1, 100}, 0, piece);
        w.Box("RailR", {10.5f, 0.5f, z + 50}, {1, 1, 100}, 0, piece);
        engine::SceneObject* next = w.Box("Next", {0, 1, z + 90}, {20, 2, 1}, 0, piece);
        next->GetComponent<engine::BoxCollider>()->isTrigger = true;
        for (int i = 0; i < 4; ++i) w.Traffic({kLanes[i], 0.7f, z + 20.f * float(i + 1)}, piece);
    }
    w.Car({0, 0, distance});
    for (int i = 0; i < 200; ++i) w.Frame();
    for (auto _ : state) w.Frame();
    auto stats = w.Physics().GetStats();
    state.counters["simulated"] = double(stats.bodies + stats.statics + stats.triggers);
    state.counters["parked"] = double(stats.parked);
}
BENCHMARK(BM_PhysicsEndlessRoad)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
