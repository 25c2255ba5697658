// The constants that behave: the digits pattern and the layer ids looked up by name. The texts that saved
// settings and the host rely on are checked where they are used: the settings keys in the store (launch, sound
// and privacy form tests), the host's method names and the privacy show types in the calls that reach the host.
#include "frame/Constant.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/Engine.h"

using VeloraGame::Constant;

namespace {

TEST(ConstantTest, NumAcceptsDecimalDigitsOnly) {
    const std::regex num{std::string(Constant::Regex::Num)};
    for (const char* yes : {"", "0", "0123456789"}) EXPECT_TRUE(std::regex_match(yes, num)) << yes;
    for (const char* no : {"-1", "1.5", "12a", " 1", "١"}) EXPECT_FALSE(std::regex_match(no, num)) << no;
}

TEST(ConstantTest, LayerIdsComeFromTheEnginesLayerTable) {
    // No engine, no layer table.
    ASSERT_EQ(engine::Engine::TryGet(), nullptr);
    EXPECT_EQ(Constant::Layer::UILayerId(), -1);

    engine::EngineOptions options;
    options.assetsDir = VELORA_SOURCE_DIR "/assets";
    engine::Engine engine(options);
    EXPECT_EQ(Constant::Layer::DefaultLayerId(), 0);
    EXPECT_EQ(Constant::Layer::UILayerId(), 5);
    EXPECT_EQ(Constant::Layer::TargetableObjectLayerId(), 8);
    EXPECT_EQ(Constant::Layer::TargetableObjectLayerId(), engine.NameToLayer("Targetable Object"));
}

}  // namespace
