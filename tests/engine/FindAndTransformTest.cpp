// Finding objects by name, path, tag and type; messages to named objects, also from other threads; and
// transforms: world and local poses under rotated and scaled parents, reparenting, Euler angles.
#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/SceneManager.h"

using engine::EulerToQuat;
using engine::LogCapture;
using engine::LogLevel;
using engine::QuatToEuler;
using engine::SceneObject;
using engine::Transform;
using enginetest::EngineTest;
using enginetest::FrameNow;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Checks how objects are found, how messages and JSON calls reach component methods, and how
// transforms carry poses through parents. Find tests share a scene loaded from the fixture assets,
// with active objects and an inactive branch; transform tests build their own objects in an empty
// engine. Posted messages wait in a queue until the next frame, while SendMessage and CallMethod
// act at once. Poses are compared with a tolerance, rotations by the absolute dot product of their
// quaternions. The last test runs without a fixture, since it has to destroy its engine while
// another thread posts to it.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
// The same rotation (q and -q are one rotation).
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.f - 1e-5f; }

class FindTest : public EngineTest {
protected:
    // The load is finished before a test body starts, with no frame run. EXPECT is used because
    // the fatal ASSERT macros return from the function, which a constructor does not allow.
    FindTest() { EXPECT_TRUE(engine.Scenes().LoadSceneNow("Main")); }
};

TEST_F(FindTest, ByNameAndPathOnlyActiveObjects) {
    SceneObject* lane = engine.Find("World/Road/Lane");
    ASSERT_NE(lane, nullptr);
    EXPECT_EQ(lane->Name(), "Lane");
    EXPECT_EQ(engine.Find("Lane"), lane);
    EXPECT_EQ(engine.Find("Road")->Layer(), 8);
    EXPECT_NE(engine.Find("Manager"), nullptr);
    // A path starts at a top object, so "Road/Lane" fails although "Lane" alone matches at any
    // depth. The names with Hidden or Sign fail because that branch is inactive.
    for (const char* missing : {"Nowhere", "World/Nowhere", "Road/Lane", "Hidden", "Sign", "World/Hidden", "World/Hidden/Sign"})
        EXPECT_EQ(engine.Find(missing), nullptr) << missing;
    // From an object down, inactive children are found.
    EXPECT_NE(engine.Find("World")->FindChild("Hidden/Sign"), nullptr);

    // Switching off the parent is enough: Lane itself is untouched, yet neither its name nor its
    // path finds it.
    engine.Find("World/Road")->SetActive(false);
    EXPECT_EQ(engine.Find("Lane"), nullptr);
    EXPECT_EQ(engine.Find("World/Road/Lane"), nullptr);
}

TEST_F(FindTest, ObjectsBeingDestroyedAreNotFound) {
    // No frame runs after this call, so the object must drop out of the searches at once, even if
    // it is removed later.
    engine.Destroy(engine.Find("Manager"));
    EXPECT_EQ(engine.Find("Manager"), nullptr);
    EXPECT_EQ(engine.FindWithTag("GameController"), nullptr);
}

TEST_F(FindTest, ByTag) {
    SceneObject* road = engine.Find("World/Road");
    EXPECT_EQ(engine.FindWithTag("Road"), road);
    EXPECT_THAT(engine.FindAllWithTag("Road"), ElementsAre(road));  // "Hidden" is inactive
    EXPECT_EQ(engine.FindWithTag("GameController"), engine.Find("Manager"));
    EXPECT_THAT(engine.FindAllWithTag("Nothing"), IsEmpty());
    EXPECT_TRUE(road->CompareTag("Road"));
}

TEST_F(FindTest, ByTypeWithAndWithoutInactiveObjects) {
    std::vector<std::string> active, all;
    // Label() falls back to the object's name when no label is set, so these lists can be read as
    // object names.
    for (Recorder* r : engine.FindObjectsOfType<Recorder>()) active.push_back(r->Label());
    for (Recorder* r : engine.FindObjectsOfType<Recorder>(true)) all.push_back(r->Label());
    EXPECT_THAT(active, ElementsAre("Manager", "Lane"));
    EXPECT_THAT(all, ElementsAre("Manager", "Lane", "Sign"));
    EXPECT_EQ(engine.FindObjectOfType<Recorder>()->Label(), "Manager");
    // Even with inactive objects included there is no Linker in the scene, and the answer is null.
    EXPECT_EQ(engine.FindObjectOfType<enginetest::Linker>(true), nullptr);
    EXPECT_EQ(engine.FindComponent("Test.Recorder"), engine.FindObjectOfType<Recorder>());
    EXPECT_EQ(engine.FindComponent("Test.Nope"), nullptr);
    // Objects kept across loads are found too.
    engine.DontDestroyOnLoad(&Make("Kept")->GetSceneObject());
    // Manager, Lane and the kept object, which makes three; the inactive Sign is not counted.
    EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 3u);
    EXPECT_EQ(engine.Find("World")->GetComponentInChildren<Recorder>()->Label(), "Lane");
    EXPECT_EQ(engine.Find("World")->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins at the object itself, so Lane finds its own Recorder first.
    EXPECT_EQ(engine.Find("Lane")->GetComponentInParent<Recorder>()->Label(), "Lane");
}

