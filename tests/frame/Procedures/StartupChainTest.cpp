// The start-up chain on the source tree's launch scene, frame by frame, from ProcedureLaunch to the garage: every
// route of the transition table with the substitute host and with a host that answers, the mini-game route with
// its switch fetch against the developer server, the heartbeat the garage starts, the consent rules, the
// free-game route, the preload failures and what the player is asked then, late EnterNext calls, the menu
// procedure's log switch and loop ads, one tune in the garage, and a restart.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ApplicationTypes.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Host/HostBridge.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/UI/RectTransform.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/GameEntry.h"
#include "frame/Procedures/ProcedureHealth.h"
#include "frame/Procedures/ProcedurePrivacy.h"
#include "frame/Procedures/ProcedureSplash.h"
#include "frame/SoundExtension.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"
#include "framework/ProcedureComponent.h"
#include "framework/ReferencePool.h"
#include "framework/SceneComponent.h"
#include "framework/WebRequestComponent.h"
#include "online/SwitchComponent.h"
#include "platform/AdComponent.h"
#include "platform/DesktopMiniGamePlatform.h"
#include "platform/VeloraPCC/GamePlatform.h"
#include "support/DevServerProcess.h"

using engine::LogLevel;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using VeloraGame::GameEntry;

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;
const fs::path kSource = VELORA_SOURCE_DIR;
const std::string kForms = "Corvane/UI Form Instances/UI Group - Default/";
const std::string kAgree = kForms + "PrivacyForm(Clone)/Panel/BtnAgree";
const std::string kGarage = "Canvas/CarMenu/SelectButton";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A host that has the methods it is told to have. Its asynchronous answers come back as messages to Corvane in
// the next frame, as a phone's would; every call is written down.
class ScriptedHost final : public engine::HostBridge {
public:
    std::optional<bool> initAdSdkAtFirst;        // none: no such method
    std::optional<std::string> appType;          // GetAppType's text; none: no such method
    std::optional<bool> privacyPolicy;           // the page: agrees (true) or never answers (false); none: no method
    std::optional<std::string> login;            // OnLogin's text; none: no such method
    bool splashAd = false;                       // ShowSplashAd answers OnSplashAdFinish "True"
    std::vector<std::string> calls;

    void Call(std::string_view method, const engine::HostArgs& args) override {
        Note(method, args);
        auto send = [](const char* name, std::string text) { engine::Engine::Get().PostMessage("Corvane", name, std::move(text)); };
        if (method == "PrivacyPolicy" && privacyPolicy) {
            if (*privacyPolicy) send("OnPrivacyAgreed", "");
        } else if (method == "Login" && login) {
            send("OnLogin", *login);
        } else if (method == "ShowSplashAd" && splashAd) {
            send("OnSplashAdFinish", "True");
        } else if (method != "SetLoopAdState") {
            throw engine::HostCallError("no method " + std::string(method));
        }
    }
    bool CallBool(std::string_view method, const engine::HostArgs& args) override {
        Note(method, args);
        if (method == "InitAdSdkAtFirst" && initAdSdkAtFirst) return *initAdSdkAtFirst;
        throw engine::HostCallError("no method " + std::string(method));
    }
    int CallInt(std::string_view method, const engine::HostArgs& args) override {
        Note(method, args);
        throw engine::HostCallError("no method " + std::string(method));
    }
    std::string CallString(std::string_view method, const engine::HostArgs& args) override {
        Note(method, args);
        if (method == "GetAppType" && appType) return *appType;
        throw engine::HostCallError("no method " + std::string(method));
    }
    void CallStatic(std::string_view m, const engine::HostArgs& a) override { Call(m, a); }
    bool CallStaticBool(std::string_view m, const engine::HostArgs& a) override { return CallBool(m, a); }
    int CallStaticInt(std::string_view m, const engine::HostArgs& a) override { return CallInt(m, a); }
    std::string CallStaticString(std::string_view m, const engine::HostArgs& a) override { return CallString(m, a); }
    std::string Describe() const override { return "scripted"; }

private:
    void Note(std::string_view method, const engine::HostArgs& args) {
        std::string line(method);
        for (auto& a : args)
            std::visit([&](auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, bool>) line += v ? "|True" : "|False";
                else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>) line += "|" + std::to_string(v);
                else line += "|" + v;
            }, a);
        calls.push_back(line);
    }
};

