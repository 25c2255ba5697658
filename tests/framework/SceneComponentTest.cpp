// The scene loader: scenes of the fixture build list loaded beside the launch scene (from the built-in resources
// and from a package), made active, listed, unloaded, in priority order, with their events, and every refusal
// with its error and failure event.
#include "framework/SceneComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"
#include "framework/FrameworkTypes.h"
#include "framework/ResourceComponent.h"
#include "framework/SceneEvents.h"

using engine::LogLevel;
using framework::AssetLoadType;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Both resource kinds read from this one folder: the built-in resources directly, and the package
// from the copy Package() makes of it.
const std::filesystem::path kAssets = VELORA_FIXTURES_DIR "/scenes/assets";

// The fixture assets packed as the build packs config/ and assets/.
std::filesystem::path Package() {
    // The function-local static writes the package on the first call only, and later fixtures
    // reuse the same path. The process id in the name keeps test processes that run side by side
    // from writing over each other's file.
    static const std::filesystem::path file = [] {
        auto path = std::filesystem::temp_directory_path() / fmt::format("velora_scene_test_{0}.pak", ::getpid());
        // The second argument is put before each path inside the folder, so the packed scenes are
        // asked for as "Assets/GameMain/Scenes/Garden" and not by the bare name "Garden".
        engine::PackageWriter::FromFolders({kAssets}, "Assets/GameMain/").Write(path);
        return path;
    }();
    return file;
}

// Holds an engine with the launch scene loaded and the event, resource and scene components on one
// root object. Each of the five scene events is turned into a line of text in delivered, so a test
// can compare contents and order in one step.
class SceneComponentTest : public testing::Test {
protected:
    SceneComponentTest() : engine(Options()) {
        // The registry is reached through static calls and so outlives a fixture. It is emptied
        // here and again in the destructor so that no test finds the components of an earlier
        // engine.
        framework::FrameworkRegistry::Clear();
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        engine::SceneObject* root = engine.CreateObject("Corvane");
        // The root has to outlive a scene change: one test replaces the loaded scenes through the
        // engine and then still asks this scene component for its list.
        engine.DontDestroyOnLoad(root);
        // The root stays inactive until all three components are on it, so none of them awakes
        // while another is still to be added.
        root->SetActive(false);
        events = root->AddComponent<framework::EventComponent>();
        resource = root->AddComponent<framework::ResourceComponent>();
        scene = root->AddComponent<framework::SceneComponent>();
        root->SetActive(true);
        using namespace framework;
        // One handler serves all five ids, so delivered keeps the order across event kinds, such
        // as progress before success.
        for (int id : {LoadSceneSuccessEventArgs::EventId, LoadSceneFailureEventArgs::EventId,
                       LoadSceneUpdateEventArgs::EventId, UnloadSceneSuccessEventArgs::EventId,
                       UnloadSceneFailureEventArgs::EventId})
            events->Subscribe(id, EventHandler::Bind(this, &SceneComponentTest::OnEvent));
        Run(1);
    }
    ~SceneComponentTest() override { framework::FrameworkRegistry::Clear(); }

    // Runs in the initializer of the engine member, before the constructor body. That is why the
    // framework types are registered here: they are known by the time the engine is built and
    // loads its first scene.
    static engine::EngineOptions Options() {
        framework::RegisterFrameworkTypes();
        engine::EngineOptions options;
        options.assetsDir = kAssets;
        options.packageFile = Package();
        return options;
    }
    // Loads and unloads advance with engine frames, so the tests wait by counting frames and not
    // by sleeping.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    std::string Active() { return engine.Scenes().ActiveScene() ? engine.Scenes().ActiveScene()->Name() : ""; }
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (engine::Scene* s : engine.Scenes().LoadedScenes()) names.push_back(s->Name());
        return names;
    }

    // Builds one line per event: the event's name, the scene asset name and then what that kind
    // adds. A load of "Garden" that passed the fixture as user data gives
    // "LoadSceneSuccessEventArgs Garden mine"; without user data the word "mine" is left out,
    // which shows whether the pointer came back unchanged.
    void OnEvent(void*, const framework::GameEventArgs& e) {
        using namespace framework;
        std::string line(e.Name());
        if (auto* s = dynamic_cast<const LoadSceneSuccessEventArgs*>(&e))
            line += " " + s->SceneAssetName() + (s->UserData() == this ? " mine" : "");
        if (auto* f = dynamic_cast<const LoadSceneFailureEventArgs*>(&e))
            line += " " + f->SceneAssetName() + (f->UserData() == this ? " mine" : "") + ": " + f->ErrorMessage();
        // The progress is printed in its shortest form, so the expected lines read "0" and "0.9",
        // with no trailing digits.
        if (auto* u = dynamic_cast<const LoadSceneUpdateEventArgs*>(&e))
            line += fmt::format(" {0} {1}", u->SceneAssetName(), u->Progress());
        if (auto* s = dynamic_cast<const UnloadSceneSuccessEventArgs*>(&e)) line += " " + s->SceneAssetName();
        if (auto* f = dynamic_cast<const UnloadSceneFailureEventArgs*>(&e)) line += " " + f->SceneAssetName();
        delivered.push_back(line);
    }

    engine::Engine engine;
    framework::EventComponent* events = nullptr;
    framework::ResourceComponent* resource = nullptr;
    framework::SceneComponent* scene = nullptr;
    std::vector<std::string> delivered;
};

