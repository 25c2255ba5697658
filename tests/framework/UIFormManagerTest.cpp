// The UI form manager: groups, forms opened from the fixture templates through the real resource loader, their
// lifecycle calls in order, reuse of closed instances, cover/pause between the forms of a group, loading
// lookups, errors, and the form trace lines.
#include "framework/UI/UIComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/Canvas.h"
#include "framework/FrameworkTypes.h"
#include "framework/ResourceComponent.h"
#include "framework/UI/UIGroupHelperBase.h"

using engine::LogCapture;
using engine::LogLevel;
using framework::UIComponent;
using framework::UIForm;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kSplash = "UI/UIForms/SplashForm";
constexpr const char* kDialog = "UI/UIForms/DialogForm";

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// "Test.Form" of the fixture templates: writes every call into the journal as "SERIAL:Call", and can be told
// to do something more inside a call.
class RecordingForm : public framework::UIFormLogic {
public:
    int inits = 0, updates = 0;
    void* openedWith = nullptr;
    std::map<std::string, std::function<void(RecordingForm&)>> actions;

    void OnInit(void* userData) override { ++inits, Note("OnInit", userData == this ? "self" : ""); }
    void OnRecycle() override { Note("OnRecycle"); }
    void OnOpen(void* userData) override {
        openedWith = userData;
        Note("OnOpen");
    }
    void OnClose(bool isShutdown, void*) override { Note("OnClose", isShutdown ? "shutdown" : ""); }
    void OnPause() override { Note("OnPause"); }
    void OnResume() override { Note("OnResume"); }
    void OnCover() override { Note("OnCover"); }
    void OnReveal() override { Note("OnReveal"); }
    void OnRefocus(void*) override { Note("OnRefocus"); }
    void OnUpdate(float, float) override { ++updates; }
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override {
        Note("OnDepthChanged", fmt::format("{0},{1}", uiGroupDepth, depthInUIGroup));
    }

private:
    void Note(const std::string& call, const std::string& args = "") {
        const int serial = UIForm() ? UIForm()->SerialId() : 0;
        Journal().push_back(fmt::format("{0}:{1}{2}", serial, call, args.empty() ? "" : "(" + args + ")"));
        if (auto it = actions.find(call); it != actions.end()) {
            auto action = it->second;
            action(*this);
        }
    }
};

class RecordingHelper : public framework::UIGroupHelperBase {
public:
    std::vector<int> depths;
    void SetDepth(int depth) override { depths.push_back(depth); }
};

class NotAHelper : public engine::Component {};

void RegisterTestTypes() {
    static bool done = [] {
        framework::RegisterFrameworkTypes();
        auto& r = engine::TypeRegistry::Instance();
        r.Add<RecordingForm>("Test.Form");
        r.Add<RecordingHelper>("Test.GroupHelper");
        r.Add<NotAHelper>("Test.NotAHelper");
        return true;
    }();
    (void)done;
}

