// What a frame shows, gathered without a window: meshes grouped by shape and culled to the camera's view, see-
// through ones far to near, particles as billboards, several cameras by depth, and the UI back to front with
// widget tints, canvas group alpha, sprites and an open dropdown list on top.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "EngineTestSupport.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"

using engine::DrawList;
using engine::MeshShape;
using engine::SceneObject;
using engine::UiItem;

namespace {

// Builds small scenes in a headless engine, gathers them with CollectScene and checks the DrawList
// that comes out. The helpers create objects that the engine owns and hand back plain pointers for
// further setup, which has to be done before the list is gathered. One list member is refilled by
// each call: mesh tests read its per-camera views, the UI test its flat run of items. The
// randomized test holds each gathered view against Expected, a plain walk over the renderers, by
// way of SameInstances.
class DrawListTest : public enginetest::EngineTest {
protected:
    // An unturned camera looks along +Z, so a larger z is farther ahead. The prefix engine:: and
    // the member engine can stand side by side because C++ looks up a name before :: only among
    // namespaces, types and templates.
    engine::Camera* Eye(glm::vec3 at, float far = 100.f) {
        SceneObject* o = engine.CreateObject("Eye");
        o->SetTag("MainCamera");
        o->GetTransform().SetLocalPosition(at);
        auto* c = o->AddComponent<engine::Camera>();
        c->farClipPlane = far;
        return c;
    }
    // The alpha of the colour decides where a shape goes: 1 is opaque, anything between 0 and 1
    // see-through, and 0 is not drawn.
    engine::MeshRenderer* Shape(const std::string& mesh, glm::vec3 at, glm::vec4 color = {1, 1, 1, 1}) {
        SceneObject* o = engine.CreateObject(mesh);
        o->GetTransform().SetLocalPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
    SceneObject* Canvas(const std::string& name, int order) {
        SceneObject* o = engine.CreateObject(name);
        o->AddComponent<engine::RectTransform>();
        o->AddComponent<engine::Canvas>()->sortingOrder = order;
        return o;
    }
    template <class G>
    G* Ui(SceneObject* parent, const std::string& name, glm::vec2 centre, glm::vec2 size) {
        SceneObject* o = engine.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        // Turns a centre in pixels of a 1280 by 720 screen into an offset from its middle: a label
        // at (640, 300) gets (0, -60), and with size (300, 40) its rectangle starts at (490, 280).
        rt->anchoredPosition = centre - glm::vec2(640, 360);
        rt->sizeDelta = size;
        return o->AddComponent<G>();
    }
    DrawList list;
};

// Of the ten shapes eight can be drawn at all, six inside the view and two outside. The clear box
// and the unknown mesh appear in none of the counters.
TEST_F(DrawListTest, MeshesAreGroupedByShapeAndCulledToTheView) {
    Eye({0, 0, 0});
    Shape("Box", {0, 0, 10}, {1, 0, 0, 1});
    Shape("Box", {2, 0, 20}, {0, 1, 0, 1});
    Shape("Box", {0, 0, -10});               // behind
    Shape("Sphere", {0, 0, 150});            // beyond the far plane
    Shape("Cylinder", {-1, 0, 5});
    Shape("Plane", {0, -1, 50});
    Shape("Box", {0, 0, 30}, {0, 0, 1, 0.5f});
    Shape("Box", {0, 0, 15}, {0, 0, 1, 0.5f});
    Shape("Box", {0, 0, 12}, {0, 0, 0, 0});  // invisible: not even considered
    Shape("Teapot", {0, 0, 12});             // not a shape
    // No frame has run yet, so gathering has to work from the transforms as they stand.
    engine::CollectScene(list);
    ASSERT_EQ(list.cameras.size(), 1u);
    const auto& v = list.cameras[0];
    EXPECT_EQ(v.opaque[size_t(MeshShape::Box)].size(), 2u);
    EXPECT_EQ(v.opaque[size_t(MeshShape::Cylinder)].size(), 1u);
    EXPECT_EQ(v.opaque[size_t(MeshShape::Plane)].size(), 1u);
    EXPECT_TRUE(v.opaque[size_t(MeshShape::Sphere)].empty());
    // Each shape is a tree of its own: the two out of view are left out with their trees' boxes.
    EXPECT_EQ(v.considered, 6u);
    EXPECT_EQ(v.culled, 0u);
    EXPECT_EQ(v.skipped, 2u);
    EXPECT_EQ(v.opaque[size_t(MeshShape::Box)][0].color, glm::vec4(1, 0, 0, 1));
    // The fourth column of a model matrix is the translation, so this reads back where the second
    // box was placed.
    EXPECT_EQ(glm::vec3(v.opaque[size_t(MeshShape::Box)][1].model[3]), glm::vec3(2, 0, 20));
    const auto& seeThrough = v.transparent[size_t(MeshShape::Box)];
    // Blending needs what lies behind to be drawn first, so the box at 30 comes before the one at
    // 15.
    ASSERT_EQ(seeThrough.size(), 2u);
    EXPECT_EQ(seeThrough[0].model[3].z, 30.f);  // far first
    EXPECT_TRUE(v.clear);
}

// The work per frame has to follow what is in view, not the length of the road: 2000 pieces of
// four shapes and 1000 lone ones make 9000.
TEST_F(DrawListTest, ARoadGrownLongDrawsOnlyWhatIsAhead) {
    engine::Camera* cam = Eye({0, 3, 0}, 300.f);
    // Pieces of road as the game builds them: a top object with its surface, and walls and a line as children.
    for (int i = 0; i < 2000; ++i) {
        SceneObject* piece = engine.CreateObject("Piece");
        piece->GetTransform().SetLocalPosition({0, 0, i * 10.f});
        auto* road = piece->AddComponent<engine::MeshRenderer>();
        road->size = {8, 1, 10};
        // Half a unit down for a box one unit high puts the road's top at y = 0, where the parts,
        // centred at 0.5, stand.
        road->offset = {0, -0.5f, 0};
        for (float x : {-4.f, 0.f, 4.f}) {
            SceneObject* part = engine.CreateObject("Part", piece);
            part->GetTransform().SetLocalPosition({x, 0.5f, 0});
            part->AddComponent<engine::MeshRenderer>()->size = {0.5f, 1, 10};
        }
    }
    // And the same many shapes each a tree of its own.
    for (int i = 0; i < 1000; ++i) Shape("Box", {9, 0.5f, i * 20.f})->size = {0.5f, 1, 10};
    size_t drawn[3];
    int k = 0;
    // At 8000 the camera is level with piece 800 and lone shape 400, just as it is with the first
    // ones at 0, so both places must draw equally many.
    for (float z : {0.f, 8000.f, 19000.f}) {
        cam->GetTransform().SetLocalPosition({0, 3, z});
        engine::CollectScene(list);
        const auto& v = list.cameras[0];
        drawn[k++] = list.MeshInstances();
        EXPECT_EQ(v.considered + v.skipped, 9000u);
        EXPECT_LE(v.considered, 32u * 4 + 16) << "only the trees in view are looked at shape by shape";
    }
    EXPECT_LE(drawn[0], 31u * 4 + 16);  // 30 pieces ahead and the one under the camera, 15 lone shapes
    // The lower bound is 130 and the upper one 140, so culling too much fails as well as culling
    // too little.
    EXPECT_GE(drawn[0], 29u * 4 + 14);
    EXPECT_EQ(drawn[1], drawn[0]);
    EXPECT_LE(drawn[2], drawn[0]);
}

// What CollectCamera should give, worked out from scratch: every enabled renderer in the order of AllRenderers(),
// placed and tested anew.
engine::CameraView Expected(const engine::Camera& camera) {
    engine::CameraView v;
    // The lists are indexed by the shape's number, so each shape needs a slot even when nothing of
    // it is drawn.
    v.opaque.resize(engine::kMeshShapeCount);
    v.transparent.resize(engine::kMeshShapeCount);
    const engine::Frustum frustum = camera.ViewFrustum();
    const glm::vec3 eye = camera.GetTransform().Position();
    for (const engine::MeshRenderer* r : engine::MeshRenderer::AllRenderers()) {
        if (r->Shape() == MeshShape::Unknown || r->Shape() == MeshShape::Model || r->color.w <= 0.f) continue;
        glm::mat4 m = r->GetTransform().LocalToWorld();
        // The offset goes in before the size, so it is not stretched by it. The order of these
        // steps also counts because the matrices are later compared exactly.
        m = glm::translate(m, r->offset);
        m = glm::scale(m, r->size);
        // Half extents of the upright box around a turned unit box: each column is one edge, and
        // their absolute parts add up per axis. Size (1, 1, 10) turned 90° about Y gives (5, 0.5,
        // 0.5).
        const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(m[0])) + glm::abs(glm::vec3(m[1])) + glm::abs(glm::vec3(m[2])));
        if (!frustum.Intersects(glm::vec3(m[3]), half)) continue;
        (r->color.w < 1.f ? v.transparent : v.opaque)[size_t(r->Shape())].push_back({m, r->color});
    }
    for (auto& list : v.transparent)
        std::sort(list.begin(), list.end(), [&](const engine::MeshInstance& a, const engine::MeshInstance& b) {
            return glm::distance(glm::vec3(a.model[3]), eye) > glm::distance(glm::vec3(b.model[3]), eye);
        });
    return v;
}

