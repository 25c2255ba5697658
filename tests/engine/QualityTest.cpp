// The project's quality levels: names alone, or with what they switch (shadows, anti-aliasing); a level with a
// fault refuses the whole file; the shipped levels run from nothing switched on to everything.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Screen.h"

using engine::LogCapture;
using engine::LogLevel;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

struct QualityCase {
    const char* name;
    const char* quality;  // the "quality" member of Project.json
    const char* error;    // what the log says, or nullptr
    bool lowShadows;      // level 0's
    int lowSamples;
    bool highShadows;     // the last level's
    int highSamples;
};

class QualityFileTest : public ::testing::TestWithParam<QualityCase> {};

TEST_P(QualityFileTest, LevelsAreReadWithWhatTheySwitch) {
    const QualityCase& c = GetParam();
    const fs::path dir = fs::temp_directory_path() / (std::string("velora-quality-") + c.name);
    fs::create_directories(dir);
    std::ofstream(dir / "Project.json") << R"({"scenes": [], "quality": )" << c.quality << "}";
    LogCapture log;
    engine::EngineOptions options;
    options.assetsDir = dir;
    engine::Engine engine(options);
    engine::Quality& q = engine.GetQuality();
    if (c.error) {
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.error)) << "no error naming " << c.error;
        EXPECT_EQ(q.Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    }
    q.SetLevel(0);
    EXPECT_EQ(q.Current().shadows, c.lowShadows);
    EXPECT_EQ(q.Current().antiAliasing, c.lowSamples);
    q.SetLevel(int(q.Names().size()) - 1);
    EXPECT_EQ(q.Current().shadows, c.highShadows);
    EXPECT_EQ(q.Current().antiAliasing, c.highSamples);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Files, QualityFileTest,
    ::testing::Values(
        QualityCase{"Names", R"(["Fast", "Nice"])", nullptr, true, 4, true, 4},
        QualityCase{"Objects",
                    R"([{"name": "Fast", "shadows": false, "antiAliasing": 0}, {"name": "Nice", "antiAliasing": 8}])",
                    nullptr, false, 0, true, 8},
        QualityCase{"Mixed", R"(["Fast", {"name": "Nice", "shadows": false}])", nullptr, true, 4, false, 4},
        QualityCase{"OddSamples", R"([{"name": "Fast", "antiAliasing": 3}])",
                    "/quality/0/antiAliasing: expected samples per pixel: 0, 1, 2, 4 or 8", true, 4, true, 4},
        QualityCase{"ShadowsNotBool", R"([{"name": "Fast", "shadows": 1}])", "/quality/0/shadows: expected true or false",
                    true, 4, true, 4},
        QualityCase{"UnknownKey", R"([{"name": "Fast", "bloom": true}])",
                    "/quality/0/bloom: expected name, shadows or antiAliasing", true, 4, true, 4},
        QualityCase{"NoName", R"([{"shadows": true}])", "/quality/0/name: expected a quality level name", true, 4, true, 4},
        QualityCase{"Number", R"([3])", "/quality/0: expected a quality level name or an object", true, 4, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QualityTest, TheShippedLevelsGoFromNothingSwitchedOnToEverything) {
    // The first run draws shadows without anti-aliasing, which software drawing cannot keep up with; the levels
    // above add it.
    engine::EngineOptions options;
    options.assetsDir = VELORA_SOURCE_DIR "/assets";
    engine::Engine engine(options);
    engine::Quality& q = engine.GetQuality();
    ASSERT_GE(q.Names().size(), 3u);
    const int start = q.Level();
    q.SetLevel(0);
    EXPECT_FALSE(q.Current().shadows);
    EXPECT_LE(q.Current().antiAliasing, 1);
    q.SetLevel(start);  // the level a first run draws with
    EXPECT_TRUE(q.Current().shadows);
    EXPECT_LE(q.Current().antiAliasing, 1);
    q.SetLevel(int(q.Names().size()) - 1);
    EXPECT_TRUE(q.Current().shadows);
    EXPECT_GE(q.Current().antiAliasing, 4);
}

}  // namespace