class UIFormManagerTest : public testing::Test {
protected:
    UIFormManagerTest() : engine(Options()) {
        framework::FrameworkRegistry::Clear();
        Journal().clear();
        root = engine.CreateObject("Corvane");
        root->SetActive(false);
        resource = root->AddComponent<framework::ResourceComponent>();
        ui = root->AddComponent<UIComponent>();
        ui->uiGroups = {{"Default", 0}, {"Popup", 2}};
        ui->uiGroupHelperTypeName = "Test.GroupHelper";
        root->SetActive(true);
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == "form") trace.push_back(line);
        });
        Run(1);
    }
    ~UIFormManagerTest() override { engine::Trace::SetSink(nullptr); }

    static engine::EngineOptions Options() {
        RegisterTestTypes();
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/uiforms/assets";
        return options;
    }
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(0.05);
    }
    // Opens and lets the loader deliver; returns the serial id.
    int OpenNow(const char* asset, bool pause = false, const std::string& group = "Default", void* userData = nullptr) {
        int id = ui->OpenUIForm(asset, group, 0, pause, framework::AssetLoadType::Resources, userData);
        Run(1);
        return id;
    }
    RecordingForm* Logic(int serialId) {
        UIForm* form = ui->GetUIForm(serialId);
        return form ? static_cast<RecordingForm*>(form->Logic()) : nullptr;
    }
    std::vector<std::string> TakeJournal() {
        auto lines = std::move(Journal());
        Journal().clear();
        return lines;
    }
    // The journal without the lines of making and reusing instances.
    std::vector<std::string> TakeOpenJournal() {
        auto lines = TakeJournal();
        std::erase_if(lines, [](const std::string& l) {
            return l.find(":OnInit") != std::string::npos || l.find(":OnRecycle") != std::string::npos;
        });
        return lines;
    }
    std::vector<std::string> TraceOps() {
        std::vector<std::string> out;
        for (auto& line : trace)
            out.push_back(fmt::format("{0} {1} {2}", line["op"].get<std::string>(), line["name"].get<std::string>(),
                                      line["serialId"].get<int>()));
        return out;
    }

    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    framework::ResourceComponent* resource = nullptr;
    UIComponent* ui = nullptr;
    std::vector<nlohmann::ordered_json> trace;
};