// Whether two lists hold the same instances in the same order, to the bit.
::testing::AssertionResult SameInstances(const engine::CameraView& got, const engine::CameraView& want) {
    for (size_t s = 0; s < engine::kMeshShapeCount; ++s)
        for (auto [a, b] : {std::pair{&got.opaque[s], &want.opaque[s]}, std::pair{&got.transparent[s], &want.transparent[s]}}) {
            // Sizes come first because the loop below indexes both lists by the length of one.
            if (a->size() != b->size())
                return ::testing::AssertionFailure() << "shape " << s << ": " << a->size() << " instances, expected " << b->size();
            for (size_t i = 0; i < a->size(); ++i)
                if ((*a)[i].model != (*b)[i].model || (*a)[i].color != (*b)[i].color)
                    return ::testing::AssertionFailure() << "shape " << s << ", instance " << i << " differs";
        }
    return ::testing::AssertionSuccess();
}

// Trees left out whole, shapes kept where they were placed: whatever moves, is moved to another tree, changes,
// comes or goes, every frame draws exactly what placing and testing every shape anew draws.
TEST_F(DrawListTest, TreesLeftOutAndPlacesKeptNeverChangeWhatIsDrawn) {
    engine::Camera* cam = Eye({0, 2, 0}, 120.f);
    // The fixed seed repeats the same run each time. The C++ standard fixes this generator's
    // numbers but not those of its distributions, so a plain remainder keeps the picks equal
    // across standard libraries.
    std::mt19937 random(17);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto coordinate = [&] { return float(pick(400)) - 100.f; };  // in view and far out of it
    std::vector<engine::Ref<SceneObject>> objects;
    auto live = [&] {
        std::vector<SceneObject*> out;
        // A Ref turns false once its object is gone; one that is only marked for destruction is
        // still there and has to be asked.
        for (auto& o : objects)
            if (o && !o->IsDestroying()) out.push_back(o.Get());
        return out;
    };
    auto add = [&](SceneObject* parent) {
        SceneObject* o = engine.CreateObject("Part", parent);
        o->GetTransform().SetLocalPosition({coordinate() * 0.1f, 0, coordinate()});
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = std::array{"Box", "Plane", "Sphere", "Cylinder"}[size_t(pick(4))];
        r->size = {1.f + float(pick(5)), 1, 1.f + float(pick(30))};
        r->color = pick(5) ? glm::vec4(1, 0.5f, 0, 1) : glm::vec4(0, 0, 1, 0.5f);
        objects.push_back(o);
    };
    for (int i = 0; i < 30; ++i) add(nullptr);
    // Parents are picked from all objects so far, children included, so trees can grow several
    // levels deep.
    for (int i = 0; i < 60; ++i) add(live()[size_t(pick(int(live().size())))]);

    int checked = 0;
    for (int step = 0; step < 600; ++step) {
        std::vector<SceneObject*> all = live();
        SceneObject* o = all[size_t(pick(int(all.size())))];
        auto* r = o->GetComponent<engine::MeshRenderer>();
        switch (pick(10)) {
            case 0: o->GetTransform().SetLocalPosition({coordinate() * 0.1f, 0, coordinate()}); break;
            case 1: o->GetTransform().SetLocalEulerAngles({0, float(pick(360)), 0}); break;
            case 2: {  // into another tree, or to the top
                // Two times in three another object becomes the parent, otherwise the object goes
                // to the top.
                SceneObject* to = pick(3) ? all[size_t(pick(int(all.size())))] : nullptr;
                o->SetParent(to, pick(2) == 0);  // a child of its own subtree is refused
                break;
            }
            case 3: engine.Destroy(o); break;
            case 4: add(pick(2) ? o : nullptr); break;
            case 5: r->SetEnabled(!r->Enabled()); break;
            case 6: o->SetActive(!o->ActiveSelf()); break;
            // A renderer's place is kept between frames, so a size written straight into the field
            // has to be reported with Changed(). The colour in the next case is written without
            // it.
            case 7: r->size.z = 1.f + float(pick(200)), r->Changed(); break;
            // An alpha of 0.5 goes to 0 and then to 1, so a see-through shape comes back opaque.
            case 8: r->color.w = r->color.w > 0.f ? 0.f : 1.f; break;
            default: cam->GetTransform().SetLocalPosition({0, 2, coordinate()}); break;
        }
        Run(1);
        engine::CollectScene(list);
        ASSERT_EQ(list.cameras.size(), 1u);
        ASSERT_TRUE(SameInstances(list.cameras[0], Expected(*cam))) << "after step " << step;
        // Two empty lists are equal too, so only frames that skipped something and drew something
        // count as evidence.
        checked += int(list.cameras[0].skipped > 0 && list.MeshInstances() > 0);
    }
    EXPECT_GT(checked, 300) << "most frames left some trees out and drew others";
}

