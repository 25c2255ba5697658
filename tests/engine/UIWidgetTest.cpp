// UI widgets and their events: slider, toggle and dropdown values, button interactability, and event lists with
// persistent calls read from files, invoked, cloned and refused when they do not fit.
#include <gmock/gmock.h>

#include "EngineTestSupport.h"
#include "engine/Assets.h"
#include "engine/Scene.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Image.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"

using engine::SceneObject;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// An engine over the UI fixture assets.
class UIWidgetTest : public ::testing::Test {
protected:
    // Options() runs as the engine's constructor argument, so the test types are registered and
    // the journal emptied before the engine exists.
    UIWidgetTest() : engine(Options()) {}
    // Static because it is called while the fixture is still being constructed and its engine
    // member does not exist yet.
    static engine::EngineOptions Options() {
        enginetest::RegisterTestTypes();
        enginetest::Journal().clear();
        engine::EngineOptions options;
        // The path is joined to the macro at compile time, so the macro must expand to a string
        // literal.
        options.assetsDir = VELORA_FIXTURES_DIR "/ui/assets";
        return options;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    // Puts one component on a new root object, with no canvas or rect, as values and direct calls
    // need neither. Callers keep the returned pointer instead of searching by name, since some
    // names are used again within a test.
    template <class T>
    T* Widget(const std::string& name) {
        return engine.CreateObject(name)->AddComponent<T>();
    }
    SceneObject* Find(const std::string& path) { return engine.Find(path); }
    // The default path fits the Events scene. The result of Find is used unchecked, so the object
    // must exist at the time of the call.
    Recorder* Log(const std::string& path = "Menu/Log") { return Find(path)->GetComponent<Recorder>(); }

    engine::Engine engine;
};

TEST_F(UIWidgetTest, SliderKeepsItsValueInRangeAndTellsChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Whole numbers are rounded to the nearest and kept in range: 3.6 gives 4 and 11 gives 10. A
    // reversed range is clamped between its ends all the same, so 4 stays 4 and 12 becomes 10.
    // Between 0.2 and 0.8 there is no whole number to round to, so 0.5 stands.
    const std::vector<Case> cases{
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},       {0, 1, false, -1, 0},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},    {0, 10, true, 11, 10},
        {-5, 5, true, -2.4f, -2},    {10, 0, false, 4, 4},      {10, 0, false, 12, 10},  // a reversed range
        {0.2f, 0.8f, true, 0.5f, 0.5f},  // no whole number inside: clamped only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set);
        auto* slider = Widget<engine::Slider>("Slider");
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        // A known start value, set before the listener is added, because a range change can itself
        // move the value and make a call.
        slider->SetValueWithoutNotify(c.min);
        std::vector<float> heard;
        slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expected);
        // A listener hears the value after clamping, and only if it differs from the start.
        // Setting 12 in the range 10 to 0 ends at 10, where the slider already was, so nothing is
        // heard.
        if (c.expected != c.min)
            EXPECT_THAT(heard, ElementsAre(c.expected));
        else
            EXPECT_THAT(heard, IsEmpty());
    }

    auto* slider = Widget<engine::Slider>("Volume");
    slider->SetMaxValue(10);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(8);
    slider->SetValue(8);                       // no change, no call
    slider->SetValue(std::nanf(""));           // ignored
    slider->SetValueWithoutNotify(9);
    // The quiet change still took effect: 9 of 10.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.9f);
    // Clamps 9 to 5 and tells the listener, unlike the quiet change before it.
    slider->SetMaxValue(5);                    // the value follows the range
    // 5 is whole already, so this makes no call.
    slider->SetWholeNumbers(true);
    slider->SetNormalizedValue(0.33f);         // 1.65 rounds to 2
    // The 9 is missing because it was set quietly, and the repeated 8 and the NaN made no call.
    EXPECT_THAT(heard, ElementsAre(8.f, 5.f, 2.f));
}