TEST_F(UIFormManagerTest, GroupsComeFromTheSceneUnderTheInstanceRootWithTheirHelpers) {
    engine::SceneObject* instances = ui->InstanceRoot();
    ASSERT_NE(instances, nullptr);
    EXPECT_EQ(instances->Name(), "UI Form Instances");
    EXPECT_EQ(instances->Parent(), root);
    EXPECT_NE(instances->GetComponent<engine::Canvas>(), nullptr);

    ASSERT_EQ(ui->UIGroupCount(), 2);
    framework::UIGroup* popup = ui->GetUIGroup("Popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Depth(), 2);
    EXPECT_EQ(popup->Handle()->Name(), "UI Group - Popup");
    EXPECT_EQ(popup->Handle()->Parent(), instances);
    auto* helper = dynamic_cast<RecordingHelper*>(popup->Helper());
    ASSERT_NE(helper, nullptr);
    EXPECT_THAT(helper->depths, ElementsAre(2));
    popup->SetDepth(3);
    EXPECT_THAT(helper->depths, ElementsAre(2, 3));

    LogCapture log;
    EXPECT_FALSE(ui->AddUIGroup("Default"));
    EXPECT_FALSE(ui->AddUIGroup(""));
    EXPECT_EQ(ui->UIGroupCount(), 2);
    // A helper type that is unknown, or no helper, leaves the group without one, said once each.
    ui->uiGroupHelperTypeName = "Test.Missing";
    EXPECT_TRUE(ui->AddUIGroup("Top", 5));
    ui->uiGroupHelperTypeName = "Test.NotAHelper";
    EXPECT_TRUE(ui->AddUIGroup("Side", 1));
    EXPECT_EQ(ui->GetUIGroup("Top")->Helper(), nullptr);
    EXPECT_EQ(ui->GetUIGroup("Side")->Helper(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "type 'Test.Missing' is not registered"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "type 'Test.NotAHelper' is not a UI group helper"));
    // A form still opens in a group without a helper.
    int id = OpenNow(kSplash, false, "Top");
    EXPECT_TRUE(ui->HasUIForm(id));
}

TEST_F(UIFormManagerTest, AFormOpensWhenItsTemplateArrives) {
    int marker = 0;
    const int id = ui->OpenUIForm(kSplash, "Default", 50, true, framework::AssetLoadType::Resources, &marker);
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(ui->IsLoadingUIForm(id));
    EXPECT_TRUE(ui->IsLoadingUIForm(kSplash));
    EXPECT_FALSE(ui->IsLoadingUIForm(kDialog));
    EXPECT_FALSE(ui->HasUIForm(id));
    EXPECT_FALSE(ui->HasUIForm(kSplash));
    EXPECT_EQ(ui->GetUIForm(id), nullptr);
    EXPECT_THAT(Journal(), IsEmpty());

    Run(1);
    EXPECT_FALSE(ui->IsLoadingUIForm(id));
    EXPECT_FALSE(ui->IsLoadingUIForm(kSplash));
    UIForm* form = ui->GetUIForm(id);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ui->GetUIForm(kSplash), form);
    EXPECT_EQ(form->SerialId(), id);
    EXPECT_EQ(form->UIFormAssetName(), kSplash);
    EXPECT_EQ(form->GetUIGroup(), ui->GetUIGroup("Default"));
    EXPECT_EQ(form->DepthInUIGroup(), 0);
    EXPECT_TRUE(form->PauseCoveredUIForm());
    EXPECT_EQ(form->UserData(), &marker);
    auto* logic = static_cast<RecordingForm*>(form->Logic());
    EXPECT_EQ(logic->UIForm(), form);
    EXPECT_EQ(logic->openedWith, &marker);
    EXPECT_TRUE(logic->Available());
    EXPECT_TRUE(logic->Visible());
    EXPECT_EQ(logic->Name(), "SplashForm(Clone)");
    engine::SceneObject* object = form->Handle();
    EXPECT_TRUE(object->ActiveInHierarchy());
    EXPECT_EQ(object->Parent(), ui->GetUIGroup("Default")->Handle());
    EXPECT_EQ(ui->GetUIGroup("Default")->CurrentUIForm(), form);
    EXPECT_THAT(TakeJournal(), ElementsAre("1:OnInit", "1:OnOpen", "1:OnDepthChanged(0,0)"));
    EXPECT_THAT(TraceOps(), ElementsAre("open UI/UIForms/SplashForm 1"));

    // Updated every frame while open.
    const int updates = logic->updates;
    Run(3);
    EXPECT_EQ(logic->updates, updates + 3);

    // Hidden and shown while open; a closed form refuses.
    logic->SetVisible(false);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_FALSE(logic->Visible());
    logic->SetVisible(true);
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(UIFormManagerTest, AClosedInstanceIsReusedWithoutASecondInit) {
    const int first = OpenNow(kSplash);
    RecordingForm* logic = Logic(first);
    engine::SceneObject* object = logic->UIForm()->Handle();
    TakeJournal();

    ui->CloseUIForm(first);
    EXPECT_THAT(TakeJournal(), ElementsAre("1:OnClose"));
    EXPECT_FALSE(ui->HasUIForm(first));
    EXPECT_FALSE(ui->HasUIForm(kSplash));
    EXPECT_FALSE(logic->Available());
    EXPECT_FALSE(logic->Visible());
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(ui->PooledInstanceCount(), 1);
    EXPECT_EQ(ui->GetUIGroup("Default")->UIFormCount(), 0);

    // The pooled instance opens at once, in another group, under a new serial id.
    const int second = ui->OpenUIForm(kSplash, "Popup");
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(ui->IsLoadingUIForm(second));
    ASSERT_TRUE(ui->HasUIForm(second));
    EXPECT_EQ(Logic(second), logic);
    EXPECT_EQ(logic->inits, 1);
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->Parent(), ui->GetUIGroup("Popup")->Handle());
    EXPECT_EQ(ui->PooledInstanceCount(), 0);
    EXPECT_THAT(TakeJournal(), ElementsAre("1:OnRecycle", "2:OnOpen", "2:OnDepthChanged(2,0)"));

    // With the pool already full a new instance is loaded, and the oldest closed instance is released.
    ui->instanceCapacity = 1;
    const int third = OpenNow(kSplash);
    EXPECT_NE(Logic(third), logic);
    ui->CloseUIForm(second);
    ui->CloseUIForm(third);
    EXPECT_EQ(ui->PooledInstanceCount(), 1);
    EXPECT_THAT(TakeJournal(), ElementsAre("3:OnInit", "3:OnOpen", "3:OnDepthChanged(0,0)", "2:OnClose", "3:OnClose",
                                           "2:OnRecycle"));
    Run(1);
    EXPECT_EQ(root->FindChild("UI Form Instances/UI Group - Popup/SplashForm(Clone)"), nullptr);
    EXPECT_THAT(TraceOps(), ElementsAre("open UI/UIForms/SplashForm 1", "close UI/UIForms/SplashForm 1",
                                        "open UI/UIForms/SplashForm 2", "open UI/UIForms/SplashForm 3",
                                        "close UI/UIForms/SplashForm 2", "close UI/UIForms/SplashForm 3"));
}