TEST_F(SceneComponentTest, LoadsBesideTheLaunchSceneMakesItActiveAndUnloadsIt) {
    // The fixture passes itself as user data, which OnEvent reports as "mine".
    scene->LoadScene("Garden", 0, AssetLoadType::Resources, this);
    EXPECT_TRUE(scene->SceneIsLoading("Garden"));
    EXPECT_THAT(scene->GetLoadingSceneAssetNames(), ElementsAre("Garden"));
    // Four frames are enough for one load to report both progress steps and finish; the other
    // tests count on the same number.
    Run(4);
    EXPECT_THAT(delivered, ElementsAre("LoadSceneUpdateEventArgs Garden 0", "LoadSceneUpdateEventArgs Garden 0.9",
                                       "LoadSceneSuccessEventArgs Garden mine"));
    EXPECT_THAT(Loaded(), ElementsAre("Launch", "Garden"));
    EXPECT_EQ(Active(), "Garden") << "new objects go to the loaded scene";
    EXPECT_NE(engine.Find("Fountain"), nullptr);
    EXPECT_TRUE(scene->SceneIsLoaded("Garden"));
    EXPECT_FALSE(scene->SceneIsLoading("Garden"));
    // The launch scene is missing here although the engine has it loaded: the component lists only
    // scenes it loaded itself.
    EXPECT_THAT(scene->GetLoadedSceneAssetNames(), ElementsAre("Garden"));

    delivered.clear();
    scene->UnloadScene("Garden");
    // The state changes within the UnloadScene call, before a frame has run: the scene counts as
    // unloading and no longer as loaded, while the success event comes only with the frames below.
    EXPECT_TRUE(scene->SceneIsUnloading("Garden"));
    EXPECT_FALSE(scene->SceneIsLoaded("Garden"));
    Run(3);
    EXPECT_THAT(delivered, ElementsAre("UnloadSceneSuccessEventArgs Garden"));
    EXPECT_THAT(Loaded(), ElementsAre("Launch"));
    EXPECT_EQ(engine.Find("Fountain"), nullptr);
    EXPECT_THAT(scene->GetUnloadingSceneAssetNames(), IsEmpty());

    // A scene the game replaces through the engine leaves the list.
    scene->LoadScene("Pond");
    Run(4);
    EXPECT_THAT(scene->GetLoadedSceneAssetNames(), ElementsAre("Pond"));
    // This goes to the engine and not to the component. Pond leaves the component's list after one
    // frame, and the new Garden is not added to it, because the component did not load it.
    engine.Scenes().LoadScene("Garden");
    Run(1);
    EXPECT_THAT(scene->GetLoadedSceneAssetNames(), IsEmpty());
}

TEST_F(SceneComponentTest, LoadsOneAtATimeHighestPriorityFirst) {
    // Progress events are switched off so that delivered holds just one outcome per scene and its
    // size can be checked as 3.
    scene->enableLoadSceneUpdateEvent = false;
    engine::LogCapture log;
    scene->LoadScene("Garden", 0);
    scene->LoadScene("Broken", 0);
    scene->LoadScene("Pond", 10);
    // Garden was asked for first and keeps its place although Pond has priority 10. Priority
    // orders only the scenes behind it, so Pond passes Broken, which was asked for earlier with
    // priority 0.
    EXPECT_THAT(scene->GetLoadingSceneAssetNames(), ElementsAre("Garden", "Pond", "Broken"));
    // Three loads one after another at four frames each.
    Run(12);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0], "LoadSceneSuccessEventArgs Garden");
    EXPECT_EQ(delivered[1], "LoadSceneSuccessEventArgs Pond");
    EXPECT_THAT(delivered[2], HasSubstr("LoadSceneFailureEventArgs Broken: "));
    EXPECT_THAT(scene->GetLoadedSceneAssetNames(), ElementsAre("Garden", "Pond"));
    // The failed load of Broken comes last and leaves the active scene as Pond's success set it.
    EXPECT_EQ(Active(), "Pond");
}

