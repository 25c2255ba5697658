// Scene loading: by name and index, single and additive, objects kept across loads, destroys asked for during a
// switch, deferred, immediate and asynchronous loads, and files that do not fit, each named with its JSON place
// while the loaded scene stays.
#include <gmock/gmock.h>

#include "EngineTestSupport.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

using engine::AssetError;
using engine::AsyncOperation;
using engine::LoadMode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Routine;
using engine::Scene;
using engine::SceneObject;
using enginetest::EngineTest;
using enginetest::FrameNow;
using enginetest::Journal;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Drives the engine's scene manager through each kind of load and checks what a script on a scene
// object would notice. A test asks for a load, advances frames with Run where the switch is
// deferred, then reads the loaded scene names, the Recorder on "Manager" and the shared Journal of
// lifecycle calls. The fixture begins with "Main" loaded at once and an empty journal, so the
// exact lists the tests expect hold just what they caused. The parameterized half feeds in files
// that do not fit and checks both the error text and that "Main" is untouched.
class SceneLoadTest : public EngineTest {
protected:
    // Order matters: the load itself journals the waking of Main's objects, so the clear comes
    // last. Those objects are awake but not yet started, which is why a test that runs its first
    // frame finds "Manager.Start" and "Lane.Start" in the journal unless it clears again. With
    // journalFrames off, per-frame calls such as Update stay out.
    SceneLoadTest() {
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Main"));
        Recorder::journalFrames = false;
        Journal().clear();
    }
    // Keeps the order of LoadedScenes, oldest first. The persistent scene that holds kept objects
    // is not among them.
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (Scene* s : engine.Scenes().LoadedScenes()) names.push_back(s->Name());
        return names;
    }
    // Null when no "Manager" is found or it has no Recorder. Tests that dereference the result at
    // once rely on "Main" being loaded.
    Recorder* Manager() {
        SceneObject* o = engine.Find("Manager");
        return o ? o->GetComponent<Recorder>() : nullptr;
    }
};

TEST_F(SceneLoadTest, BuildListFromProjectSettings) {
    // Valid indices are therefore 0 to 18; ScenesOutsideTheBuildListAreRefused uses 19 as the
    // first one past the end, so a scene added to the list changes both places.
    EXPECT_EQ(engine.Scenes().SceneCount(), 19);
    EXPECT_EQ(engine.Scenes().SceneNameAt(2), "Extra");
    EXPECT_EQ(engine.Scenes().BuildIndexOf("Level"), 1);
    EXPECT_EQ(engine.Scenes().BuildIndexOf("Nowhere"), -1);
    EXPECT_EQ(engine.NameToLayer("Cars"), 8);
    EXPECT_EQ(engine.LayerToName(8), "Cars");
    EXPECT_EQ(engine.NameToLayer("UI"), 5);
    EXPECT_EQ(engine.GetQuality().Names(), (std::vector<std::string>{"Low", "High"}));
    // An index into the names above: 1 is "High".
    EXPECT_EQ(engine.GetQuality().Level(), 1);
}

TEST_F(SceneLoadTest, LoadByNameAndByIndex) {
    Scene* main = engine.Scenes().ActiveScene();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Name(), "Main");
    EXPECT_EQ(main->BuildIndex(), 0);
    EXPECT_TRUE(main->IsLoaded());
    ASSERT_NE(Manager(), nullptr);

    // True means the request was accepted, not that the file is good: a listed scene with a broken
    // file also gets true here and fails at the end of the frame.
    EXPECT_TRUE(engine.Scenes().LoadScene(1));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");  // not before the end of the frame
    Run(1);
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
    EXPECT_EQ(engine.Scenes().ActiveScene()->BuildIndex(), 1);
    EXPECT_NE(engine.Find("Finish"), nullptr);
    EXPECT_EQ(engine.Find("Manager"), nullptr);
}

TEST_F(SceneLoadTest, SingleReplacesEverythingAdditiveAdds) {
    // An additive load joins the list behind "Main" and does not become the active scene.
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Extra", LoadMode::Additive));
    EXPECT_THAT(LoadedNames(), ElementsAre("Main", "Extra"));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_NE(engine.Find("Bonus"), nullptr);
    EXPECT_NE(engine.Find("Manager"), nullptr);
    // Lets the pending Start calls happen; the clear then drops them along with the waking of
    // "Bonus", leaving the single load alone in the journal.
    Run(1);
    Journal().clear();

    // No frame runs between this call and the check, so the whole switch happens inside it: the
    // old scenes are torn down completely before "Finish" wakes.
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Level"));
    // Newest scene first, newest root first; "Sign" under an inactive parent never woke, so it gets nothing.
    EXPECT_THAT(Journal(), ElementsAre("Bonus.OnDisable", "Bonus.OnDestroy", "Lane.OnDisable", "Lane.OnDestroy",
                                       "Manager.OnDisable", "Manager.OnDestroy", "Finish.Awake", "Finish.OnEnable"));
    EXPECT_THAT(LoadedNames(), ElementsAre("Level"));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
}

