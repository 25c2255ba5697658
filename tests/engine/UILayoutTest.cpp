// UI layout: rects from anchors, offsets, size delta and pivot, nested rects with the Transform's offset and scale
// on top, canvas sorting orders and canvas group chains.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

using engine::Rect;
using engine::RectTransform;
using engine::SceneObject;

namespace engine {
// Found by the test framework's printer through the argument's namespace.
void PrintTo(const Rect& r, std::ostream* os) { *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")"; }
}  // namespace engine

namespace {

// Builds small UI trees in code and compares the rects, sorting orders and group values the engine
// gives with numbers worked out by hand. The layout tests start from a root canvas made by
// Canvas(), put rects in it with Box(), then change anchors, pivot or Transform and ask again.
// Their expected numbers rest on a screen that starts at 1280 x 720 with its origin at the bottom
// left. No frame runs between a change and the check of a rect, so the answer has to follow the
// fields at once. The sorting and group tests build bare hierarchies without Box().
class UILayoutTest : public enginetest::EngineTest {
protected:
    // A root canvas: its rect is the whole screen.
    SceneObject* Canvas(const std::string& name = "Canvas") {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<engine::Canvas>();
        return o;
    }
    // Anchors and pivot keep their defaults, which are the parent's centre and the rect's own
    // centre. A 400 x 200 box at (100, 0) on the canvas therefore starts at 640 + 100 - 200 = 540
    // and 360 - 100 = 260. Tests that need other anchors set them on the returned component.
    RectTransform* Box(SceneObject* parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
        auto* rt = engine.CreateObject(name, parent)->AddComponent<RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
};

TEST_F(UILayoutTest, AnchorsSizeDeltaAndPivotPlaceTheRect) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, position, size, pivot;
        Rect expected;
    };
    // Size is the anchored span plus the size delta, and the position moves the pivot away from
    // the anchors. In the last case the anchors span x 320 to 960 and y 0 to 720, so the size is
    // 640 x (720 - 100). The pivot lands at (640 + 30, 360 - 5) = (670, 355), and half the size
    // back from there gives (350, 45).
    const std::vector<Case> cases{
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0.5f, 0.5f}, {540, 310, 200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1}, {1170, 660, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0, 0}, {-20, -40}, {0.5f, 0.5f}, {10, 20, 1260, 680}},
        {"top bar", {0, 1}, {1, 1}, {0, 0}, {0, 80}, {0.5f, 1}, {0, 640, 1280, 80}},
        {"pivot at its top-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0, 1}, {640, 260, 100, 100}},
        {"stretched and moved", {0.25f, 0}, {0.75f, 1}, {30, -5}, {0, -100}, {0.5f, 0.5f}, {350, 45, 640, 620}},
    };
    SceneObject* canvas = Canvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = Box(canvas, c.what, c.position, c.size);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        // Both rects agree here because the parent is the root canvas, whose corner is (0, 0), and
        // neither object has a Transform offset or scale. The nested test below shows where they
        // part.
        EXPECT_EQ(rt->Rect(), c.expected);
        EXPECT_EQ(rt->ScreenRect(), c.expected);
    }
}