TEST_F(FindTest, MessagesReachTheNamedObjectAtTheNextFrame) {
    Recorder* manager = engine.Find("Manager")->GetComponent<Recorder>();
    // This is frame 1, so messages posted after it are due in frame 2, which the check on
    // deliveredAt relies on.
    Run(1);
    std::thread host([this] {
        engine.PostMessage("Manager", "Say", "from the host");
        engine.PostMessage("Manager", "Ping", "ignored");
    });
    // After the join both messages are surely posted, so the empty list below shows that posting
    // alone delivers nothing.
    host.join();
    EXPECT_THAT(manager->said, IsEmpty());
    std::uint64_t deliveredAt = 0;
    // Ping runs the action registered under its name, Say does not, so Ping is the one to mark the
    // frame. It takes no argument, and the posted text is dropped.
    manager->actions["Ping"] = [&](Recorder&) { deliveredAt = FrameNow(); };
    Run(1);
    EXPECT_THAT(manager->said, ElementsAre("from the host", "ping"));
    EXPECT_EQ(deliveredAt, 2u);

    // Straight away from the main thread.
    EXPECT_TRUE(engine.Find("Manager")->SendMessage("Say", "now"));
    // An unknown method is reported by the return value, not by an exception.
    EXPECT_FALSE(engine.Find("Manager")->SendMessage("Nope", "now"));
    EXPECT_EQ(manager->said.back(), "now");
}

TEST_F(FindTest, MethodsCalledWithJsonArguments) {
    SceneObject* manager = engine.Find("Manager");
    Recorder* r = manager->GetComponent<Recorder>();
    EXPECT_TRUE(manager->CallMethod("Add", nlohmann::json::array({3})));
    EXPECT_EQ(r->counted, 3);
    EXPECT_FALSE(manager->CallMethod("Nope", nlohmann::json::array()));
    struct Bad {
        nlohmann::json args;
        const char* error;
    };
    // The three cases are a number beyond the range of int, a text that is not converted although
    // it reads as a number, and one argument too many. Positions in the messages count from 1.
    for (const Bad& bad : {Bad{nlohmann::json::array({5000000000LL}), "argument 1: expected an integer from -2147483648 to 2147483647, got 5000000000"},
                           Bad{nlohmann::json::array({"3"}), "argument 1: expected an integer, got a string"},
                           Bad{nlohmann::json::array({1, 2}), "expected 1 argument(s), got 2"}}) {
        try {
            manager->CallMethod("Add", bad.args);
            // Reached only when the call did not throw; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << bad.args.dump();
        } catch (const engine::FieldError& e) {
            EXPECT_STREQ(e.what(), bad.error);
        }
    }
    // Still 3 from the first call: the arguments are checked before the method runs, so a refused
    // call changes nothing.
    EXPECT_EQ(r->counted, 3);
}

// Text parameters taken by reference, and optional ones that JSON null leaves empty.
struct TextTaker : engine::Component {
    std::vector<std::string> got;
    void Take(const std::string& text) { got.push_back(text); }
    void Maybe(const std::optional<std::string>& text, std::optional<int> n) {
        got.push_back(text.value_or("<none>") + "/" + (n ? std::to_string(*n) : "<none>"));
    }
};

TEST_F(FindTest, MethodsTakeTextsByReferenceAndOptionalArguments) {
    // The registry is one for the whole process, so this type stays registered after the test's
    // engine is gone.
    engine::TypeRegistry::Instance().Add<TextTaker>("test.TextTaker").Method("Take", &TextTaker::Take).Method("Maybe", &TextTaker::Maybe);
    SceneObject* object = engine.CreateObject("Taker");
    auto* taker = object->AddComponent<TextTaker>();
    // The converted text has to live until the method returns, as the method holds only a
    // reference to it. Heap memory is freed with its string, so letting go too early could show.
    EXPECT_TRUE(object->SendMessage("Take", "a text long enough to live on the heap, not in the string itself"));
    EXPECT_TRUE(object->CallMethod("Maybe", nlohmann::json::array({nullptr, 2})));
    EXPECT_TRUE(object->CallMethod("Maybe", nlohmann::json::array({"x", nullptr})));
    EXPECT_THAT(taker->got, ElementsAre("a text long enough to live on the heap, not in the string itself", "<none>/2", "x/<none>"));
    try {
        // Being optional allows null but does not loosen the type: a number is still refused as a
        // text.
        object->CallMethod("Maybe", nlohmann::json::array({3, 1}));
        ADD_FAILURE() << "no error for a number as an optional text";
    } catch (const engine::FieldError& e) {
        EXPECT_STREQ(e.what(), "argument 1: expected a string, got an integer");
    }
}

