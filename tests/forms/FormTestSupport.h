#pragma once
// A world for the start-up form tests: an engine over the shipped config/ and assets/ (templates, sprites,
// tables, the launch dictionary) on a manual clock, with a hand-built root ("Corvane") that carries what the
// forms use: base, settings, data tables, localization, resources, sound, UI and the build records. The
// procedures stay out of it; tests hand the forms stand-in procedures whose EnterNext records when it ran.
//
// UI sounds are not played: every clip the sound component asks for is recorded with the game time of the
// request, as the UI sound id of its row, and left unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "app/ApplicationTypes.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "frame/GameEntry.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"
#include "framework/BaseComponent.h"
#include "framework/DataTableComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"
#include "framework/UI/UIComponent.h"

#include "frame/AppTestSupport.h"

namespace formtest {

using apptest::kSource;
using apptest::ReadFile;
// A tenth of a second: every time of the forms falls on a frame.
constexpr double kFrame = 0.1;

inline double Now() { return engine::Engine::Get().GetTime().TimeSinceStart(); }

// A procedure whose EnterNext records the game time of every call.
template <class Procedure>
struct Recording : Procedure {
    std::vector<double> calls;
    void EnterNext() override { calls.push_back(Now()); }
};

struct UISoundPlay {
    int id = 0;  // 0: not a UI sound's clip
    double time = 0;
    friend bool operator==(const UISoundPlay&, const UISoundPlay&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const UISoundPlay& p) {
    return out << "UI sound " << p.id << " at " << p.time;
}

class FormWorld {
public:
    // resourceDirs: the built-in resources folders (the shipped config/ and assets/ unless given).
    explicit FormWorld(std::vector<std::filesystem::path> resourceDirs = {}) : engine(Options(std::move(resourceDirs))) {
        root = engine.CreateObject("Corvane");
        root->SetActive(false);
        root->AddComponent<VeloraGame::GameEntry>();
        root->AddComponent<framework::BaseComponent>();
        root->AddComponent<framework::SettingComponent>();
        root->AddComponent<framework::DataTableComponent>();
        root->AddComponent<framework::LocalizationComponent>();
        root->AddComponent<framework::ResourceComponent>();
        auto* sound = root->AddComponent<framework::SoundComponent>();
        sound->soundGroups = {"Music", "Sound", "UISound"};
        sound->SetLoadFunction([this](const std::string& name, framework::AssetLoadType, int,
                                      const framework::LoadAssetCallbacks&, void*) {
            uiSounds.push_back({UISoundId(name), Now()});
        });
        auto* ui = root->AddComponent<framework::UIComponent>();
        ui->uiGroups = {{"Default", 0}};
        auto* builtinData = root->AddComponent<VeloraGame::BuiltinDataComponent>();
        auto buildInfo = std::make_shared<engine::TextAsset>();
        buildInfo->name = "BuildInfo";
        buildInfo->text = ReadFile(kSource / "config/BuildInfo.json");
        builtinData->m_BuildInfoTextAsset = buildInfo;
        root->SetActive(true);
        Run(1);  // GameEntry fills its properties

        builtinData->InitBuildInfo();
        EXPECT_NE(builtinData->BuildInfo(), nullptr) << builtinData->BuildInfoProblem();
        apptest::LoadStartupData();
    }

    VeloraPCC::BuildInfo& Build() { return *VeloraGame::GameEntry::BuiltinData()->MutableBuildInfo(); }
    framework::UIComponent& UI() { return *VeloraGame::GameEntry::UI(); }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Runs frame by frame until done() or the time is up; true if done() held.
    template <class Done>
    bool RunUntil(Done done, double seconds = 10) {
        for (int i = 0; i < int(seconds / kFrame + 0.5); ++i) {
            if (done()) return true;
            engine.Frame(kFrame);
        }
        return done();
    }

    // Opens the form by id and runs the frame in which its template arrives; nullptr if it did not open.
    template <class Form>
    Form* Open(VeloraGame::UIFormId id, void* userData) {
        std::optional<int> serialId =
            VeloraGame::UIExtension::OpenUIForm(&UI(), id, framework::AssetLoadType::Resources, userData);
        if (!serialId) return nullptr;
        if (!UI().HasUIForm(*serialId)) Run(1);
        framework::UIForm* form = UI().GetUIForm(*serialId);
        return form ? dynamic_cast<Form*>(form->Logic()) : nullptr;
    }

    // The UI sound id of a clip's asset name, by the UISound table.
    static int UISoundId(const std::string& assetName) {
        auto* rows = VeloraGame::GameEntry::DataTable()->GetDataTable<VeloraGame::DRUISound>();
        if (!rows) return 0;
        for (const VeloraGame::DRUISound* sound : rows->GetAllDataRows())
            if ("UI/UISounds/" + sound->AssetName() == assetName) return sound->Id();
        return 0;
    }

    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    std::vector<UISoundPlay> uiSounds;

private:
    static engine::EngineOptions Options(std::vector<std::filesystem::path> resourceDirs) {
        VeloraGame::RegisterApplicationTypes();
        engine::EngineOptions options;
        options.assetsDir = kSource / "assets";
        options.resourceDirs =
            resourceDirs.empty() ? std::vector<std::filesystem::path>{kSource / "config", kSource / "assets"} : resourceDirs;
        return options;
    }
};

}  // namespace formtest
