// Physics on Bullet: bodies, colliders, triggers, wheels and their callbacks, through the engine's frames.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"
#include "engine/Physics/BulletPhysics.h"
#include "engine/Physics/Collider.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/Physics/WheelCollider.h"
#include "engine/Scene.h"

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::ForceMode;
using engine::Rigidbody;
using engine::SceneObject;
using engine::WheelCollider;
using enginetest::EngineTest;

namespace {

// Writes down what physics tells it, and runs whatever a test asks for in its callbacks.
class Probe : public engine::Component {
public:
    // The tag is copied during the callback, so a test can check it later without following the
    // collision's pointers to objects that may be gone by then.
    struct Hit {
        Collision collision;
        std::string tag;
        std::uint64_t step;
    };
    std::vector<Hit> hits;
    std::vector<Collider*> entered;
    // Names are copied for the same reason: the pointers in entered are good only while the other
    // object lives.
    std::vector<std::string> enteredNames;
    // Left empty, a hook is skipped; the probe then just records.
    std::function<void(Probe&, const Collision&)> onCollision;
    std::function<void(Probe&, Collider&)> onTrigger;
    std::function<void(Probe&)> onUpdate, onFixedUpdate;

    // The number of the fixed step that is running or last ran.
    static std::uint64_t StepNow() {
        // Rounded, not truncated: the division may come out a hair under a whole number, and step
        // 50 would then read as 49.
        return std::uint64_t(std::llround(engine::Engine::Get().GetTime().FixedTime() / engine::Time::kFixedDeltaTime));
    }
    void OnCollisionEnter(const Collision& c) override {
        // Recorded before the hook runs, because the hook may destroy objects, this probe's own
        // among them.
        hits.push_back({c, c.Tag(), StepNow()});
        if (onCollision) onCollision(*this, c);
    }
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(&other);
        enteredNames.push_back(other.GetSceneObject().Name());
        if (onTrigger) onTrigger(*this, other);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        if (onFixedUpdate) onFixedUpdate(*this);
    }
};

// Runs the engine's test frames with Bullet behind them. Objects are built by Box and Ground,
// moved on by Steps, and observed through probes, through the bodies' own state or through the
// counts of GetStats.
class PhysicsTest : public EngineTest {
protected:
    PhysicsTest() { engine.SetPhysics(std::make_unique<engine::BulletPhysics>(engine)); }
    engine::BulletPhysics& Physics() { return *engine::BulletPhysics::Current(); }

    // A box; a body when mass > 0, else static.
    SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, float mass, std::string tag = "Untagged",
                     SceneObject* parent = nullptr) {
        SceneObject* o = engine.CreateObject(name, parent);
        o->SetTag(std::move(tag));
        // A world position, also under a parent: a box placed at z = 2 below a parent at z = 0
        // gets the local offset 2.
        o->GetTransform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        // Without a body of its own the collider is static, or becomes part of the body of a
        // parent that has one.
        if (mass > 0.f) o->AddComponent<Rigidbody>()->mass = mass;
        return o;
    }
    SceneObject* Ground(float top = 0.f, std::string tag = "Road") {
        // The slab is 1 thick, so its centre lies half a metre below the wanted surface.
        return Box("Ground", {0, top - 0.5f, 0}, {200, 1, 200}, 0.f, std::move(tag));
    }
    // Whole fixed steps of game time, in frames of one step each.
    void Steps(int n) { Run(n, engine::Time::kFixedDeltaTime); }
    static Probe* ProbeOn(SceneObject* o) { return o->AddComponent<Probe>(); }
    static Rigidbody* BodyOf(SceneObject* o) { return o->GetComponent<Rigidbody>(); }
};

TEST_F(PhysicsTest, ComponentsReadTheirFieldsFromFiles) {
    auto json = nlohmann::json::parse(R"({
        "name": "Car", "tag": "Player",
        "components": [
            {"type": "engine.Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 2, "useGravity": false, "isKinematic": true}},
            {"type": "engine.BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0], "isTrigger": true}}
        ],
        "children": [{"name": "Wheel", "components": [{"type": "engine.WheelCollider", "fields": {
            "radius": 0.4, "suspensionDistance": 0.3, "suspensionStiffness": 30, "damping": 3, "friction": 2,
            "rollInfluence": 0.2, "center": [0, 0.1, 0]}}]}]
    })");
    auto car = engine::ReadObjectTree(engine.GetAssets(), "Car.json", json, "/object");
    auto* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 1200.f);
    // Values such as 0.1 have no exact binary form and are compared with a tolerance; 1200 or 2
    // are exact and compared as such.
    EXPECT_FLOAT_EQ(body->drag, 0.1f);
    EXPECT_EQ(body->angularDrag, 2.f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    auto* box = car->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, glm::vec3(2, 1, 4));
    EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(box->isTrigger);
    auto* wheel = car->FindChild("Wheel")->GetComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->radius, 0.4f);
    EXPECT_FLOAT_EQ(wheel->suspensionDistance, 0.3f);
    EXPECT_EQ(wheel->suspensionStiffness, 30.f);
    EXPECT_EQ(wheel->damping, 3.f);
    EXPECT_EQ(wheel->friction, 2.f);
    EXPECT_FLOAT_EQ(wheel->rollInfluence, 0.2f);
    EXPECT_EQ(wheel->center, glm::vec3(0, 0.1f, 0));
    // The base type is registered but cannot be created, so a file has to name a concrete collider
    // such as engine.BoxCollider.
    EXPECT_EQ(engine::TypeRegistry::Instance().Find("engine.Collider")->Creatable(), false);
}

// ---- bodies -------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, GravityPullsBodiesDownUntilTheyRestOnTheGround) {
    Ground();
    SceneObject* crate = Box("Crate", {0, 10, 0}, {1, 1, 1}, 2.f);
    SceneObject* floating = Box("Floating", {5, 10, 0}, {1, 1, 1}, 2.f);
    BodyOf(floating)->useGravity = false;
    Steps(50);  // one second
    // Each step adds g * dt to the speed, then moves by it: 10 - g dt^2 (1 + 2 + ... + 50).
    EXPECT_NEAR(crate->GetTransform().Position().y, 10.f - 9.81f * 0.0004f * 1275.f, 0.01f);
    // 50 steps of 0.02 s add 50 * 0.02 * 9.81 = 9.81 to the speed. The height above comes to 10 -
    // 5.003 = 4.997.
    EXPECT_NEAR(BodyOf(crate)->Velocity().y, -9.81f, 0.01f);
    // Compared exactly: without gravity a resting body must not drift at all.
    EXPECT_EQ(floating->GetTransform().Position(), glm::vec3(5, 10, 0));
    // The fall of 9.5 m takes about 1.4 s, so of the 4 s run by now more than two are left for
    // bouncing and coming to rest, with the centre half a box above the ground.
    Steps(150);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(glm::length(BodyOf(crate)->Velocity()), 0.f, 0.05f);
}