TEST_F(SceneLoadTest, UnloadSceneAtTheEndOfTheFrame) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Extra", LoadMode::Additive));
    // A request only: "Bonus" can still be found until the frame ends.
    engine.Scenes().UnloadScene("Extra");
    EXPECT_NE(engine.Find("Bonus"), nullptr);
    Run(1);
    EXPECT_EQ(engine.Find("Bonus"), nullptr);
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
}

TEST_F(SceneLoadTest, ObjectsKeptAcrossLoads) {
    // Held from before the loads, so that comparing pointers later proves it is the same object
    // and not a new one of the same name.
    Recorder* manager = Manager();
    engine.DontDestroyOnLoad(&manager->GetSceneObject());
    SceneObject* loose = engine.CreateObject("Loose");  // in the active scene: goes with it
    // The Ref reads as null once its object is destroyed, which the raw pointer could not show.
    engine::Ref<SceneObject> looseRef = loose;
    Run(1);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Level"));
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Extra"));
    EXPECT_EQ(Manager(), manager);
    // Both are counts, so a sum of 0 means neither call happened during two single loads.
    EXPECT_EQ(manager->destroys + manager->disables, 0);
    EXPECT_EQ(manager->GetSceneObject().GetScene(), &engine.Scenes().Persistent());
    EXPECT_TRUE(looseRef == nullptr);
    // Immediate loads run no frame, so the next two frames must add exactly two updates: a kept
    // object goes on being updated as before.
    int before = manager->updates;
    Run(2);
    EXPECT_EQ(manager->updates, before + 2);
    EXPECT_THAT(LoadedNames(), ElementsAre("Extra"));
}

TEST_F(SceneLoadTest, LoadSceneHappensAtTheEndOfTheFrame) {
    bool seenBeforeSwitch = false;
    Manager()->actions["Update"] = [&](Recorder& self) {
        self.actions.erase("Update");
        EXPECT_TRUE(engine.Scenes().LoadScene("Level"));
        // The lambda captures nothing and takes pointers as parameters. A coroutine copies its
        // parameters into its own frame, but captures would live in this temporary lambda, which
        // is gone by the time the routine resumes.
        self.StartRoutine([](engine::Engine* e, bool* seen) -> Routine {
            // Routines waiting for the end of the frame resume before the scene switch, so this
            // one still finds the old scene.
            co_await engine::WaitFrameEnd{};
            *seen = e->Find("Manager") && e->Scenes().ActiveScene()->Name() == "Main";
        }(&engine, &seenBeforeSwitch));
    };
    Run(1);
    EXPECT_TRUE(seenBeforeSwitch);
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
    // Woken at the end of the frame of the switch, started in the next.
    EXPECT_THAT(Journal(), ElementsAre("Manager.Start", "Lane.Start", "Lane.OnDisable", "Lane.OnDestroy",
                                       "Manager.OnDisable", "Manager.OnDestroy", "Finish.Awake", "Finish.OnEnable"));
    Run(1);
    // Exactly one start, in the frame after the switch.
    EXPECT_EQ(engine.Find("Finish")->GetComponent<Recorder>()->starts, 1);
}

