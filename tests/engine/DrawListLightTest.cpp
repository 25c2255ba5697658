// The light and air of a frame, gathered without a window: models grouped by their mesh id, shadows drawn only
// when the light casts them and the quality level allows, the shadow box on the ground ahead of the camera, the sky
// and fog of the scene's atmosphere, and the anti-aliasing the quality level asks for.
#include <gmock/gmock.h>

#include "EngineTestSupport.h"
#include "engine/Render/Atmosphere.h"
#include "engine/Render/Camera.h"
#include "engine/Render/DrawList.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshNames.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Screen.h"

using engine::DrawList;
using engine::SceneObject;

namespace {

class DrawListLightTest : public enginetest::EngineTest {
protected:
    engine::Camera* Eye(glm::vec3 at, glm::vec3 euler = {0, 0, 0}) {
        SceneObject* o = engine.CreateObject("Eye");
        o->SetTag("MainCamera");
        o->GetTransform().SetLocalPosition(at);
        o->GetTransform().SetLocalEulerAngles(euler);
        auto* c = o->AddComponent<engine::Camera>();
        c->farClipPlane = 500.f;
        return c;
    }
    engine::MeshRenderer* Thing(const std::string& mesh, glm::vec3 at, glm::vec3 size = {1, 1, 1}) {
        SceneObject* o = engine.CreateObject(mesh);
        o->GetTransform().SetLocalPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        return r;
    }
    engine::Light* Sun(bool shadows) {
        SceneObject* o = engine.CreateObject("Sun");
        o->GetTransform().SetLocalEulerAngles({50, -30, 0});
        auto* l = o->AddComponent<engine::Light>();
        l->shadows = shadows;
        return l;
    }
    void Levels(std::vector<engine::QualitySettings> levels, int level) {
        std::vector<std::string> names;
        for (size_t i = 0; i < levels.size(); ++i) names.push_back("L" + std::to_string(i));
        engine.GetQuality().SetNames(names);
        engine.GetQuality().SetSettings(std::move(levels));
        engine.GetQuality().SetLevel(level);
    }
    DrawList list;
};

TEST_F(DrawListLightTest, ModelsAreGroupedByTheirMeshIdAndCulledByTheirSize) {
    Eye({0, 1, 0});
    Thing("Models/TestCar", {0, 0, 10});
    Thing("Models/TestCar", {3, 0, 20});
    Thing("Models/TestWheel", {-2, 0, 10});
    Thing("Models/TestCar", {0, 0, -20});             // behind
    Thing("Models/TestTower", {-60, 0, 0}, {2, 200, 2});  // beside the camera: out of view however tall
    Thing("Models/TestRoad", {0, -0.5f, -150}, {10, 1, 400});  // its middle far behind, its length reaching ahead
    Thing("Models/", {0, 0, 10});                     // a prefix without a name is no model
    Run(1);
    engine::CollectScene(list);
    ASSERT_EQ(list.cameras.size(), 1u);
    const auto& v = list.cameras[0];
    const int car = engine::MeshIdOf("Models/TestCar"), wheel = engine::MeshIdOf("Models/TestWheel");
    ASSERT_GE(car, int(engine::kBuiltinMeshCount));
    EXPECT_NE(car, wheel);
    EXPECT_EQ(engine::MeshNameOf(car), "Models/TestCar");
    EXPECT_EQ(engine::MeshIdOf("Models/"), -1);
    auto drawn = [&](int id) { return size_t(id) < v.opaque.size() ? v.opaque[size_t(id)].size() : 0u; };
    EXPECT_EQ(drawn(car), 2u);
    EXPECT_EQ(drawn(wheel), 1u);
    EXPECT_EQ(drawn(engine::MeshIdOf("Models/TestTower")), 0u);
    EXPECT_EQ(drawn(engine::MeshIdOf("Models/TestRoad")), 1u);
    EXPECT_EQ(list.MeshInstances(), 4u);
}

TEST_F(DrawListLightTest, ShadowsNeedTheLightAndTheQualityLevel) {
    Eye({0, 4, -10}, {12, 0, 0});
    Thing("Box", {0, 0, 10});
    engine::Light* sun = Sun(true);
    struct Case {
        const char* name;
        bool lightCasts, levelDraws;
        float distance;
        bool drawn;
    };
    const Case cases[] = {
        {"both", true, true, 80.f, true},
        {"light only", true, false, 80.f, false},
        {"level only", false, true, 80.f, false},
        {"no distance", true, true, 0.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sun->shadows = c.lightCasts;
        sun->shadowDistance = c.distance;
        Levels({{c.levelDraws, 4}}, 0);
        engine::CollectScene(list);
        EXPECT_EQ(list.cameras[0].shadows, c.drawn);
    }
}

TEST_F(DrawListLightTest, TheShadowBoxLiesOnTheGroundAheadOfTheCamera) {
    const glm::vec3 eye(2, 4.5f, 100), forward = glm::normalize(glm::vec3(0, -0.2f, 1));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, -0.8f, 0.45f));
    const glm::mat4 m = engine::ShadowViewProjection(light, eye, forward, 80.f);
    auto inside = [&](glm::vec3 p) {
        const glm::vec4 c = m * glm::vec4(p, 1.f);
        return std::abs(c.x / c.w) <= 1.f && std::abs(c.y / c.w) <= 1.f && std::abs(c.z / c.w) <= 1.f;
    };
    struct Case {
        glm::vec3 point;
        bool in;
    };
    const Case cases[] = {
        {{2, 0, 100}, true},      // under the camera
        {{2, 0, 150}, true},      // ahead, on the road
        {{-6, 1.5f, 120}, true},  // a car in the next lane
        {{2, 20, 130}, true},     // the top of a building beside the road casts into it
        {{2, 0, 260}, false},     // far ahead: beyond the shadows' distance
        {{2, 0, 40}, false},      // far behind
    };
    for (const Case& c : cases) EXPECT_EQ(inside(c.point), c.in) << c.point.x << ", " << c.point.y << ", " << c.point.z;
}