TEST_F(PhysicsTest, ForcesAddedDuringAFrameAreAppliedAtTheNextStep) {
    // Mass counts for Force and Impulse, the step's length for Force and Acceleration. With 10 on
    // mass 2 that gives 10 * 0.02 / 2 = 0.1, 10 * 0.02 = 0.2, 10 / 2 = 5 and plain 10.
    struct Case {
        ForceMode mode;
        glm::vec3 expected;  // velocity after the step, for (10, 0, 0) on a body of mass 2
    } cases[] = {
        {ForceMode::Force, {10.f * 0.02f / 2.f, 0, 0}},
        {ForceMode::Acceleration, {10.f * 0.02f, 0, 0}},
        {ForceMode::Impulse, {10.f / 2.f, 0, 0}},
        {ForceMode::VelocityChange, {10.f, 0, 0}},
    };
    float x = 0;
    for (const Case& c : cases) {
        // Each body stands 10 further along x, so the cases do not touch one another.
        SceneObject* o = Box("Body", {x += 10, 5, 0}, {1, 1, 1}, 2.f);
        Rigidbody* rb = BodyOf(o);
        rb->useGravity = false;
        Steps(1);
        // Added in Update, after this frame's step: nothing moves until the next one.
        ProbeOn(o)->onUpdate = [rb, mode = c.mode, done = false](Probe&) mutable {
            // exchange hands back the old value, false on the first Update alone, so the force is
            // added once; the lambda is mutable to keep that flag.
            if (!std::exchange(done, true)) rb->AddForce({10, 0, 0}, mode);
        };
        // In this frame the fixed step runs first and Update adds the force after it, so the speed
        // is still zero below.
        Steps(1);
        EXPECT_EQ(rb->Velocity(), glm::vec3(0.f)) << int(c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected.x, 1e-4f) << int(c.mode);
        // One more step must leave the speed alone; a force that was not cleared would raise 0.1
        // to 0.2.
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.expected.x, 1e-4f) << "applied once: " << int(c.mode);
    }
}

TEST_F(PhysicsTest, ForcesOfSeveralFramesBetweenStepsAddUp) {
    SceneObject* o = Box("Body", {0, 5, 0}, {1, 1, 1}, 1.f);
    Rigidbody* rb = BodyOf(o);
    rb->useGravity = false;
    Steps(1);
    int pushes = 0;
    ProbeOn(o)->onUpdate = [&](Probe&) {
        // The comma keeps both under the if: four pushes, one in each of the first four Updates.
        if (pushes < 4) rb->AddForce({0, 0, 50}), ++pushes;
    };
    Run(3, 0.005);  // three frames, then the next step is due in the fourth, before its Update
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.f));
    Run(1, 0.005);
    // The fourth frame reaches 0.02 s and steps before its own Update, so three pushes count. Each
    // acts for the whole step, not for its frame of 0.005 s: 3 * 50 * 0.02 = 3.
    EXPECT_NEAR(rb->Velocity().z, 3 * 50 * 0.02f, 1e-4f);
    Run(4, 0.005);
    // The fourth push was added after that step and waits for the next one, four frames later: 4 *
    // 50 * 0.02 = 4.
    EXPECT_NEAR(rb->Velocity().z, 4 * 50 * 0.02f, 1e-4f);
    EXPECT_NEAR(rb->AngularVelocity().y, 0.f, 1e-6f);
}

TEST_F(PhysicsTest, DragSlowsBodiesByItsFactorEveryStep) {
    SceneObject* o = Box("Body", {0, 5, 0}, {1, 1, 1}, 1.f);
    Rigidbody* rb = BodyOf(o);
    rb->useGravity = false;
    rb->drag = 1.f;
    rb->angularDrag = 2.f;
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 3, 0});
    Steps(1);
    // A step divides the speed by 1 + drag * dt, here 1.02, so 10 becomes 9.804.
    EXPECT_NEAR(rb->Velocity().x, 10.f / 1.02f, 1e-3f);
    Steps(49);
    // After 50 steps 1.02 has grown to about 2.69, which leaves 3.72; the spin is divided by 1.04
    // a step and falls from 3 to about 0.42.
    EXPECT_NEAR(rb->Velocity().x, 10.f / std::pow(1.02f, 50.f), 1e-2f);
    EXPECT_NEAR(rb->AngularVelocity().y, 3.f / std::pow(1.04f, 50.f), 1e-2f);
    rb->drag = 0.f;  // changed at run time
    // With the drag gone the speed reached so far must hold, which shows that the field is read
    // again after the body was made.
    float v = rb->Velocity().x;
    Steps(10);
    EXPECT_NEAR(rb->Velocity().x, v, 1e-4f);
}

