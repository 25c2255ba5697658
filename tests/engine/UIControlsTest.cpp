// On-screen controls worked by the pointer: hold buttons (every frame while held, release calls, groups) and a
// dropdown's open list (choosing an item, closing it by pressing elsewhere, covering what lies under it).
#include <gmock/gmock.h>

#include "EngineTestSupport.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/HoldButton.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

using engine::SceneObject;
using ::testing::ElementsAre;

namespace {

class UIControlsTest : public enginetest::EngineTest {
protected:
    UIControlsTest() {
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::GraphicRaycaster>();
    }
    template <class W>
    W* Widget(const std::string& name, glm::vec2 centre, glm::vec2 size) {
        SceneObject* o = engine.CreateObject(name, canvas);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = centre - glm::vec2(640, 360);
        rt->sizeDelta = size;
        o->AddComponent<engine::Image>();
        return o->AddComponent<W>();
    }
    void Pointer(glm::vec2 p, int button = -1) {
        engine.GetInput().QueuePointerMove(p.x, p.y);
        if (button >= 0) engine.GetInput().QueuePointerButton(0, button == 1);
        Run(1);
    }
    SceneObject* canvas;
};

TEST_F(UIControlsTest, HoldButtonsCallEveryFrameWhileHeldAndGroupsReleaseOnce) {
    std::vector<std::string> calls;
    auto* left = Widget<engine::HoldButton>("Left", {100, 100}, {160, 160});
    auto* right = Widget<engine::HoldButton>("Right", {1180, 100}, {160, 160});
    left->group = right->group = "Steer";
    left->onHold.AddListener([&] { calls.push_back("L"); });
    right->onHold.AddListener([&] { calls.push_back("R"); });
    left->onRelease.AddListener([&] { calls.push_back("up"); });
    right->onRelease.AddListener([&] { calls.push_back("up"); });

    Run(2);  // nothing held: the group lets go once a frame
    EXPECT_THAT(calls, ElementsAre("up", "up"));
    calls.clear();

    Pointer({100, 100}, 1);  // pressed on Left
    Run(2);
    Pointer({640, 360});     // moved off it, still held
    EXPECT_THAT(calls, ElementsAre("L", "L", "L", "L"));
    calls.clear();
    Pointer({640, 360}, 0);  // let go anywhere
    Run(1);
    EXPECT_THAT(calls, ElementsAre("up", "up"));
    calls.clear();

    // Not interactable: nothing at all, and a press does not take.
    left->SetInteractable(false);
    Pointer({100, 100}, 1);
    Run(1);
    EXPECT_THAT(calls, ElementsAre("up", "up"));  // Right still lets go for the group
    Pointer({100, 100}, 0);
    calls.clear();

    // Once on release only.
    left->SetInteractable(true);
    left->group = right->group = "";
    right->SetEnabled(false);
    left->releaseEveryFrame = false;
    Run(2);
    EXPECT_TRUE(calls.empty());
    Pointer({100, 100}, 1);
    Pointer({100, 100}, 0);
    Run(2);
    EXPECT_THAT(calls, ElementsAre("L", "up"));
}

// onPress acts the moment a press lands, once per press, not on letting go; two fingers on two hold buttons hold
// both, and a second finger on a held button is a press of its own.
TEST_F(UIControlsTest, HoldButtonsActOnThePressAndEachFingerHoldsItsOwn) {
    std::vector<std::string> calls;
    auto* steer = Widget<engine::HoldButton>("Steer", {100, 100}, {160, 160});
    auto* boost = Widget<engine::HoldButton>("Boost", {1180, 100}, {160, 160});
    boost->onPress.AddListener([&] { calls.push_back("boost"); });
    steer->onHold.AddListener([&] { calls.push_back("steer"); });
    auto& in = engine.GetInput();
    in.QueuePointerMove(100, 100, 1);
    in.QueuePointerButton(0, true, 1);
    Run(1);
    EXPECT_THAT(calls, ElementsAre("steer"));
    calls.clear();
    in.QueuePointerMove(1180, 100, 2);
    in.QueuePointerButton(0, true, 2);
    Run(1);
    EXPECT_THAT(calls, ElementsAre("boost", "steer")) << "on the press, while the other finger steers";
    EXPECT_TRUE(steer->IsHeld() && boost->IsHeld());
    calls.clear();
    Run(2);
    EXPECT_THAT(calls, ElementsAre("steer", "steer")) << "held: no second boost";
    calls.clear();
    in.QueuePointerMove(1180, 100, 3);
    in.QueuePointerButton(0, true, 3);
    in.QueuePointerLeave(2);
    Run(1);
    EXPECT_THAT(calls, ElementsAre("boost", "steer"));
    EXPECT_TRUE(boost->IsHeld()) << "the third finger still holds it after the second is lifted";
    in.QueuePointerLeave(3);
    in.QueuePointerLeave(1);
    Run(1);
    EXPECT_FALSE(steer->IsHeld() || boost->IsHeld());
    boost->interactable = false;
    calls.clear();
    in.QueuePointerMove(1180, 100, 1);
    in.QueuePointerButton(0, true, 1);
    Run(1);
    EXPECT_TRUE(calls.empty()) << "not interactable: no press";
}

TEST_F(UIControlsTest, HoldButtonCallsPersistentMethodsFromAFile) {
    // The race's steering binding: Steer(-1) while held, SteerUp() while not.
    auto* left = Widget<engine::HoldButton>("Left", {100, 100}, {160, 160});
    auto* target = engine.CreateObject("Car")->AddComponent<enginetest::Recorder>();
    const auto* type = engine::TypeRegistry::Instance().Find("UI.HoldButton");
    ASSERT_NE(type, nullptr);
    struct NoFile : engine::FieldReader {
        engine::SceneObject* car;
        void DeferReference(const std::string&, std::function<void(SceneObject*)> assign) override { assign(car); }
        SceneObject* Template(const std::string&) override { return nullptr; }
        std::shared_ptr<const engine::TextAsset> Text(const std::string&) override { return nullptr; }
    } reader;
    reader.car = &target->GetSceneObject();
    type->FindField("onHold")->read(*left, nlohmann::json::parse(R"([{"target": {"ref": "Car"}, "method": "Add", "args": [1]}])"), reader);
    type->FindField("onRelease")->read(*left, nlohmann::json::parse(R"([{"target": {"ref": "Car"}, "method": "Tick"}])"), reader);
    Pointer({100, 100}, 1);
    Run(3);
    EXPECT_EQ(target->counted, 4);
    EXPECT_EQ(target->ticks, 0);
    Pointer({100, 100}, 0);
    Run(2);
    EXPECT_EQ(target->ticks, 3);
}

TEST_F(UIControlsTest, OpenDropdownListTakesThePointer) {
    auto* dropdown = Widget<engine::Dropdown>("Quality", {640, 500}, {300, 40});
    dropdown->SetOptions({"Low", "Medium", "High"});
    int under = 0;
    auto* behind = Widget<engine::Button>("Behind", {640, 420}, {600, 100});  // where the list opens
    behind->onClick.AddListener([&] { ++under; });
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });

    // Rows below the dropdown, first nearest.
    EXPECT_EQ(dropdown->ItemRect(0), (engine::Rect{490, 440, 300, 40}));
    EXPECT_EQ(dropdown->ItemRect(2), (engine::Rect{490, 360, 300, 40}));

    Pointer({640, 500}, 1);
    Pointer({640, 500}, 0);
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(engine.GetEventSystem().OpenList(), dropdown);
    EXPECT_EQ(dropdown->ItemAt({640, 420}), 1);

    Pointer({640, 420}, 1);  // on "Medium", over the button behind
    EXPECT_EQ(engine.GetEventSystem().HoveredObject(), nullptr);
    Pointer({640, 420}, 0);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_EQ(under, 0);

    // Pressed on one item, released on another: nothing chosen, still open.
    Pointer({640, 500}, 1);
    Pointer({640, 500}, 0);
    Pointer({640, 460}, 1);
    Pointer({640, 380}, 0);
    EXPECT_TRUE(dropdown->IsExpanded());
    // A press elsewhere closes it and reaches nothing else.
    Pointer({100, 100}, 1);
    Pointer({100, 100}, 0);
    EXPECT_FALSE(dropdown->IsExpanded());
    Pointer({640, 420}, 1);
    Pointer({640, 420}, 0);
    EXPECT_EQ(under, 1);  // closed: the button is reachable again
    EXPECT_THAT(chosen, ElementsAre(1));

    // Near the bottom of the screen the list opens upwards.
    auto* low = Widget<engine::Dropdown>("Low", {640, 40}, {200, 40});
    low->SetOptions({"A", "B"});
    EXPECT_EQ(low->ItemRect(0), (engine::Rect{540, 100, 200, 40}));
    EXPECT_EQ(low->ItemRect(1), (engine::Rect{540, 60, 200, 40}));
}

}  // namespace