TEST_F(UIWidgetTest, ToggleAndDropdownValues) {
    auto* toggle = Widget<engine::Toggle>("Toggle");
    auto* check = engine.CreateObject("Check", &toggle->GetSceneObject())->AddComponent<engine::Image>();
    // The toggle enables and disables this image to match its state, which the checks below read.
    toggle->graphic = check;
    std::vector<bool> flips;
    toggle->onValueChanged.AddListener([&](bool on) { flips.push_back(on); });
    toggle->SetIsOn(false);  // already off
    toggle->OnPointerClick(0);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->Enabled());
    toggle->OnPointerClick(1);  // only the primary button flips it
    toggle->OnPointerClick(0);
    EXPECT_FALSE(check->Enabled());
    toggle->interactable = false;
    toggle->OnPointerClick(0);
    // Being not interactable stops clicks, not code. The check mark follows even though no
    // listener is told.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->Enabled());
    // Only the two primary clicks made while interactable are heard.
    EXPECT_THAT(flips, ElementsAre(true, false));

    auto* dropdown = Widget<engine::Dropdown>("Dropdown");
    auto* caption = engine.CreateObject("Caption", &dropdown->GetSceneObject())->AddComponent<engine::Text>();
    dropdown->captionText = caption;
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    // With no options there is no text to show, and asking for it must not fail.
    EXPECT_EQ(dropdown->CaptionText(), "");
    dropdown->SetValue(4);  // no options: stays 0
    // The value was still 0, so the caption takes the first option and no listener is called.
    dropdown->SetOptions({"Low", "Medium", "High"});
    EXPECT_EQ(caption->text, "Low");
    dropdown->SetValue(5);
    // Past the end means the last option: 5 of three options becomes index 2. Likewise -3 becomes
    // 0 below.
    EXPECT_EQ(dropdown->Value(), 2);
    // Already 2, so this adds nothing to the chosen list.
    dropdown->SetValue(2);
    dropdown->SetValue(-3);
    EXPECT_EQ(caption->text, "Low");

    dropdown->OnPointerClick(0);
    EXPECT_TRUE(dropdown->IsExpanded());
    dropdown->OnPointerClick(0);
    EXPECT_FALSE(dropdown->IsExpanded());
    dropdown->Show();
    {
        engine::LogCapture log;
        // Unlike SetValue, Choose does not clamp: index 3 of three options is refused with a
        // warning, and the list stays open.
        dropdown->Choose(3);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no option 3"));
    }
    EXPECT_TRUE(dropdown->IsExpanded());
    dropdown->Choose(1);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(caption->text, "Medium");
    dropdown->SetOptions({"Only"});  // quietly back to the last option there is
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->interactable = false;
    dropdown->Show();
    EXPECT_FALSE(dropdown->IsExpanded());
    // The 2 and 0 come from the clamped SetValue calls and the 1 from Choose. Changing the options
    // moved the value from 1 to 0 without a call.
    EXPECT_THAT(chosen, ElementsAre(2, 0, 1));
}