TEST_F(PhysicsTest, CentreOfMassDecidesHowAPushTurnsTheBody) {
    // The same impulse at the object's origin: through the centre of the box it only moves it; with the centre
    // of mass moved forward it also turns it (r x F with r = origin - centre).
    SceneObject* plain = Box("Plain", {0, 5, 0}, {1, 1, 4}, 1.f);
    SceneObject* shifted = Box("Shifted", {10, 5, 0}, {1, 1, 4}, 1.f);
    for (SceneObject* o : {plain, shifted}) BodyOf(o)->useGravity = false;
    BodyOf(shifted)->SetCenterOfMass({0, 0, 1});
    Steps(1);
    EXPECT_EQ(shifted->GetTransform().Position(), glm::vec3(10, 5, 0)) << "setting the centre moves nothing";
    // The centre is given in the object's own space: the origin (10, 5, 0) plus (0, 0, 1).
    EXPECT_EQ(BodyOf(shifted)->WorldCenterOfMass(), glm::vec3(10, 5, 1));
    for (SceneObject* o : {plain, shifted})
        BodyOf(o)->AddForceAtPosition({1, 0, 0}, o->GetTransform().Position(), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(glm::length(BodyOf(plain)->AngularVelocity()), 0.f, 1e-5f);
    // r = (0, 0, -1) and F = (1, 0, 0) give r x F = (0, -1, 0), hence a negative spin about y.
    EXPECT_LT(BodyOf(shifted)->AngularVelocity().y, -0.1f);
    // The push along x does not depend on where it is applied: impulse 1 on mass 1 gives speed 1.
    EXPECT_NEAR(BodyOf(shifted)->Velocity().x, 1.f, 1e-4f);
    // Turning about the moved centre, the object's origin swings out to -x.
    Steps(20);
    glm::vec3 centre = BodyOf(shifted)->WorldCenterOfMass();
    EXPECT_NEAR(glm::distance(shifted->GetTransform().Position(), centre), 1.f, 1e-3f);
    // The centre moves in a straight line while the body turns about it: one step above and 20
    // here at 0.02 m each make 10.42.
    EXPECT_NEAR(centre.x, 10.f + 21 * 0.02f, 1e-3f);
}

TEST_F(PhysicsTest, CentreOfMassStartsAtTheMiddleOfTheColliders) {
    SceneObject* o = engine.CreateObject("Body");
    o->GetTransform().SetPosition({0, 5, 0});
    auto* rb = o->AddComponent<Rigidbody>();
    SceneObject* front = Box("Front", {0, 5, 2}, {1, 1, 1}, 0.f, "Untagged", o);
    SceneObject* back = Box("Back", {0, 5, -1}, {1, 1, 1}, 0.f, "Untagged", o);
    back->GetComponent<BoxCollider>()->size = {1, 1, 2};  // twice the volume
    (void)front;
    Steps(1);
    // Weighted by volume the middle is (2 * 1 - 1 * 2) / 3 = 0; a plain average of the two centres
    // would give 0.5.
    EXPECT_NEAR(rb->CenterOfMass().z, (2.f * 1 + -1.f * 2) / 3.f, 1e-4f);
    EXPECT_NEAR(rb->CenterOfMass().y, 0.f, 1e-4f);
}

TEST_F(PhysicsTest, TransformChangesByComponentsMoveTheBodyAndKeepItsVelocity) {
    SceneObject* o = Box("Body", {0, 5, 0}, {1, 1, 1}, 1.f);
    Rigidbody* rb = BodyOf(o);
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().x, 0.02f, 1e-5f);
    // A jump by the transform must be taken over by the body. The step after it adds 0.02, so
    // 100.02 shows that both the new place and the old speed were kept.
    o->GetTransform().SetPosition({100, 5, 0});
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(rb->Velocity().x, 1.f, 1e-5f);
    o->GetTransform().Translate({0, 0, 2});  // in its own axes, turned below
    rb->SetRotation(engine::EulerToQuat({0, 90, 0}));
    Steps(1);
    EXPECT_NEAR(o->GetTransform().Position().z, 2.f, 1e-4f);
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90.f, 1e-3f);
    // A body's pose written back moves a parent's child too, and a moved parent carries the body with it.
    SceneObject* holder = engine.CreateObject("Holder");
    SceneObject* child = Box("Child", {0, 5, 10}, {1, 1, 1}, 1.f, "Untagged", holder);
    BodyOf(child)->useGravity = false;
    Steps(1);
    // The child keeps its local z of 10, so moving the holder to 20 must bring the body to 30, not
    // have the body's old pose written back over it.
    holder->GetTransform().SetPosition({0, 0, 20});
    Steps(1);
    EXPECT_NEAR(child->GetTransform().Position().z, 30.f, 1e-4f);
    // A static collider moved by a component is found at its new place.
    SceneObject* wall = Box("Wall", {0, 0, 50}, {4, 4, 1}, 0.f);
    Steps(1);
    wall->GetTransform().SetPosition({0, 0, 60});
    Steps(1);
    auto hit = Physics().Raycast({0, 0, 40}, {0, 0, 1}, 100.f);
    ASSERT_TRUE(hit);
    // The wall is 1 thick, so its near face is at 60 - 0.5. Had the collider stayed behind, the
    // ray would have met it at 49.5.
    EXPECT_NEAR(hit->point.z, 59.5f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushOthers) {
    SceneObject* pusher = Box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
    BodyOf(pusher)->isKinematic = true;
    // Half a metre of each box leaves a gap of 0.2, which the pusher closes after four moves of
    // 0.05.
    SceneObject* crate = Box("Crate", {0, 0.5f, 1.2f}, {1, 1, 1}, 1.f);
    BodyOf(crate)->useGravity = false;
    Steps(1);
    for (int i = 1; i <= 20; ++i) {
        BodyOf(pusher)->MovePosition({0, 0.5f, 0.05f * i});
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().z, 1.f, 1e-5f);
    // Nobody set this speed: it follows from moving 0.05 in a step of 0.02 s, 2.5 m/s, and it is
    // what the crate is pushed with.
    EXPECT_NEAR(BodyOf(pusher)->Velocity().z, 0.05f / 0.02f, 1e-3f);
    // The pusher ends at z = 1 and the boxes are 1 deep, so the crate's centre has to be near 2 or
    // beyond; 1.9 leaves room for a slight overlap.
    EXPECT_GT(crate->GetTransform().Position().z, 1.9f);
    EXPECT_GT(BodyOf(crate)->Velocity().z, 1.f);
}

// ---- collisions ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollisionBeginsOnceWithTheSpeedTheyMetAtAndTheOtherSidesTag) {
    SceneObject* ground = Ground();
    // The underside starts 5 m above the road, the drop used for the impact speed below.
    SceneObject* crate = Box("Crate", {0, 5.5f, 0}, {1, 1, 1}, 3.f, "Car");
    Probe* crateProbe = ProbeOn(crate);
    Probe* groundProbe = ProbeOn(ground);
    Steps(300);  // falls, bounces a little, rests for seconds
    // Small bounces and seconds of rest must not count as new collisions.
    ASSERT_EQ(crateProbe->hits.size(), 1u);
    ASSERT_EQ(groundProbe->hits.size(), 1u);
    const Collision& seen = crateProbe->hits[0].collision;
    // About 9.9 m/s. Speed grows by 0.196 a step and the contact falls somewhere within one, which
    // the tolerance of 0.25 covers.
    const float impact = std::sqrt(2 * 9.81f * 5.f);
    EXPECT_NEAR(seen.relativeVelocity.y, -impact, 0.25f);
    EXPECT_NEAR(seen.relativeVelocity.x, 0.f, 1e-3f);
    EXPECT_EQ(crateProbe->hits[0].tag, "Road");
    EXPECT_EQ(seen.gameObject, ground);
    EXPECT_EQ(seen.collider, ground->GetComponent<BoxCollider>());
    // The ground has no body, so its side of the collision is told by collider and object alone.
    EXPECT_EQ(seen.rigidbody, nullptr);
    ASSERT_FALSE(seen.contacts.empty());
    for (auto& p : seen.contacts) {
        EXPECT_NEAR(p.normal.y, 1.f, 1e-3f) << "from the ground towards the crate";
        EXPECT_NEAR(p.point.y, 0.f, 0.05f);
        EXPECT_LE(std::abs(p.point.x), 0.51f);
        EXPECT_EQ(p.thisCollider, crate->GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider, ground->GetComponent<BoxCollider>());
    }
    const Collision& other = groundProbe->hits[0].collision;
    EXPECT_EQ(groundProbe->hits[0].tag, "Car");
    EXPECT_EQ(other.rigidbody, BodyOf(crate));
    // The same meeting seen from the ground: relative speed and normals change their sign.
    EXPECT_NEAR(other.relativeVelocity.y, impact, 0.25f);
    for (auto& p : other.contacts) EXPECT_NEAR(p.normal.y, -1.f, 1e-3f);
}

