// Pointer input on UI widgets: the pointer's frame in Input, hit testing (sorting order, hierarchy order, what
// cannot be hit), the order of enter, exit, down, up and click, bubbling to a parent's handler, and dragging a
// slider.
#include <gmock/gmock.h>

#include "EngineTestSupport.h"
#include "engine/Trace.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/Image.h"
#include "engine/UI/PointerHandler.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"

using engine::PointerEvent;
using engine::SceneObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

std::vector<std::string>& Heard() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes every pointer event it gets as "Object.Event".
class PointerLog : public engine::Component, public engine::PointerHandler {
public:
    void OnPointerEnter() override { Note("Enter"); }
    void OnPointerExit() override { Note("Exit"); }
    void OnPointerDown(int button) override { Note("Down" + std::to_string(button)); }
    void OnPointerUp(int button) override { Note("Up" + std::to_string(button)); }
    void OnPointerClick(int button) override { Note("Click" + std::to_string(button)); }
    void OnPointerDrag(int button) override { Note("Drag" + std::to_string(button)); }

private:
    void Note(const std::string& what) { Heard().push_back(GetSceneObject().Name() + "." + what); }
};

class UIPointerTest : public enginetest::EngineTest {
protected:
    UIPointerTest() { Heard().clear(); }

    SceneObject* Canvas(const std::string& name, int order, bool raycaster = true) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::Canvas>()->sortingOrder = order;
        if (raycaster) o->AddComponent<engine::GraphicRaycaster>();
        return o;
    }
    // An image at that centre and size (centre anchors) under parent.
    SceneObject* Box(SceneObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
        SceneObject* o = engine.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = centre - glm::vec2(640, 360);
        rt->sizeDelta = size;
        o->AddComponent<engine::Image>();
        return o;
    }
    SceneObject* Logged(SceneObject* o) {
        o->AddComponent<PointerLog>();
        return o;
    }
    void Move(glm::vec2 p) {
        engine.GetInput().QueuePointerMove(p.x, p.y);
        Run(1);
    }
    void Button(bool down, int button = 0) {
        engine.GetInput().QueuePointerButton(button, down);
        Run(1);
    }
    // Move, press and release in one frame, as the script runner does.
    void Click(glm::vec2 p) {
        engine.GetInput().QueuePointerMove(p.x, p.y);
        engine.GetInput().QueuePointerButton(0, true);
        engine.GetInput().QueuePointerButton(0, false);
        Run(1);
    }
    std::vector<std::string> TakeHeard() {
        auto lines = std::move(Heard());
        Heard().clear();
        return lines;
    }
    engine::EventSystem& Events() { return engine.GetEventSystem(); }
};

TEST_F(UIPointerTest, InputKeepsThePointersChangesInOrderForOneFrame) {
    auto& in = engine.GetInput();
    in.QueuePointerMove(10, 20);
    in.QueuePointerButton(0, true);
    in.QueuePointerButton(0, true);  // already down: left out
    in.QueuePointerMove(30, 40);
    in.QueuePointerButton(1, false);  // never down: left out
    EXPECT_EQ(in.PointerPosition(), glm::vec2(0, 0)) << "applied by the next frame";
    Run(1);
    const auto& events = in.PointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Button);
    EXPECT_EQ(events[1].position, glm::vec2(10, 20)) << "a button change carries the position of its time";
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[2].position, glm::vec2(30, 40));
    EXPECT_EQ(in.PointerPosition(), glm::vec2(30, 40));
    EXPECT_TRUE(in.GetPointerButton(0) && in.GetPointerButtonDown(0) && !in.GetPointerButtonUp(0));

    Run(1);
    EXPECT_THAT(in.PointerEvents(), IsEmpty());
    EXPECT_TRUE(in.GetPointerButton(0) && !in.GetPointerButtonDown(0));
    in.QueuePointerButton(0, false);
    in.QueuePointerButton(0, true);
    in.QueuePointerButton(0, false);
    Run(1);
    EXPECT_TRUE(!in.GetPointerButton(0) && in.GetPointerButtonDown(0) && in.GetPointerButtonUp(0));
    in.Reset();
    EXPECT_EQ(in.PointerPosition(), glm::vec2(0, 0));
    EXPECT_FALSE(in.GetPointerButtonUp(0));
}