TEST_F(DrawListTest, CamerasByDepthParticlesFarFirstAndTheLight) {
    engine::Camera* front = Eye({0, 0, 0});
    front->depth = 1;
    // Created second and left at the default depth, so only sorting by depth can put this camera
    // first.
    engine::Camera* back = Eye({0, 10, 0});
    back->backgroundColor = {1, 0, 1, 1};
    SceneObject* sun = engine.CreateObject("Sun");
    sun->GetTransform().SetLocalEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 2;
    light->color = {1, 0.5f, 0.5f, 1};

    auto* sparks = engine.CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
    sparks->GetTransform().SetLocalPosition({0, 0, 5});
    sparks->spreadAngle = 60;
    // With the other settings at their defaults, 0.2 seconds of simulation give the 20 particles
    // expected below.
    sparks->Simulate(0.2f);
    engine::CollectScene(list);
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0].camera, back);
    EXPECT_TRUE(list.cameras[0].clear);
    // The later camera draws over the earlier one's picture, which clearing again would wipe out.
    EXPECT_FALSE(list.cameras[1].clear);
    EXPECT_EQ(list.cameras[0].background, glm::vec4(1, 0, 1, 1));
    EXPECT_NEAR(glm::distance(list.cameras[0].lightDirection, glm::vec3(0, -1, 0)), 0, 1e-5);
    // The intensity is multiplied into the colour, (1, 0.5, 0.5) times 2, and alpha is dropped.
    EXPECT_EQ(list.cameras[0].lightColor, glm::vec3(2, 1, 1));

    // This camera stands at the origin, so the length of a particle's position is its distance
    // from the eye.
    const auto& p = list.cameras[1].particles;
    ASSERT_EQ(p.size(), 20u);
    for (size_t i = 1; i < p.size(); ++i)
        EXPECT_GE(glm::length(p[i - 1].position), glm::length(p[i].position));
}

