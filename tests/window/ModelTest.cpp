// Models in the window: every shipped model file read through assimp fits the unit cube with unit normals and
// its own colours, unreadable files are refused with the reason, and a scene draws a model, its shadow and the
// sky, with shadows and anti-aliasing following the quality level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Light.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/Window/ModelLoader.h"
#include "engine/Window/Window.h"

namespace {

namespace fs = std::filesystem;

TEST(ModelLoader, EveryShippedModelFitsTheUnitCubeWithNormalsAndColours) {
    const fs::path dir = fs::path(VELORA_SOURCE_DIR) / "assets" / "Models";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".glb") continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        engine::MeshData m;
        std::string error;
        ASSERT_TRUE(engine::LoadModelFile(entry.path(), m, error)) << error;
        // Vertices lie in one flat float array, kFloats to a vertex: as read below, 0 to 2 are the
        // position, 3 to 5 the normal and 6 to 8 the colour. A remainder here would shift every
        // later read.
        ASSERT_EQ(m.vertices.size() % engine::MeshData::kFloats, 0u);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const size_t count = m.vertices.size() / engine::MeshData::kFloats;
        // Inverted extremes, so that the first vertex sets both bounds on each axis.
        float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
        bool coloured = false;
        for (size_t v = 0; v < count; ++v) {
            const float* f = &m.vertices[v * engine::MeshData::kFloats];
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], f[a]), hi[a] = std::max(hi[a], f[a]);
            EXPECT_NEAR(std::sqrt(f[3] * f[3] + f[4] * f[4] + f[5] * f[5]), 1.f, 1e-3f);
            // One vertex with one channel under 0.99 is enough to count the whole model as
            // coloured.
            coloured = coloured || f[6] < 0.99f || f[7] < 0.99f || f[8] < 0.99f;
        }
        for (uint32_t i : m.indices) ASSERT_LT(i, count);
        // Fitted into the unit cube about the origin, and filling it along its longest axis.
        float longest = 0.f;
        // The extra 0.0001 allows for rounding. With both bounds held and a longest extent of 1,
        // that axis must run from -0.5 to 0.5, so the model is centred along it as well.
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(lo[a], -0.5001f);
            EXPECT_LE(hi[a], 0.5001f);
            longest = std::max(longest, hi[a] - lo[a]);
        }
        EXPECT_NEAR(longest, 1.f, 1e-3f);
        // This one model may be all white; it still has to pass the other checks.
        if (entry.path().stem() != "LaneDashes") {
            EXPECT_TRUE(coloured) << "all white";
        }
    }
    // Without a minimum, a directory holding no .glb files would pass with nothing checked.
    EXPECT_GE(seen, 20);
}