TEST_F(FindTest, MessagesThatReachNobodyAreLogged) {
    // The warnings come when the messages are delivered, not when they are posted, so the capture
    // has to be alive during the frame below.
    LogCapture log;
    engine.PostMessage("Nobody", "Say", "x");
    engine.PostMessage("Manager", "Nope", "x");
    engine.PostMessage("Sign", "Say", "x");  // inactive
    Run(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active object named 'Nobody'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Manager' has no such method"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active object named 'Sign'"));
    EXPECT_THAT(engine.Find("World")->FindChild("Hidden/Sign")->GetComponent<Recorder>()->said, IsEmpty());
}

TEST_F(FindTest, ManyMessagesFromSeveralThreadsAllArrive) {
    Recorder* manager = engine.Find("Manager")->GetComponent<Recorder>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 250; ++i) engine.PostMessage("Manager", "Ping", "");
        });
    // Frames run while the threads are still posting, so filling and emptying the queue can
    // overlap.
    for (int frame = 0; frame < 20; ++frame) Run(1);
    for (auto& t : threads) t.join();
    // Some posts may come after the twentieth frame. This one delivers the rest, and then 4 times
    // 250 must have arrived, none lost or doubled.
    Run(1);
    EXPECT_EQ(manager->said.size(), 1000u);
}

// ---- transforms ---------------------------------------------------------------------------------------------

class TransformTest : public EngineTest {};

