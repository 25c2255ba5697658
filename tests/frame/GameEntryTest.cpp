#include "frame/GameEntry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "framework/BaseComponent.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"
#include "framework/Fsm.h"
#include "framework/ProcedureComponent.h"
#include "framework/SettingComponent.h"
#include "framework/WebRequestComponent.h"

using framework::FrameworkRegistry;
using framework::ShutdownType;
using VeloraGame::GameEntry;

namespace {

constexpr double kFrame = 1.0 / 60;

// Every property of GameEntry by name.
std::map<std::string, const void*> Properties() {
    return {
        {"Base", GameEntry::Base()},         {"Config", GameEntry::Config()},
        {"DataNode", GameEntry::DataNode()}, {"DataTable", GameEntry::DataTable()},
        {"Debugger", GameEntry::Debugger()}, {"Download", GameEntry::Download()},
        {"Entity", GameEntry::Entity()},     {"Event", GameEntry::Event()},
        {"FileSystem", GameEntry::FileSystem()}, {"Fsm", GameEntry::Fsm()},
        {"Localization", GameEntry::Localization()}, {"Network", GameEntry::Network()},
        {"ObjectPool", GameEntry::ObjectPool()}, {"Procedure", GameEntry::Procedure()},
        {"Resource", GameEntry::Resource()}, {"Scene", GameEntry::Scene()},
        {"Setting", GameEntry::Setting()},   {"Sound", GameEntry::Sound()},
        {"UI", GameEntry::UI()},             {"WebRequest", GameEntry::WebRequest()},
        {"BuiltinData", GameEntry::BuiltinData()}, {"Heartbeat", GameEntry::Heartbeat()},
        {"Switch", GameEntry::Switch()},     {"Ad", GameEntry::Ad()},
    };
}

// The properties GameEntry should hold when its root carries these components: exactly the components of
// that object, and nothing for the rest.
std::map<std::string, const void*> ExpectedFor(engine::SceneObject& root) {
    std::map<std::string, const void*> expected;
    for (auto& [name, value] : Properties()) expected[name] = nullptr;
    expected["Base"] = root.GetComponent<framework::BaseComponent>();
    expected["Event"] = root.GetComponent<framework::EventComponent>();
    expected["Fsm"] = root.GetComponent<framework::FsmComponent>();
    expected["Procedure"] = root.GetComponent<framework::ProcedureComponent>();
    expected["Setting"] = root.GetComponent<framework::SettingComponent>();
    expected["WebRequest"] = root.GetComponent<framework::WebRequestComponent>();
    expected["BuiltinData"] = root.GetComponent<VeloraGame::BuiltinDataComponent>();
    return expected;
}

// The launch scene of the framework fixtures: "Corvane" with GameEntry and the framework components, and a
// plain "Stage" object; "Level" holds one object, "Track".
class GameEntryTest : public testing::Test {
protected:
    static engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/framework/assets";
        return options;
    }
    void SetUp() override {
        VeloraGame::RegisterApplicationTypes();
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        corvane = engine.Find("Corvane");
        ASSERT_NE(corvane, nullptr);
    }

    engine::Engine engine{Options()};
    engine::SceneObject* corvane = nullptr;
};

TEST_F(GameEntryTest, StartFillsThePropertiesFromTheRoot) {
    // Recorded as the root when it awoke, and moved out of the launch scene.
    EXPECT_EQ(FrameworkRegistry::Root(), corvane);
    EXPECT_EQ(corvane->GetScene(), &engine.Scenes().Persistent());
    EXPECT_EQ(GameEntry::Base(), nullptr) << "filled before Start";

    engine.Frame(kFrame);
    EXPECT_EQ(Properties(), ExpectedFor(*corvane));
    for (const char* filled : {"Base", "Event", "Fsm", "Procedure", "Setting", "WebRequest", "BuiltinData"})
        EXPECT_NE(Properties()[filled], nullptr) << filled;
    EXPECT_EQ(FrameworkRegistry::All().size(), 7u);
}

// The shipped launch scene's root carries a component for every property, so none is met empty.
TEST(GameEntryShippedTest, TheLaunchSceneLeavesNoPropertyEmpty) {
    VeloraGame::RegisterApplicationTypes();
    engine::EngineOptions options;
    options.assetsDir = VELORA_SOURCE_DIR "/assets";
    options.resourceDirs = {VELORA_SOURCE_DIR "/config", VELORA_SOURCE_DIR "/assets"};
    engine::Engine engine(options);
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
    engine.Frame(kFrame);
    // The network channels, the heartbeat and the switch come with the online services' own change.
    const std::set<std::string> notYet{"Network", "Heartbeat", "Switch"};
    for (auto& [name, component] : Properties()) {
        if (!notYet.count(name)) {
            EXPECT_NE(component, nullptr) << name;
        }
    }
}

