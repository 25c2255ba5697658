// The game's window through the real binary under a virtual display (xvfb-run): screenshots of a 3D scene of
// known colours and of a form with Chinese text, checked pixel by pixel where things must be, each on an OpenGL
// 3.3 core context and on an OpenGL ES 3.0 one (--gl es, the phone's API), and the shipped race drawn the same on
// both; the clear failure without a display; and the screenshot flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "VeloraRun.h"
// stb_image's implementation for the e2e tests: here, once.
#define STB_IMAGE_IMPLEMENTATION
#include "WindowRun.h"
#include "support/DevServerProcess.h"

namespace {

using e2e::HaveXvfb;
using e2e::Image;
using e2e::ReadPng;
using e2e::Rgb;
using e2e::RunResult;
using e2e::RunWindowed;
using e2e::TempDir;
namespace fs = std::filesystem;

// A scene folder of its own: Project.json and the scenes given, with the shipped UI and fonts linked in.
void MakeAssets(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& scenes) {
    fs::create_directories(dir / "Scenes");
    std::string list;
    for (auto& [name, text] : scenes) {
        e2e::WriteFile(dir / "Scenes" / (name + ".json"), text);
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    }
    e2e::WriteFile(dir / "Project.json", "{\"scenes\": [" + list + "]}");
    fs::create_directory_symlink(fs::path(VELORA_SOURCE_DIR) / "assets" / "UI", dir / "UI");
    fs::create_directory_symlink(fs::path(VELORA_SOURCE_DIR) / "assets" / "Fonts", dir / "Fonts");
}

const char* kBoxes = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "engine.Camera", "fields": {"fieldOfView": 60, "backgroundColor": [0.2, 0.3, 0.5, 1]}}]},
  {"name": "Sun", "rotation": [30, 0, 0], "components": [{"type": "engine.Light"}]},
  {"name": "Red", "position": [-3, 0, 0],
   "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "Box", "color": [1, 0, 0, 1], "size": [2, 2, 2]}}]},
  {"name": "Green", "position": [3, 0, 0],
   "children": [{"name": "Part", "components": [{"type": "engine.MeshRenderer",
     "fields": {"mesh": "Sphere", "color": [0, 1, 0, 1], "size": [2, 2, 2]}}]}]},
  {"name": "Ground", "position": [0, -2, 0],
   "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "Plane", "color": [0.5, 0.5, 0.5, 1], "size": [40, 1, 40]}}]},
  {"name": "Behind", "position": [0, 0, -30],
   "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "Box", "color": [1, 1, 1, 1], "size": [50, 50, 1]}}]},
  {"name": "Hud", "components": [{"type": "UI.RectTransform"}, {"type": "UI.Canvas"}],
   "children": [{"name": "Badge", "components": [
     {"type": "UI.RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]}},
     {"type": "UI.Image", "fields": {"color": [1, 1, 0, 1]}}]}]}
]})";

// Each case on both contexts: the parameter is --gl's value.
class WindowTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed: the window tests need a virtual display (apt-get install xvfb xauth)";
    }
    RunResult RunWindowed(std::vector<std::string> args, const TempDir& dir, const fs::path& assets) {
        args.insert(args.end(), {"--gl", GetParam()});
        RunResult run = ::RunWindowed(args, dir, assets);
        const std::string context = GetParam() == "es" ? "Window: OpenGL ES 3." : "(Core Profile)";
        EXPECT_NE(run.err.find(context), std::string::npos) << "a context of the kind asked for\n" << run.err;
        return run;
    }
};