TEST_F(UIFormManagerTest, NewerFormsCoverAndPauseWhatIsBelowAsTheirFlagSays) {
    for (bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "the newer form pauses" : "the newer form does not pause");
        const int below = OpenNow(kSplash);
        TakeJournal();
        const int above = OpenNow(kDialog, pause);
        const std::string b = std::to_string(below), a = std::to_string(above);
        std::vector<std::string> covered = {a + ":OnOpen", a + ":OnDepthChanged(0,1)", b + ":OnCover"};
        if (pause) covered.push_back(b + ":OnPause");
        EXPECT_EQ(TakeOpenJournal(), covered);
        EXPECT_TRUE(ui->GetUIForm(below)->Covered());
        EXPECT_EQ(ui->GetUIForm(below)->Paused(), pause);
        EXPECT_THAT(ui->GetUIGroup("Default")->UIForms(), ElementsAre(ui->GetUIForm(above), ui->GetUIForm(below)));

        // A paused form gets no updates.
        const int updates = Logic(below)->updates;
        Run(2);
        EXPECT_EQ(Logic(below)->updates, updates + (pause ? 0 : 2));

        ui->CloseUIForm(above);
        std::vector<std::string> revealed = {a + ":OnClose"};
        if (pause) revealed.push_back(b + ":OnResume");
        revealed.push_back(b + ":OnReveal");
        EXPECT_EQ(TakeJournal(), revealed);
        EXPECT_FALSE(ui->GetUIForm(below)->Covered());
        EXPECT_FALSE(ui->GetUIForm(below)->Paused());
        ui->CloseAllLoadedUIForms();
        TakeJournal();
    }
}

TEST_F(UIFormManagerTest, APausingFormPausesEveryFormBelowItEvenUnderAFormThatDoesNot) {
    const int bottom = OpenNow(kSplash);
    const int middle = OpenNow(kSplash, true);
    TakeJournal();
    const int top = OpenNow(kDialog, false);
    EXPECT_THAT(TakeJournal(), ElementsAre("3:OnInit", "3:OnOpen", "3:OnDepthChanged(0,2)", "2:OnCover"));
    EXPECT_TRUE(ui->GetUIForm(bottom)->Paused());
    EXPECT_FALSE(ui->GetUIForm(middle)->Paused());
    EXPECT_FALSE(ui->GetUIForm(top)->Covered());

    // Closing the middle one moves the top one down a place and ends the pause below.
    ui->CloseUIForm(middle);
    EXPECT_THAT(TakeJournal(), ElementsAre("2:OnClose", "3:OnDepthChanged(0,1)", "1:OnResume"));
    EXPECT_TRUE(ui->GetUIForm(bottom)->Covered());
    EXPECT_FALSE(ui->GetUIForm(bottom)->Paused());

    // Refocusing the bottom one brings it to the top: both change depth, and the cover changes sides.
    ui->RefocusUIForm(ui->GetUIForm(bottom));
    EXPECT_THAT(TakeJournal(),
                ElementsAre("1:OnDepthChanged(0,1)", "1:OnReveal", "3:OnDepthChanged(0,0)", "3:OnCover", "1:OnRefocus"));
    EXPECT_EQ(ui->GetUIGroup("Default")->CurrentUIForm(), ui->GetUIForm(bottom));
}

