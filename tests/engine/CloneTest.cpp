// Clones of templates and of live objects: references into the cloned tree point into the copy, references
// outside it stay, fields are deep copies, and only the copy comes to life.
#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineTestSupport.h"
#include "engine/SceneManager.h"

using engine::Ref;
using engine::SceneObject;
using enginetest::EngineTest;
using enginetest::Journal;
using enginetest::Linker;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Compares each component within 0.00001, since positions that pass through rotations and parent
// transforms rarely come out bit-exact. The tolerance is absolute: near 100, neighbouring floats
// lie about 0.0000076 apart, so there it allows barely one step.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); }

class CloneTest : public EngineTest {
protected:
    // Returns the template itself, not a copy, so a test that changes this object changes the
    // source of later clones.
    SceneObject* Car() { return engine.GetAssets().Template("Templates/Car"); }
    // Checks that every reference of the car's Linker points into that very car.
    static void ExpectReferencesInto(SceneObject* car) {
        // A failed ASSERT here returns from this helper only; the calling test carries on with its
        // next line.
        Linker* link = car->GetComponent<Linker>();
        ASSERT_NE(link, nullptr);
        SceneObject* body = car->FindChild("Body");
        // Found by path below the same root, so a non-null wheel also means that Body exists, and
        // only the wheel needs the null check.
        SceneObject* wheel = car->FindChild("Body/Wheel");
        ASSERT_NE(wheel, nullptr);
        EXPECT_TRUE(link->self == car);
        EXPECT_TRUE(link->wheel == wheel);
        EXPECT_TRUE(link->wheelRecorder == wheel->GetComponent<Recorder>());
        // The size must be settled before the indexing below, which would be undefined on a
        // shorter list.
        ASSERT_EQ(link->parts.size(), 3u);
        EXPECT_TRUE(link->parts[0] == body);
        EXPECT_TRUE(link->parts[1] == wheel);
        // An empty reference keeps its slot in the copy: the list stays three long instead of
        // closing up to two.
        EXPECT_TRUE(link->parts[2] == nullptr);
    }
};

TEST_F(CloneTest, TemplateCloneGetsItsOwnReferencesAndFields) {
    SceneObject* car = Car();
    SceneObject* cone = engine.GetAssets().Template("Templates/Cone");
    // Checked before cloning, so wrong references in the template show up here and aren't mistaken
    // for a cloning error.
    ExpectReferencesInto(car);
    EXPECT_THAT(Journal(), IsEmpty());  // templates never come to life

    SceneObject* clone = engine.Clone(*car);
    EXPECT_EQ(clone->Name(), "Car(Clone)");
    EXPECT_NE(clone->FindChild("Body/Wheel"), nullptr);
    EXPECT_EQ(clone->Tag(), "Player");
    EXPECT_EQ(clone->Layer(), 8);
    EXPECT_TRUE(Near(clone->GetTransform().Position(), {0, 0, 10}));
    EXPECT_TRUE(Near(clone->FindChild("Body")->GetTransform().LocalScale(), {2, 2, 2}));
    // This is a world position reached through Body, so it also depends on the turn and scale
    // copied there.
    EXPECT_TRUE(Near(clone->FindChild("Body/Wheel")->GetTransform().Position(), {0, 0, 8}));  // turned 90° right
    ExpectReferencesInto(clone);
    ExpectReferencesInto(car);  // the template's own stay as they were

    Linker* link = clone->GetComponent<Linker>();
    Linker* original = car->GetComponent<Linker>();
    EXPECT_TRUE(link->outside == cone);  // another template: not copied
    EXPECT_EQ(link->speed, 12.5f);
    EXPECT_THAT(link->numbers, ElementsAre(1, 2, 3));
    // Changing the clone's lists exposes shared storage: the original must still read 1, 2, 3 and
    // hold three parts.
    link->numbers.push_back(4);
    link->parts.clear();
    EXPECT_THAT(original->numbers, ElementsAre(1, 2, 3));
    EXPECT_EQ(original->parts.size(), 3u);

    // Only the clone woke up and runs.
    EXPECT_THAT(Journal(), ElementsAre("Wheel.Awake", "Wheel.OnEnable"));
    Recorder::journalFrames = false;
    Run(2);
    Recorder* templateWheel = car->FindChild("Body/Wheel")->GetComponent<Recorder>();
    // The counts are summed so that one check covers all four callbacks.
    EXPECT_EQ(templateWheel->awakes + templateWheel->enables + templateWheel->starts + templateWheel->updates, 0);
    EXPECT_EQ(clone->FindChild("Body/Wheel")->GetComponent<Recorder>()->updates, 2);
}