TEST_F(PhysicsTest, RamsBetweenBodiesReportTheirRelativeSpeed) {
    Ground();
    SceneObject* car = Box("Car", {0, 0.5f, 0}, {2, 1, 4}, 1000.f, "Player");
    SceneObject* traffic = Box("Traffic", {0, 0.5f, 10}, {2, 1, 4}, 800.f, "Car");
    for (SceneObject* o : {car, traffic}) {
        o->GetComponent<BoxCollider>()->size.y = 0.98f;  // just above the road: no friction, no road contact
        BodyOf(o)->useGravity = false;
    }
    // Box height 0.98 at y = 0.52 puts the underside at 0.03, clear of the road, so the other car
    // is the one thing to collide with.
    car->GetTransform().SetPosition({0, 0.52f, 0});
    traffic->GetTransform().SetPosition({0, 0.52f, 10});
    BodyOf(car)->SetVelocity({0, 0, 25});
    BodyOf(traffic)->SetVelocity({0, 0, 5});
    Probe* probe = ProbeOn(car);
    // The bumpers are 10 - 2 - 2 = 6 m apart and close at 25 - 5 = 20 m/s, so they meet after 0.3
    // s, about 15 steps.
    Steps(60);
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_EQ(probe->hits[0].tag, "Car");
    // The probe's own velocity minus the other's: 25 - 5 = 20. The speeds are those before the
    // crash, not what is left after it.
    EXPECT_NEAR(probe->hits[0].collision.relativeVelocity.z, 20.f, 0.05f);
    EXPECT_EQ(probe->hits[0].collision.rigidbody, BodyOf(traffic));
    for (auto& p : probe->hits[0].collision.contacts) EXPECT_NEAR(p.normal.z, -1.f, 1e-3f);
    EXPECT_GT(BodyOf(traffic)->Velocity().z, 5.f) << "pushed along";
}