TEST_F(SceneComponentTest, FromThePackageByItsProjectPath) {
    // Before the resource list is read, the package cannot be asked.
    engine::LogCapture log;
    // Asked before InitResources, so the load fails, and the error names the call that has to come
    // first. The same request succeeds further down once the list is there.
    scene->LoadScene("Assets/GameMain/Scenes/Garden", 0, AssetLoadType::AssetBundle, this);
    resource->InitResources(AssetLoadType::AssetBundle, [] {});
    // Gives the resource list time to be read before the package is asked again.
    Run(2);
    scene->LoadScene("Assets/GameMain/Scenes/Garden", 0, AssetLoadType::AssetBundle, this);
    scene->LoadScene("Assets/GameMain/Scenes/Meadow", 0, AssetLoadType::AssetBundle, this);
    Run(4);
    // Meadow was requested after Garden, yet its failure comes first: a name the list does not
    // have is refused before Garden's load reports any progress.
    EXPECT_THAT(delivered,
                ElementsAre(AllOf(HasSubstr("LoadSceneFailureEventArgs Assets/GameMain/Scenes/Garden mine"),
                                  HasSubstr("InitResources(AssetBundle)")),
                            HasSubstr("LoadSceneFailureEventArgs Assets/GameMain/Scenes/Meadow mine: the package's "
                                      "resource list has no 'Assets/GameMain/Scenes/Meadow.json'"),
                            "LoadSceneUpdateEventArgs Assets/GameMain/Scenes/Garden 0",
                            "LoadSceneUpdateEventArgs Assets/GameMain/Scenes/Garden 0.9",
                            "LoadSceneSuccessEventArgs Assets/GameMain/Scenes/Garden mine"));
    EXPECT_THAT(Loaded(), ElementsAre("Launch", "Garden"));
    // The component knows the scene by the full asset name it was asked for, while the engine uses
    // the short name, the part after the last slash. Queries to the component need the full name.
    EXPECT_THAT(scene->GetLoadedSceneAssetNames(), ElementsAre("Assets/GameMain/Scenes/Garden"));
    EXPECT_EQ(framework::SceneComponent::SceneName("Assets/GameMain/Scenes/Garden"), "Garden");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Assets/GameMain/Scenes/Meadow' is not loaded"));
}

// Every refusal fires the failure event with the reason and logs it; the loaded scenes stay as they were.
TEST_F(SceneComponentTest, RefusalsAndFailedLoadsSayWhy) {
    // Garden is loaded first so that the "loaded already" case has something to collide with, and
    // so that each case can check that a loaded scene survives the refusal.
    scene->LoadScene("Garden");
    Run(4);
    delivered.clear();
    struct Case {
        const char* what;
        std::string asset;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"no name", "", "no scene asset name"},
        {"not in the build list", "Meadow", "scene 'Meadow' is not in the build list"},
        {"loaded already", "Garden", "it is loaded already"},
        {"a scene file that does not read", "Broken", "NoSuchComponent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        delivered.clear();
        scene->LoadScene(c.asset, 0, AssetLoadType::Resources, this);
        Run(4);
        // A load that gets under way before it fails may report progress first. Dropping those
        // lines lets the same size check serve refused requests and failed loads alike.
        std::erase_if(delivered, [](const std::string& d) { return d.starts_with("LoadSceneUpdateEventArgs"); });
        // An assertion and not an expectation, since the next line reads delivered[0].
        ASSERT_EQ(delivered.size(), 1u);
        // With the empty name both sides have two spaces in a row, "LoadSceneFailureEventArgs
        // mine: ", so that case needs no special treatment.
        EXPECT_THAT(delivered[0], AllOf(HasSubstr("LoadSceneFailureEventArgs " + c.asset + " mine: "), HasSubstr(c.reason)));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << "the error line says why";
        EXPECT_THAT(Loaded(), ElementsAre("Launch", "Garden"));
        EXPECT_THAT(scene->GetLoadedSceneAssetNames(), ElementsAre("Garden"));
    }

    // Twice while loading.
    delivered.clear();
    // The second request fails without disturbing the first, which still reports its progress and
    // succeeds. Neither call passes user data, so no line says "mine".
    scene->LoadScene("Pond");
    scene->LoadScene("Pond");
    Run(4);
    EXPECT_THAT(delivered, ElementsAre(HasSubstr("LoadSceneFailureEventArgs Pond: it is being loaded already"),
                                       "LoadSceneUpdateEventArgs Pond 0", "LoadSceneUpdateEventArgs Pond 0.9",
                                       "LoadSceneSuccessEventArgs Pond"));

    // An unload of a scene it has not loaded.
    engine::LogCapture log;
    delivered.clear();
    // Launch is loaded, but by the engine, so the component refuses to unload it. This refusal is
    // logged as a warning, where refused loads are logged as errors.
    scene->UnloadScene("Launch");
    Run(2);
    EXPECT_THAT(delivered, ElementsAre("UnloadSceneFailureEventArgs Launch"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the scene loader has not loaded it"));
    EXPECT_THAT(Loaded(), ElementsAre("Launch", "Garden", "Pond"));
}

}  // namespace
