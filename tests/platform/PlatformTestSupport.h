#pragma once
// A world for the platform tests: the fixture launch scene (tests/fixtures/platform) with the framework
// components, the build records and an AdComponent on "Corvane", over the shipped config/ and assets/ (form
// templates, tables, the launch dictionary), on a manual clock. A FakeHost stands in for the Android host when a
// test needs answers that went through; otherwise the engine's substitute host (no method at all) is used.
//
// Every application event of the platform (login, privacy, splash end, reward, payment) is recorded when it is
// delivered, with the frame it arrived in; log lines and host trace lines (without their time, frame and type)
// are recorded too.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Host/HostBridge.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "app/ApplicationTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/Events/PaymentEndEventArgs.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/Events/RewardedVideoAdEventArgs.h"
#include "frame/Events/ShowSplashAdFinishedEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/DataTableComponent.h"
#include "framework/EventComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/SoundComponent.h"
#include "framework/UI/UIComponent.h"
#include "platform/AdComponent.h"
#include "platform/AppMsgReceiver.h"

#include "frame/AppTestSupport.h"

namespace platformtest {

using apptest::kSource;
using apptest::ReadFile;
constexpr double kFrame = 0.1;

// ---- a host that answers ----------------------------------------------------------------------------------------

struct HostCall {
    std::string method;
    engine::HostArgs args;
    std::string kind;  // "void", "boolean", "int", "String"
    bool isStatic = false;
};

// Implements the methods it is told to; every other call fails as on a host without that method. A typed
// method answers its value when the call asks for that type, and fails (wrong signature) otherwise.
class FakeHost final : public engine::HostBridge {
public:
    void Implement(const std::string& method) { m_methods[method] = std::nullopt; }
    void Answer(const std::string& method, engine::HostArg value) { m_methods[method] = std::move(value); }
    // The method exists and throws, as a host method with an error does.
    void Throw(const std::string& method, std::string message) { m_throwing[method] = std::move(message); }
    void Remove(const std::string& method) { m_methods.erase(method); }

    std::vector<HostCall> calls;
    std::vector<std::string> Methods() const {
        std::vector<std::string> names;
        for (const auto& c : calls) names.push_back(c.method);
        return names;
    }