TEST_F(SceneLoadTest, DestroysRequestedDuringTheSwitchRunInTheSameFrame) {
    // The leaving scene's manager takes a kept object with it as it goes.
    SceneObject* kept = engine.CreateObject("Kept");
    kept->AddComponent<Recorder>();
    engine.DontDestroyOnLoad(kept);
    // Lets both the callback and the final check refer to the object without holding a pointer
    // that may dangle.
    engine::Ref<SceneObject> keptRef = kept;
    // Manager's OnDestroy runs in the middle of the switch, so the destroy is asked for while
    // scenes are changing. The journal below places Kept's calls after "Finish.OnEnable": the
    // request waits until the new scene is awake, yet is carried out before the frame is over.
    Manager()->actions["OnDestroy"] = [&](Recorder&) { engine.Destroy(keptRef.Get()); };
    Run(1);
    Journal().clear();
    EXPECT_TRUE(engine.Scenes().LoadScene("Level"));
    Run(1);
    EXPECT_TRUE(keptRef == nullptr) << "still there after the frame of the switch";
    EXPECT_THAT(Journal(), ElementsAre("Lane.OnDisable", "Lane.OnDestroy", "Manager.OnDisable", "Manager.OnDestroy",
                                       "Finish.Awake", "Finish.OnEnable", "Kept.OnDisable", "Kept.OnDestroy"));
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndSwitchesAtTheEndOfALaterFrame) {
    // Nothing moves until a frame runs. Here the first frame leaves the load partly done and the
    // second finishes it and switches.
    auto op = engine.Scenes().LoadSceneAsync("Level");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(op->Progress(), 0.f);
    std::vector<std::uint64_t> completedAt;
    // Completion callbacks run after the switch, so the new scene is already active inside them.
    op->OnCompleted([&](AsyncOperation& o) {
        completedAt.push_back(FrameNow());
        EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
        EXPECT_FALSE(o.Failed());
    });

    Run(1);
    EXPECT_GT(op->Progress(), 0.f);
    EXPECT_LT(op->Progress(), 1.f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_NE(Manager(), nullptr);
    EXPECT_TRUE(completedAt.empty());
    // Drops the Start calls of Main's objects from the first frame.
    Journal().clear();

    Run(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.f);
    EXPECT_EQ(op->SceneName(), "Level");
    // One call, in the second frame this engine has run.
    EXPECT_THAT(completedAt, ElementsAre(2u));
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
    EXPECT_THAT(Journal(), ElementsAre("Lane.OnDisable", "Lane.OnDestroy", "Manager.OnDisable", "Manager.OnDestroy",
                                       "Finish.Awake", "Finish.OnEnable"));
    // Asked for once done: called at once.
    op->OnCompleted([&](AsyncOperation&) { completedAt.push_back(0); });
    // The 0 is a marker pushed by the late callback; its presence before another Run shows the
    // call was made inside OnCompleted.
    EXPECT_THAT(completedAt, ElementsAre(2u, 0u));
    // Further frames must not call either callback again.
    Run(3);
    EXPECT_EQ(completedAt.size(), 2u);
}

TEST_F(SceneLoadTest, AsyncLoadThatFailsCompletesWithTheErrorAndKeepsTheScene) {
    LogCapture log;
    auto op = engine.Scenes().LoadSceneAsync("BadJson", LoadMode::Single);
    int calls = 0;
    op->OnCompleted([&](AsyncOperation&) { ++calls; });
    Run(2);
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    // File, then line and column of the syntax error.
    EXPECT_THAT(op->Error(), HasSubstr("BadJson.json:3:23"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_EQ(Manager()->destroys, 0);

    // An index outside the build list has no file to read, so the operation comes back already
    // done and failed, without a frame.
    auto unknown = engine.Scenes().LoadSceneAsync(99);
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_TRUE(unknown->Failed());
}

TEST_F(SceneLoadTest, ScenesOutsideTheBuildListAreRefused) {
    LogCapture log;
    EXPECT_FALSE(engine.Scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Nowhere' cannot be loaded: it is not in the build list"));
    // One past the last index, 18.
    EXPECT_FALSE(engine.Scenes().LoadScene(19));
    EXPECT_FALSE(engine.Scenes().LoadSceneNow("Nowhere"));
    // Shows that the refused requests left nothing queued for the end of the frame.
    Run(1);
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");
}

// One case for BadSceneTest. The scene has to be in the build list, otherwise LoadScene would
// refuse it instead of returning true. Its name also becomes the test's name, so it must be made
// of letters, digits or underscores. There must be at least one fragment, since the deferred check
// takes the first.
struct BadFile {
    const char* scene;
    std::vector<std::string> fragments;  // each must be in the error
};

// GoogleTest finds this by argument type and prints the scene name for the parameter instead of
// its raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.scene; }

class BadSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSceneTest, FailsWithThePlaceAndWhatWasExpectedAndKeepsTheLoadedScene) {
    Recorder* manager = Manager();
    LogCapture log;
    EXPECT_FALSE(engine.Scenes().LoadSceneNow(GetParam().scene));
    // Exactly one line: a bad file gives one error, not a chain of them. ASSERT stops the test
    // here, as the next lines index the first entry.
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& error = log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    for (const std::string& f : GetParam().fragments) EXPECT_THAT(error, HasSubstr(f));

    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Main");
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
    EXPECT_EQ(Manager(), manager);
    EXPECT_NE(engine.Find("World/Road/Lane"), nullptr);
    EXPECT_TRUE(Journal().empty());  // nothing half-built woke up, nothing loaded went away

    // The same through a deferred load.
    log.Clear();
    // The log was cleared first so that the error of the immediate load cannot satisfy the check
    // below.
    EXPECT_TRUE(engine.Scenes().LoadScene(GetParam().scene));
    Run(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().fragments.front()));
    EXPECT_EQ(Manager(), manager);
    // The one frame run in this test: the manager was updated normally in the frame whose load
    // failed.
    EXPECT_EQ(manager->updates, 1);
}

// Syntax errors are placed by line and column, since there is no parsed tree to point into; the
// rest use a JSON pointer counting from 0, so "/objects/0/components/1/type" is the type of the
// first object's second component. BadTemplate expects two places: where the scene names the
// template, and the field at fault inside the template's own file.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadFile{"Missing", {"Scenes/Missing.json", "cannot be read"}},
        BadFile{"BadJson", {"Scenes/BadJson.json:3:23", "not valid JSON"}},
        BadFile{"UnknownType",
                {"Scenes/UnknownType.json", "/objects/0/components/1/type", "unknown component type 'Test.Nope'",
                 "expected a registered component type"}},
        BadFile{"UnknownField",
                {"Scenes/UnknownField.json", "/objects/0/components/1/fields/sped", "unknown field of Test.Linker",
                 "expected one of self, wheel, outside, wheelRecorder, parts, numbers, speed"}},
        BadFile{"WrongType",
                {"Scenes/WrongType.json", "/objects/0/components/1/fields/speed", "expected a number, got a string"}},
        BadFile{"MissingRef",
                {"Scenes/MissingRef.json", "/objects/0/children/0/components/0/fields/self",
                 "no object at path 'World/Nowhere'"}},
        BadFile{"SelfTemplate",
                {"Scenes/SelfTemplate.json", "/objects/0/template", "Templates/Loop.json", "refers to itself"}},
        BadFile{"BadTemplate",
                {"Scenes/BadTemplate.json", "/objects/1/template", "Templates/BadField.json",
                 "/object/components/0/fields/speed", "expected a number, got an array"}},
        BadFile{"WrongRefType",
                {"Scenes/WrongRefType.json", "/objects/0/components/0/fields/wheelRecorder", "'Car/Body'",
                 "expected an object with a Test.Recorder component"}},
        BadFile{"ZeroRotation", {"Scenes/ZeroRotation.json", "/objects/0/rotation", "a quaternion of length 0"}},
        BadFile{"OutOfRange",
                {"Scenes/OutOfRange.json", "/objects/0/components/0/fields/numbers",
                 "element 2: expected an integer from -2147483648 to 2147483647, got 5000000000"}},
        // Past a double: the parser's own error, with the place, like any syntax error.
        BadFile{"HugeNumber", {"Scenes/HugeNumber.json:3:41", "not valid JSON", "number overflow parsing '1e400'"}},
        // 2^32 would wrap to layer 0 as a 32-bit int.
        BadFile{"LayerPastInt",
                {"Scenes/LayerPastInt.json", "/objects/0/layer", "a layer name or an id from 0 to 31, got 4294967296"}},
        BadFile{"PositionPastFloat",
                {"Scenes/PositionPastFloat.json", "/objects/0/position", "element 1: expected a number within float range"}}),
    [](const auto& info) { return std::string(info.param.scene); });