TEST_F(UIPointerTest, EventsComeInOrderAndAClickNeedsPressAndReleaseOnTheSameObject) {
    SceneObject* canvas = Canvas("Canvas", 0);
    Logged(Box(canvas, "A", {200, 200}, {100, 100}));
    Logged(Box(canvas, "B", {400, 200}, {100, 100}));
    Run(1);
    EXPECT_THAT(TakeHeard(), IsEmpty()) << "no pointer yet";

    Move({200, 200});
    Move({210, 190});  // still over A
    Button(true);
    Button(false);
    Move({600, 600});
    EXPECT_THAT(TakeHeard(), ElementsAre("A.Enter", "A.Down0", "A.Up0", "A.Click0", "A.Exit"));

    // Pressed on A, released over B: the release goes to A, and nobody is clicked.
    Move({200, 200});
    Button(true);
    Move({400, 200});
    Button(false);
    EXPECT_THAT(TakeHeard(), ElementsAre("A.Enter", "A.Down0", "A.Exit", "B.Enter", "A.Drag0", "A.Up0"));

    // All in one frame, as a script's click does; the other buttons click too.
    Click({200, 200});
    engine.GetInput().QueuePointerButton(1, true);
    engine.GetInput().QueuePointerButton(1, false);
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("B.Exit", "A.Enter", "A.Down0", "A.Up0", "A.Click0", "A.Down1", "A.Up1", "A.Click1"));
    EXPECT_EQ(Events().HoveredObject(), engine.Find("Canvas/A"));
}

TEST_F(UIPointerTest, TheTopmostWidgetGetsTheClick) {
    // Two buttons on the same spot on canvases of different order: the higher order wins whatever the hierarchy.
    SceneObject* high = Canvas("High", 5);
    SceneObject* low = Canvas("Low", 1);
    Logged(Box(high, "Upper", {640, 360}, {200, 100}));
    Logged(Box(low, "Lower", {640, 360}, {300, 150}));
    Click({640, 360});
    EXPECT_THAT(TakeHeard(), ElementsAre("Upper.Enter", "Upper.Down0", "Upper.Up0", "Upper.Click0"));
    Click({770, 360});  // outside Upper, inside Lower
    EXPECT_THAT(TakeHeard(), ElementsAre("Upper.Exit", "Lower.Enter", "Lower.Down0", "Lower.Up0", "Lower.Click0"));

    low->GetComponent<engine::Canvas>()->sortingOrder = 9;
    Click({640, 360});
    EXPECT_THAT(TakeHeard(), ElementsAre("Lower.Down0", "Lower.Up0", "Lower.Click0"));

    // On one canvas the later sibling is on top, and a child over its parent; a nested canvas that sorts
    // itself lifts its children over later siblings.
    SceneObject* canvas = Canvas("Menu", 20);
    SceneObject* first = Logged(Box(canvas, "First", {200, 600}, {100, 100}));
    Logged(Box(canvas, "Second", {200, 600}, {100, 100}));
    Click({200, 600});
    EXPECT_THAT(TakeHeard(), ElementsAre("Lower.Exit", "Second.Enter", "Second.Down0", "Second.Up0", "Second.Click0"));
    SceneObject* child = Logged(Box(first, "Child", {200, 600}, {50, 50}));
    child->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 0};  // centred in First
    EXPECT_EQ(Events().Raycast({200, 600})->GetSceneObject().Name(), "Second");
    auto* lift = first->AddComponent<engine::Canvas>();
    lift->overrideSorting = true;
    lift->sortingOrder = 21;
    std::vector<std::string> hits;
    for (auto* g : Events().RaycastAll({200, 600})) hits.push_back(g->GetSceneObject().Name());
    EXPECT_THAT(hits, ElementsAre("Child", "First", "Second"));
    std::vector<std::string> drawn;
    for (auto* g : Events().DrawOrder()) drawn.push_back(g->GetSceneObject().Name());
    EXPECT_THAT(drawn, ElementsAre("Upper", "Lower", "Second", "First", "Child"));
}