TEST_F(UIWidgetTest, ButtonsClickOnlyWhileInteractable) {
    SceneObject* panel = engine.CreateObject("Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // Sits below the group's object, so the group's state reaches the button from its parent.
    auto* button = engine.CreateObject("Button", panel)->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    struct Step {
        const char* what;
        std::function<void()> setUp;
        bool clicks;
    };
    // The steps build on each other and must keep their order. The group stays not interactable
    // from the fourth step on, and disabling it in the fifth is what lets the button click again.
    const std::vector<Step> steps{
        {"plain", [] {}, true},
        {"not interactable", [&] { button->interactable = false; }, false},
        {"interactable again", [&] { button->interactable = true; }, true},
        {"group above not interactable", [&] { group->interactable = false; }, false},
        {"that group disabled", [&] { group->SetEnabled(false); }, true},
        {"button disabled", [&] { button->SetEnabled(false); }, false},
        {"enabled, object inactive", [&] { button->SetEnabled(true), panel->SetActive(false); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.setUp();
        // The counter runs on through all steps, so each step is judged by its difference.
        const int before = clicks;
        button->OnPointerClick(0);
        EXPECT_EQ(clicks - before, s.clicks ? 1 : 0);
        // The Disabled state has to agree with IsInteractable() in every step, whatever the cause.
        EXPECT_EQ(button->CurrentState() == engine::Selectable::State::Disabled, !button->IsInteractable());
    }
    panel->SetActive(true);
    // The button is enabled again, its panel active and the group disabled, so the button number
    // alone keeps this click from counting. The three clicks are those of steps one, three and
    // five.
    button->OnPointerClick(1);
    EXPECT_EQ(clicks, 3) << "only the primary button clicks";
}

TEST_F(UIWidgetTest, PersistentCallsFromASceneRunOnTheirTargets) {
    // Stops the test if the load fails, because the lookups below use their results unchecked.
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Events"));
    Run(1);
    Recorder* log = Log();
    // Values from the file are brought into range without a call.
    auto* volume = Find("Menu/Volume")->GetComponent<engine::Slider>();
    auto* quality = Find("Menu/Quality")->GetComponent<engine::Dropdown>();
    auto* music = Find("Menu/Music")->GetComponent<engine::Toggle>();
    EXPECT_FLOAT_EQ(volume->Value(), 10);
    EXPECT_EQ(quality->Value(), 2);
    EXPECT_EQ(Find("Menu/Quality/Caption")->GetComponent<engine::Text>()->text, "High");
    EXPECT_TRUE(music->IsOn());
    EXPECT_TRUE(Find("Menu/Music/Check")->GetComponent<engine::Image>()->Enabled());
    // Loading made no value call to the log, although the widgets took their values from the file.
    EXPECT_EQ(log->counted, 0);
    const auto* label = Find("Menu/Play/Label")->GetComponent<engine::Text>();
    EXPECT_EQ(label->alignment, engine::TextAlignment::MiddleCenter);
    EXPECT_EQ(label->fontSize, 32);
    EXPECT_EQ(Find("Menu/Play")->GetComponent<engine::Image>()->spritePath, "UI/UISprites/Button");

    // Persistent calls first, in file order, then runtime listeners in the order added.
    auto* play = Find("Menu/Play")->GetComponent<engine::Button>();
    std::vector<std::string> order;
    // Notes how many lines the log already holds. Finding 2 shows that both persistent calls ran
    // before this listener.
    play->onClick.AddListener([&] { order.push_back("first listener, after " + std::to_string(log->said.size()) + " said"); });
    auto second = play->onClick.AddListener([&] { order.push_back("second listener"); });
    play->Press();
    EXPECT_THAT(log->said, ElementsAre("play", "ping"));
    EXPECT_THAT(order, ElementsAre("first listener, after 2 said", "second listener"));
    play->onClick.RemoveListener(second);
    play->Press();
    // Two entries from the first press and one from the second, which only the first listener
    // still heard.
    EXPECT_EQ(order.size(), 3u);
    play->onClick.RemoveAllListeners();
    play->Press();
    EXPECT_EQ(order.size(), 3u);
    // Three presses with two persistent calls each; removing listeners takes away only those added
    // at run time.
    EXPECT_EQ(log->said.size(), 6u) << "persistent calls stay";

    // Value events pass their value to a call without args of its own; a whole float reaches an int method.
    volume->SetValue(3);
    quality->Choose(1);
    // The slider passes 3 and the dropdown 1, and the log adds them up.
    EXPECT_EQ(log->counted, 3 + 1);
    // The toggle was loaded as on, so this click turns it off and its check mark goes too.
    music->OnPointerClick(0);
    EXPECT_EQ(log->said.back(), "music");
    EXPECT_FALSE(Find("Menu/Music/Check")->GetComponent<engine::Image>()->Enabled());

    // A value that does not fit the method is an error; a gone target a warning; neither stops the others.
    volume->SetWholeNumbers(false);
    std::vector<float> heard;
    volume->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    {
        engine::LogCapture capture;
        volume->SetValue(2.5f);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Event call Add on 'Menu/Log' failed"));
        engine.Destroy(Find("Menu/Log"));
        // From here on the log pointer must not be used, as its object has been destroyed.
        Run(1);
        play->Press();
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Event call Say skipped: its target object is gone"));
    }
    // The listener got 2.5 although the persistent call before it failed.
    EXPECT_THAT(heard, ElementsAre(2.5f));
}

TEST_F(UIWidgetTest, ClonesCallTheirOwnCopies) {
    ASSERT_TRUE(engine.Scenes().LoadSceneNow("Events"));
    SceneObject* menu = Find("Menu");

    // The whole menu: its calls go to the copy's log.
    SceneObject* copy = engine.Clone(*menu);
    // Target and caller were copied together, so the call is redirected to the Log inside the
    // copy.
    copy->FindChild("Play")->GetComponent<engine::Button>()->Press();
    EXPECT_THAT(copy->FindChild("Log")->GetComponent<Recorder>()->said, ElementsAre("play", "ping"));
    EXPECT_THAT(Log()->said, IsEmpty());

    // Only the button: the log stays outside the copy, so the original's log hears it.
    SceneObject* button = engine.Clone(*menu->FindChild("Play"), menu);
    button->GetComponent<engine::Button>()->Press();
    // Only these two lines, from the lone button's copy. The press in the copied menu left nothing
    // here.
    EXPECT_THAT(Log()->said, ElementsAre("play", "ping"));

    // A template's copies each call their own log; the template itself stays as it was.
    SceneObject* dialog = engine.GetAssets().Template("Templates/Dialog");
    SceneObject* first = engine.Clone(*dialog);
    SceneObject* second = engine.Clone(*dialog);
    first->FindChild("Ok")->GetComponent<engine::Button>()->Press();
    EXPECT_THAT(first->FindChild("Log")->GetComponent<Recorder>()->said, ElementsAre("ping"));
    // Only the first dialog's button was pressed, so a line here would mean the copies share a
    // target.
    EXPECT_THAT(second->FindChild("Log")->GetComponent<Recorder>()->said, IsEmpty());
    EXPECT_THAT(dialog->FindChild("Log")->GetComponent<Recorder>()->said, IsEmpty());

    // What the field writes names the target by path.
    const auto* ok = dialog->FindChild("Ok")->GetComponent<engine::Button>();
    // Uses the field's own writer, found by name through the component's type.
    const nlohmann::json written = ok->Type().FindField("onClick")->write(*ok);
    // The path starts at the template's root, and an empty argument list is written out. Comparing
    // parsed JSON leaves spacing and member order out of it.
    EXPECT_EQ(written, nlohmann::json::parse(R"([{"target": {"ref": "Dialog/Log"}, "method": "Ping", "args": []}])"));
}

TEST_F(UIWidgetTest, FieldsThatDoNotFitAreRefusedWithTheirPlace) {
    struct Case {
        const char* what;
        const char* component;  // the component of Root/Widget
        // Each of these fragments must appear in the error text, so the full wording is not fixed.
        std::vector<std::string> message;
    };
    // Calls are counted from 0: in the third case the first call is valid and the error names call
    // 1. A value event whose call has its own args is checked against those, so a single 1 is too
    // many for Ping, which takes none.
    const std::vector<Case> cases{
        {"no such target", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root/Nope"}, "method": "Ping"}]}})",
         {"/objects/0/children/0/components/0/fields/onClick", "no object at path 'Root/Nope'"}},
        {"no such method", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root"}, "method": "Nope"}]}})",
         {"onClick", "call 0: no component of it has the method 'Nope'"}},
        {"too few args", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root"}, "method": "Ping"}, {"target": {"ref": "Root"}, "method": "Say"}]}})",
         {"call 1: 'Say' takes 1 argument(s), the call gives 0"}},
        {"a value event still needs the method's args", R"({"type": "UI.Slider", "fields": {"onValueChanged": [{"target": {"ref": "Root"}, "method": "Ping", "args": [1]}]}})",
         {"'Ping' takes 0 argument(s), the call gives 1"}},
        {"unknown member", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root"}, "method": "Ping", "argz": []}]}})",
         {"call 0: unknown member \"argz\""}},
        {"structured argument", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root"}, "method": "Say", "args": [["x"]]}]}})",
         {"\"args\": argument 1 must be a boolean, number or string"}},
        {"null target", R"({"type": "UI.Button", "fields": {"onClick": [{"target": null, "method": "Ping"}]}})",
         {"call 0: \"target\": expected {\"ref\": PATH}, got null"}},
        {"no target", R"({"type": "UI.Button", "fields": {"onClick": [{"method": "Ping"}]}})", {"call 0: \"target\""}},
        {"no method", R"({"type": "UI.Button", "fields": {"onClick": [{"target": {"ref": "Root"}}]}})", {"call 0: \"method\""}},
        {"not a list", R"({"type": "UI.Button", "fields": {"onClick": {"target": {"ref": "Root"}, "method": "Ping"}}})",
         {"expected an array of calls"}},
        {"unknown alignment", R"({"type": "UI.Text", "fields": {"alignment": "Middle"}})",
         {"fields/alignment", "MiddleCenter", "\"Middle\""}},
        {"sprite in a file", R"({"type": "UI.Image", "fields": {"sprite": "UI/UISprites/Button"}})",
         {"fields/sprite", "set at run time", "spritePath"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Wraps the component in the smallest tree that can hold it. Root carries the recorder
        // that has Ping and Say, so a call aimed at Root fails only for the reason its case names.
        // The part has to be valid JSON, since a parse error here is thrown outside the try.
        const nlohmann::json objects = nlohmann::json::parse(
            std::string(R"([{"name": "Root", "components": [{"type": "Test.Recorder"}], "children": [{"name": "Widget", "components": [)") +
            c.component + "]}]}]");
        try {
            // The file name and the starting place are passed in for the error text, where the
            // place grows to a path such as /objects/0/children/0.
            engine::ReadObjectFile(engine.GetAssets(), "Inline.json", objects, "/objects");
            // Marks the test as failed but lets the remaining cases run.
            ADD_FAILURE() << "read without an error";
        } catch (const engine::AssetError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Inline.json"));
            for (auto& fragment : c.message) EXPECT_THAT(e.what(), HasSubstr(fragment));
        }
    }
}

}  // namespace