TEST_F(PhysicsTest, CollidersOnChildObjectsReportTheChildAndTheBodysObject) {
    Ground(0.f, "Road");
    SceneObject* car = engine.CreateObject("Car");
    car->SetTag("Player");
    car->GetTransform().SetPosition({0, 3, 0});
    // The car has a body but no collider of its own; the bumper below brings the shape and, with
    // mass 0, no second body.
    auto* rb = car->AddComponent<Rigidbody>();
    SceneObject* bumper = Box("Bumper", {0, 3, 0}, {1, 1, 1}, 0.f, "Wheel", car);
    Probe* carProbe = ProbeOn(car);
    Probe* bumperProbe = ProbeOn(bumper);
    Probe* groundProbe = ProbeOn(engine.Find("Ground"));
    Steps(100);
    // One landing is told to the collider's object and also to the object that carries the body.
    ASSERT_EQ(bumperProbe->hits.size(), 1u);
    ASSERT_EQ(carProbe->hits.size(), 1u);
    EXPECT_EQ(carProbe->hits[0].tag, "Road");
    ASSERT_EQ(groundProbe->hits.size(), 1u);
    // The other side sees the collider's object, tag "Wheel", and not the car's "Player"; the car
    // is reached through rigidbody.
    EXPECT_EQ(groundProbe->hits[0].tag, "Wheel");
    EXPECT_EQ(groundProbe->hits[0].collision.gameObject, bumper);
    EXPECT_EQ(groundProbe->hits[0].collision.rigidbody, rb);
    EXPECT_NEAR(car->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, CompoundBodiesTellWhichOfTheirCollidersWasHit) {
    Ground();
    SceneObject* car = engine.CreateObject("Car");
    car->GetTransform().SetPosition({0, 3, 0});
    car->AddComponent<Rigidbody>();
    Box("Left", {-2, 3, 0}, {1, 1, 1}, 0.f, "Left", car);
    // Undersides at 2.5 and 3.0: Left touches down first, then the body tips over and brings Right
    // down.
    Box("Right", {2, 3.5f, 0}, {1, 1, 1}, 0.f, "Right", car);  // higher: lands second
    Probe* ground = ProbeOn(engine.Find("Ground"));
    Steps(150);
    // A lower bound, since a rocking body may lift a box and set it down again; the set below then
    // drops repeated tags.
    ASSERT_GE(ground->hits.size(), 2u);
    EXPECT_EQ(ground->hits[0].tag, "Left");
    std::set<std::string> tags;
    for (auto& h : ground->hits) {
        tags.insert(h.tag);
        EXPECT_EQ(h.collision.gameObject->Name(), h.tag);
        EXPECT_EQ(h.collision.collider, h.collision.gameObject->GetComponent<BoxCollider>());
    }
    EXPECT_EQ(tags, (std::set<std::string>{"Left", "Right"}));
}

TEST_F(PhysicsTest, TriggersReportEnteringFromBothSidesAndStopNothing) {
    SceneObject* gate = Box("Gate", {0, 2, 0}, {4, 1, 4}, 0.f, "Pickup");
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* crate = Box("Crate", {0, 6, 0}, {1, 1, 1}, 1.f, "Player");
    // 20 to the side, while the gate reaches 2 from its middle: it falls as well but must not be
    // reported.
    SceneObject* far = Box("Far", {20, 6, 0}, {1, 1, 1}, 1.f);
    Probe* gateProbe = ProbeOn(gate);
    Probe* crateProbe = ProbeOn(crate);
    // Two seconds of free fall are almost 20 m, so the crate goes from y = 6 to about -14, right
    // through the gate.
    Steps(100);
    EXPECT_THAT(gateProbe->enteredNames, ::testing::ElementsAre("Crate"));
    ASSERT_EQ(crateProbe->entered.size(), 1u);
    // The crate is handed the trigger's collider, and the gate the crate's: each side hears of the
    // other.
    EXPECT_EQ(crateProbe->entered[0], gate->GetComponent<BoxCollider>());
    EXPECT_TRUE(gateProbe->hits.empty());
    EXPECT_TRUE(crateProbe->hits.empty());
    EXPECT_LT(crate->GetTransform().Position().y, -10.f) << "fell through";
    (void)far;
}

TEST_F(PhysicsTest, TriggersOnMovingBodiesReportWhatTheyPass) {
    SceneObject* car = Box("Car", {0, 0, 0}, {1, 1, 1}, 1.f, "Player");
    BodyOf(car)->useGravity = false;
    // Wider than the car: it sweeps over the post beside the car's path.
    SceneObject* sensor = Box("Sensor", {0, 0, 1.5f}, {8, 1, 1}, 0.f, "Untagged", car);
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    SceneObject* cone = Box("Cone", {0, 0, 10}, {1, 1, 1}, 1.f, "Cone");
    BodyOf(cone)->useGravity = false;
    SceneObject* post = Box("Post", {3, 0, 8}, {1, 1, 1}, 0.f);  // static: triggers only see bodies
    Probe* carProbe = ProbeOn(car);
    Probe* coneProbe = ProbeOn(cone);
    Probe* postProbe = ProbeOn(post);
    BodyOf(car)->SetVelocity({0, 0, 10});
    // In 0.8 s the car moves 8 m. The sensor's front goes from z = 2 to 10, past the post and into
    // the cone, which begins at 9.5; the car's own front ends at 8.5, short of the cone, so what
    // the cone hears comes from the sensor.
    Steps(40);
    ASSERT_EQ(coneProbe->entered.size(), 1u);
    EXPECT_EQ(coneProbe->entered[0], sensor->GetComponent<BoxCollider>());
    EXPECT_THAT(carProbe->enteredNames, ::testing::ElementsAre("Cone")) << "the body's object hears its child's trigger";
    EXPECT_THAT(postProbe->entered, ::testing::IsEmpty());
    EXPECT_NEAR(car->GetTransform().Position().x, 0.f, 1e-3f) << "the car itself passed beside the post";
}

TEST_F(PhysicsTest, DestroyedObjectsGetNoMoreCallbacks) {
    Ground();
    SceneObject* a = Box("A", {0, 3, 0}, {1, 1, 1}, 1.f);
    SceneObject* b = Box("B", {3, 3, 0}, {1, 1, 1}, 1.f);  // lands in the same step
    SceneObject* c = Box("C", {6, 6, 0}, {1, 1, 1}, 1.f);  // lands in step 53
    Probe* pa = ProbeOn(a);
    Probe* pb = ProbeOn(b);
    Probe* pc = ProbeOn(c);
    Probe* ground = ProbeOn(engine.Find("Ground"));
    // Counted outside the probes: a destroyed object's probe is freed with it.
    int heardA = 0, heardB = 0, heardC = 0;
    pa->onCollision = [&](Probe&, const Collision&) {
        ++heardA;
        // Destroying the other object from inside a callback, while physics is still handing out
        // the collisions of this step, is the case under test.
        engine.Destroy(b);
    };
    pb->onCollision = [&](Probe&, const Collision&) {
        ++heardB;
        engine.Destroy(a);
    };
    pc->onCollision = [&](Probe&, const Collision&) { ++heardC; };
    // C is destroyed in the first of the five steps of a frame, before it lands: its body stays until the end of
    // that frame, landing silently.
    pc->onFixedUpdate = [&](Probe&) {
        // Three steps before C would land; its callbacks must stop here although its body still
        // falls.
        if (Probe::StepNow() == 50) engine.Destroy(c);
    };
    // Frames of 0.1 s run five steps each, so an object destroyed in one step is still around for
    // the later steps of that frame.
    Run(40, 0.1);
    EXPECT_EQ(heardA + heardB, 1) << "whichever hears first destroys the other";
    // Of A and B the ground hears the survivor alone, and of C nothing.
    EXPECT_EQ(ground->hits.size(), 1u);
    EXPECT_EQ(heardC, 0);
    EXPECT_EQ(engine.Find("C"), nullptr);
    // Counts the survivor of A and B; the other one and C have left the world.
    EXPECT_EQ(Physics().GetStats().bodies, 1);
}

TEST_F(PhysicsTest, DisabledComponentsHearNothing) {
    Ground();
    SceneObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1}, 1.f);
    Probe* off = ProbeOn(crate);
    Probe* on = ProbeOn(crate);
    // Both probes sit on the same crate, so the hit that reaches the other one proves that there
    // was a collision to miss.
    off->SetEnabled(false);
    Steps(100);
    EXPECT_TRUE(off->hits.empty());
    EXPECT_EQ(on->hits.size(), 1u);
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheWorldAndComeBack) {
    SceneObject* ground = Ground();
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.f);
    Steps(20);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    ground->SetActive(false);
    Steps(20);
    // With the ground gone 20 steps drop the crate about 0.8 m, from 0.5 to below zero.
    EXPECT_LT(crate->GetTransform().Position().y, 0.f);
    crate->GetTransform().SetPosition({0, 2, 0});
    // Clears the speed gathered in the fall, so the crate starts from rest above the ground that
    // comes back.
    BodyOf(crate)->SetVelocity({0, 0, 0});
    ground->SetActive(true);
    Steps(100);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    crate->SetActive(false);
    // No step lies between: deactivating takes the body out of the count at once, while its return
    // is checked after a step.
    EXPECT_EQ(Physics().GetStats().bodies, 0);
    crate->SetActive(true);
    Steps(1);
    EXPECT_EQ(Physics().GetStats().bodies, 1);
    // A Rigidbody removed leaves its collider static where it is.
    engine.Destroy(BodyOf(crate));
    Steps(2);
    EXPECT_EQ(Physics().GetStats().bodies, 0);
    // The ground and the crate, whose collider now stands without a body.
    EXPECT_EQ(Physics().GetStats().statics, 2);
    // A static collider put under a body becomes part of it and moves with it.
    SceneObject* cart = Box("Cart", {10, 3, 0}, {1, 1, 1}, 1.f);
    crate->SetParent(cart);
    // Puts the crate right in front of the cart at the same height, so both land flat and the
    // crate's 0.5 shows that it fell along.
    crate->GetTransform().SetLocalPosition({0, 0, 1});
    Steps(60);
    EXPECT_EQ(Physics().GetStats().statics, 1);
    // The crate's collider is counted with the cart's body and no longer as a static one.
    EXPECT_EQ(Physics().GetStats().bodies, 1);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f) << "fell with the cart";
}

TEST_F(PhysicsTest, ClonesOfTemplatesGetTheirOwnBodies) {
    auto json = nlohmann::json::parse(R"({
        "name": "Crate", "tag": "Car",
        "components": [{"type": "engine.Rigidbody", "fields": {"mass": 5}},
                       {"type": "engine.BoxCollider", "fields": {"size": [1, 1, 1]}}]
    })");
    auto original = engine::ReadObjectTree(engine.GetAssets(), "Crate.json", json, "/object");
    Ground();
    SceneObject* one = engine.Clone(*original, {0, 4, 0}, glm::quat(1, 0, 0, 0));
    // Starts higher than the first clone and beside it, so the two fall and land apart.
    SceneObject* two = engine.Clone(*original, {3, 8, 0}, glm::quat(1, 0, 0, 0));
    Steps(150);
    EXPECT_NEAR(one->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(two->GetTransform().Position().y, 0.5f, 0.03f);
    EXPECT_EQ(original->GetTransform().Position(), glm::vec3(0.f)) << "the template is not simulated";
    EXPECT_EQ(BodyOf(two)->mass, 5.f);
}