TEST_P(WindowTest, SceneScreenshotShowsTheShapesWhereTheCameraLooks) {
    TempDir dir;
    MakeAssets(dir / "assets", {{"Boxes", kBoxes}});
    const fs::path png = dir / "boxes.png";
    RunResult run = RunWindowed({"--screenshot", png.string(), "--at", "0.5"}, dir, dir / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Image image = ReadPng(png);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    auto near = [](Rgb c, Rgb want, int tolerance) {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
    };
    // A box 3 to each side at 10 ahead, with a 60 degree view: 3 / (10 tan 30°) of the half height, 187 px.
    auto red = [](Rgb c) { return c.r > 150 && c.g < 40 && c.b < 40; };
    auto green = [](Rgb c) { return c.g > 120 && c.r < 40 && c.b < 40; };
    EXPECT_EQ(image.Count(443, 350, 463, 370, red), 400) << "the red box left of centre";
    EXPECT_EQ(image.Count(817, 350, 837, 370, green), 400) << "the green sphere right of centre";
    // Its front face is 2 units wide at 9 ahead (138 px), with the side turned towards the centre beyond it.
    EXPECT_EQ(image.Count(0, 0, 1280, 720, red), image.Count(355, 280, 540, 440, red)) << "red only where the box is";
    EXPECT_GT(image.Count(355, 280, 540, 440, red), 130 * 130);
    // The box's face looks at the camera, lit by a light tilted 30 degrees down: brighter than the ambient part.
    EXPECT_GT(image.At(453, 360).r, 200);
    // The background colour above, the lit grey ground below, the badge in the top-right corner over the scene.
    EXPECT_TRUE(near(image.At(640, 100), {51, 76, 128}, 3)) << image.At(640, 100).r;
    const Rgb ground = image.At(640, 700);
    // Grey in the light's warm white: a little less blue than red.
    EXPECT_TRUE(ground.r >= ground.g && ground.g >= ground.b && ground.r - ground.b < 15 && ground.r > 60 && ground.r < 120)
        << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_TRUE(near(image.At(1230, 50), {255, 255, 0}, 1));
    EXPECT_FALSE(near(image.At(1170, 50), {255, 255, 0}, 40));
    // The wall behind the camera is not drawn.
    EXPECT_EQ(image.Count(0, 0, 1280, 720, [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 0);
    EXPECT_NE(run.err.find("draw calls"), std::string::npos) << run.err;
}

TEST_P(WindowTest, FormScreenshotShowsItsChineseTextsInTheirRects) {
    TempDir dir;
    MakeAssets(dir / "assets", {{"Privacy", R"({"objects": [{"template": "UI/UIForms/PrivacyForm"}]})"}});
    const fs::path png = dir / "privacy.png";
    RunResult run = RunWindowed({"--screenshot", png.string(), "--at", "0.2"}, dir, dir / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Image image = ReadPng(png);
    ASSERT_EQ(image.width, 1280);

    auto ink = [](Rgb c) { return c.r < 110 && c.g < 110 && c.b < 120; };
    // The title, 32 px, centred in its 960 × 48 rect at the top of the 1040 × 640 panel (rows 64 to 112).
    const int title = image.Count(160, 64, 1120, 112, ink);
    EXPECT_GT(title, 1500) << "the title's strokes";
    EXPECT_EQ(image.Count(160, 64, 440, 112, ink), 0) << "centred: nothing at the left of its rect";
    EXPECT_EQ(image.Count(840, 64, 1120, 112, ink), 0) << "centred: nothing at the right of its rect";
    // The agree button: white strokes of its label on blue.
    auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    auto blue = [](Rgb c) { return c.b > 200 && c.r < 90; };
    EXPECT_GT(image.Count(680, 576, 960, 648, blue), 15000);
    EXPECT_GT(image.Count(780, 590, 860, 634, white), 150);
    // The panel's margin has no text; the dimmed screen around the panel stays dark.
    EXPECT_EQ(image.Count(124, 300, 156, 500, ink), 0);
    EXPECT_TRUE(image.At(60, 360).r < 10 && image.At(60, 360).b < 10);
}

// The network tips form as the heartbeat opens it in a real run: the desktop mini-game platform's switch sequence
// against the developer server (a test device, so the switch is on though the region fails), then a beat and its
// verify request both answered with status 500. --realtime lets the server's answers keep up with the frames.
TEST_P(WindowTest, NetworkTipsFormScreenshotAfterTheNetworkIsLost) {
    TempDir dir;
    e2e::WriteFile(dir / "server.json", R"({"games": {"velora-desktop": {"ok": 1, "ivc": 1, "url": "{base}region",
        "l_country": "data|country", "l_pro": "data|province", "l_city": "data|city", "l_area": "data|area",
        "l_ip": "data|ip", "countries": ["中国"], "dvids": ["desk-1"]}}})");
    devtest::DevServerProcess server({"--config", (dir / "server.json").string(), "--fault", "/custom/infoEn=500", "--fault", "/region=500"});
    std::string build = e2e::ReadFile(fs::path(VELORA_SOURCE_DIR) / "config/BuildInfo.json");
    for (size_t at; (at = build.find("http://127.0.0.1:8787/")) != std::string::npos;) build.replace(at, 22, server.BaseUrl());
    e2e::WriteFile(dir / "BuildInfo.json", build);
    std::string mini = e2e::ReadFile(fs::path(VELORA_SOURCE_DIR) / "config/MiniGameInfo.json");
    mini.replace(mini.find("\"IsUseTestDev\": false"), 21, "\"IsUseTestDev\": true");
    e2e::WriteFile(dir / "MiniGameInfo.json", mini);
    e2e::WriteFile(dir / "script.jsonl",
                   "{\"at\": 0.2, \"call\": [\"VeloraGame.SwitchComponent\", \"InitFromBuiltinData\"]}\n"
                   "{\"at\": 0.8, \"call\": [\"VeloraGame.SwitchComponent\", \"CheckTestDevice\", \"desk-1\"]}\n"
                   "{\"at\": 1.0, \"call\": [\"VeloraGame.HeartbeatComponent\", \"StartHeartbeat\"]}\n");
    const fs::path png = dir / "tips.png";
    RunResult run = RunWindowed({"--realtime", "--platform", "minigame", "--build-info", (dir / "BuildInfo.json").string(),
                                 "--mini-game-info", (dir / "MiniGameInfo.json").string(), "--script",
                                 (dir / "script.jsonl").string(), "--screenshot", png.string(), "--at", "2.5"},
                                dir, fs::path(VELORA_SOURCE_DIR) / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Image image = ReadPng(png);
    ASSERT_EQ(image.width, 1280);

    auto ink = [](Rgb c) { return c.r < 110 && c.g < 110 && c.b < 120; };
    auto white = [](Rgb c) { return c.r > 230 && c.g > 230 && c.b > 230; };
    auto blue = [](Rgb c) { return c.b > 200 && c.r < 90; };
    // The dimmed screen around the 720 × 420 panel, which has scaled in.
    EXPECT_TRUE(image.At(100, 360).r < 10 && image.At(100, 360).b < 10);
    EXPECT_TRUE(white(image.At(300, 170)) && white(image.At(980, 550)));
    // The title, 34 px, centred in its rect near the panel's top (rows 182 to 230).
    EXPECT_GT(image.Count(280, 182, 1000, 230, ink), 1500) << "the title's strokes";
    EXPECT_EQ(image.Count(290, 182, 480, 230, ink), 0) << "centred";
    EXPECT_EQ(image.Count(800, 182, 990, 230, ink), 0) << "centred";
    // Retry (blue, right) and quit (grey, left) with their white labels.
    EXPECT_GT(image.Count(670, 460, 910, 532, blue), 12000);
    EXPECT_GT(image.Count(750, 475, 830, 517, white), 150);
    const Rgb grey = image.At(380, 470);
    EXPECT_TRUE(grey.r > 120 && grey.r < 170 && std::abs(grey.r - grey.b) < 20) << grey.r << "," << grey.g << "," << grey.b;
    EXPECT_GT(image.Count(450, 475, 530, 517, white), 150);
    // The rings are there; the connecting line is not, until Try.
    EXPECT_GT(image.Count(536, 356, 604, 424, [](Rgb c) { return c.b > 180 && c.r < 200 && c.b - c.r > 50; }), 300);
    EXPECT_EQ(image.Count(610, 366, 790, 414, [](Rgb c) { return c.b > 150 && c.r < 120; }), 0);
    EXPECT_GE(server.RequestsTo("/custom/infoEn").size(), 1u);
}

TEST_P(WindowTest, RaceScreenshotShowsTheRoadTheCarsAndTheHud) {
    TempDir dir;
    const fs::path png = dir / "race.png";
    // The shipped first level, eight seconds in: the start is over and the car is under way.
    RunResult run = RunWindowed({"--scene", "Level1", "--screenshot", png.string(), "--at", "8"}, dir,
                                fs::path(VELORA_SOURCE_DIR) / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Image image = ReadPng(png);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    // The road: dark grey asphalt fills the bottom middle, with light lane lines on it.
    auto asphalt = [](Rgb c) { return c.r < 90 && c.r > 25 && std::abs(c.r - c.g) < 10 && std::abs(c.g - c.b) < 12; };
    auto paint = [](Rgb c) { return c.r > 180 && c.g > 180 && c.b > 150; };
    EXPECT_GT(image.Count(400, 450, 880, 600, asphalt), 40000) << "the road ahead of the camera";
    EXPECT_GT(image.Count(400, 450, 880, 600, paint), 300) << "lane lines";
    // Cars: coloured bodies on the road in the middle of the view (the player's and traffic).
    auto carPaint = [](Rgb c) {
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi > 120 && hi - lo > 80;
    };
    EXPECT_GT(image.Count(440, 220, 840, 420, carPaint), 1500) << "car bodies ahead";
    // The sky above the road, between the City's buildings, which hide it at the sides.
    auto sky = [](Rgb c) { return c.b > 180 && c.b > c.r + 40; };
    EXPECT_GT(image.Count(540, 100, 740, 200, sky), 5000) << "the sky over the road";
    EXPECT_LT(image.Count(0, 100, 250, 300, sky), 2000) << "buildings at the left";
    EXPECT_LT(image.Count(1030, 150, 1280, 300, sky), 2000) << "buildings at the right";
    // The HUD: the distance in white at the top centre, the boost bar at the bottom left, the boost button at the
    // bottom right and the pause button at the top right.
    auto white = [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; };
    EXPECT_GT(image.Count(540, 0, 740, 100, white), 400) << "the distance label";
    auto hudBlue = [](Rgb c) { return c.b > 200 && c.r < 100 && c.g > 100 && c.g < 180; };
    EXPECT_GT(image.Count(90, 650, 350, 695, hudBlue), 4000) << "the boost bar";
    EXPECT_GT(image.Count(1060, 600, 1260, 700, hudBlue), 10000) << "the boost button";
    EXPECT_GT(image.Count(1160, 80, 1280, 140, white), 100) << "the pause button's label";
}

// A boost as the player sees it: speed lines streak out over the sky, the speedometer reads a high speed at the
// bottom middle and the coin balance shows in gold below the health.
TEST_P(WindowTest, BoostScreenshotShowsSpeedLinesTheSpeedometerAndTheCoins) {
    TempDir dir;
    e2e::WriteFile(dir / "boost.jsonl", "{\"at\": 1.5, \"key\": \"Space\", \"down\": true}\n"
                                         "{\"at\": 1.6, \"key\": \"Space\", \"down\": false}\n");
    auto shoot = [&](const std::string& name, const char* at) {
        const fs::path png = dir / name;
        RunResult run = RunWindowed({"--scene", "Level1", "--script", (dir / "boost.jsonl").string(), "--pref-int",
                                     "FirstHelp=3", "--pref-int", "TotalCoins=1250", "--screenshot", png.string(),
                                     "--at", at},
                                    dir, fs::path(VELORA_SOURCE_DIR) / "assets");
        EXPECT_EQ(run.Code(), 0) << run.Describe();
        return ReadPng(png);
    };
    const Image before = shoot("before.png", "1.4"), boost = shoot("boost.png", "2.2");
    ASSERT_EQ(boost.width, 1280);
    ASSERT_EQ(before.width, 1280);
    // Streaks: thin lines a little lighter than what they cross. On both sides of the road (clear of the HUD), count
    // the pixels lighter than those three rows above and below them; facades and pavements have few such ridges.
    auto ridges = [](const Image& image, int x0, int y0, int x1, int y1) {
        auto sum = [&](int x, int y) { const Rgb c = image.At(x, y); return c.r + c.g + c.b; };
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += sum(x, y) - sum(x, y - 3) > 36 && sum(x, y) - sum(x, y + 3) > 36 ? 1 : 0;
        return n;
    };
    auto sides = [&](const Image& image) { return ridges(image, 0, 140, 440, 600) + ridges(image, 840, 140, 1280, 600); };
    EXPECT_LT(sides(before), 400);
    EXPECT_GT(sides(boost), 2000) << "speed lines streaking out over the scenery";
    auto white = [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; };
    EXPECT_GT(boost.Count(560, 610, 720, 710, white), 500) << "the speedometer's figures";
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 170 && c.b < 120; };
    EXPECT_GT(boost.Count(90, 80, 260, 125, gold), 200) << "the coin balance";
}

// The garage as a player sees it: the coin balance and prices in gold, the upgrade bars filled to the bought
// levels, the show car on the turntable, and a locked car under its padlock with its price and the buy button.
TEST_P(WindowTest, GarageScreenshotShowsTheCarTheBarsAndTheLock) {
    const fs::path assets = fs::path(VELORA_SOURCE_DIR) / "assets";
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 150 && c.g < 230 && c.b < 120; };
    auto red = [](Rgb c) { return c.r > 170 && c.g < 110 && c.b < 110; };
    auto green = [](Rgb c) { return c.g > 170 && c.r < 140 && c.b < 140; };
    auto blue = [](Rgb c) { return c.b > 200 && c.r < 120 && c.g < 200; };
    auto orange = [](Rgb c) { return c.r > 190 && c.g > 100 && c.g < 175 && c.b < 70; };
    {
        TempDir dir;
        const fs::path png = dir / "garage.png";
        RunResult run = RunWindowed({"--scene", "Garage", "--pref-int", "TotalCoins=12500", "--pref-int", "HealthUpgrade0=2",
                                     "--pref-int", "SpeedUpgrade0=3", "--pref-int", "BoostUpgrade0=1", "--screenshot",
                                     png.string(), "--at", "1.5"},
                                    dir, assets);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        Image image = ReadPng(png);
        ASSERT_EQ(image.width, 1280);
        ASSERT_EQ(image.height, 720);
        EXPECT_GT(image.Count(240, 25, 330, 55, gold), 250) << "the coin balance";
        EXPECT_GT(image.Count(120, 237, 190, 260, gold), 150) << "the next health price";
        // Two of four health levels, three of five speed levels, one of four boost levels: filled, then empty.
        EXPECT_GT(image.Count(50, 289, 160, 305, red), 1400) << "health bar, bought part";
        EXPECT_EQ(image.Count(166, 289, 276, 305, red), 0) << "health bar, the rest";
        EXPECT_GT(image.Count(50, 397, 183, 413, green), 1700) << "speed bar";
        EXPECT_EQ(image.Count(190, 397, 276, 413, green), 0);
        EXPECT_GT(image.Count(50, 505, 103, 521, blue), 700) << "boost bar";
        EXPECT_EQ(image.Count(110, 505, 276, 521, blue), 0);
        EXPECT_GT(image.Count(560, 300, 850, 470, red), 5000) << "the red show car";
        EXPECT_GT(image.Count(390, 430, 1090, 590, orange), 3000) << "the turntable's ring";
        EXPECT_LT(image.Count(652, 256, 748, 332, gold), 100) << "no padlock over an owned car";
    }
    {
        TempDir dir;
        e2e::WriteFile(dir / "next.jsonl", "{\"at\": 0.3, \"click\": \"Canvas/CarMenu/NextButton\"}\n");
        const fs::path png = dir / "locked.png";
        RunResult run = RunWindowed({"--scene", "Garage", "--script", (dir / "next.jsonl").string(), "--screenshot",
                                     png.string(), "--at", "1.5"},
                                    dir, assets);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        Image image = ReadPng(png);
        EXPECT_GT(image.Count(652, 256, 748, 332, gold), 4000) << "the padlock";
        EXPECT_GT(image.Count(600, 535, 800, 575, gold), 300) << "the car's price";
        EXPECT_GT(image.Count(590, 606, 810, 678, orange), 8000) << "the buy button over the choose button";
    }
}

// The level menu: a card per level with its view and its record in gold.
TEST_P(WindowTest, LevelMenuScreenshotShowsBothLevelsWithTheirRecords) {
    TempDir dir;
    e2e::WriteFile(dir / "levels.jsonl", "{\"at\": 0.3, \"click\": \"Canvas/CarMenu/SelectButton\"}\n");
    const fs::path png = dir / "levels.png";
    RunResult run = RunWindowed({"--scene", "Garage", "--pref-float", "BestRecord0=163.9", "--script",
                                 (dir / "levels.jsonl").string(), "--screenshot", png.string(), "--at", "1"},
                                dir, fs::path(VELORA_SOURCE_DIR) / "assets");
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    Image image = ReadPng(png);
    auto citySky = [](Rgb c) { return std::abs(c.r - 115) < 20 && std::abs(c.g - 158) < 20 && std::abs(c.b - 209) < 20; };
    auto sunset = [](Rgb c) { return std::abs(c.r - 242) < 20 && std::abs(c.g - 168) < 20 && std::abs(c.b - 107) < 20; };
    auto gold = [](Rgb c) { return c.r > 200 && c.g > 150 && c.g < 230 && c.b < 120; };
    EXPECT_GT(image.Count(240, 238, 600, 300, citySky), 3000) << "the city's card";
    EXPECT_GT(image.Count(680, 238, 1040, 300, sunset), 8000) << "the coast's card";
    EXPECT_GT(image.Count(300, 470, 540, 502, gold), image.Count(760, 470, 960, 502, gold) + 100)
        << "both records, the city's longer (163.9 against 0)";
    EXPECT_GT(image.Count(760, 470, 960, 502, gold), 300);
}

// `velora` as a player starts it: the launch scene's chain shows the privacy form first, and after consent (a
// script click) the splash logos, the health notice and then the garage it loads itself.
TEST_P(WindowTest, TheStartUpShowsThePrivacyFormAndReachesTheGarage) {
    const fs::path assets = fs::path(VELORA_SOURCE_DIR) / "assets";
    auto blue = [](Rgb c) { return c.b > 200 && c.r < 120 && c.g > 120 && c.g < 200; };
    auto paper = [](Rgb c) { return c.r > 235 && c.g > 235 && c.b > 225; };
    auto red = [](Rgb c) { return c.r > 170 && c.g < 110 && c.b < 110; };
    {
        TempDir dir;
        const fs::path png = dir / "privacy.png";
        RunResult run = RunWindowed({"--screenshot", png.string(), "--at", "1"}, dir, assets);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        Image image = ReadPng(png);
        EXPECT_GT(image.Count(120, 40, 1160, 120, paper), 50000) << "the terms' page";
        EXPECT_GT(image.Count(680, 576, 960, 648, blue), 15000) << "the agree button";
        EXPECT_EQ(image.Count(590, 606, 810, 678, red), 0) << "no garage behind it";
    }
    {
        TempDir dir;
        const fs::path png = dir / "garage.png";
        RunResult run = RunWindowed({"--script", fs::path(VELORA_SOURCE_DIR "/scripts/consent.jsonl").string(), "--trace",
                                     (dir / "trace.jsonl").string(), "--screenshot", png.string(), "--at", "8.5"},
                                    dir, assets);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        bool menu = false;
        for (const auto& line : e2e::ReadTrace(dir / "trace.jsonl"))
            menu |= line.value("type", "") == "procedure" && line.value("name", "") == "VeloraGame.ProcedureMenu";
        EXPECT_TRUE(menu) << "the chain reached the menu procedure";
        Image image = ReadPng(png);
        EXPECT_GT(image.Count(560, 300, 850, 470, red), 5000) << "the red show car";
        EXPECT_GT(image.Count(590, 606, 810, 678, blue), 12000) << "the choose button";
        EXPECT_LT(image.Count(120, 40, 1160, 120, paper), 1000) << "no privacy form left";
    }
}

INSTANTIATE_TEST_SUITE_P(Gl, WindowTest, ::testing::Values("core", "es"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param == "es" ? "Es" : "Core"; });

// The sound of a race as the mixer plays it, written by SDL's disk audio driver: music, engine, boosts, crashes
// and near misses together never reach full scale, and the mix is not silent either.
TEST(WindowRunTest, TheRaceMixNeverClips) {
    TempDir dir;
    const fs::path raw = dir / "mix.raw";
    RunResult run = ::RunWindowed({"--scene", "Level1", "--autopilot", "--pref-int", "Difficulty=3", "--pref-int",
                                 "Music=3", "--pref-float", "MusicVolume=1", "--seconds", "10"},
                                dir, fs::path(VELORA_SOURCE_DIR) / "assets",
                                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw.string()});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    ASSERT_NE(run.err.find("driver disk"), std::string::npos) << "the disk driver played the mix: " << run.err;
    const std::string bytes = e2e::ReadFile(raw);
    const size_t samples = bytes.size() / 2;  // 16-bit stereo at 44.1 kHz
    ASSERT_GT(samples, size_t(44100 * 2 * 5)) << "at least five seconds of sound";
    size_t full = 0;
    double energy = 0;
    for (size_t i = 0; i < samples; ++i) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        full += (v == 32767 || v == -32768) ? 1 : 0;
        energy += double(v) * double(v);
    }
    EXPECT_EQ(full, 0u) << "samples at full scale, of " << samples;
    EXPECT_GT(std::sqrt(energy / double(samples)), 1000.0) << "a mix that can be heard";
}