struct ChainSetup {
    std::function<void(ScriptedHost&)> host = {};         // none: the substitute host
    std::function<void(nlohmann::json&)> buildInfo = {};  // changes to the shipped BuildInfo (HealthTime is 0.5 here)
    std::vector<fs::path> resourceDirs = {};              // empty: config/ then assets/ of the source tree
    fs::path packageFile = {};                            // for the packaged load type
    bool consentStored = false;
    bool interactive = false;
    // A velora-devserver of the world's own with these arguments, SwUrl and HeartbeatVerifyURL pointed at it and a
    // heartbeat every second; frames are then a millisecond apart in wall time, so that its answers keep up.
    std::optional<std::vector<std::string>> server = {};
    std::optional<VeloraPCC::GamePlatform> miniGame = {};  // the desktop mini-game platform of this kind
    nlohmann::json miniGameInfo = nlohmann::json::object();  // members that replace the shipped MiniGameInfo's
};

// The source tree's launch scene on an in-memory settings store, with a shorter health notice.
class ChainWorld {
public:
    explicit ChainWorld(ChainSetup setup = {}) : engine(Options(setup)) {
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            const std::string type = line["type"];
            if (type == "procedure") {
                std::string name = line["name"];
                procedures.push_back(name.substr(name.find('.') + 1));
                callsAtProcedure.push_back(host ? host->calls.size() : 0);
            }
            if (type == "form" && line["op"] == "open") forms.push_back(line["name"]);
            if (type == "event") events.push_back(line["class"].get<std::string>() + " " + line["fields"].dump());
        });
        if (setup.host) {
            auto owned = std::make_unique<ScriptedHost>();
            host = owned.get();
            setup.host(*host);
            engine.SetHost(std::move(owned));
        }
        if (setup.consentStored) engine.Prefs().SetInt("Setting.PrivacyAgree", 1);
        engine.Prefs().SetString("Setting.Language", "English");
        nlohmann::json build = nlohmann::json::parse(ReadFile(kSource / "config/BuildInfo.json"));
        build["HealthTime"] = 0.5;
        if (setup.server) {
            server = std::make_unique<devtest::DevServerProcess>(*setup.server);
            build["SwUrl"] = server->BaseUrl();
            build["HeartbeatVerifyURL"] = server->Url("custom/verify");
            build["HeartbeatCdTime"] = 1;
        }
        if (setup.buildInfo) setup.buildInfo(build);
        auto text = std::make_shared<engine::TextAsset>();
        text->name = text->path = "test BuildInfo.json";
        text->text = build.dump();
        VeloraGame::BuiltinDataComponent::OverrideBuildInfoText(text);
        if (!setup.miniGameInfo.empty()) {
            nlohmann::json mini = nlohmann::json::parse(ReadFile(kSource / "config/MiniGameInfo.json"));
            for (auto& [key, value] : setup.miniGameInfo.items()) mini[key] = value;
            auto miniText = std::make_shared<engine::TextAsset>();
            miniText->name = miniText->path = "test MiniGameInfo.json";
            miniText->text = mini.dump();
            VeloraGame::BuiltinDataComponent::OverrideMiniGameInfoText(miniText);
        }
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
    }
    ~ChainWorld() {
        engine::Trace::SetSink(nullptr);
        VeloraGame::BuiltinDataComponent::OverrideBuildInfoText(nullptr);
        VeloraGame::BuiltinDataComponent::OverrideMiniGameInfoText(nullptr);
        VeloraGame::AdComponent::OverridePlatform(std::nullopt, std::nullopt);
        framework::WebRequestComponent::OverrideTimeout(std::nullopt);
    }

    static engine::EngineOptions Options(const ChainSetup& setup) {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions o;
        o.assetsDir = kSource / "assets";
        o.resourceDirs = setup.resourceDirs.empty() ? std::vector<fs::path>{kSource / "config", kSource / "assets"}
                                                     : setup.resourceDirs;
        o.interactive = setup.interactive;
        o.packageFile = setup.packageFile;
        if (setup.miniGame) VeloraGame::AdComponent::OverridePlatform(true, setup.miniGame);
        if (setup.server) framework::WebRequestComponent::OverrideTimeout(2.f);
        return o;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kFrame);
            if (server) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until the test holds (at most limit); whether it does.
    bool RunUntil(const std::function<bool()>& test, int limit = 1200) {
        for (int i = 0; i < limit && !test(); ++i) Run(1);
        return test();
    }
    bool RunUntilProcedure(const std::string& name, int limit = 1200) {
        return RunUntil([&] { return !procedures.empty() && procedures.back() == name; }, limit);
    }
    bool RunUntilShown(const std::string& path, int limit = 1200) {
        return RunUntil([&] { return engine.Find(path) != nullptr; }, limit);
    }
    // A primary click at the centre of the widget at that path, in the next frame.
    bool Click(const std::string& path) {
        engine::SceneObject* o = engine.Find(path);
        const auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return false;
        const glm::vec2 centre = rect->ScreenRect().Center();
        engine.GetInput().QueuePointerMove(centre.x, centre.y);
        engine.GetInput().QueuePointerButton(0, true);
        engine.GetInput().QueuePointerButton(0, false);
        Run(1);
        return true;
    }
    // The privacy form's agree button, once it is there and faded in.
    void Agree() {
        ASSERT_TRUE(RunUntilShown(kAgree)) << "no privacy form";
        Run(15);
        ASSERT_TRUE(Click(kAgree));
    }
    std::string Active() { return engine.Scenes().ActiveScene() ? engine.Scenes().ActiveScene()->Name() : ""; }
    // The procedures from the privacy one on.
    std::vector<std::string> Route() const {
        auto at = std::find(procedures.begin(), procedures.end(), "ProcedurePrivacy");
        return {at, procedures.end()};
    }
    // The host calls made before that procedure was entered.
    std::vector<std::string> CallsBefore(const std::string& procedure) const {
        for (size_t i = 0; i < procedures.size(); ++i)
            if (procedures[i] == procedure) return {host->calls.begin(), host->calls.begin() + long(callsAtProcedure[i])};
        return host->calls;
    }

    engine::LogCapture log;  // before the engine, so that it sees everything
    engine::Engine engine;
    std::unique_ptr<devtest::DevServerProcess> server;
    ScriptedHost* host = nullptr;
    std::vector<std::string> procedures, forms, events;
    std::vector<size_t> callsAtProcedure;
};