TEST_F(SceneLoadTest, TemplatesThatFailAreNotKeptAndOthersStillLoad) {
    // The second attempt must fail in the same way; a half-built template kept from the first
    // would be returned instead of throwing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            engine.GetAssets().Template("Templates/Loop");
            ADD_FAILURE() << "a template that refers to itself loaded";
        } catch (const AssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr("refers to itself"));
        }
    }
    SceneObject* car = engine.GetAssets().Template("Templates/Car");
    ASSERT_NE(car, nullptr);
    // A template that loaded is kept: asking again gives the same object. The earlier failures do
    // not get in its way.
    EXPECT_EQ(engine.GetAssets().Template("Templates/Car"), car);
    EXPECT_THROW(engine.GetAssets().Template("Templates/Nope"), AssetError);
}

// Uses no fixture, because the fixture loads "Main" and this project ends up with no build list at
// all.
TEST(ProjectSettingsTest, BadProjectFileIsRefusedAsAWhole) {
    // Must exist before the engine, whose constructor reads the project file and logs the error.
    LogCapture log;
    engine::EngineOptions options;
    options.assetsDir = VELORA_FIXTURES_DIR "/engine/bad-project";
    engine::Engine engine(options);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Project.json: /layers/Cars: expected a layer id from 0 to 31"));
    // Nothing of it is half taken: no build list, the default quality levels.
    EXPECT_EQ(engine.Scenes().SceneCount(), 0);
    EXPECT_EQ(engine.GetQuality().Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    // Index 2 is "High", the last of the three default levels.
    EXPECT_EQ(engine.GetQuality().Level(), 2);
}

}  // namespace
