// The window in the test process, on the display the test runs with (a virtual one under ctest), each case on an
// OpenGL 3.3 core context and on an OpenGL ES 3.0 one (the phone's): the keyboard and mouse reaching input and
// widgets, sprites the right way up, particles and the open dropdown list drawn, the screen's resolution acting on
// the window, and draw calls that stay flat as the road grows; and both contexts drawing the same pixels.
#include <SDL.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/Engine.h"
#include "engine/Render/Camera.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/HoldButton.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Sprite.h"
#include "engine/UI/Text.h"
#include "engine/Window/Window.h"

using engine::SceneObject;

namespace {

struct Pixel {
    int r, g, b;
};

using Api = engine::WindowOptions::Api;

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineOptions o;
    o.assetsDir = VELORA_SOURCE_DIR "/assets";
    o.resourceDirs = {o.assetsDir};
    return std::make_unique<engine::Engine>(o);
}

std::unique_ptr<engine::Window> OpenWindow(engine::Engine& engine, Api api, bool visible = false) {
    engine::WindowOptions w;
    w.visible = visible;
    w.vsync = false;
    w.api = api;
    return engine::Window::Open(engine, w);
}

// One connection to the display while a test opens windows one after another: Xvfb starts afresh whenever its last
// client leaves, and refuses connections meanwhile.
struct DisplayConnection {
    DisplayConnection() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
    ~DisplayConnection() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

class WindowTest : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no display (DISPLAY is not set) and no xvfb-run to make one";
        engine = MakeEngine();
        window = OpenWindow(*engine, GetParam());
    }
    void TearDown() override {
        window.reset();
        engine.reset();
    }
    void Frame() {
        engine->SetFrameStartHook([this] { window->PumpEvents(); });
        engine->Frame(1.0 / 60);
        window->Draw();
    }
    // A pixel of the last frame, x and y from the top-left.
    Pixel At(int x, int y) {
        int w = 0, h = 0;
        if (pixels.empty() || frameSeen != drawn) {
            pixels = window->ReadPixels(w, h);
            width = w;
            frameSeen = drawn;
        }
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    void Draw() {
        window->Draw();
        ++drawn;
    }
    SceneObject* Canvas() {
        SceneObject* c = engine->CreateObject("Canvas");
        c->AddComponent<engine::RectTransform>();
        c->AddComponent<engine::Canvas>();
        c->AddComponent<engine::GraphicRaycaster>();
        return c;
    }
    template <class W>
    W* Widget(SceneObject* parent, glm::vec2 centre, glm::vec2 size) {
        SceneObject* o = engine->CreateObject("Widget", parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = centre - glm::vec2(640, 360);
        rt->sizeDelta = size;
        o->AddComponent<engine::Image>();
        return o->AddComponent<W>();
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // A finger event as a touch screen sends it: x and y are fractions of the window from its top-left.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }
    void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::Window> window;
    std::vector<std::uint8_t> pixels;
    int width = 0, drawn = 0, frameSeen = -1;
};

TEST_P(WindowTest, KeysAndTheMouseReachInputAndWidgets) {
    SceneObject* canvas = Canvas();
    auto* button = Widget<engine::Button>(canvas, {200, 520}, {200, 80});  // 200 px from the left, 200 from the top
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* slider = Widget<engine::Slider>(canvas, {640, 100}, {400, 40});  // rows 600 to 640 from the top

    Key(SDL_KEYDOWN, SDLK_SPACE);
    Key(SDL_KEYDOWN, SDLK_h);
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    Frame();
    auto& in = engine->GetInput();
    EXPECT_TRUE(in.GetKeyDown("Space"));
    EXPECT_TRUE(in.GetKeyDown("H"));
    EXPECT_GT(in.GetAxis("Horizontal"), 0.f);
    Key(SDL_KEYUP, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(in.GetKeyUp("Space"));
    EXPECT_TRUE(in.GetKey("H"));

    // Window coordinates count from the top: the pointer in screen pixels counts from the bottom.
    Mouse(SDL_MOUSEMOTION, 200, 200);
    Frame();
    EXPECT_NEAR(in.PointerPosition().x, 200.5f, 0.01f);
    EXPECT_NEAR(in.PointerPosition().y, 519.5f, 0.01f);
    EXPECT_EQ(engine->GetEventSystem().HoveredObject(), &button->GetSceneObject());
    Mouse(SDL_MOUSEBUTTONDOWN, 200, 200);
    Mouse(SDL_MOUSEBUTTONUP, 200, 200);
    Frame();
    EXPECT_EQ(clicks, 1);

    // A slider dragged to three quarters of its width.
    Mouse(SDL_MOUSEBUTTONDOWN, 460, 620);
    Mouse(SDL_MOUSEMOTION, 740, 620);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, 740, 620);
    Frame();
    EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
}

// Two fingers on the touch screen, as SDL delivers them to the window: each is a pointer of its own, so one holds
// a steering control while the other presses a button that acts on the press; the mouse SDL makes of a finger is
// not taken for another pointer.
TEST_P(WindowTest, TwoFingersHoldTwoControlsAtOnce) {
    SceneObject* canvas = Canvas();
    auto* steer = Widget<engine::HoldButton>(canvas, {128, 144}, {200, 200});   // the lower left
    auto* boost = Widget<engine::HoldButton>(canvas, {1152, 144}, {200, 200});  // the lower right
    int boosts = 0, held = 0;
    boost->onPress.AddListener([&] { ++boosts; });
    steer->onHold.AddListener([&] { ++held; });
    auto& in = engine->GetInput();

    Finger(SDL_FINGERDOWN, 11, 0.1f, 0.8f);
    Frame();
    EXPECT_TRUE(steer->IsHeld());
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_NEAR(in.PointerPosition(1).x, 128.f, 0.5f);
    EXPECT_NEAR(in.PointerPosition(1).y, 144.f, 0.5f);
    SDL_Event mouse{};  // what SDL adds for the first finger
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 1152;
    mouse.button.y = 576;
    SDL_PushEvent(&mouse);
    Finger(SDL_FINGERDOWN, 22, 0.9f, 0.8f);
    Frame();
    EXPECT_EQ(boosts, 1) << "on the press, once";
    EXPECT_TRUE(steer->IsHeld() && boost->IsHeld());
    EXPECT_FALSE(in.GetPointerButton(0)) << "the finger's mouse is left out";
    EXPECT_EQ(in.TouchCount(), 2);

    Finger(SDL_FINGERMOTION, 11, 0.15f, 0.75f);  // steering on, a little off the middle
    Finger(SDL_FINGERUP, 22, 0.9f, 0.8f);
    Frame();
    EXPECT_TRUE(steer->IsHeld()) << "lifting the boost finger leaves the steering held";
    EXPECT_FALSE(boost->IsHeld());
    const int heldBefore = held;
    Frame();
    EXPECT_EQ(held, heldBefore + 1);
    Finger(SDL_FINGERUP, 11, 0.15f, 0.75f);
    Frame();
    EXPECT_FALSE(steer->IsHeld());
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_EQ(boosts, 1);
}

// A camera's speed lines are drawn over its picture while it has any, and not at all at 0.
TEST_P(WindowTest, SpeedLinesStreakOverTheCamerasPicture) {
    SceneObject* eye = engine->CreateObject("Eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    auto bright = [&] {
        int n = 0;
        for (int y = 0; y < 720; y += 4)
            for (int x = 0; x < 1280; x += 4) n += At(x, y).r > 40 ? 1 : 0;
        return n;
    };
    Frame();
    Draw();
    EXPECT_EQ(bright(), 0);
    const int calls = window->Stats().drawCalls;
    camera->speedLines = 1.f;
    Frame();
    Draw();
    EXPECT_GT(bright(), 200);
    EXPECT_EQ(window->Stats().drawCalls, calls + 1) << "one draw for all the lines";
    EXPECT_EQ(At(640, 360).r, 0) << "the middle of the view stays clear";
}

TEST_P(WindowTest, SpritesStandUprightAndGroupsAndTintsShow) {
    // A 2 × 2 texture, rows from the top: red, green / blue, white.
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 2;
    texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    SceneObject* canvas = Canvas();
    auto* whole = Widget<engine::Button>(canvas, {200, 520}, {200, 200})->GetComponent<engine::Image>();
    whole->SetSprite(engine::Sprite::Create(texture, {0, 0, 2, 2}));
    auto* corner = Widget<engine::Button>(canvas, {600, 520}, {100, 100})->GetComponent<engine::Image>();
    corner->SetSprite(engine::Sprite::Create(texture, {0, 0, 1, 1}));  // the bottom-left texel: blue
    auto* disabled = Widget<engine::Button>(canvas, {900, 520}, {100, 100});
    disabled->GetComponent<engine::Image>()->color = {1, 1, 1, 1};
    disabled->SetInteractable(false);
    Frame();
    Draw();
    const Pixel topLeft = At(120, 120), bottomRight = At(280, 280), inCorner = At(600, 200);
    EXPECT_GT(topLeft.r, 200);
    EXPECT_LT(topLeft.g + topLeft.b, 60);
    EXPECT_GT(bottomRight.r + bottomRight.g + bottomRight.b, 700);
    EXPECT_GT(inCorner.b, 200);
    EXPECT_LT(inCorner.r + inCorner.g, 60);
    // Disabled: 0.78 of white at half alpha over black.
    EXPECT_NEAR(At(900, 200).r, 99, 3);
}

TEST_P(WindowTest, ParticlesAndTheOpenListAreDrawn) {
    SceneObject* eye = engine->CreateObject("Eye");
    eye->GetTransform().SetLocalPosition({0, 0, -10});
    eye->AddComponent<engine::Camera>()->backgroundColor = {0, 0, 0, 1};
    auto* sparks = engine->CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
    sparks->startSpeed = 0;  // all at the emitter
    sparks->startSize = 2;
    sparks->startColor = sparks->endColor = {1, 0.5f, 0, 1};
    SceneObject* canvas = Canvas();
    auto* dropdown = Widget<engine::Dropdown>(canvas, {1000, 600}, {200, 40});
    dropdown->GetComponent<engine::Image>()->color = {0, 0, 1, 1};
    dropdown->SetOptions({"Low", "High"});
    dropdown->Show();
    Frame();
    Draw();
    const Pixel spark = At(640, 360);
    EXPECT_GT(spark.r, 200);
    EXPECT_NEAR(spark.g, 128, 20);
    EXPECT_LT(spark.b, 30);
    // The list's rows open below the dropdown (rows 140 to 220 from the top), light, with the option texts.
    EXPECT_GT(At(905, 150).r, 200);
    EXPECT_GT(At(905, 210).g, 200);
    EXPECT_EQ(At(905, 230).r, 0) << "nothing below the list";
    int ink = 0;
    for (int y = 140; y < 220; ++y)
        for (int x = 910; x < 1000; ++x) ink += At(x, y).r < 100 ? 1 : 0;
    EXPECT_GT(ink, 40) << "the option texts";
    EXPECT_EQ(At(905, 100).b, 255) << "the dropdown itself";
}

TEST_P(WindowTest, TheScreensResolutionActsOnTheWindow) {
    engine->GetScreen().SetResolution(800, 600, false);
    SDL_PumpEvents();
    int w = 0, h = 0;
    window->Size(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    Frame();
    Draw();
    window->ReadPixels(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// What a shown window shows after Present is the frame a screenshot reads, pixel for pixel: a frame drawn on,
// which is copied, and a frame that is only its background colour, which is cleared on the window instead.
TEST_P(WindowTest, AShownWindowShowsTheFramePixelForPixel) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);  // one display connection throughout: Xvfb starts afresh when the last goes
    window.reset();
    window = OpenWindow(*engine, GetParam(), true);
    const std::string renderer = window->RendererName();
    if (renderer.find("llvmpipe") == std::string::npos && renderer.find("softpipe") == std::string::npos) {
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "the window's pixels are read back after a swap, which only Mesa's software drivers keep";
    }
    // The window's own pixels: read back from its back buffer, which Mesa's software drivers keep after a swap.
    using ReadBuffer = void (*)(unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    auto readBuffer = reinterpret_cast<ReadBuffer>(SDL_GL_GetProcAddress("glReadBuffer"));
    auto readPixels = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    ASSERT_TRUE(readBuffer && readPixels);
    auto differing = [&] {
        Frame();
        int width = 0, height = 0;
        const std::vector<std::uint8_t> frame = window->ReadPixels(width, height);
        window->Present();
        std::vector<std::uint8_t> shown(frame.size());
        readBuffer(0x0405);  // GL_BACK of the window's framebuffer, bound since Present
        readPixels(0, 0, width, height, 0x1908, 0x1401, shown.data());  // GL_RGBA, GL_UNSIGNED_BYTE, bottom row first
        size_t n = 0;
        const size_t row = size_t(width) * 4;
        for (int y = 0; y < height; ++y)
            for (size_t x = 0; x < row; x += 4)
                for (size_t c = 0; c < 3; ++c) n += frame[size_t(y) * row + x + c] != shown[size_t(height - 1 - y) * row + x + c];
        return n;
    };

    SceneObject* eye = engine->CreateObject("Eye");
    eye->GetTransform().SetLocalPosition({0, 2, -8});
    eye->GetTransform().SetLocalEulerAngles({10, 0, 0});
    eye->AddComponent<engine::Camera>()->backgroundColor = {0.2f, 0.31f, 0.5f, 1};
    EXPECT_EQ(differing(), 0u) << "only the background";
    EXPECT_EQ(window->Stats().drawCalls, 0);

    for (int i = 0; i < 6; ++i) {
        auto* r = engine->CreateObject("Shape")->AddComponent<engine::MeshRenderer>();
        r->mesh = std::array{"Box", "Sphere", "Cylinder"}[size_t(i % 3)];
        r->GetTransform().SetLocalPosition({float(i) * 1.5f - 4.f, 0, float(i % 2) * 3.f});
        r->color = {0.9f, 0.2f * float(i), 0.3f, i == 4 ? 0.5f : 1.f};
    }
    engine->CreateObject("Sparks")->AddComponent<engine::ParticleSystem>()->startSize = 0.5f;
    auto* label = Widget<engine::Button>(Canvas(), {640, 680}, {400, 60})->GetSceneObject().AddComponent<engine::Text>();
    label->text = "距离 1234 m";
    label->fontSize = 32;
    EXPECT_EQ(differing(), 0u) << "shapes, particles and text";
    EXPECT_GT(window->Stats().meshInstances, 4u);
    EXPECT_GT(window->Stats().particles, 0u);
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A frame's instances, particles and UI vertices go through one buffer that keeps its size from frame to frame and
// doubles when a frame needs more.
TEST_P(WindowTest, TheFramesDataGoesThroughOneBufferThatOnlyGrowsWhenItMust) {
    SceneObject* eye = engine->CreateObject("Eye");
    eye->GetTransform().SetLocalPosition({0, 0, -30});
    eye->AddComponent<engine::Camera>();
    auto boxes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            auto* r = engine->CreateObject("Box")->AddComponent<engine::MeshRenderer>();
            r->GetTransform().SetLocalPosition({float(i % 40) - 20.f, float(i / 40 % 20) - 10.f, float(i / 800)});
            r->size = glm::vec3(0.5f);
        }
    };
    boxes(1000);  // 80 KB of instances
    Frame();
    const size_t first = window->Stats().streamCapacity;
    EXPECT_GE(window->Stats().streamBytes, 80000u);
    EXPECT_LE(window->Stats().streamBytes, first);
    for (int i = 0; i < 3; ++i) {
        Frame();
        EXPECT_EQ(window->Stats().streamCapacity, first);
    }
    boxes(3000);  // 320 KB: more than the first capacity
    Frame();
    EXPECT_GE(window->Stats().streamBytes, 320000u);
    EXPECT_EQ(window->Stats().streamCapacity, std::max(first * 2, window->Stats().streamBytes));
    EXPECT_EQ(window->Stats().meshInstances, 4000u);
}

TEST_P(WindowTest, DrawCallsStayFlatAsTheRoadGrows) {
    SceneObject* eye = engine->CreateObject("Eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->farClipPlane = 300;
    SceneObject* canvas = Canvas();
    auto* label = Widget<engine::Button>(canvas, {640, 680}, {300, 40})->GetSceneObject().AddComponent<engine::Text>();
    label->text = "0 m";
    int piecesBuilt = 0;
    auto growTo = [&](float length) {
        for (; piecesBuilt * 10.f < length; ++piecesBuilt) {
            SceneObject* piece = engine->CreateObject("Road");
            piece->GetTransform().SetLocalPosition({0, 0, piecesBuilt * 10.f});
            auto* road = piece->AddComponent<engine::MeshRenderer>();
            road->size = {8, 0.2f, 10};
            SceneObject* line = engine->CreateObject("Line", piece);
            auto* paint = line->AddComponent<engine::MeshRenderer>();
            paint->mesh = "Plane";
            paint->size = {0.2f, 1, 4};
            paint->offset = {0, 0.11f, 0};
        }
    };
    std::vector<int> calls;
    for (float length : {1000.f, 5000.f, 20000.f}) {
        growTo(length);
        eye->GetTransform().SetLocalPosition({0, 3, length - 500});
        label->text = std::to_string(int(length)) + " m";
        Frame();
        calls.push_back(window->Stats().drawCalls);
        EXPECT_LT(window->Stats().meshInstances, 80u) << "only the pieces ahead";
    }
    EXPECT_THAT(calls, ::testing::Each(calls.front()));
    EXPECT_LE(calls.front(), 5);  // two shapes, the button's quad and its text
}

INSTANTIATE_TEST_SUITE_P(Gl, WindowTest, ::testing::Values(Api::Core, Api::Es),
                         [](const ::testing::TestParamInfo<Api>& info) { return info.param == Api::Es ? "Es" : "Core"; });

TEST(WindowApiTest, TheContextIsTheOneAskedFor) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (DISPLAY is not set) and no xvfb-run to make one";
    const DisplayConnection display;
    auto engine = MakeEngine();
    EXPECT_THAT(OpenWindow(*engine, Api::Es)->GlVersion(), ::testing::StartsWith("OpenGL ES 3."));
    EXPECT_THAT(OpenWindow(*engine, Api::Core)->GlVersion(), ::testing::Not(::testing::HasSubstr("ES")));
}

// One scene of every kind of thing the renderer draws (lit and transparent shapes of each mesh, particles, a
// sprite, a tinted quad and Chinese text), drawn on a core and on an ES context: the same pixels, every one.
TEST(WindowApiTest, BothContextsDrawTheSamePixels) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (DISPLAY is not set) and no xvfb-run to make one";
    const DisplayConnection display;
    auto draw = [](Api api, int& width, int& height) {
        auto engine = MakeEngine();
        auto window = OpenWindow(*engine, api);
        SceneObject* eye = engine->CreateObject("Eye");
        eye->GetTransform().SetLocalPosition({0, 2, -8});
        eye->GetTransform().SetLocalEulerAngles({10, 0, 0});
        auto* camera = eye->AddComponent<engine::Camera>();
        camera->backgroundColor = {0.2f, 0.31f, 0.5f, 1};
        camera->farClipPlane = 14;  // the far shapes in the fog
        for (int i = 0; i < 8; ++i) {
            auto* r = engine->CreateObject("Shape")->AddComponent<engine::MeshRenderer>();
            r->mesh = std::array{"Box", "Sphere", "Cylinder", "Plane"}[size_t(i % 4)];
            r->GetTransform().SetLocalPosition({float(i) * 1.2f - 4.f, 0, float(i % 3) * 2.f});
            r->GetTransform().SetLocalEulerAngles({float(i) * 20.f, float(i) * 35.f, 0});
            r->color = {0.9f, 0.12f * float(i), 0.3f, i % 3 == 2 ? 0.5f : 1.f};
        }
        auto* sparks = engine->CreateObject("Sparks")->AddComponent<engine::ParticleSystem>();
        sparks->startSpeed = 0;
        sparks->startSize = 1.5f;
        sparks->startColor = sparks->endColor = {1, 0.6f, 0.1f, 0.8f};
        SceneObject* canvas = engine->CreateObject("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        auto widget = [&](glm::vec2 centre, glm::vec2 size) {
            SceneObject* o = engine->CreateObject("Widget", canvas);
            auto* rt = o->AddComponent<engine::RectTransform>();
            rt->anchoredPosition = centre - glm::vec2(640, 360);
            rt->sizeDelta = size;
            return o;
        };
        auto texture = std::make_shared<engine::Texture>();
        texture->width = texture->height = 2;
        texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
        widget({150, 600}, {160, 160})->AddComponent<engine::Image>()->SetSprite(engine::Sprite::Create(texture, {0, 0, 2, 2}));
        widget({400, 600}, {120, 120})->AddComponent<engine::Image>()->color = {1, 1, 0, 0.5f};
        auto* label = widget({900, 650}, {500, 80})->AddComponent<engine::Text>();
        label->text = "距离 1234 m";
        label->fontSize = 40;
        engine->Frame(1.0 / 60);
        window->Draw();
        return window->ReadPixels(width, height);
    };
    int coreWidth = 0, coreHeight = 0, esWidth = 0, esHeight = 0;
    const std::vector<std::uint8_t> core = draw(Api::Core, coreWidth, coreHeight);
    const std::vector<std::uint8_t> es = draw(Api::Es, esWidth, esHeight);
    ASSERT_EQ(coreWidth, esWidth);
    ASSERT_EQ(coreHeight, esHeight);
    ASSERT_EQ(core.size(), es.size());
    size_t differing = 0, colours = 0;
    std::set<std::uint32_t> seen;
    for (size_t i = 0; i < core.size(); i += 4) {
        differing += std::memcmp(&core[i], &es[i], 3) != 0;
        if (seen.size() < 1000) seen.insert(std::uint32_t(core[i]) << 16 | std::uint32_t(core[i + 1]) << 8 | core[i + 2]);
    }
    colours = seen.size();
    EXPECT_GT(colours, 100u) << "the scene is drawn: shading, fog, particles, text";
    EXPECT_EQ(differing, 0u) << "of " << core.size() / 4 << " pixels";
}

}  // namespace