TEST_F(PhysicsTest, TemplatesFromFilesSimulateAndSceneChangesTakeTheirBodiesAway) {
    SceneObject* crateTemplate = engine.GetAssets().Template("Templates/PhysicsCrate");
    ASSERT_NE(crateTemplate, nullptr);
    Ground();
    SceneObject* crate = engine.Clone(*crateTemplate);
    SceneObject* player = Box("Player", {0, 0.5f, 3}, {1, 1, 1}, 1.f, "Player");
    Probe* probe = ProbeOn(player);
    Steps(100);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.03f);
    // The clone brings a trigger object named Sensor from its file; the player standing at z = 3
    // is reported to be in it.
    EXPECT_EQ(probe->enteredNames, std::vector<std::string>{"Sensor"});
    auto stats = Physics().GetStats();
    // The crate and the player; the one static collider is the ground.
    EXPECT_EQ(stats.bodies, 2);
    EXPECT_EQ(stats.triggers, 1);
    EXPECT_EQ(stats.statics, 1);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Main"));
    Steps(1);
    stats = Physics().GetStats();
    // Summed over all four groups, parked ones too, so nothing of the old scene can linger in one
    // of them.
    EXPECT_EQ(stats.bodies + stats.triggers + stats.statics + stats.parked, 0);
}

TEST_F(PhysicsTest, SleepingBodiesStayPutUntilWokenOrPushed) {
    SceneObject* o = Box("Body", {0, 10, 0}, {1, 1, 1}, 1.f);
    Rigidbody* rb = BodyOf(o);
    Steps(10);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    // Ten steps of falling had given it almost 2 m/s; going to sleep drops that speed, it is not
    // kept for later.
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.f));
    glm::vec3 at = o->GetTransform().Position();
    Steps(20);
    // Compared exactly, since gravity must not touch a sleeping body.
    EXPECT_EQ(o->GetTransform().Position(), at);
    rb->WakeUp();
    Steps(10);
    EXPECT_FALSE(rb->IsSleeping());
    // From rest, ten steps drop it 9.81 * 0.0004 * 55 = 0.22 m, enough to pass the 0.1 asked for.
    EXPECT_LT(o->GetTransform().Position().y, at.y - 0.1f);
    rb->Sleep();
    rb->AddForce({0, 0, 5}, ForceMode::VelocityChange);  // a push wakes it
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_NEAR(rb->Velocity().z, 5.f, 1e-4f);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
    Ground();
    SceneObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1}, 1.f);
    Probe* probe = ProbeOn(crate);
    // Half a second in, the crate is at about y = 3.7 and still falling, so a world that went on
    // would show in position, speed and hits.
    Steps(25);
    glm::vec3 position = crate->GetTransform().Position();
    glm::vec3 velocity = BodyOf(crate)->Velocity();
    engine.GetTime().SetTimeScale(0.f);
    BodyOf(crate)->AddForce({0, 0, 100}, ForceMode::Impulse);
    // Frames go on, 120 of them, but game time stands still and no fixed step comes due.
    Run(120);
    EXPECT_EQ(crate->GetTransform().Position(), position);
    EXPECT_EQ(BodyOf(crate)->Velocity(), velocity);
    EXPECT_TRUE(probe->hits.empty());
    engine.GetTime().SetTimeScale(1.f);
    Steps(1);
    EXPECT_NEAR(BodyOf(crate)->Velocity().z, 100.f, 1e-3f) << "gathered while frozen, applied at the next step";
}

// ---- wheels -------------------------------------------------------------------------------------------------

class VehicleTest : public PhysicsTest {
protected:
    VehicleTest() {
        Ground();
        MakeCar();
        Steps(100);  // settle on the springs
    }
    // A 1000 kg car on four wheels at its corners, its centre of mass lowered, one metre above z = 0.
    void MakeCar() {
        car = Box("Car", {0, 1.0f, 0}, {1.8f, 0.5f, 4}, 1000.f, "Player");
        const glm::vec3 corners[] = {{-0.9f, 0.7f, 1.4f}, {0.9f, 0.7f, 1.4f}, {-0.9f, 0.7f, -1.4f}, {0.9f, 0.7f, -1.4f}};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = engine.CreateObject("Wheel" + std::to_string(i), car);
            // Each wheel's object marks the top of its suspension, just under the chassis, whose
            // underside is at 0.75.
            w->GetTransform().SetPosition(corners[i]);
            wheels.push_back(w->AddComponent<WheelCollider>());
            wheels.back()->suspensionDistance = 0.3f;
            wheels.back()->radius = 0.35f;
        }
        // A lower centre of mass makes the car lean less when it turns, so the steering test does
        // not tip it over.
        BodyOf(car)->SetCenterOfMass({0, -0.3f, 0});
    }
    SceneObject* car = nullptr;
    std::vector<WheelCollider*> wheels;
};

