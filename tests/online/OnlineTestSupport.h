#pragma once
// A world for the online tests: the shipped launch scene ("Corvane" with the web request queue, the switch, the
// heartbeat and the ad component) over the shipped config/ and assets/, run by the start-up chain as far as it goes
// without consent (the launch tables are loaded, so the tips form opens; the privacy form is closed, so the chain
// stays before the login and the tests start the switch themselves), against a velora-devserver of its own on a loopback port.
// The build record points SwUrl and HeartbeatVerifyURL at that server; the ad component makes the desktop mini-game
// platform of the kind asked for, or the Android bridge on a host that answers GetAppType.
//
// Frames are 0.1 s of game time. Web answers come in wall time, so RunUntil steps frames (a millisecond apart)
// until a condition holds; RunIdle steps game time only while no request is in flight, so every answer arrives at
// the same game time however long the server takes.
//
// Delivered application and web events are recorded with the game time of their frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ApplicationTypes.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Host/HostBridge.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/Events/HeartbeatValidEventArgs.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"
#include "framework/UI/UIComponent.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"
#include "online/DefaultHeartbeatHelper.h"
#include "online/DefaultSwitchHelper.h"
#include "online/HeartbeatComponent.h"
#include "online/NetworkTipsForm.h"
#include "online/SwitchComponent.h"
#include "platform/AdComponent.h"
#include "platform/VeloraPCC/GamePlatform.h"
#include "support/DevServerProcess.h"

#include "frame/AppTestSupport.h"