TEST_F(UIFormManagerTest, AFormThatClosesItselfWhenCoveredLeavesTheGroupConsistent) {
    const int below = OpenNow(kSplash);
    Logic(below)->actions["OnCover"] = [this](RecordingForm& f) { ui->CloseUIForm(f.UIForm()); };
    TakeJournal();
    const int above = OpenNow(kDialog);
    EXPECT_THAT(TakeJournal(), ElementsAre("2:OnInit", "2:OnOpen", "2:OnDepthChanged(0,1)", "1:OnCover", "1:OnClose",
                                           "2:OnDepthChanged(0,0)"));
    EXPECT_FALSE(ui->HasUIForm(below));
    EXPECT_THAT(ui->GetUIGroup("Default")->UIForms(), ElementsAre(ui->GetUIForm(above)));
    EXPECT_FALSE(ui->GetUIForm(above)->Covered());
    EXPECT_EQ(ui->PooledInstanceCount(), 1);
}

TEST_F(UIFormManagerTest, LookupsByAssetNameSeeEveryOpenInstanceAndTheLoadingOnes) {
    const int a = OpenNow(kSplash);
    const int b = OpenNow(kSplash, false, "Popup");
    const int c = ui->OpenUIForm(kSplash, "Default");
    const int d = ui->OpenUIForm(kDialog, "Default");
    EXPECT_THAT(ui->GetUIForms(kSplash), ElementsAre(ui->GetUIForm(a), ui->GetUIForm(b)));
    EXPECT_THAT(ui->GetAllLoadingUIFormSerialIds(), ElementsAre(c, d));
    EXPECT_TRUE(ui->IsLoadingUIForm(kDialog));
    EXPECT_TRUE(ui->GetUIGroup("Popup")->HasUIForm(b));
    EXPECT_FALSE(ui->GetUIGroup("Popup")->HasUIForm(a));
    Run(1);
    EXPECT_EQ(ui->GetUIForms(kSplash).size(), 3u);
    EXPECT_EQ(ui->GetAllLoadedUIForms().size(), 4u);
    EXPECT_THAT(ui->GetAllLoadingUIFormSerialIds(), IsEmpty());
}

TEST_F(UIFormManagerTest, ClosingAFormThatIsStillLoadingDropsItWhenItArrives) {
    const int dropped = ui->OpenUIForm(kSplash, "Default");
    const int kept = ui->OpenUIForm(kSplash, "Default");
    ui->CloseUIForm(dropped);
    EXPECT_FALSE(ui->IsLoadingUIForm(dropped));
    EXPECT_TRUE(ui->IsLoadingUIForm(kSplash));
    Run(1);
    EXPECT_FALSE(ui->HasUIForm(dropped));
    EXPECT_TRUE(ui->HasUIForm(kept));
    EXPECT_EQ(ui->GetUIForms(kSplash).size(), 1u);
    EXPECT_EQ(ui->PooledInstanceCount(), 0);
    EXPECT_THAT(TakeJournal(), ElementsAre("2:OnInit", "2:OnOpen", "2:OnDepthChanged(0,0)"));
    EXPECT_THAT(TraceOps(), ElementsAre("open UI/UIForms/SplashForm 2"));
}