// The shipped first level eight seconds in, on both contexts: the same file, pixel for pixel.
TEST(WindowRunTest, BothContextsWriteTheSameRaceScreenshot) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed: the window tests need a virtual display (apt-get install xvfb xauth)";
    TempDir dir;
    const fs::path assets = fs::path(VELORA_SOURCE_DIR) / "assets";
    std::vector<Image> images;
    for (const char* api : {"core", "es"}) {
        const fs::path png = dir / (std::string(api) + ".png");
        RunResult run = RunWindowed({"--gl", api, "--scene", "Level1", "--screenshot", png.string(), "--at", "8"}, dir, assets);
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        images.push_back(ReadPng(png));
        ASSERT_EQ(images.back().width, 1280);
    }
    ASSERT_EQ(images[0].rgb.size(), images[1].rgb.size());
    size_t differing = 0;
    for (size_t i = 0; i < images[0].rgb.size(); i += 3)
        differing += images[0].rgb[i] != images[1].rgb[i] || images[0].rgb[i + 1] != images[1].rgb[i + 1] ||
                     images[0].rgb[i + 2] != images[1].rgb[i + 2];
    EXPECT_EQ(differing, 0u);
}

TEST(WindowRunTest, WithoutADisplayTheWindowedRunFailsInOneLine) {
    TempDir dir;
    const std::string env = "DISPLAY=";
    RunResult run = e2e::RunProgram("env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", VELORA_BINARY,
                                            "--data-dir", (dir / "data").string(), "--frames", "1"},
                                    dir);
    EXPECT_EQ(run.Code(), 1) << run.Describe();
    EXPECT_EQ(run.err, "velora: no display to open the game window on (DISPLAY is not set); run with --headless for a "
                       "run without a window\n");
}