long Count(const std::vector<std::string>& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

// ---- the routes --------------------------------------------------------------------------------------------

const std::vector<std::string> kToTheGarage{"ProcedureSplash", "ProcedureHealth", "ProcedurePreload",
                                            "ProcedureChangeScene", "ProcedureMenu"};

std::vector<std::string> Route(std::vector<std::string> head) {
    head.insert(head.end(), kToTheGarage.begin(), kToTheGarage.end());
    return head;
}

// Every row of the transition table on the way: the routes by the host's answers, how consent is obtained, and
// how often the host is asked whether its splash ad comes first (anew at every decision).
TEST(StartupChainTest, EveryRouteToTheGarage) {
    struct Case {
        const char* what;
        std::function<void(ScriptedHost&)> host;
        bool consentStored;
        std::vector<std::string> route;
        bool privacyForm;          // the game's own consent form opens (and is agreed to)
        long initAdSdkAtFirstCalls;
        std::string loginEvent;    // the LoginCompleteEventArgs that moved the chain on
    };
    const std::vector<Case> cases{
        {"substitute host: every fallback", nullptr, false, Route({"ProcedurePrivacy", "ProcedureLogin"}), true, 2,
         R"({"Success":true})"},
        {"splash ad first: before the login", [](ScriptedHost& h) {
             h.initAdSdkAtFirst = true, h.privacyPolicy = true, h.login = "true", h.splashAd = true, h.appType = "1";
         }, false, Route({"ProcedurePrivacy", "ProcedureSplashAd", "ProcedureLogin"}), false, 3, R"({"Success":true})"},
        {"switch on: the splash ad after the login", [](ScriptedHost& h) {
             h.initAdSdkAtFirst = false, h.privacyPolicy = true, h.login = "true", h.splashAd = true, h.appType = "1";
         }, false, Route({"ProcedurePrivacy", "ProcedureLogin", "ProcedureSplashAd"}), false, 3, R"({"Success":true})"},
        {"switch off, a failed login still goes on", [](ScriptedHost& h) {
             h.initAdSdkAtFirst = false, h.privacyPolicy = true, h.login = "false", h.appType = "0";
         }, false, Route({"ProcedurePrivacy", "ProcedureLogin"}), false, 2, R"({"Success":false})"},
        {"a host without its own consent page", [](ScriptedHost& h) {
             h.initAdSdkAtFirst = false, h.login = "true", h.appType = "0";
         }, false, Route({"ProcedurePrivacy", "ProcedureLogin"}), true, 2, R"({"Success":true})"},
        {"consent stored: neither form nor host page", [](ScriptedHost& h) {
             h.initAdSdkAtFirst = true, h.privacyPolicy = true, h.login = "true", h.splashAd = true, h.appType = "0";
         }, true, Route({"ProcedurePrivacy", "ProcedureSplashAd", "ProcedureLogin"}), false, 3, R"({"Success":true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChainWorld w({.host = c.host, .consentStored = c.consentStored});
        if (c.privacyForm) w.Agree();
        ASSERT_TRUE(w.RunUntilProcedure("ProcedureMenu")) << testing::PrintToString(w.procedures);
        ASSERT_GE(w.procedures.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(w.procedures.begin(), w.procedures.begin() + 3),
                    ElementsAre("ProcedureLaunch", "ProcedureInitResources", "ProcedurePreloadLaunchRes"));
        EXPECT_EQ(w.Route(), c.route);
        EXPECT_EQ(w.Active(), "Garage");
        EXPECT_NE(w.engine.Find(kGarage), nullptr);
        EXPECT_EQ(w.engine.StartupFailure(), "");
        EXPECT_EQ(w.engine.Prefs().GetInt("Setting.PrivacyAgree"), 1);
        std::vector<std::string> expectedForms;
        if (c.privacyForm) expectedForms.push_back("UI/UIForms/PrivacyForm");
        expectedForms.push_back("UI/UIForms/SplashForm");
        expectedForms.push_back("UI/UIForms/HealthForm");
        EXPECT_EQ(w.forms, expectedForms);
        EXPECT_THAT(w.events, Contains("LoginCompleteEventArgs " + c.loginEvent));
        if (!w.host) continue;
        const std::vector<std::string> beforeMenu = w.CallsBefore("ProcedureMenu");
        EXPECT_EQ(Count(beforeMenu, "InitAdSdkAtFirst"), c.initAdSdkAtFirstCalls);
        EXPECT_EQ(Count(beforeMenu, "PrivacyPolicy|privacy|True"), c.consentStored ? 0 : 1);
        if (c.route[1] == "ProcedureSplashAd") {
            EXPECT_EQ(Count(w.CallsBefore("ProcedureSplash"), "GetAppType"), 0) << "the switch is not consulted";
        }
    }
}

// The mini-game route through the desktop mini-game platform against the developer server: the switch sequence
// takes the login's place and the chain goes on with its event whatever it says, the statistics SDK starts once,
// the splash ad is never shown and the host's consent page never asked; in the garage the heartbeat beats only
// when the sequence turned the switch on.
TEST(StartupChainTest, TheMiniGameRouteFetchesTheSwitchAndTheGarageBeatsOnlyWithItOn) {
    struct Case {
        const char* what;
        std::vector<std::string> serverArgs;
        nlohmann::json miniGameInfo;
        bool loginSuccess;  // the LoginCompleteEventArgs that moved the chain on
        bool switchOn;
        std::vector<std::string> paths;  // the sequence's requests
    };
    const std::vector<std::string> all{"/dfs/id=velora-desktop", "/region", "/gameOpNormal"};
    const std::vector<Case> cases{
        {"switch on", {}, nlohmann::json::object(), true, true, all},
        {"off: the game info fails", {"--fault", "/dfs/id==500"}, nlohmann::json::object(), false, false,
         {"/dfs/id=velora-desktop"}},
        {"off: the region fails", {"--fault", "/region=500"}, nlohmann::json::object(), false, false,
         {"/dfs/id=velora-desktop", "/region"}},
        {"off: the build excludes the player's region", {}, {{"Areas", {"上海"}}}, true, false, all},
        {"off: a MiniGameInfo that does not read, so no sequence", {}, {{"GameId", 5}}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChainWorld w({.server = c.serverArgs, .miniGame = VeloraPCC::GamePlatform::WeChatMiniGame,
                      .miniGameInfo = c.miniGameInfo});
        w.Agree();
        ASSERT_TRUE(GameEntry::Ad()->IsMiniGame());
        ASSERT_TRUE(w.RunUntilProcedure("ProcedureMenu")) << testing::PrintToString(w.procedures);
        EXPECT_EQ(w.Route(), Route({"ProcedurePrivacy", "ProcedureLogin"}));
        EXPECT_EQ(w.Active(), "Garage");
        EXPECT_EQ(w.forms, (std::vector<std::string>{"UI/UIForms/PrivacyForm", "UI/UIForms/SplashForm",
                                                     "UI/UIForms/HealthForm"}));
        std::vector<std::string> logins;
        for (const std::string& e : w.events)
            if (e.starts_with("LoginCompleteEventArgs ")) logins.push_back(e);
        EXPECT_THAT(logins, ElementsAre(std::string("LoginCompleteEventArgs {\"Success\":") +
                                        (c.loginSuccess ? "true}" : "false}")));
        EXPECT_EQ(GameEntry::Switch()->SwitchEnable(), c.switchOn);
        auto* platform = dynamic_cast<VeloraGame::DesktopMiniGamePlatform*>(GameEntry::Ad()->CurrentGamePlatform());
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(platform->UmaStarts(), 1);
        EXPECT_FALSE(GameEntry::Ad()->IsLoopAd()) << "the platform's own switch value, false on a mini-game host";
        std::vector<std::string> paths;
        for (const nlohmann::json& line : w.server->RequestLog())
            if (line.value("path", "") != "/custom/infoEn") paths.push_back(line.value("path", ""));
        EXPECT_EQ(paths, c.paths);

        // Beats every second from the garage on, while the switch is on; none without it.
        if (c.switchOn) {
            EXPECT_TRUE(w.RunUntil([&] { return w.server->RequestsTo("/custom/infoEn").size() >= 2; }, 300));
        } else {
            w.Run(180);
            EXPECT_THAT(w.server->RequestsTo("/custom/infoEn"), IsEmpty());
        }
    }
}

// A refusal from the host's page, or consent that never comes, keeps the chain where it is; the host's agreement
// moves it on and is stored at once.
TEST(StartupChainTest, ConsentThatIsRefusedOrNeverComesKeepsTheChainWaiting) {
    ChainWorld w({.host = [](ScriptedHost& h) { h.privacyPolicy = false, h.initAdSdkAtFirst = false; }});
    ASSERT_TRUE(w.RunUntilProcedure("ProcedurePrivacy"));
    w.Run(300);
    EXPECT_EQ(w.procedures.back(), "ProcedurePrivacy");
    EXPECT_THAT(w.forms, IsEmpty()) << "the host shows its own page";

    auto* refusal = framework::ReferencePool::Acquire<VeloraGame::PrivacyEventArgs>();
    refusal->Fill(false);
    GameEntry::Event()->Fire(nullptr, refusal);
    w.Run(60);
    EXPECT_EQ(w.procedures.back(), "ProcedurePrivacy");
    EXPECT_FALSE(w.engine.Prefs().HasKey("Setting.PrivacyAgree"));

    w.engine.PostMessage("Corvane", "OnPrivacyAgreed", "");
    w.Run(2);
    EXPECT_EQ(w.procedures.back(), "ProcedureLogin");
    EXPECT_EQ(w.engine.Prefs().GetInt("Setting.PrivacyAgree"), 1);
}

// A free game loads BuildInfo.FirstGameSceneName in place of everything, whatever the Scene table says.
TEST(StartupChainTest, AFreeGameLoadsItsFirstSceneDirectly) {
    {
        ChainWorld w({.buildInfo = [](nlohmann::json& b) { b["IsBaseGame"] = false, b["FirstGameSceneName"] = "Level2"; },
                      .consentStored = true});
        ASSERT_TRUE(w.RunUntilProcedure("ProcedureFreeGame"));
        EXPECT_THAT(w.Route(), ElementsAre("ProcedurePrivacy", "ProcedureLogin", "ProcedureSplash", "ProcedureHealth",
                                           "ProcedurePreload", "ProcedureChangeScene", "ProcedureFreeGame"));
        ASSERT_TRUE(w.RunUntil([&] { return w.Active() == "Level2"; }, 10));
        std::vector<std::string> loaded;
        for (engine::Scene* scene : w.engine.Scenes().LoadedScenes()) loaded.push_back(scene->Name());
        EXPECT_THAT(loaded, ElementsAre("Level2")) << "it replaces the launch scene";
        EXPECT_THAT(GameEntry::Scene()->GetLoadedSceneAssetNames(), IsEmpty());
        w.Run(30);
        EXPECT_EQ(w.procedures.back(), "ProcedureFreeGame") << "it stays for the rest of the run";
    }

    // A first scene that is not there stops the start-up.
    ChainWorld none({.buildInfo = [](nlohmann::json& b) { b["IsBaseGame"] = false, b["FirstGameSceneName"] = "Nowhere"; },
                     .consentStored = true});
    ASSERT_TRUE(none.RunUntil([&] { return !none.engine.StartupFailure().empty(); }));
    EXPECT_EQ(none.procedures.back(), "ProcedureFreeGame");
    EXPECT_TRUE(none.log.Contains(LogLevel::Error, "Start-up stopped: the first game scene 'Nowhere'"));
}

// A build that reads its packaged resources loads the first scene from the package by its project path.
TEST(StartupChainTest, TheFirstSceneLoadsWithTheBuildsLoadType) {
    const fs::path package = fs::temp_directory_path() / ("velora_chain_" + std::to_string(::getpid()) + ".pak");
    engine::PackageWriter::FromFolders({kSource / "config", kSource / "assets"}, "Assets/GameMain/").Write(package);
    {
        ChainWorld w({.buildInfo = [](nlohmann::json& b) { b["UseAssetBundle"] = true; }, .packageFile = package,
                      .consentStored = true});
        ASSERT_TRUE(w.RunUntilProcedure("ProcedureMenu")) << testing::PrintToString(w.procedures);
        EXPECT_THAT(GameEntry::Scene()->GetLoadedSceneAssetNames(), ElementsAre("Assets/GameMain/Scenes/Garage"));
        EXPECT_EQ(w.Active(), "Garage");
    }
    fs::remove(package);
}

// ---- what cannot load ----------------------------------------------------------------------------------------

// A copy of the shipped config/ folder to break things in.
class ConfigCopy {
public:
    ConfigCopy() {
        std::string pattern = (fs::temp_directory_path() / "velora_chain_XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::copy(kSource / "config", m_dir, fs::copy_options::recursive);
    }
    ~ConfigCopy() {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    const fs::path& Dir() const { return m_dir; }
    void Write(const std::string& file, const std::string& text) { std::ofstream(m_dir / file, std::ios::binary) << text; }
    void Remove(const std::string& file) { fs::remove(m_dir / file); }

private:
    fs::path m_dir;
};

// Each thing the chain loads, broken: one error line naming it and why, the chain stops where it was, and the
// run is told that the start-up failed (headless: exit code 1).
TEST(StartupChainTest, EveryPreloadFailureIsReported) {
    struct Case {
        const char* what;
        std::function<void(ConfigCopy&)> breakIt;
        std::string procedure;               // where the chain stops
        std::vector<std::string> message;    // fragments of the error line
        bool withoutAssets = false;          // the resources folders lack assets/ (and so the font)
    };
    const std::string kBadRow = "\t1\tbroken\n";
    const std::vector<Case> cases{
        {"the UIForm table", [&](ConfigCopy& c) { c.Write("DataTables/UIForm.txt", kBadRow); }, "ProcedurePreloadLaunchRes",
         {"DataTables/UIForm could not be loaded", "column"}},
        {"the UISound table", [](ConfigCopy& c) { c.Remove("DataTables/UISound.txt"); }, "ProcedurePreloadLaunchRes",
         {"DataTables/UISound could not be loaded", "does not exist"}},
        {"the main font", [](ConfigCopy&) {}, "ProcedurePreloadLaunchRes",
         {"Fonts/FontMain-CN could not be loaded", "Can not load font"}, true},
        {"the game configuration", [](ConfigCopy& c) { c.Remove("Configs/DefaultConfig.txt"); }, "ProcedurePreload",
         {"Configs/DefaultConfig could not be loaded", "does not exist"}},
        {"a configuration without the first scene", [](ConfigCopy& c) { c.Write("Configs/DefaultConfig.txt", "Other\t1\n"); },
         "ProcedurePreload", {"Configs/DefaultConfig could not be loaded", "has no \"Scene.Menu\""}},
        {"the Music table", [&](ConfigCopy& c) { c.Write("DataTables/Music.txt", kBadRow); }, "ProcedurePreload",
         {"DataTables/Music could not be loaded"}},
        {"the Scene table", [](ConfigCopy& c) { c.Remove("DataTables/Scene.txt"); }, "ProcedurePreload",
         {"DataTables/Scene could not be loaded"}},
        {"the dictionary", [](ConfigCopy& c) { c.Write("Localization/English/Dictionaries/Default.xml", "<Dictionaries"); },
         "ProcedurePreload", {"Localization/English/Dictionaries/Default could not be loaded"}},
        {"a first scene without a row", [](ConfigCopy& c) { c.Write("Configs/DefaultConfig.txt", "Scene.Menu\t9\n"); },
         "ProcedureChangeScene", {"scene 9", "has no row in the Scene table"}},
        {"a first scene that cannot load", [](ConfigCopy& c) { c.Write("DataTables/Scene.txt", "\t1\tgarage\tNowhere\t0\n"); },
         "ProcedureChangeScene", {"scene 'Nowhere' could not be loaded", "not in the build list"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigCopy config;
        c.breakIt(config);
        std::vector<fs::path> dirs{config.Dir()};
        if (!c.withoutAssets) dirs.push_back(kSource / "assets");
        ChainWorld w({.resourceDirs = dirs, .consentStored = true});
        ASSERT_TRUE(w.RunUntil([&] { return !w.engine.StartupFailure().empty(); })) << testing::PrintToString(w.procedures);
        EXPECT_EQ(w.procedures.back(), c.procedure);
        std::vector<std::string> stops;
        for (auto& line : w.log.Lines())
            if (line.level == LogLevel::Error && line.text.starts_with("Start-up stopped: ")) stops.push_back(line.text);
        ASSERT_EQ(stops.size(), 1u) << testing::PrintToString(stops);
        for (const std::string& fragment : c.message) EXPECT_THAT(stops[0], HasSubstr(fragment));
        EXPECT_THAT(w.engine.StartupFailure(), HasSubstr(c.message[0]));
        w.Run(30);
        EXPECT_EQ(w.procedures.back(), c.procedure) << "the chain stays";
    }
}

// With a player at the window a failed load asks: retry reads everything anew, quit ends the game.
TEST(StartupChainTest, ThePlayerIsAskedToRetryOrQuit) {
    const std::string kDialog = kForms + "DialogForm(Clone)/Panel/Mode2/";
    for (bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "retry" : "quit");
        ConfigCopy config;
        const std::string table = ReadFile(config.Dir() / "DataTables/UIForm.txt");
        config.Write("DataTables/UIForm.txt", "\t1\tbroken\n");
        ChainWorld w({.resourceDirs = {config.Dir(), kSource / "assets"}, .interactive = true});
        // Without the UIForm table the dialog form still opens, from its built-in template.
        ASSERT_TRUE(w.RunUntilShown(kDialog + "ConfirmButton"));
        EXPECT_EQ(w.engine.StartupFailure(), "") << "a player decides";
        w.Run(15);
        EXPECT_TRUE(w.log.Contains(LogLevel::Error, "Start-up stopped: DataTables/UIForm could not be loaded"));
        config.Write("DataTables/UIForm.txt", table);
        ASSERT_TRUE(w.Click(kDialog + (retry ? "ConfirmButton" : "CancelButton")));
        w.Run(5);
        if (retry) {
            EXPECT_EQ(w.procedures.back(), "ProcedurePrivacy");
            EXPECT_FALSE(w.engine.QuitRequested());
        } else {
            EXPECT_EQ(w.procedures.back(), "ProcedurePreloadLaunchRes");
            EXPECT_TRUE(w.engine.QuitRequested());
        }
    }
}

// ---- late calls, the menu procedure, the garage, a restart ---------------------------------------------------

// A form's EnterNext that comes after its procedure has been left changes nothing.
TEST(StartupChainTest, AnEnterNextAfterTheProcedureIsLeftChangesNothing) {
    ChainWorld w({.consentStored = true});
    ASSERT_TRUE(w.RunUntilProcedure("ProcedurePreload"));
    framework::ProcedureComponent* procedure = GameEntry::Procedure();
    const size_t count = w.procedures.size();
    procedure->GetProcedure<VeloraGame::ProcedurePrivacy>()->EnterNext();
    procedure->GetProcedure<VeloraGame::ProcedureSplash>()->EnterNext();
    procedure->GetProcedure<VeloraGame::ProcedureHealth>()->EnterNext();
    EXPECT_EQ(w.procedures.size(), count);
    EXPECT_EQ(w.procedures.back(), "ProcedurePreload");
}

// The menu procedure: the informational log goes quiet, warnings and errors do not, and a sink that keeps
// everything (the trace file's) still hears it; the host's loop ads and the heartbeat follow the switch (here the
// host's answer); the garage plays one tune.
TEST(StartupChainTest, TheMenuProcedureQuietsTheLogAndLoopsAdsAndBeatsWithTheSwitch) {
    for (const char* appType : {"1", "0"}) {
        SCOPED_TRACE(appType);
        std::vector<std::string> kept;
        const int sink = engine::Log::AddSink([&](LogLevel, std::string_view text) { kept.emplace_back(text); }, true);
        {
            ChainWorld w({.host = [&](ScriptedHost& h) { h.appType = appType, h.initAdSdkAtFirst = false; },
                          .consentStored = true, .server = std::vector<std::string>{}});
            ASSERT_TRUE(w.RunUntilProcedure("ProcedureMenu"));
            EXPECT_TRUE(w.log.Contains(LogLevel::Info, appType[0] == '1' ? "B，心跳有效." : "A，心跳失效."))
                << "the heartbeat is started, and says whether it beats";
            EXPECT_FALSE(engine::Log::InfoEnabled());
            w.log.Clear();
            kept.clear();
            engine::Log::Info("info after the menu");
            engine::Log::Warning("warning after the menu");
            EXPECT_FALSE(w.log.Contains("info after the menu"));
            EXPECT_TRUE(w.log.Contains(LogLevel::Warning, "warning after the menu"));
            EXPECT_THAT(kept, ElementsAre("info after the menu", "warning after the menu"));
            std::vector<std::string> loopAds;
            for (const std::string& call : w.host->calls)
                if (call.starts_with("SetLoopAdState")) loopAds.push_back(call);
            EXPECT_THAT(loopAds, ElementsAre(std::string("SetLoopAdState|") + (appType[0] == '1' ? "True" : "False")));
            EXPECT_EQ(GameEntry::Ad()->IsLoopAd(), appType[0] == '1');

            // One tune: the garage's music starter's, none from the Scene table.
            w.Run(30);
            EXPECT_EQ(VeloraGame::SoundExtension::MusicSerialId(), std::nullopt);
            engine::SceneObject* music = w.engine.Find("LevelMusic(Clone)");
            ASSERT_NE(music, nullptr);
            EXPECT_EQ(w.engine.GetAudio().VoiceCount(), 1u);

            if (appType[0] == '1') {
                EXPECT_TRUE(w.RunUntil([&] { return w.server->RequestsTo("/custom/infoEn").size() >= 2; }, 300));
            } else {
                w.Run(150);
                EXPECT_THAT(w.server->RequestLog(), IsEmpty()) << "no request at all with the switch off";
            }
        }
        engine::Log::RemoveSink(sink);
        EXPECT_TRUE(engine::Log::InfoEnabled()) << "on again once the framework is gone";
    }
}

// A framework restart reloads the launch scene and runs the chain again from ProcedureLaunch, on new components.
TEST(StartupChainTest, ARestartStartsAgainAtTheLaunch) {
    ChainWorld w({.consentStored = true});
    ASSERT_TRUE(w.RunUntilProcedure("ProcedureMenu"));
    // A reference, not an address: the new component may well be allocated where the old one was.
    engine::Ref<framework::ProcedureComponent> before = GameEntry::Procedure();
    ASSERT_NE(before.Get(), nullptr);
    const size_t firstPass = w.procedures.size();
    framework::FrameworkRegistry::Shutdown(framework::ShutdownType::Restart);
    ASSERT_TRUE(w.RunUntil([&] { return w.procedures.size() > firstPass && w.procedures.back() == "ProcedureMenu"; }));
    EXPECT_EQ(w.procedures[firstPass], "ProcedureLaunch");
    EXPECT_EQ(std::vector<std::string>(w.procedures.begin() + long(firstPass), w.procedures.end()),
              std::vector<std::string>(w.procedures.begin(), w.procedures.begin() + long(firstPass)));
    EXPECT_EQ(before.Get(), nullptr) << "the first pass's components are gone";
    EXPECT_NE(GameEntry::Procedure(), nullptr);
    EXPECT_EQ(w.Active(), "Garage");
    EXPECT_FALSE(engine::Log::InfoEnabled()) << "quiet again in the second menu";
}

}  // namespace