namespace onlinetest {

using apptest::kSource;
using apptest::ReadFile;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 0.1;
inline const std::string kTipsFormAsset = "UI/UIForms/NetworkTipsForm";
inline const std::string kPrivacyFormAsset = "UI/UIForms/PrivacyForm";

// Answers GetAppType with its text; every other method is missing, as on a host without it.
class AppTypeHost final : public engine::HostBridge {
public:
    explicit AppTypeHost(std::string appType) : m_appType(std::move(appType)) {}
    void SetAppType(std::string appType) { m_appType = std::move(appType); }
    void Call(std::string_view m, const engine::HostArgs&) override { Missing(m); }
    bool CallBool(std::string_view m, const engine::HostArgs&) override { return Missing(m), false; }
    int CallInt(std::string_view m, const engine::HostArgs&) override { return Missing(m), 0; }
    std::string CallString(std::string_view m, const engine::HostArgs&) override {
        if (m == "GetAppType") return m_appType;
        return Missing(m), std::string();
    }
    void CallStatic(std::string_view m, const engine::HostArgs&) override { Missing(m); }
    bool CallStaticBool(std::string_view m, const engine::HostArgs&) override { return Missing(m), false; }
    int CallStaticInt(std::string_view m, const engine::HostArgs&) override { return Missing(m), 0; }
    std::string CallStaticString(std::string_view m, const engine::HostArgs&) override { return Missing(m), std::string(); }
    std::string Describe() const override { return "app type host"; }

private:
    [[noreturn]] static void Missing(std::string_view m) { throw engine::HostCallError("no method " + std::string(m)); }
    std::string m_appType;
};

struct Delivered {
    std::string name;
    nlohmann::json fields;
    double time = 0;
    void* sender = nullptr;
    void* userData = nullptr;  // of a web event
    int serialId = 0;          // of a web event
};

struct OnlineSetup {
    // The desktop mini-game platform of this kind; nothing: the Android bridge.
    std::optional<VeloraPCC::GamePlatform> miniGame = VeloraPCC::GamePlatform::WeChatMiniGame;
    // With the Android bridge: what the host answers to GetAppType (1: the online features on).
    std::string appType = "0";
    std::vector<std::string> serverArgs;   // velora-devserver's arguments
    std::string serverConfig;              // a --config text, if any
    float webTimeout = 2.f;
    int heartbeatCdTime = 20;
    // Changes to the shipped MiniGameInfo text (a JSON object whose members replace the shipped ones).
    nlohmann::json miniGameInfo = nlohmann::json::object();
};

class OnlineWorld {
public:
    explicit OnlineWorld(OnlineSetup setup = {})
        : m_setup(std::move(setup)), server(ServerArgs(m_setup)), engine(Options()) {
        Events().clear();
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == "form") forms.push_back(nlohmann::json::parse(line.dump()));
        });
        if (!m_setup.miniGame) {
            auto owned = std::make_unique<AppTypeHost>(m_setup.appType);
            host = owned.get();
            engine.SetHost(std::move(owned));
        }
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        root = engine.Find("Corvane");
        // The chain reads the build records, then loads the launch tables (UIForm, UISound).
        RunUntil([] { return VeloraGame::GameEntry::DataTable() && LaunchTablesLoaded(); }, 5);
        // Then it waits for consent: its privacy form would lie over the forms these tests open, so it goes.
        if (RunUntil([this] { return UI().GetUIForm(kPrivacyFormAsset) != nullptr; }, 5))
            UI().CloseUIForm(UI().GetUIForm(kPrivacyFormAsset));
        Run(1);
        framework::EventComponent* events = VeloraGame::GameEntry::Event();
        for (int id : {VeloraGame::LoginCompleteEventArgs::EventId, VeloraGame::HeartbeatValidEventArgs::EventId,
                       framework::WebRequestSuccessEventArgs::EventId, framework::WebRequestFailureEventArgs::EventId})
            events->Subscribe(id, framework::EventHandler::Of(&Record));
    }
    ~OnlineWorld() {
        engine::Trace::SetSink(nullptr);
        VeloraGame::AdComponent::OverridePlatform(std::nullopt, std::nullopt);
        framework::WebRequestComponent::OverrideTimeout(std::nullopt);
        VeloraGame::BuiltinDataComponent::OverrideBuildInfoText(nullptr);
        VeloraGame::BuiltinDataComponent::OverrideMiniGameInfoText(nullptr);
        std::error_code ec;
        if (!m_configFile.empty()) std::filesystem::remove(m_configFile, ec);
    }

    VeloraGame::SwitchComponent& Switch() { return *VeloraGame::GameEntry::Switch(); }
    VeloraGame::HeartbeatComponent& Heartbeat() { return *VeloraGame::GameEntry::Heartbeat(); }
    VeloraGame::AdComponent& Ad() { return *VeloraGame::GameEntry::Ad(); }
    framework::WebRequestComponent& Web() { return *VeloraGame::GameEntry::WebRequest(); }
    framework::UIComponent& UI() { return *VeloraGame::GameEntry::UI(); }
    VeloraPCC::BuildInfo& Build() { return *VeloraGame::GameEntry::BuiltinData()->MutableBuildInfo(); }
    VeloraGame::DefaultSwitchHelper& SwitchHelper() {
        return *root->FindChild("Switch Helper")->GetComponent<VeloraGame::DefaultSwitchHelper>();
    }
    VeloraGame::DefaultHeartbeatHelper& HeartbeatHelper() {
        return *root->FindChild("Heartbeat Helper")->GetComponent<VeloraGame::DefaultHeartbeatHelper>();
    }
    double Now() { return engine.GetTime().TimeSinceStart(); }

    void Frame(double dt = kFrame) { engine.Frame(dt); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Frames a millisecond apart until done() holds or wallSeconds have passed; answers done().
    bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10) {
        const auto start = Clock::now();
        while (!done()) {
            if (std::chrono::duration<double>(Clock::now() - start).count() > wallSeconds) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Game time moves on (frames of kFrame) only while no request is in flight: frames without time until every
    // answer is in and delivered.
    void RunIdle(double gameSeconds, double wallSeconds = 20) {
        const double until = Now() + gameSeconds - 1e-9;
        const auto start = Clock::now();
        while (Now() < until && std::chrono::duration<double>(Clock::now() - start).count() < wallSeconds) {
            Settle(wallSeconds);
            Frame();
        }
        Settle(wallSeconds);
    }
    // Frames without game time until nothing is in flight and every result has been delivered.
    void Settle(double wallSeconds = 20) {
        const auto start = Clock::now();
        int quiet = 0;
        while (quiet < 2 && std::chrono::duration<double>(Clock::now() - start).count() < wallSeconds) {
            const bool busy = Web().WaitingCount() > 0;
            engine.Frame(0);
            if (busy) std::this_thread::sleep_for(std::chrono::microseconds(300));
            quiet = busy ? 0 : quiet + 1;
        }
    }

    // The switch sequence against the server, run until its login event is in.
    bool RunSwitchSequence() {
        Switch().InitFromBuiltinData();
        return RunUntil([this] { return Count("LoginCompleteEventArgs") > 0; });
    }

    static std::vector<Delivered>& Events() {
        static std::vector<Delivered> events;
        return events;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Delivered& e : Events()) n += e.name == name;
        return n;
    }
    std::vector<Delivered> Of(const std::string& name) const {
        std::vector<Delivered> out;
        for (const Delivered& e : Events())
            if (e.name == name) out.push_back(e);
        return out;
    }
    // The tips form's logic while it is open, else null.
    VeloraGame::NetworkTipsForm* TipsForm() {
        framework::UIForm* form = UI().GetUIForm(kTipsFormAsset);
        return form ? dynamic_cast<VeloraGame::NetworkTipsForm*>(form->Logic()) : nullptr;
    }
    // Tips forms open or on their way.
    int TipsFormsOpenOrLoading() { return int(UI().GetUIForms(kTipsFormAsset).size()) + (UI().IsLoadingUIForm(kTipsFormAsset) ? 1 : 0); }

    // Fires a heartbeat result at the tips form, as the heartbeat does.
    void FireHeartbeatValid(bool valid) {
        auto* e = framework::ReferencePool::Acquire<VeloraGame::HeartbeatValidEventArgs>();
        e->SetValid(valid);
        VeloraGame::GameEntry::Event()->Fire(&Heartbeat(), e);
    }

    engine::LogCapture log;  // before the engine, so that it sees the start

private:
    OnlineSetup m_setup;
    std::filesystem::path m_configFile;

public:
    devtest::DevServerProcess server;
    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    AppTypeHost* host = nullptr;  // with the Android bridge
    std::vector<nlohmann::json> forms;  // "form" trace lines

private:
    static bool LaunchTablesLoaded() {
        auto* tables = VeloraGame::GameEntry::DataTable();
        return tables->HasDataTable<VeloraGame::DRUIForm>() && tables->HasDataTable<VeloraGame::DRUISound>();
    }

    static void Record(void* sender, const framework::GameEventArgs& e) {
        Delivered d{std::string(e.Name()), e.Fields(), engine::Engine::Get().GetTime().TimeSinceStart(), sender};
        if (auto* s = dynamic_cast<const framework::WebRequestSuccessEventArgs*>(&e)) {
            d.userData = s->UserData();
            d.serialId = s->SerialId();
        } else if (auto* f = dynamic_cast<const framework::WebRequestFailureEventArgs*>(&e)) {
            d.userData = f->UserData();
            d.serialId = f->SerialId();
        }
        Events().push_back(std::move(d));
    }

    std::vector<std::string> ServerArgs(const OnlineSetup& setup) {
        std::vector<std::string> args = setup.serverArgs;
        if (!setup.serverConfig.empty()) {
            m_configFile = std::filesystem::temp_directory_path() /
                           ("velora_online_config_" + std::to_string(::getpid()) + "_" + std::to_string(++ConfigCount()) + ".json");
            std::ofstream(m_configFile) << setup.serverConfig;
            args.insert(args.begin(), {"--config", m_configFile.string()});
        }
        return args;
    }
    static int& ConfigCount() {
        static int n = 0;
        return n;
    }

    engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        nlohmann::ordered_json build = nlohmann::ordered_json::parse(ReadFile(kSource / "config/BuildInfo.json"));
        build["SwUrl"] = server.BaseUrl();
        build["HeartbeatVerifyURL"] = server.Url("custom/verify");
        build["HeartbeatCdTime"] = m_setup.heartbeatCdTime;
        auto buildText = std::make_shared<engine::TextAsset>();
        buildText->name = "BuildInfo";
        buildText->text = build.dump();
        VeloraGame::BuiltinDataComponent::OverrideBuildInfoText(buildText);
        nlohmann::ordered_json mini = nlohmann::ordered_json::parse(ReadFile(kSource / "config/MiniGameInfo.json"));
        for (auto& [key, value] : m_setup.miniGameInfo.items()) mini[key] = value;
        auto miniText = std::make_shared<engine::TextAsset>();
        miniText->name = "MiniGameInfo";
        miniText->text = mini.dump();
        VeloraGame::BuiltinDataComponent::OverrideMiniGameInfoText(miniText);
        VeloraGame::AdComponent::OverridePlatform(m_setup.miniGame.has_value(), m_setup.miniGame);
        framework::WebRequestComponent::OverrideTimeout(m_setup.webTimeout);
        engine::EngineOptions options;
        options.assetsDir = kSource / "assets";
        options.resourceDirs = {kSource / "config", kSource / "assets"};
        return options;
    }
};

}  // namespace onlinetest