TEST_F(UIPointerTest, OnlyWhatCanBeHitIsHit) {
    SceneObject* canvas = Canvas("Canvas", 0);
    Logged(Box(canvas, "Below", {640, 360}, {400, 400}));
    struct Case {
        const char* what;
        std::function<void(SceneObject& cover)> make;
        bool coverHit;
    };
    const std::vector<Case> cases{
        {"a plain cover", [](SceneObject&) {}, true},
        {"not a raycast target", [](SceneObject& o) { o.GetComponent<engine::Image>()->raycastTarget = false; }, false},
        {"image disabled", [](SceneObject& o) { o.GetComponent<engine::Image>()->SetEnabled(false); }, false},
        {"object inactive", [](SceneObject& o) { o.SetActive(false); }, false},
        {"group lets raycasts through",
         [](SceneObject& o) { o.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, false},
        {"group only not interactable (still hit)",
         [](SceneObject& o) { o.AddComponent<engine::CanvasGroup>()->interactable = false; }, true},
        {"transparent (still hit)", [](SceneObject& o) { o.AddComponent<engine::CanvasGroup>()->alpha = 0; }, true},
        {"canvas without a raycaster",
         [this](SceneObject& o) {
             SceneObject* other = Canvas("Silent", 4, false);
             o.SetParent(other, false);
         },
         false},
        {"nested canvas under a raycaster's canvas",
         [](SceneObject& o) {
             auto* c = o.AddComponent<engine::Canvas>();
             c->overrideSorting = true;
             c->sortingOrder = 3;
         },
         true},
        {"canvas component disabled", [](SceneObject& o) { o.Parent()->GetComponent<engine::Canvas>()->SetEnabled(false); }, false},
        {"moved away by its transform", [](SceneObject& o) { o.GetTransform().SetLocalPosition({0, 3000, 0}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* cover = Logged(Box(canvas, "Cover", {640, 360}, {100, 100}));
        c.make(*cover);
        Click({640, 360});
        const bool canvasOn = canvas->GetComponent<engine::Canvas>()->Enabled();
        const std::string who = c.coverHit ? "Cover" : canvasOn ? "Below" : "";
        if (who.empty())
            EXPECT_THAT(Heard(), IsEmpty());
        else
            EXPECT_THAT(Heard(), testing::Contains(who + ".Click0"));
        Move({0, 0});
        TakeHeard();
        engine.Destroy(cover);
        if (SceneObject* silent = engine.Find("Silent")) engine.Destroy(silent);
        canvas->GetComponent<engine::Canvas>()->SetEnabled(true);
        Run(1);
    }
}

TEST_F(UIPointerTest, EventsBubbleToTheFirstObjectWithAHandler) {
    SceneObject* canvas = Canvas("Canvas", 0);
    SceneObject* play = Box(canvas, "Play", {640, 360}, {300, 100});
    auto* button = play->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The label covers the button and has no handler: the button gets its events.
    SceneObject* label = Box(play, "Label", {640, 360}, {300, 100});
    label->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 0};
    label->AddComponent<engine::Text>()->text = "Play";
    Logged(canvas);  // further up: not reached while the button takes them

    Move({640, 360});
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Highlighted);
    Button(true);
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Pressed);
    Button(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(TakeHeard(), IsEmpty());

    // A button that cannot be interacted with still takes the click, and does nothing with it.
    button->interactable = false;
    Click({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Disabled);
    EXPECT_THAT(TakeHeard(), IsEmpty());

    // Without an enabled handler on the way, the canvas's handler is the first one.
    button->SetEnabled(false);
    Click({640, 360});
    EXPECT_THAT(TakeHeard(), ElementsAre("Canvas.Enter", "Canvas.Down0", "Canvas.Up0", "Canvas.Click0"));
    EXPECT_EQ(Events().HoveredObject(), canvas);
}

TEST_F(UIPointerTest, HoverFollowsWidgetsThatMoveUnderAStillPointer) {
    SceneObject* canvas = Canvas("Canvas", 0);
    SceneObject* logo = Logged(Box(canvas, "Logo", {640, 360}, {200, 200}));
    logo->GetTransform().SetLocalPosition({0, 3000, 0});  // dropping in from above
    Move({640, 360});
    EXPECT_THAT(TakeHeard(), IsEmpty());
    logo->GetTransform().SetLocalPosition({0, 0, 0});
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("Logo.Enter"));
    logo->SetActive(false);
    Run(1);
    EXPECT_EQ(Events().HoveredObject(), nullptr);
    logo->SetActive(true);
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("Logo.Enter"));
    engine.Destroy(logo);
    Run(2);
    EXPECT_EQ(Events().HoveredObject(), nullptr);
}

TEST_F(UIPointerTest, DraggingASliderSetsItsValueFromThePointer) {
    SceneObject* canvas = Canvas("Canvas", 0);
    SceneObject* o = Box(canvas, "Volume", {640, 360}, {400, 40});  // x from 440 to 840
    auto* slider = o->AddComponent<engine::Slider>();
    slider->SetMaxValue(100);
    SceneObject* fill = engine.CreateObject("Fill", o);
    slider->fillRect = fill->AddComponent<engine::RectTransform>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    Move({540, 360});
    Button(true);
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    Move({740, 300});  // off the slider vertically: still dragging
    EXPECT_FLOAT_EQ(slider->Value(), 75);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::RectTransform>()->anchorMax.x, 0.75f);
    Move({2000, 300});
    EXPECT_FLOAT_EQ(slider->Value(), 100);
    Button(false);
    Move({440, 360});
    EXPECT_FLOAT_EQ(slider->Value(), 100) << "released: moving no longer drags";
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(3);
    Button(true);
    Move({610, 360});  // 0.425 of 3 is 1.275
    Button(false);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    slider->interactable = false;
    Move({830, 360});
    Button(true);
    Move({800, 360});
    Button(false);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    EXPECT_THAT(heard, ElementsAre(25.f, 75.f, 100.f, 3.f, 0.f, 1.f));
}