TEST_F(DrawListTest, UiIsBackToFrontWithTintsAlphaSpritesAndTheOpenList) {
    SceneObject* top = Canvas("Top", 5);
    // Created after the top canvas but with the lower order, so creation order alone would draw
    // the two the wrong way round.
    SceneObject* bottom = Canvas("Bottom", 0);
    bottom->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Ui<engine::Image>(top, "Cover", {640, 360}, {100, 100})->color = {1, 0, 0, 1};
    Ui<engine::Image>(bottom, "Panel", {640, 360}, {400, 300})->color = {1, 1, 1, 1};
    auto* label = Ui<engine::Text>(bottom, "Label", {640, 300}, {300, 40});
    label->text = "开始";
    label->fontSize = 30;
    label->alignment = engine::TextAlignment::MiddleCenter;
    Ui<engine::Text>(bottom, "Empty", {640, 200}, {300, 40});  // no text: nothing to draw
    auto* button = Ui<engine::Image>(bottom, "Button", {640, 250}, {200, 50});
    button->GetSceneObject().AddComponent<engine::Button>()->SetInteractable(false);

    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 64;
    texture->pixels.assign(64 * 64 * 4, 255);
    auto* icon = Ui<engine::Image>(top, "Icon", {100, 100}, {32, 32});
    // The sprite is a quarter of the 64 by 64 texture. Its rectangle reaches the item in pixels,
    // not as fractions of the texture.
    icon->SetSprite(engine::Sprite::Create(texture, {0, 32, 32, 32}));

    auto* dropdown = Ui<engine::Image>(top, "Quality", {640, 600}, {200, 40})->GetSceneObject().AddComponent<engine::Dropdown>();
    dropdown->SetOptions({"Low", "High"});
    dropdown->Show();
    Run(1);

    engine::CollectScene(list);
    std::vector<std::string> order;
    for (const UiItem& item : list.ui) order.push_back(item.kind == UiItem::Kind::Text ? "text:" + item.text : "quad");
    // Panel, label and button come from the lower canvas, then cover, icon and dropdown from the
    // upper one, and last a quad and a text per open option. The indices below follow from this: 2
    // is the button, 4 the icon, 6 the first option.
    EXPECT_THAT(order, ::testing::ElementsAre("quad", "text:开始", "quad", "quad", "quad", "quad", "quad", "text:Low",
                                              "quad", "text:High"));
    EXPECT_EQ(list.ui[0].color, glm::vec4(1, 1, 1, 0.5f));       // the group's alpha
    EXPECT_EQ(list.ui[1].fontSize, 30);
    EXPECT_EQ(list.ui[1].alignment, engine::TextAlignment::MiddleCenter);
    EXPECT_EQ(list.ui[1].rect, (engine::Rect{490, 280, 300, 40}));
    EXPECT_NEAR(list.ui[2].color.x, 0.78f, 1e-6);                 // a disabled button's tint
    // Alpha is multiplied through: 0.5 from the group times 0.5 from the tint.
    EXPECT_NEAR(list.ui[2].color.w, 0.25f, 1e-6);
    EXPECT_EQ(list.ui[3].color, glm::vec4(1, 0, 0, 1));           // the top canvas over the bottom one
    EXPECT_EQ(list.ui[4].texture, texture);
    EXPECT_EQ(list.ui[4].uv, (engine::Rect{0, 32, 32, 32}));
    EXPECT_EQ(list.ui[6].rect, dropdown->ItemRect(0));
}

}  // namespace