    void Call(std::string_view m, const engine::HostArgs& a) override { Run(m, a, "void", false); }
    bool CallBool(std::string_view m, const engine::HostArgs& a) override { return std::get<bool>(Run(m, a, "boolean", false)); }
    int CallInt(std::string_view m, const engine::HostArgs& a) override { return std::get<int>(Run(m, a, "int", false)); }
    std::string CallString(std::string_view m, const engine::HostArgs& a) override {
        return std::get<std::string>(Run(m, a, "String", false));
    }
    void CallStatic(std::string_view m, const engine::HostArgs& a) override { Run(m, a, "void", true); }
    bool CallStaticBool(std::string_view m, const engine::HostArgs& a) override { return std::get<bool>(Run(m, a, "boolean", true)); }
    int CallStaticInt(std::string_view m, const engine::HostArgs& a) override { return std::get<int>(Run(m, a, "int", true)); }
    std::string CallStaticString(std::string_view m, const engine::HostArgs& a) override {
        return std::get<std::string>(Run(m, a, "String", true));
    }
    std::string Describe() const override { return "fake"; }

private:
    engine::HostArg Run(std::string_view method, const engine::HostArgs& args, const char* kind, bool isStatic) {
        calls.push_back({std::string(method), args, kind, isStatic});
        const std::string name(method);
        if (auto t = m_throwing.find(name); t != m_throwing.end()) throw engine::HostCallError(t->second);
        auto it = m_methods.find(name);
        if (it == m_methods.end()) throw engine::HostCallError("fake host: no method " + name);
        const std::string k = kind;
        const bool fits = k == "void" ? !it->second.has_value()
                          : !it->second ? false
                          : k == "boolean" ? std::holds_alternative<bool>(*it->second)
                          : k == "int"     ? std::holds_alternative<int>(*it->second)
                                           : std::holds_alternative<std::string>(*it->second);
        if (!fits) throw engine::HostCallError("fake host: " + name + " does not answer " + k);
        return it->second.value_or(engine::HostArg(false));
    }
    std::map<std::string, std::optional<engine::HostArg>> m_methods;
    std::map<std::string, std::string> m_throwing;
};

// ---- delivered events -------------------------------------------------------------------------------------------

struct Delivered {
    std::string name;
    nlohmann::json fields;
    std::uint64_t frame = 0;
    void* sender = nullptr;
};

inline std::vector<Delivered>& DeliveredEvents() {
    static std::vector<Delivered> events;
    return events;
}

inline void RecordEvent(void* sender, const framework::GameEventArgs& e) {
    DeliveredEvents().push_back(
        {std::string(e.Name()), e.Fields(), engine::Engine::Get().GetTime().FrameCount(), sender});
}

// ---- the world --------------------------------------------------------------------------------------------------

struct WorldSetup {
    VeloraPCC::GamePlatform platform = VeloraPCC::GamePlatform::Android;
    bool testMode = false;
    bool simAd = false;
    bool replenishment = false;
    bool fakeHost = true;              // false: the engine's substitute host
    bool receiverElsewhere = false;    // a receiver already sits on another object ("HostInbox")
    std::function<void(FakeHost&)> host = {};  // what the fake host implements before the start
    bool desktopMiniGame = false;      // the desktop mini-game platform of that kind
};

class PlatformWorld {
public:
    explicit PlatformWorld(WorldSetup setup = {}) : engine(Options()) {
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] != "host") return;
            nlohmann::json fields = nlohmann::json::parse(line.dump());
            for (const char* common : {"t", "frame", "type"}) fields.erase(common);
            hostTrace.push_back(std::move(fields));
        });
        DeliveredEvents().clear();
        if (setup.fakeHost) {
            auto owned = std::make_unique<FakeHost>();
            fake = owned.get();
            if (setup.host) setup.host(*fake);
            engine.SetHost(std::move(owned));
        }
        EXPECT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        if (setup.receiverElsewhere) {
            EXPECT_TRUE(engine.Scenes().LoadSceneNow("Receiver", engine::LoadMode::Additive));
        }
        root = engine.Find("Corvane");
        auto* adComponent = root->GetComponent<VeloraGame::AdComponent>();
        adComponent->SetCurrentGamePlatformType(setup.platform);
        adComponent->SetDesktopMiniGame(setup.desktopMiniGame);
        adComponent->SetReplenishmentEnable(setup.replenishment);
        // UI sounds are not loaded.
        root->GetComponent<framework::SoundComponent>()->SetLoadFunction(
            [](const std::string&, framework::AssetLoadType, int, const framework::LoadAssetCallbacks&, void*) {});
        engine.Frame(kFrame);  // GameEntry fills its properties, the ad component starts

        VeloraGame::BuiltinDataComponent* builtinData = VeloraGame::GameEntry::BuiltinData();
        builtinData->InitBuildInfo();
        EXPECT_NE(builtinData->BuildInfo(), nullptr) << builtinData->BuildInfoProblem();
        builtinData->MutableBuildInfo()->TestMode = setup.testMode;
        builtinData->MutableBuildInfo()->SimAd = setup.simAd;
        apptest::LoadStartupData();

        framework::EventComponent* events = VeloraGame::GameEntry::Event();
        for (int id : {VeloraGame::LoginCompleteEventArgs::EventId, VeloraGame::PrivacyEventArgs::EventId,
                       VeloraGame::ShowSplashAdFinishedEventArgs::EventId, VeloraGame::RewardedVideoAdEventArgs::EventId,
                       VeloraGame::PaymentEndEventArgs::EventId})
            events->Subscribe(id, framework::EventHandler::Of(&RecordEvent));
        if (fake) {
            startCalls = fake->calls;
            fake->calls.clear();
        }
        hostTrace.clear();
    }
    ~PlatformWorld() { engine::Trace::SetSink(nullptr); }

    VeloraGame::AdComponent& Ad() { return *VeloraGame::GameEntry::Ad(); }
    framework::UIComponent& UI() { return *VeloraGame::GameEntry::UI(); }
    std::uint64_t Frame() { return engine.GetTime().FrameCount(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    std::vector<Delivered>& Events() { return DeliveredEvents(); }
    // Delivered events as "Name {fields}" texts.
    std::vector<std::string> EventTexts() const {
        std::vector<std::string> texts;
        for (const auto& e : DeliveredEvents()) texts.push_back(e.name + " " + e.fields.dump());
        return texts;
    }

    static engine::EngineOptions Options() {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/platform/assets";
        options.resourceDirs = {kSource / "config", kSource / "assets"};
        return options;
    }

    engine::LogCapture log;  // before the engine, so that it sees the start
    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    FakeHost* fake = nullptr;  // null with the substitute host
    std::vector<HostCall> startCalls;  // what the fake host got during the start, before fake->calls was cleared
    std::vector<nlohmann::json> hostTrace;
};

}  // namespace platformtest