TEST_F(DrawListLightTest, SkyAndFogComeFromTheAtmosphereElseTheCamera) {
    engine::Camera* eye = Eye({0, 1, 0});
    eye->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    engine::CollectScene(list);
    EXPECT_FALSE(list.cameras[0].sky);
    EXPECT_EQ(list.cameras[0].fogColor, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_FLOAT_EQ(list.cameras[0].fogStart, 300.f);
    EXPECT_FLOAT_EQ(list.cameras[0].fogEnd, 500.f);

    auto* air = engine.CreateObject("Air")->AddComponent<engine::Atmosphere>();
    air->skyTopColor = {0, 0, 1, 1};
    air->skyHorizonColor = {1, 0.5f, 0, 1};
    air->fogColor = {0.9f, 0.8f, 0.7f, 1};
    air->fogStart = 100;
    air->fogEnd = 400;
    engine::CollectScene(list);
    const auto& v = list.cameras[0];
    EXPECT_TRUE(v.sky);
    EXPECT_EQ(v.skyTop, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(v.skyHorizon, glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(v.fogColor, glm::vec3(0.9f, 0.8f, 0.7f));
    EXPECT_FLOAT_EQ(v.fogStart, 100.f);
    EXPECT_FLOAT_EQ(v.fogEnd, 400.f);
    // No end of its own: the far plane, and the start a share of it.
    air->fogStart = 0;
    air->fogEnd = 0;
    engine::CollectScene(list);
    EXPECT_FLOAT_EQ(list.cameras[0].fogEnd, 500.f);
    EXPECT_FLOAT_EQ(list.cameras[0].fogStart, 300.f);
}

TEST_F(DrawListLightTest, AntiAliasingFollowsTheQualityLevel) {
    Eye({0, 1, 0});
    Levels({{false, 0}, {true, 4}}, 0);
    engine::CollectScene(list);
    EXPECT_EQ(list.antiAliasing, 0);
    engine.GetQuality().SetLevel(1);
    engine::CollectScene(list);
    EXPECT_EQ(list.antiAliasing, 4);
}

}  // namespace