TEST(WindowRunTest, ScreenshotFlagsAreChecked) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {Case{{"--at", "2"}, "velora: --at: expected --screenshot FILE with it\n"},
                          Case{{"--headless", "--screenshot", "x.png"},
                               "velora: --screenshot: needs the window, so it cannot go with --headless\n"},
                          Case{{"--screenshot", "x.png", "--at", "-1"}, "velora: --at: expected a number of 0 or more, got '-1'\n"},
                          Case{{"--gl", "gles"}, "velora: --gl: expected core or es, got 'gles'\n"},
                          Case{{"--headless", "--gl", "es"},
                               "velora: --gl: chooses the window's OpenGL, so it cannot go with --headless\n"}}) {
        std::vector<std::string> args{"--data-dir", (dir / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult run = e2e::RunVelora(args, dir);
        EXPECT_EQ(run.Code(), 2) << run.Describe();
        EXPECT_EQ(run.err, c.message);
    }
}

TEST_P(WindowTest, ARunThatEndsBeforeTheMomentWritesNothingAndSaysSo) {
    TempDir dir;
    MakeAssets(dir / "assets", {{"Boxes", kBoxes}});
    const fs::path png = dir / "late.png";
    RunResult run = RunWindowed({"--screenshot", png.string(), "--at", "5", "--seconds", "1"}, dir, dir / "assets");
    EXPECT_EQ(run.Code(), 1) << run.Describe();
    EXPECT_NE(run.err.find("the run ended before 5"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