TEST_F(CloneTest, ClonesAreIndependentOfEachOtherAndOfTheTemplate) {
    SceneObject* a = engine.Clone(*Car());
    SceneObject* b = engine.Clone(*Car());
    ExpectReferencesInto(a);
    ExpectReferencesInto(b);
    // The Ref is taken before the destruction because it can be compared with null afterwards,
    // while the raw pointer is not used again.
    Ref<SceneObject> aRef = a;
    engine.Destroy(a);
    Run(1);
    EXPECT_TRUE(aRef == nullptr);
    ExpectReferencesInto(b);
    ExpectReferencesInto(Car());
    SceneObject* c = engine.Clone(*Car());
    ExpectReferencesInto(c);
}

TEST_F(CloneTest, LiveObjectCloneKeepsReferencesToObjectsOutsideIt) {
    SceneObject* target = engine.CreateObject("Target");
    SceneObject* source = engine.CreateObject("Source");
    SceneObject* part = engine.CreateObject("Part", source);
    Linker* link = source->AddComponent<Linker>();
    link->self = source;
    link->wheel = part;
    link->outside = target;
    // Mixes a child, an outsider and the root, so the copy must decide entry by entry and keep the
    // order: part copy, target, clone.
    link->parts = {part, target, source};
    link->numbers = {7};

    const glm::vec3 at(5, 0, -5);
    // Half a turn about the y axis takes forward from +z to -z, which the Forward check below
    // relies on.
    const glm::quat turned = engine::EulerToQuat({0, 180, 0});
    SceneObject* clone = engine.Clone(*source, at, turned);
    Linker* copy = clone->GetComponent<Linker>();
    SceneObject* partCopy = clone->FindChild("Part");
    ASSERT_NE(partCopy, nullptr);
    EXPECT_NE(partCopy, part);
    EXPECT_TRUE(copy->self == clone);
    EXPECT_TRUE(copy->wheel == partCopy);
    EXPECT_TRUE(copy->outside == target);
    ASSERT_EQ(copy->parts.size(), 3u);
    EXPECT_TRUE(copy->parts[0] == partCopy);
    EXPECT_TRUE(copy->parts[1] == target);
    EXPECT_TRUE(copy->parts[2] == clone);
    EXPECT_THAT(copy->numbers, ElementsAre(7));
    EXPECT_TRUE(Near(clone->GetTransform().Position(), at));
    EXPECT_TRUE(Near(clone->GetTransform().Forward(), {0, 0, -1}));
    // Cloning a live object leaves the original as it was.
    EXPECT_TRUE(link->self == source);
    EXPECT_TRUE(link->wheel == part);
}

TEST_F(CloneTest, CloneUnderAParentKeepsItsLocalPoseAndWakesOnlyWhenActive) {
    SceneObject* parent = engine.CreateObject("Garage");
    parent->GetTransform().SetPosition({100, 0, 0});
    parent->SetActive(false);
    SceneObject* clone = engine.Clone(*Car(), parent);
    EXPECT_EQ(clone->Parent(), parent);
    // The template's local (0, 0, 10) is kept and the parent's x of 100 added; keeping the world
    // pose instead would give x 0.
    EXPECT_TRUE(Near(clone->GetTransform().Position(), {100, 0, 10}));
    EXPECT_THAT(Journal(), IsEmpty());
    // The clone was made under an inactive parent, so both callbacks wait for this call.
    parent->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("Wheel.Awake", "Wheel.OnEnable"));
}

TEST_F(CloneTest, SceneObjectsBuiltFromTemplates) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Clones"));
    SceneObject* player = engine.Find("Player");
    SceneObject* rival = engine.Find("Rival");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rival, nullptr);
    ExpectReferencesInto(player);
    ExpectReferencesInto(rival);
    EXPECT_TRUE(Near(player->GetTransform().Position(), {1, 2, 3}));
    // Rival stands at the template's own position, whereas Player has a position of its own.
    EXPECT_TRUE(Near(rival->GetTransform().Position(), {0, 0, 10}));
    EXPECT_EQ(player->Tag(), "Player");
    EXPECT_EQ(rival->Tag(), "Rival");
    // The Car template holds a Linker too, so a count of two shows that the search leaves
    // templates out.
    EXPECT_EQ(engine.FindObjectsOfType<Linker>().size(), 2u);
    // Each wheel is enabled right after its own Awake, before the other car's wheel wakes. Both
    // log the same name, so the order of the cars isn't checked.
    EXPECT_THAT(Journal(), ElementsAre("Wheel.Awake", "Wheel.OnEnable", "Wheel.Awake", "Wheel.OnEnable"));
}

}  // namespace