TEST_F(GameEntryTest, RootSurvivesASingleSceneLoad) {
    engine.Frame(kFrame);
    const engine::Ref<engine::SceneObject> root(corvane);
    const auto before = Properties();

    ASSERT_TRUE(engine.Scenes().LoadScene("Level"));
    engine.Frame(kFrame);
    engine.Frame(kFrame);
    EXPECT_EQ(engine.Scenes().ActiveScene()->Name(), "Level");
    EXPECT_EQ(engine.Find("Stage"), nullptr);
    EXPECT_NE(engine.Find("Track"), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FrameworkRegistry::Root(), root.Get());
    EXPECT_EQ(Properties(), before);
    EXPECT_EQ(FrameworkRegistry::All().size(), 7u);
}

TEST_F(GameEntryTest, RestartReplacesTheRootAndRefillsThePropertiesWithTheNewComponents) {
    engine.Frame(kFrame);
    const engine::Ref<engine::SceneObject> oldRoot(corvane);
    const engine::Ref<framework::BaseComponent> oldBase(GameEntry::Base());
    const engine::Ref<framework::EventComponent> oldEvent(GameEntry::Event());
    const engine::Ref<framework::SettingComponent> oldSetting(GameEntry::Setting());

    FrameworkRegistry::Shutdown(ShutdownType::Restart);
    EXPECT_TRUE(FrameworkRegistry::All().empty());
    EXPECT_FALSE(engine.QuitRequested());

    // The old root goes at the end of this frame and the launch scene comes back in its place.
    engine.Frame(kFrame);
    EXPECT_EQ(oldRoot, nullptr);
    EXPECT_EQ(oldBase, nullptr);
    EXPECT_EQ(oldEvent, nullptr);
    EXPECT_EQ(oldSetting, nullptr);
    EXPECT_EQ(GameEntry::Base(), nullptr) << "a property still points at a destroyed component";
    EXPECT_EQ(GameEntry::Setting(), nullptr);

    engine.Frame(kFrame);
    engine.Frame(kFrame);
    engine::SceneObject* newRoot = FrameworkRegistry::Root();
    ASSERT_NE(newRoot, nullptr);
    EXPECT_EQ(newRoot, engine.Find("Corvane"));
    EXPECT_EQ(Properties(), ExpectedFor(*newRoot));
    EXPECT_NE(GameEntry::Base(), nullptr);
    EXPECT_EQ(FrameworkRegistry::All().size(), 7u);
    // One root, kept across loads, and the launch scene's other objects are back.
    EXPECT_EQ(engine.Scenes().Persistent().Roots().size(), 1u);
    EXPECT_EQ(newRoot->GetScene(), &engine.Scenes().Persistent());
    EXPECT_NE(engine.Find("Stage"), nullptr);
}

// Two requests in one frame (a button and a procedure, say) restart once: one root, one set of components.
TEST_F(GameEntryTest, ASecondRestartBeforeTheFirstIsDoneIsIgnored) {
    engine.Frame(kFrame);
    engine::LogCapture log;
    FrameworkRegistry::Shutdown(ShutdownType::Restart);
    FrameworkRegistry::Shutdown(ShutdownType::Restart);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "restart"));
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_EQ(engine.Scenes().Persistent().Roots().size(), 1u);
    EXPECT_EQ(FrameworkRegistry::All().size(), 7u);

    // Once the launch scene is back, the next restart goes ahead.
    const engine::Ref<engine::SceneObject> second(FrameworkRegistry::Root());
    FrameworkRegistry::Shutdown(ShutdownType::Restart);
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_EQ(second, nullptr);
    ASSERT_NE(FrameworkRegistry::Root(), nullptr);
    EXPECT_EQ(Properties(), ExpectedFor(*FrameworkRegistry::Root()));
    EXPECT_EQ(engine.Scenes().Persistent().Roots().size(), 1u);
}

TEST_F(GameEntryTest, QuitAsksTheEngineToQuit) {
    engine.Frame(kFrame);
    FrameworkRegistry::Shutdown(ShutdownType::Quit);
    EXPECT_TRUE(FrameworkRegistry::All().empty());
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(engine.QuitKind(), "application");
}

}  // namespace