TEST_F(UILayoutTest, OffsetsMoveOneCornerAndStretchFillsTheParent) {
    SceneObject* canvas = Canvas();
    RectTransform* rt = Box(canvas, "Panel", {40, 40}, {300, 200});
    rt->anchorMin = {0.25f, 0.f};
    rt->anchorMax = {0.75f, 1.f};
    rt->pivot = {0.25f, 0.75f};  // off-centre, so a formula that ignores the pivot shows
    // Taken after the anchors and pivot are set, since changing those moves the rect too.
    const Rect before = rt->Rect();

    rt->SetOffsetMin({10, 20});
    EXPECT_EQ(rt->OffsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->Rect().Max(), before.Max()) << "the other corner stays";
    // An offset counts from its own anchor corner: anchorMin is at (0.25 * 1280, 0) = (320, 0).
    EXPECT_EQ(rt->Rect().Min(), glm::vec2(320 + 10, 0 + 20));

    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->OffsetMax(), glm::vec2(-30, -40));
    EXPECT_EQ(rt->OffsetMin(), glm::vec2(10, 20));
    // The right edge is 960 - 30 = 930 and the top 720 - 40 = 680, so the rect is 600 x 660. The
    // lower left corner must still be where SetOffsetMin put it.
    EXPECT_EQ(rt->Rect(), (Rect{330, 20, 960 - 30 - 330, 720 - 40 - 20}));

    // Has to replace the quarter anchors as well as the offsets. With the old anchors, zero
    // offsets would fill only x 320 to 960.
    rt->SetStretch();
    EXPECT_EQ(rt->Rect(), (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(rt->OffsetMin(), glm::vec2(0));
    EXPECT_EQ(rt->OffsetMax(), glm::vec2(0));
}

TEST_F(UILayoutTest, NestedRectsFollowTheTransformOffsetAndScale) {
    SceneObject* canvas = Canvas();
    RectTransform* panel = Box(canvas, "Panel", {100, 0}, {400, 200});
    RectTransform* button = Box(&panel->GetSceneObject(), "Button", {10, 10}, {50, 20});
    // Tied to the panel's lower left corner, so the button's position reads directly as its
    // distance from that corner.
    button->anchorMin = button->anchorMax = button->pivot = {0, 0};
    EXPECT_EQ(panel->ScreenRect(), (Rect{540, 260, 400, 200}));
    EXPECT_EQ(button->ScreenRect(), (Rect{550, 270, 50, 20}));
    EXPECT_EQ(button->ParentSize(), glm::vec2(400, 200));

    // Scaled about the panel's pivot (740, 360): the panel and everything in it doubles.
    panel->GetTransform().SetLocalScale({2, 2, 1});
    // The panel reaches 200 x 100 to each side of its pivot, so doubled it starts at (740 - 400,
    // 360 - 200). The button's distance of 10 from the corner becomes 20, which gives (360, 180).
    EXPECT_EQ(panel->ScreenRect(), (Rect{340, 160, 800, 400}));
    EXPECT_EQ(button->ScreenRect(), (Rect{360, 180, 100, 40}));
    // A child's own offset is in its parent's units.
    button->GetTransform().SetLocalPosition({5, 0, 0});
    // The offset of 5 is doubled by the panel's scale, so the button moves 10 pixels, from 360 to
    // 370.
    EXPECT_EQ(button->ScreenRect(), (Rect{370, 180, 100, 40}));
    button->GetTransform().SetLocalPosition({0, 0, 0});

    // A logo dropping in from 3000 pixels up starts there, children and all; z plays no part.
    panel->GetTransform().SetLocalPosition({0, 3000, -7});
    // The panel's own scale does not act on its own offset: 160 + 3000 = 3160, not 6160.
    EXPECT_EQ(panel->ScreenRect(), (Rect{340, 3160, 800, 400}));
    EXPECT_EQ(button->ScreenRect(), (Rect{360, 3180, 100, 40}));
    // The layout rect itself does not move.
    EXPECT_EQ(panel->Rect(), (Rect{540, 260, 400, 200}));
    // Rect() is measured from the parent's lower left corner in the parent's units, so the
    // button's stays at (10, 10) however the panel is scaled or moved.
    EXPECT_EQ(button->Rect(), (Rect{10, 10, 50, 20}));

    // A child scaled on its own shrinks about its own pivot.
    panel->GetTransform().SetLocalPosition({0, 0, 0});
    panel->GetTransform().SetLocalScale({1, 1, 1});
    RectTransform* badge = Box(&panel->GetSceneObject(), "Badge", {0, 0}, {200, 100});
    badge->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The badge's pivot sits on the panel's centre (740, 360). Half of 200 x 100 is 100 x 50, so
    // it starts at (740 - 50, 360 - 25).
    EXPECT_EQ(badge->ScreenRect(), (Rect{690, 335, 100, 50}));
}

TEST_F(UILayoutTest, TheRootCanvasCoversTheScreen) {
    SceneObject* canvas = Canvas();
    // Its own layout and transform do not matter: a root canvas is the screen.
    canvas->GetComponent<RectTransform>()->sizeDelta = {10, 10};
    canvas->GetTransform().SetLocalPosition({50, 50, 0});
    RectTransform* corner = Box(canvas, "Corner", {0, 0}, {100, 50});
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 1280, 720}));
    // The child hangs on the screen's corner: 1280 - 100 and 720 - 50. Had the canvas used its 10
    // x 10 size or its offset of 50, this would show it.
    EXPECT_EQ(corner->ScreenRect(), (Rect{1180, 670, 100, 50}));

    engine.GetScreen().SetResolution(1920, 1080, false);
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->ScreenRect(), (Rect{0, 0, 1920, 1080}));
    // Follows the new resolution without a frame: 1920 - 100 and 1080 - 50.
    EXPECT_EQ(corner->ScreenRect(), (Rect{1820, 1030, 100, 50}));

    // A nested canvas is an ordinary rect in its parent.
    RectTransform* inner = Box(canvas, "Inner", {0, 0}, {400, 300});
    inner->GetSceneObject().AddComponent<engine::Canvas>();
    // Centred on the new screen's (960, 540), it keeps its 400 x 300 size. Treated as a root
    // canvas it would cover the whole screen.
    EXPECT_EQ(inner->ScreenRect(), (Rect{760, 390, 400, 300}));
}