TEST_F(TransformTest, WorldPoseUnderARotatedScaledParent) {
    SceneObject* parent = engine.CreateObject("Parent");
    SceneObject* child = engine.CreateObject("Child", parent);
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalEulerAngles({0, 90, 0});
    c.SetLocalScale({1, 3, 1});

    // Turning right by 90° takes +X to -Z, +Z to +X.
    EXPECT_TRUE(Near(c.Position(), {10, 0, -2}));
    EXPECT_TRUE(SameRotation(c.Rotation(), EulerToQuat({0, 180, 0})));
    EXPECT_TRUE(Near(c.Forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(p.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(c.LossyScale(), {2, 6, 2}));
    EXPECT_TRUE(Near(p.TransformPoint({0, 0, 1}), {12, 0, 0}));
    EXPECT_TRUE(Near(p.InverseTransformPoint({12, 0, 0}), {0, 0, 1}));

    // The world position is turned back into a local one: (0, 4, 0) from the parent, halved by its
    // scale of 2, is (0, 2, 0).
    c.SetPosition({10, 4, 0});
    EXPECT_TRUE(Near(c.LocalPosition(), {0, 2, 0}));
    // The quaternion takes w first, so this is no rotation in the world, and the local one has to
    // cancel the parent's 90°.
    c.SetRotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(SameRotation(c.LocalRotation(), EulerToQuat({0, -90, 0})));
    // The step is one world unit; the parent's scale of 2 does not lengthen it.
    c.Translate({0, 0, 1});  // along its own forward, which is world +Z now
    EXPECT_TRUE(Near(c.Position(), {10, 4, 1}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    SceneObject* parent = engine.CreateObject("Parent");
    parent->GetTransform().SetLocalPosition({0, 5, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    SceneObject* car = engine.CreateObject("Car");
    Transform& t = car->GetTransform();
    t.SetLocalPosition({3, 0, 4});
    t.SetLocalEulerAngles({10, 20, 30});
    t.SetLocalScale({4, 4, 4});
    // Copies taken before any reparenting, to hold the later poses against.
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();

    car->SetParent(parent);
    EXPECT_EQ(car->Parent(), parent);
    EXPECT_EQ(parent->Children().size(), 1u);
    EXPECT_TRUE(Near(t.Position(), position));
    EXPECT_TRUE(SameRotation(t.Rotation(), rotation));
    EXPECT_TRUE(Near(t.LossyScale(), {4, 4, 4}));
    // The world scale stays 4, so under a parent scaled by 2 the local scale has to become 2.
    EXPECT_TRUE(Near(t.LocalScale(), {2, 2, 2}));

    car->SetParent(nullptr);
    EXPECT_EQ(car->Parent(), nullptr);
    EXPECT_TRUE(Near(t.Position(), position));
    EXPECT_TRUE(SameRotation(t.Rotation(), rotation));
    EXPECT_TRUE(Near(t.LocalScale(), {4, 4, 4}));
    EXPECT_EQ(engine.Find("Car"), car);

    car->SetParent(parent, false);
    EXPECT_TRUE(Near(t.LocalPosition(), {3, 0, 4}));
    // The local (3, 0, 4) is now read in the parent's space: doubled to (6, 0, 8), turned to (8,
    // 0, -6) and raised by 5.
    EXPECT_TRUE(Near(t.Position(), {8, 5, -6}));

    // Never under its own descendant.
    SceneObject* child = engine.CreateObject("Child", car);
    LogCapture log;
    // The request is refused with an error in the log and the tree stays as it was; carrying it
    // out would close a loop of parents.
    parent->SetParent(child);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesAndBack) {
    Recorder* r = Make("Car");
    SceneObject* off = engine.CreateObject("Off");
    off->SetActive(false);
    Run(1);
    r->GetSceneObject().SetParent(off);
    EXPECT_FALSE(r->IsActiveAndEnabled());
    // The callbacks come within SetParent itself, as no frame runs between the call and the check.
    EXPECT_EQ(r->disables, 1);
    r->GetSceneObject().SetParent(nullptr);
    EXPECT_TRUE(r->IsActiveAndEnabled());
    // The first enable came when the Recorder was created, the second on leaving the inactive
    // parent.
    EXPECT_EQ(r->enables, 2);
}

struct EulerCase {
    glm::vec3 in, out;  // out: the angles read back, in their usual ranges
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, RoundTrip) {
    glm::quat q = EulerToQuat(GetParam().in);
    glm::vec3 back = QuatToEuler(q);
    EXPECT_TRUE(Near(back, GetParam().out, 1e-3f)) << back.x << ", " << back.y << ", " << back.z;
    // Checks the rotation itself, which has to survive even where the angles read back differ from
    // those put in.
    EXPECT_TRUE(SameRotation(EulerToQuat(back), q));
}

// Angles come back within half a turn, so 200 reads as -160 and 270 as -90. At X = 90 the Y and Z
// turns share one axis, and the whole 30 is expected back in Y.
INSTANTIATE_TEST_SUITE_P(Angles, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-20, 170, -100}, {-20, 170, -100}},
                                           EulerCase{{10, 200, 0}, {10, -160, 0}},
                                           EulerCase{{0, 0, 270}, {0, 0, -90}},
                                           EulerCase{{90, 30, 0}, {90, 30, 0}},
                                           EulerCase{{-90, 0, 0}, {-90, 0, 0}}));

TEST(EulerOrder, ZThenXThenY) {
    // X 90° first turns the forward axis down; Y 90° after it turns the right axis to -Z.
    glm::quat q = EulerToQuat({90, 90, 0});
    // With Y first, forward would go to +X and stay there under the X turn, so this result tells
    // the two orders apart.
    EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(q * glm::vec3(1, 0, 0), {0, 0, -1}));
    // Z 90° first takes right to up; X 90° after it takes up to +Z.
    glm::quat r = EulerToQuat({90, 0, 90});
    EXPECT_TRUE(Near(r * glm::vec3(1, 0, 0), {0, 0, 1}));
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    SceneObject* camera = engine.CreateObject("Camera");
    camera->GetTransform().SetPosition({0, 0, -10});
    camera->GetTransform().LookAt({10, 0, -10});
    EXPECT_TRUE(Near(camera->GetTransform().Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(camera->GetTransform().Up(), {0, 1, 0}));
    // Straight up is the hard case, since the direction is parallel to the up axis and their cross
    // product is zero. Only the forward axis is checked here.
    camera->GetTransform().LookAt({0, 10, -10});  // straight up
    EXPECT_TRUE(Near(camera->GetTransform().Forward(), {0, 1, 0}));
}

// A host thread posts through the hand-off while the main thread tears the engine down: each message lands in the
// queue of an engine that is not tearing down, or is dropped; none touches the engine on its way out (the
// sanitizer builds watch this run).
TEST(EngineHandOffTest, HostMessagesAfterTeardownAreDropped) {
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0}, dropped{0};
    // Held by a pointer so that the engine can be destroyed in the middle of the test, while the
    // host thread keeps posting.
    auto running = std::make_unique<engine::Engine>(engine::EngineOptions{enginetest::kAssets, {}});
    std::thread host([&] {
        while (!stop.load()) {
            if (engine::Engine::PostToCurrent("Manager", "Ping", "")) ++accepted;
            else ++dropped;
        }
    });
    while (accepted.load() == 0) std::this_thread::yield();
    running->Frame(1.0 / 60);
    running.reset();
    // Read after the teardown has finished. A higher count later means that a post was refused
    // with no engine left, and only then is the host told to stop.
    const int droppedAtTeardown = dropped.load();
    while (dropped.load() == droppedAtTeardown) std::this_thread::yield();
    stop = true;
    host.join();
    EXPECT_FALSE(engine::Engine::PostToCurrent("Manager", "Ping", ""));
    EXPECT_EQ(engine::Engine::TryGet(), nullptr);
}

}  // namespace