// Wheels on one very long road slab, driving along it: every wheel stays on the ground every step.
TEST_F(PhysicsTest, WheelsNeverMissALongRoad) {
    // Reaches from z = -100 to 2900 with its surface at 0. The fixture without a ready ground and
    // car is used, so this slab is the only thing under the wheels.
    Box("Road", {0, -0.5f, 1400}, {60, 1, 3000}, 0.f, "Road");
    SceneObject* car = Box("Car", {0, 1.0f, 0}, {1.8f, 0.5f, 4}, 1000.f, "Player");
    std::vector<WheelCollider*> wheels;
    const glm::vec3 corners[] = {{-0.9f, 0.7f, 1.4f}, {0.9f, 0.7f, 1.4f}, {-0.9f, 0.7f, -1.4f}, {0.9f, 0.7f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = engine.CreateObject("Wheel", car);
        w->GetTransform().SetPosition(corners[i]);
        wheels.push_back(w->AddComponent<WheelCollider>());
        wheels.back()->suspensionDistance = 0.3f;
        // The rear pair drives; nothing steers, so the car runs straight along the slab.
        if (i >= 2) wheels.back()->motorTorque = 500.f;
    }
    BodyOf(car)->SetCenterOfMass({0, -0.3f, 0});
    Steps(50);
    int misses = 0;
    for (int i = 0; i < 500; ++i) {
        Steps(1);
        // Four wheels over 500 steps are 2000 looks, and a single miss fails the test.
        for (WheelCollider* w : wheels) misses += w->IsGrounded() ? 0 : 1;
    }
    EXPECT_EQ(misses, 0);
    EXPECT_GT(car->GetTransform().Position().z, 50.f);
    // Lying on its chassis the car's centre would be at 0.25, half the box's height.
    EXPECT_GT(car->GetTransform().Position().y, 0.5f) << "on its springs, not on its chassis";
    // Rays along and onto the slab land where its surface is, at any distance along it.
    for (float z : {-90.f, 0.f, 700.f, 2890.f}) {
        // x = 3 keeps the ray beside the car, and 2890 is 10 m short of the slab's end.
        auto hit = Physics().Raycast({3, 2, z}, {0, -1, 0}, 10.f);
        ASSERT_TRUE(hit) << z;
        EXPECT_NEAR(hit->point.y, 0.f, 1e-4f) << z;
        EXPECT_NEAR(hit->normal.y, 1.f, 1e-5f) << z;
    }
}

TEST_F(VehicleTest, WheelsHoldTheCarOnItsSprings) {
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(glm::length(BodyOf(car)->Velocity()), 0.f, 0.05f);
    glm::vec3 position;
    glm::quat rotation;
    // The pose is where the wheel is now, pushed up by its spring; the wheel object's own
    // transform stays at the top of the suspension.
    wheels[0]->GetWorldPose(position, rotation);
    EXPECT_NEAR(position.y, 0.35f, 0.02f) << "the wheel's centre a radius above the road";
    EXPECT_NEAR(position.x, -0.9f, 0.01f);
    EXPECT_NEAR(position.z, 1.4f, 0.02f);
    float top = wheels[0]->GetTransform().Position().y;
    EXPECT_GT(top, position.y) << "the suspension's top is above the wheel";
    // Less than the full travel of 0.3, so the spring is carrying a load.
    EXPECT_LT(top - position.y, 0.3f);
    // Four wheels on one body make one vehicle, not four.
    EXPECT_EQ(Physics().GetStats().vehicles, 1);
}

TEST_F(VehicleTest, MotorTorqueDrivesForwardAndSteeringTurnsRight) {
    wheels[2]->motorTorque = wheels[3]->motorTorque = 800.f;
    Steps(150);
    glm::vec3 p = car->GetTransform().Position();
    EXPECT_GT(p.z, 5.f);
    // Equal torque on both rear wheels must not pull the car to one side.
    EXPECT_NEAR(p.x, 0.f, 0.1f);
    EXPECT_GT(BodyOf(car)->Velocity().z, 3.f);
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20.f;
    Steps(2);
    glm::vec3 wheelPosition;
    glm::quat steered;
    wheels[0]->GetWorldPose(wheelPosition, steered);
    // The axle turns with the steering whatever the wheel's spin: 20 degrees to the right of the car.
    glm::vec3 axle = steered * glm::vec3(1, 0, 0);
    // A right turn of 20 degrees moves the axle from (1, 0, 0) to (cos 20, 0, -sin 20), so its
    // share along the car's forward is -0.342. Spin turns the wheel about this axle and leaves it
    // where it is.
    EXPECT_NEAR(glm::dot(axle, car->GetTransform().Forward()), -std::sin(glm::radians(20.f)), 0.02f);
    float yaw = car->GetTransform().EulerAngles().y;
    Steps(40);
    EXPECT_GT(car->GetTransform().Position().x, 0.3f);
    EXPECT_GT(car->GetTransform().EulerAngles().y, yaw + 5.f);
    // Right is +x for a car facing +z. It has to turn by more than 5 degrees but must not have
    // spun round past a quarter turn.
    EXPECT_LT(car->GetTransform().EulerAngles().y, 90.f);
    // Brakes bring it to a stop.
    for (WheelCollider* w : wheels) w->motorTorque = 0, w->steerAngle = 0, w->brakeTorque = 3000.f;
    Steps(250);
    EXPECT_LT(glm::length(BodyOf(car)->Velocity()), 0.2f);
}

// ---- rays ---------------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaysFindTheNearestSolidCollider) {
    SceneObject* truck = Box("Truck", {0, 0, 20}, {2, 2, 6}, 1.f, "Truck");
    BodyOf(truck)->useGravity = false;
    // No step runs in this test, so rays must find colliders made since the last one.
    SceneObject* gate = Box("Gate", {0, 0, 10}, {4, 4, 1}, 0.f);
    gate->GetComponent<BoxCollider>()->isTrigger = true;
    struct Case {
        glm::vec3 origin, direction;
        float distance;
        bool triggers;
        const char* expected;
        // Where the near face lies: 20 - 3 = 17 for the truck and 10 - 0.5 = 9.5 for the gate. A
        // range of 16 therefore ends a metre short of the truck.
        float at;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 100, false, "Truck", 17.f},
        {{0, 0, 0}, {0, 0, 5}, 100, false, "Truck", 17.f},  // the direction's length does not matter
        {{0, 0, 0}, {0, 0, 1}, 100, true, "Gate", 9.5f},
        {{0, 0, 0}, {0, 0, 1}, 16, false, nullptr, 0},
        {{0, 0, 0}, {0, 0, -1}, 100, false, nullptr, 0},
        {{0, 0, 0}, {0, 0, 0}, 100, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        auto hit = engine::PhysicsRaycast(c.origin, c.direction, c.distance, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit) << c.distance;
            // Without an expected name there is no hit to look into; reading one would dereference
            // an empty result.
            continue;
        }
        ASSERT_TRUE(hit) << c.expected;
        EXPECT_EQ(hit->gameObject->Name(), c.expected);
        EXPECT_NEAR(hit->distance, c.at, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.f, 1e-4f);
    }
    // Called without the triggers argument, the ray passes the gate and reports the truck.
    auto hit = Physics().Raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, BodyOf(truck));
    EXPECT_EQ(hit->collider, truck->GetComponent<BoxCollider>());
}

// ---- far behind ---------------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesFarBehindTheFocusLeaveTheSimulationAndComeBack) {
    Physics().SetSleepDistance(60.f);
    SceneObject* road = Box("Road", {0, -0.5f, 0}, {20, 1, 40}, 0.f, "Road");
    SceneObject* player = engine.CreateObject("Player");
    Physics().SetParkingFocus(player);
    SceneObject* slow = Box("Slow", {0, 0.5f, 0}, {1, 1, 1}, 1.f, "Car");
    SceneObject* ahead = Box("Ahead", {0, 0.5f, 200}, {1, 1, 1}, 1.f, "Car");
    Box("AheadRoad", {0, -0.5f, 200}, {20, 1, 40}, 0.f, "Road");
    Steps(5);
    // Slow is level with the player and Ahead 200 in front; distance alone does not park a body,
    // it has to be behind.
    EXPECT_EQ(Physics().GetStats().parked, 0);
    // The player races ahead: what it leaves far behind stops being simulated.
    for (int i = 0; i < 40; ++i) {
        // Ends at z = 195, which leaves Slow 195 behind and the near edge of its road 175, both
        // beyond the 60 allowed.
        player->GetTransform().SetPosition({0, 0, 5.f * i});
        Steps(1);
    }
    auto stats = Physics().GetStats();
    EXPECT_EQ(stats.parked, 2) << "the slow body and its road";
    // Ahead alone: a parked body is not counted among bodies, and the player here has none.
    EXPECT_EQ(stats.bodies, 1);
    EXPECT_TRUE(BodyOf(slow)->IsSleeping());
    EXPECT_FALSE(BodyOf(ahead)->IsSleeping());
    EXPECT_TRUE(BodyOf(slow)->IsParked());
    EXPECT_FALSE(BodyOf(ahead)->IsParked());
    glm::vec3 parkedAt = slow->GetTransform().Position();
    // A push that would wake a sleeping body must not move a parked one.
    BodyOf(slow)->AddForce({0, 0, 1000});
    Steps(5);
    EXPECT_EQ(slow->GetTransform().Position(), parkedAt);
    // Coming back brings them back, on their road, without a new collision with it.
    Probe* probe = ProbeOn(slow);
    // Slow is now 10 behind, well within the limit.
    player->GetTransform().SetPosition({0, 0, 10});
    Steps(3);
    EXPECT_EQ(Physics().GetStats().parked, 0);
    EXPECT_FALSE(BodyOf(slow)->IsParked());
    Steps(30);
    EXPECT_NEAR(slow->GetTransform().Position().y, 0.5f, 0.03f);
    // The probe was added while Slow was parked, so a contact with the road reported as new on its
    // return would show up here.
    EXPECT_TRUE(probe->hits.empty());
    (void)road;
}