TEST_F(UIPointerTest, ClicksAreTraced) {
    std::vector<nlohmann::json> lines;
    engine::Trace::SetSink([&](const nlohmann::ordered_json& line) {
        if (line["type"] == "click") lines.push_back(nlohmann::json(line));
    });
    SceneObject* canvas = Canvas("Canvas", 0);
    Logged(Box(canvas, "Ok", {640, 360}, {100, 100}));
    Click({640, 360});
    Click({10, 10});
    engine::Trace::SetSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["object"], "Canvas/Ok");
    EXPECT_EQ(lines[0]["button"], 0);
}

}  // namespace

// Fingers are pointers of their own: each hovers and presses on its own, and a lifted finger ends its press (with a
// click where it went down) and leaves what it was over; the mouse is not disturbed by them.
TEST_F(UIPointerTest, SeveralPointersPressOnTheirOwnAndALiftedFingerLeaves) {
    SceneObject* canvas = Canvas("Canvas", 0);
    Logged(Box(canvas, "A", {200, 200}, {100, 100}));
    Logged(Box(canvas, "B", {800, 200}, {100, 100}));
    auto& in = engine.GetInput();
    in.QueuePointerMove(900, 600);  // the mouse, over nothing
    in.QueuePointerMove(200, 200, 1);
    in.QueuePointerButton(0, true, 1);
    in.QueuePointerMove(800, 200, 2);
    in.QueuePointerButton(0, true, 2);
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("A.Enter", "A.Down0", "B.Enter", "B.Down0"));
    EXPECT_EQ(in.TouchCount(), 2);
    EXPECT_TRUE(in.TouchSeen());
    EXPECT_FALSE(in.GetPointerButton(0)) << "the mouse's button is its own";
    EXPECT_EQ(in.PointerPosition(), glm::vec2(900, 600));
    EXPECT_EQ(in.PointerPosition(2), glm::vec2(800, 200));
    EXPECT_EQ(Events().PointerPosition(), glm::vec2(900, 600)) << "between events the mouse counts";

    // Finger 1 slides off A and is lifted: A hears the up but no click; finger 2 still holds B.
    in.QueuePointerMove(500, 500, 1);
    in.QueuePointerLeave(1);
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("A.Exit", "A.Drag0", "A.Up0"));
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(Events().HasPointer(), true);

    // Finger 2 is lifted where it went down: up, click, then it leaves B.
    in.QueuePointerButton(0, false, 2);
    in.QueuePointerLeave(2);
    in.QueuePointerLeave(7);  // never there: left out
    Run(1);
    EXPECT_THAT(TakeHeard(), ElementsAre("B.Up0", "B.Click0", "B.Exit"));
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.TouchSeen()) << "it stays known that the screen is touched";
}
