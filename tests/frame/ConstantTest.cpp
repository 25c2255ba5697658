#include "frame/Constant.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

using VeloraGame::Constant;

namespace {

TEST(ConstantTest, TablesHoldTheirExactValues) {
    struct Text {
        std::string_view value, expected;
    };
    const std::vector<Text> texts{
        {Constant::Setting::Language, "Setting.Language"},
        {Constant::Setting::SoundGroupMuted, "Setting.{0}Muted"},
        {Constant::Setting::SoundGroupVolume, "Setting.{0}Volume"},
        {Constant::Setting::MusicMuted, "Setting.MusicMuted"},
        {Constant::Setting::MusicVolume, "Setting.MusicVolume"},
        {Constant::Setting::SoundMuted, "Setting.SoundMuted"},
        {Constant::Setting::SoundVolume, "Setting.SoundVolume"},
        {Constant::Setting::UISoundMuted, "Setting.UISoundMuted"},
        {Constant::Setting::UISoundVolume, "Setting.UISoundVolume"},
        {Constant::Setting::PrivacyAgree, "Setting.PrivacyAgree"},
        {Constant::Privacy::PrivacyPolicy, "privacy"},
        {Constant::Privacy::Personal, "personal"},
        {Constant::Privacy::SDK, "sdk"},
        {Constant::Regex::Num, "^[0-9]*$"},
        {Constant::Layer::DefaultLayerName, "Default"},
        {Constant::Layer::UILayerName, "UI"},
        {Constant::Layer::TargetableObjectLayerName, "Targetable Object"},
    };
    for (auto& t : texts) EXPECT_EQ(t.value, t.expected);

    struct Number {
        const char* name;
        int value, expected;
    };
    const std::vector<Number> priorities{
        {"ConfigAsset", Constant::AssetPriority::ConfigAsset, 100},
        {"DataTableAsset", Constant::AssetPriority::DataTableAsset, 100},
        {"DictionaryAsset", Constant::AssetPriority::DictionaryAsset, 100},
        {"FontAsset", Constant::AssetPriority::FontAsset, 50},
        {"MusicAsset", Constant::AssetPriority::MusicAsset, 20},
        {"SceneAsset", Constant::AssetPriority::SceneAsset, 0},
        {"SoundAsset", Constant::AssetPriority::SoundAsset, 30},
        {"UIFormAsset", Constant::AssetPriority::UIFormAsset, 50},
        {"UISoundAsset", Constant::AssetPriority::UISoundAsset, 30},
        {"MyAircraftAsset", Constant::AssetPriority::MyAircraftAsset, 90},
        {"AircraftAsset", Constant::AssetPriority::AircraftAsset, 80},
        {"ThrusterAsset", Constant::AssetPriority::ThrusterAsset, 30},
        {"WeaponAsset", Constant::AssetPriority::WeaponAsset, 30},
        {"ArmorAsset", Constant::AssetPriority::ArmorAsset, 30},
        {"BulletAsset", Constant::AssetPriority::BulletAsset, 80},
        {"AsteroiAsset", Constant::AssetPriority::AsteroiAsset, 80},
        {"EffectAsset", Constant::AssetPriority::EffectAsset, 80},
    };
    for (auto& p : priorities) EXPECT_EQ(p.value, p.expected) << p.name;
}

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