TEST_F(UILayoutTest, NestedCanvasesTakeTheirParentsOrderUnlessTheySortThemselves) {
    struct Case {
        const char* name;
        const char* parent;  // nullptr: a root canvas
        bool overrideSorting;
        int sortingOrder;
        int effective;
    };
    // Parents must come before their children, because the loop below looks each parent up by name
    // as it goes. UnderOwn takes 7 from Own rather than 3 from Root, as the nearest canvas that
    // sorts itself decides. DeepInherits passes through Inherits, whose own 7 is unused, and
    // reaches Root's 3.
    const std::vector<Case> cases{
        {"Root", nullptr, false, 3, 3},        // a root canvas always sorts by its own order
        {"Inherits", "Root", false, 7, 3},
        {"Own", "Root", true, 7, 7},
        {"UnderOwn", "Own", false, 1, 7},
        {"OwnUnderOwn", "Own", true, -2, -2},
        {"DeepInherits", "Inherits", false, 9, 3},
    };
    std::map<std::string, SceneObject*> made;
    for (const Case& c : cases) {
        SceneObject* o = engine.CreateObject(c.name, c.parent ? made.at(c.parent) : nullptr);
        auto* canvas = o->AddComponent<engine::Canvas>();
        canvas->overrideSorting = c.overrideSorting;
        canvas->sortingOrder = c.sortingOrder;
        made[c.name] = o;
    }
    // A second pass, so the orders are read with the whole tree in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* canvas = made.at(c.name)->GetComponent<engine::Canvas>();
        EXPECT_EQ(canvas->EffectiveSortingOrder(), c.effective);
        EXPECT_EQ(canvas->IsRootCanvas(), c.parent == nullptr);
        // A graphic on a plain child takes its nearest canvas's order.
        auto* image = engine.CreateObject("Image", made.at(c.name))->AddComponent<engine::Image>();
        EXPECT_EQ(image->SortingOrder(), c.effective);
    }
}

TEST_F(UILayoutTest, CanvasGroupsMultiplyDownTheHierarchy) {
    struct Group {
        float alpha;
        // Cases that give three values leave the group enabled; only the last case sets this to
        // false.
        bool interactable, blocksRaycasts, enabled = true;
    };
    struct Case {
        const char* what;
        Group outer, inner;
        float alpha;
        bool interactable, blocksRaycasts;
    };
    // Alphas multiply, while each flag holds only if both enabled groups have it set. Clamping
    // comes before multiplying: 2 counts as 1, and 1 * 0.5 gives 0.5, where clamping the product
    // would give 1.
    const std::vector<Case> cases{
        {"both open", {1, true, true}, {1, true, true}, 1.f, true, true},
        {"alphas multiply", {0.5f, true, true}, {0.5f, true, true}, 0.25f, true, true},
        {"outer not interactable wins over inner", {1, false, true}, {1, true, true}, 1.f, false, true},
        {"inner lets nothing through", {1, true, true}, {0.f, false, false}, 0.f, false, false},
        {"outer blocks nothing", {1, true, false}, {1, true, true}, 1.f, true, false},
        {"alpha past 1 counts as 1", {2.f, true, true}, {0.5f, true, true}, 0.5f, true, true},
        {"a disabled group counts for nothing", {0.f, false, false, false}, {0.5f, true, true}, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* outer = engine.CreateObject("Outer");
        SceneObject* inner = engine.CreateObject("Inner", outer);
        // Has no group of its own, so its results come from the two above it.
        SceneObject* leaf = engine.CreateObject("Leaf", inner);
        for (auto [o, g] : {std::pair{outer, c.outer}, std::pair{inner, c.inner}}) {
            auto* group = o->AddComponent<engine::CanvasGroup>();
            group->alpha = g.alpha;
            group->interactable = g.interactable;
            group->blocksRaycasts = g.blocksRaycasts;
            group->SetEnabled(g.enabled);
        }
        EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*leaf), c.alpha);
        EXPECT_EQ(engine::CanvasGroup::EffectiveInteractable(*leaf), c.interactable);
        EXPECT_EQ(engine::CanvasGroup::EffectiveBlocksRaycasts(*leaf), c.blocksRaycasts);
        // What the renderer draws: the graphic's own alpha times the groups'.
        auto* image = leaf->AddComponent<engine::Image>();
        image->color = {1, 0.5f, 0, 0.8f};
        // For two groups of 0.5 this is 0.8 * 0.25 = 0.2. The groups touch alpha alone, so green
        // stays 0.5.
        EXPECT_FLOAT_EQ(image->EffectiveColor().w, 0.8f * c.alpha);
        EXPECT_FLOAT_EQ(image->EffectiveColor().y, 0.5f);
        // Groups below do not reach up.
        EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*outer), c.outer.enabled ? std::min(c.outer.alpha, 1.f) : 1.f);
        // Each case builds a fresh tree under the same names, so the old one is removed and a
        // frame run first.
        engine.Destroy(outer);
        Run(1);
    }
}

}  // namespace