TEST(ModelLoader, RefusesWhatIsNoModelWithTheReason) {
    const fs::path dir = fs::temp_directory_path() / "velora-model-test";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"missing.glb", ""},
        {"text.glb", "not a model at all"},
        {"cut.glb", std::string("glTF\x02\0\0\0", 8) + "\x40\0\0\0"},
        {"empty.obj", "# nothing but a comment\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        // Only missing.glb is left unwritten, so that case meets a path with no file. The stream
        // is a temporary: it is flushed and closed at the end of this statement, before the loader
        // opens the file.
        if (!c.content.empty() || std::string(c.name) != "missing.glb") std::ofstream(file, std::ios::binary) << c.content;
        engine::MeshData m;
        std::string error;
        EXPECT_FALSE(engine::LoadModelFile(file, m, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(m.vertices.empty());
    }
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A scene in the window: a camera looking down at a plane with the sun above, and whatever a case adds.
class ModelDrawTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running; TearDown still runs, with both pointers
    // null.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (DISPLAY is not set) and no xvfb-run to make one";
        engine::EngineOptions o;
        o.assetsDir = VELORA_SOURCE_DIR "/assets";
        o.resourceDirs = {o.assetsDir};
        eng = std::make_unique<engine::Engine>(o);
        engine::WindowOptions w;
        w.visible = false;
        w.vsync = false;
        window = engine::Window::Open(*eng, w);
        engine::SceneObject* eye = eng->CreateObject("Eye");
        eye->SetTag("MainCamera");
        // Six up and six back with a 45 degree pitch puts the world's origin in the middle of the
        // view.
        eye->GetTransform().SetLocalPosition({0, 6, -6});
        eye->GetTransform().SetLocalEulerAngles({45, 0, 0});
        camera = eye->AddComponent<engine::Camera>();
        camera->backgroundColor = {0, 0, 0, 1};
        engine::SceneObject* sun = eng->CreateObject("Sun");
        sun->GetTransform().SetLocalEulerAngles({45, 90, 0});  // down and towards +x
        light = sun->AddComponent<engine::Light>();
        light->shadows = true;
        light->ambient = 0.2f;
        Shape("Ground", "Plane", {0, 0, 0}, {40, 1, 40}, {1, 1, 1, 1});
    }
    void TearDown() override {
        // The window was opened on the engine by reference, so it goes first.
        window.reset();
        eng.reset();
    }
    engine::MeshRenderer* Shape(const char* name, const char* mesh, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        engine::SceneObject* o = eng->CreateObject(name);
        o->GetTransform().SetLocalPosition(at);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->size = size;
        r->color = color;
        return r;
    }
    // Replaces the quality levels with a single one and selects it. Call it before Frame, as the
    // tests read the effect from the frame drawn next.
    void Levels(bool shadows, int samples) {
        eng->GetQuality().SetNames({"Only"});
        eng->GetQuality().SetSettings({{shadows, samples}});
        eng->GetQuality().SetLevel(0);
    }
    // The colour at a point of the world in the last frame.
    std::array<int, 3> ColourAt(glm::vec3 world) {
        const glm::vec3 s = camera->WorldToScreenPoint(world);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> px = window->ReadPixels(w, h);
        // Screen points count from the bottom and the pixel rows from the top, hence the flip: in
        // a frame 720 high, s.y = 100 reads row 619. The point must be in view, since the index is
        // not clamped.
        const int x = int(s.x), y = h - 1 - int(s.y);
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    void Frame() {
        eng->Frame(1.0 / 60);
        window->Draw();
    }
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<engine::Window> window;
    engine::Camera* camera = nullptr;
    engine::Light* light = nullptr;
};

TEST_F(ModelDrawTest, AModelIsDrawnInItsOwnColoursAndCastsAShadowWhenTheLevelAllows) {
    // The red coupe a metre off the ground: the sun from the left throws its shadow a metre or two to the right.
    engine::MeshRenderer* car = Shape("Car", "Models/Racer1", {0, 1.5f, 0}, {1.9f, 1.0f, 4.1f}, {1, 1, 1, 1});
    (void)car;
    Levels(true, 0);
    Frame();
    // The car is 1 high and centred at 1.5, so y = 2 is the top of its box.
    const auto body = ColourAt({0, 2.0f, 0.5f});
    EXPECT_GT(body[0], 120) << "the coupe's red paint";
    EXPECT_LT(body[1], 60);
    // The sun falls at 45 degrees towards +x, so a point at height h throws its shadow h to the
    // right. The car's box covers x from -0.95 to 0.95 and heights 1 to 2, which shades the ground
    // from about 0.05 to 2.95: 2.4 is inside, 6 well outside.
    const auto shadowed = ColourAt({2.4f, 0.f, 0.f}), lit = ColourAt({6.f, 0.f, 0.f});
    EXPECT_LT(shadowed[0] + 40, lit[0]) << "the ground under the car is darker than in the open";
    EXPECT_TRUE(window->Stats().shadows);
    EXPECT_GE(window->Stats().modelsLoaded, 1);

    // The light still asks for shadows; only the quality level changes, and the same ground point
    // must come back to the open ground's brightness.
    Levels(false, 0);
    Frame();
    EXPECT_FALSE(window->Stats().shadows);
    const auto open = ColourAt({2.4f, 0.f, 0.f});
    EXPECT_NEAR(open[0], lit[0], 6) << "no shadow on the lowest level";
}

TEST_F(ModelDrawTest, AntiAliasingSmoothsEdgesWhereTheContextHasIt) {
    Shape("Slab", "Box", {0, 0.5f, 0}, {3, 1, 3}, {1, 0, 0, 1});
    // A cast shadow would bring shades of its own into the count.
    light->shadows = false;
    // Counts the different red values among pixels with almost no green or blue. An edge pixel
    // that takes in much of the white ground gains both and drops out.
    auto distinct = [&] {
        int w = 0, h = 0;
        const std::vector<std::uint8_t> px = window->ReadPixels(w, h);
        std::set<int> reds;
        for (size_t i = 0; i < px.size(); i += 4)
            if (px[i + 1] < 10 && px[i + 2] < 10) reds.insert(px[i]);
        return reds.size();
    };
    Levels(false, 0);
    Frame();
    EXPECT_EQ(window->Stats().antiAliasing, 0);
    const size_t hard = distinct();
    Levels(false, 4);
    Frame();
    // Asking for 4 samples may give none, which skips the rest; any other number fails the next
    // check. The frame without anti-aliasing has been checked by then.
    if (window->Stats().antiAliasing == 0) GTEST_SKIP() << "this context offers no multisampling";
    EXPECT_EQ(window->Stats().antiAliasing, 4);
    EXPECT_GT(distinct(), hard) << "edges blend into the background in more shades";
}

TEST_F(ModelDrawTest, AModelThatCannotBeReadIsSaidOnceAndNotDrawn) {
    // Capturing starts before the object exists, so a warning from the first attempt to load it is
    // not missed.
    engine::LogCapture log;
    Shape("Ghost", "Models/NoSuchModel", {0, 1, 0}, {2, 2, 2}, {1, 1, 1, 1});
    Levels(false, 0);
    Frame();
    // Taken after the first frame, to compare with a second one in which the model has already
    // failed.
    const int calls = window->Stats().drawCalls;
    Frame();
    EXPECT_EQ(window->Stats().drawCalls, calls);
    int warnings = 0;
    // Each line naming the model adds one. Exactly one after two frames means the failure is
    // remembered and not reported again on every draw.
    for (const auto& l : log.Lines()) warnings += l.text.find("NoSuchModel") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