TEST_F(PhysicsTest, BodiesCatchingUpFromBehindStayInTheSimulation) {
    Physics().SetSleepDistance(30.f);
    SceneObject* player = Box("Player", {0, 0.5f, 100}, {1, 1, 1}, 1.f);
    Physics().SetParkingFocus(player);
    SceneObject* chaser = Box("Chaser", {0, 0.5f, 0}, {1, 1, 1}, 1.f, "Car");
    for (SceneObject* o : {player, chaser}) BodyOf(o)->useGravity = false;
    BodyOf(player)->SetVelocity({0, 0, 5});
    // It starts 100 behind, far over the limit of 30, but gains 15 m/s on the player. Parked for
    // its distance alone, it would never arrive.
    BodyOf(chaser)->SetVelocity({0, 0, 20});
    Probe* probe = ProbeOn(player);
    // The gap of 99 m closes in 6.6 s, 330 steps, so 500 leave time to spare.
    Steps(500);
    ASSERT_EQ(probe->hits.size(), 1u);
    EXPECT_EQ(probe->hits[0].tag, "Car");
}

// Resting bodies around a still focus, parked or not as the road's axis says; nothing without a focus.
TEST_F(PhysicsTest, ParkingMeasuresAlongTheAxisItIsGiven) {
    Physics().SetSleepDistance(60.f);
    SceneObject* focus = engine.CreateObject("Focus");
    std::map<std::string, SceneObject*> bodies;
    for (auto [name, at] : {std::pair{"BehindZ", glm::vec3(0, 0, -100)}, std::pair{"NearZ", glm::vec3(0, 0, -40)},
                            std::pair{"BehindX", glm::vec3(-100, 0, 0)}, std::pair{"AheadZ", glm::vec3(0, 0, 100)}}) {
        bodies[name] = Box(name, at, {1, 1, 1}, 1.f);
        BodyOf(bodies[name])->useGravity = false;
    }
    struct Case {
        // How far behind is measured along the axis at length 1. On the diagonal (1, 0, 1) the two
        // at 100 are 70.7 behind and parked, while NearZ is 28.3 behind and stays; an unscaled (0,
        // 0, 3) would have put NearZ 120 behind.
        glm::vec3 axis;
        bool focused;
        std::set<std::string> parked;
    } cases[] = {
        {{0, 0, 1}, true, {"BehindZ"}},
        {{1, 0, 0}, true, {"BehindX"}},
        {{0, 0, -1}, true, {"AheadZ"}},
        {{0, 0, 3}, true, {"BehindZ"}},  // only the direction counts: NearZ stays 40 behind
        {{1, 0, 1}, true, {"BehindZ", "BehindX"}},  // about 70 behind along the diagonal
        {{0, 0, 1}, false, {}},
    };
    for (const Case& c : cases) {
        // The same bodies go through all the cases, so each one also checks that what the case
        // before had parked comes back.
        Physics().SetParkingAxis(c.axis);
        Physics().SetParkingFocus(c.focused ? focus : nullptr);
        Steps(60);  // a focus given is taken up within 50 steps
        std::set<std::string> parked;
        for (auto& [name, o] : bodies)
            if (BodyOf(o)->IsParked()) parked.insert(name);
        EXPECT_EQ(parked, c.parked) << "axis " << c.axis.x << ", " << c.axis.y << ", " << c.axis.z << (c.focused ? "" : ", no focus");
    }
    // Left over from the last case; it is the value that the zero axis, which has no direction,
    // must not replace.
    EXPECT_EQ(Physics().ParkingAxis(), glm::vec3(0, 0, 1));
    Physics().SetParkingAxis({0, 0, 0});
    EXPECT_EQ(Physics().ParkingAxis(), glm::vec3(0, 0, 1)) << "a zero axis is refused";
}

// The focus destroyed, parking measures against the fallback from the next look on; a new focus takes over
// from the next look too; without either, nothing is parked.
TEST_F(PhysicsTest, ParkingFallsBackWhenTheFocusIsGoneAndTakesUpANewOne) {
    Physics().SetSleepDistance(60.f);
    SceneObject* car = engine.CreateObject("Car");
    SceneObject* camera = engine.CreateObject("Camera");
    camera->GetTransform().SetPosition({0, 0, 200});
    SceneObject* traffic = Box("Traffic", {0, 0, 100}, {1, 1, 1}, 1.f);
    BodyOf(traffic)->useGravity = false;
    Physics().SetParkingFocus(car);
    // The fallback is set while the focus lives and must not count yet: measured from the camera,
    // Traffic would be 100 behind and parked.
    Physics().SetParkingFallback(camera);
    Steps(60);
    EXPECT_FALSE(BodyOf(traffic)->IsParked()) << "100 ahead of the car";
    engine.Destroy(car);
    Steps(60);
    EXPECT_TRUE(BodyOf(traffic)->IsParked()) << "100 behind the camera";
    // A destroyed focus reads as null, not as a pointer to the freed object.
    EXPECT_EQ(Physics().ParkingFocus(), nullptr);
    SceneObject* next = engine.CreateObject("NextCar");
    // The new car stands at 0, so it must win over the camera, which is still set as the fallback.
    Physics().SetParkingFocus(next);
    Steps(60);
    EXPECT_FALSE(BodyOf(traffic)->IsParked()) << "100 ahead of the new car";
    SceneObject* far = engine.CreateObject("FarCar");
    far->GetTransform().SetPosition({0, 0, 300});
    Physics().SetParkingFocus(far);
    Steps(60);
    EXPECT_TRUE(BodyOf(traffic)->IsParked()) << "200 behind the focus that replaced a live one";
    // Both have to go: with the focus alone cleared, the camera at 200 would keep Traffic parked.
    Physics().SetParkingFocus(nullptr);
    Physics().SetParkingFallback(nullptr);
    Steps(60);
    EXPECT_FALSE(BodyOf(traffic)->IsParked());
}

}  // namespace