TEST_F(UIFormManagerTest, WhatCannotOpenSaysWhyAndLeavesNoForm) {
    struct Case {
        const char* asset;
        const char* group;
        const char* logged;  // part of the error
        bool loads;          // the loader is asked first
    };
    const Case cases[] = {
        {kSplash, "Nowhere", "UI form 'UI/UIForms/SplashForm' is not opened: there is no UI group 'Nowhere'", false},
        {"", "Default", "no asset name", false},
        {"UI/UIForms/Missing", "Default", "UI form 'UI/UIForms/Missing' is not opened: its template did not load (NotExist", true},
        {"UI/UIForms/PlainPanel", "Default", "UI form 'UI/UIForms/PlainPanel' is not opened: the root object 'PlainPanel'", true},
        {"DataTables/UIForm", "Default", "UI form 'DataTables/UIForm' is not opened: Asset 'DataTables/UIForm'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        LogCapture log;
        const int id = ui->OpenUIForm(c.asset, c.group);
        EXPECT_EQ(id != 0, c.loads);
        EXPECT_EQ(resource->WaitingLoadCount(), c.loads ? 1u : 0u);
        Run(1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_FALSE(ui->IsLoadingUIForm(id));
        EXPECT_FALSE(ui->HasUIForm(id));
    }
    EXPECT_THAT(ui->GetAllLoadedUIForms(), IsEmpty());
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_THAT(trace, IsEmpty());

    // Closing what is neither open nor loading is only a warning.
    LogCapture log;
    ui->CloseUIForm(99);
    ui->CloseUIForm(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UI form 99 is not closed"));
}

TEST_F(UIFormManagerTest, ShutdownClosesEveryFormAsShutdownAndReleasesEveryInstance) {
    const int a = OpenNow(kSplash);
    const int b = OpenNow(kDialog);
    const int pooled = OpenNow(kSplash);
    ui->CloseUIForm(pooled);
    const int loading = ui->OpenUIForm(kDialog, "Default");
    TakeJournal();
    trace.clear();

    ui->Shutdown();
    EXPECT_THAT(TakeJournal(), ElementsAre("2:OnClose(shutdown)", "1:OnClose(shutdown)", "1:OnRecycle", "2:OnRecycle",
                                           "3:OnRecycle"));
    EXPECT_THAT(TraceOps(), ElementsAre("close UI/UIForms/DialogForm 2", "close UI/UIForms/SplashForm 1"));
    EXPECT_FALSE(ui->HasUIForm(a));
    EXPECT_FALSE(ui->HasUIForm(b));
    EXPECT_FALSE(ui->IsLoadingUIForm(loading));
    EXPECT_EQ(ui->PooledInstanceCount(), 0);
    Run(1);  // the dropped load arrives, and the instances are destroyed
    EXPECT_THAT(Journal(), IsEmpty());
    EXPECT_TRUE(ui->GetUIGroup("Default")->Handle()->Children().empty());
}

// A FieldReader for reading fields outside a file: nothing to refer to.
class NoFile : public engine::FieldReader {
public:
    void DeferReference(const std::string&, std::function<void(engine::SceneObject*)>) override {}
    engine::SceneObject* Template(const std::string&) override { return nullptr; }
    std::shared_ptr<const engine::TextAsset> Text(const std::string&) override { return nullptr; }
};

TEST(UIGroupSettingTest, GroupsReadFromTheSceneNeedANameAndAWholeDepth) {
    using Codec = engine::FieldCodec<framework::UIGroupSetting>;
    NoFile file;
    framework::UIGroupSetting group;
    Codec::Read(nlohmann::json::parse(R"({"name": "Default", "depth": 3})"), group, file);
    EXPECT_EQ(group.name, "Default");
    EXPECT_EQ(group.depth, 3);
    Codec::Read(nlohmann::json::parse(R"({"name": "Popup"})"), group, file);
    EXPECT_EQ(group.depth, 0);

    struct Case {
        const char* json;
        const char* error;
    };
    for (const Case& c : {Case{R"("Default")", "expected a UI group"}, Case{R"({"depth": 1})", "with a \"name\""},
                          Case{R"({"name": ""})", "an empty string"}, Case{R"({"name": "A", "depth": 1.5})", "\"depth\""},
                          Case{R"({"name": "A", "order": 1})", "unknown UI group member \"order\""}}) {
        SCOPED_TRACE(c.json);
        try {
            Codec::Read(nlohmann::json::parse(c.json), group, file);
            ADD_FAILURE() << "read";
        } catch (const engine::FieldError& e) {
            EXPECT_THAT(e.what(), testing::HasSubstr(c.error));
        }
    }
    EXPECT_EQ(Codec::Write({"Top", 4}), nlohmann::json::parse(R"({"name": "Top", "depth": 4})"));
}

}  // namespace
