// The region service's answer as the switch helper reads it: any JSON text, walked by the key paths a game-info
// record may name, each node's text taken, and the area limit decided on what was found.
#include <string>

#include "FuzzTarget.h"
#include "online/DefaultSwitchHelper.h"
#include "online/GameInfo.h"
#include "online/UserRegionInfo.h"
#include "online/Utf16Json.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using VeloraGame::DefaultSwitchHelper;
    nlohmann::ordered_json tree;
    try {
        tree = VeloraGame::Utf16Json::Parse(fuzz::Text(data, size));
    } catch (const VeloraGame::JsonTextError&) {
        return 0;
    }
    auto text = [&](const char* path) -> std::optional<std::string> {
        const auto* node = DefaultSwitchHelper::ParseJsonData(tree, path);
        return node ? DefaultSwitchHelper::NodeText(*node) : std::nullopt;
    };
    for (const char* path : {"", "|", "||", "a|b|c", "data|", "|data"}) (void)text(path);
    VeloraPCC::UserRegionInfo region;
    region.country = text("data|country");
    region.province = text("data|province");
    region.city = text("data|city");
    region.area = text("data|area");
    region.ip = text("data|ip");
    VeloraPCC::GameInfo game;
    game.ivc = 1;
    game.countries = {"中国"};
    game.areas = {"海", ""};
    VeloraPCC::MiniGameInfo mini;
    mini.Areas = {"北京"};
    const bool excluded = DefaultSwitchHelper::EvaluateAreaLimit(mini, game, region);
    // The empty area matches every region that has a province and a city.
    const bool complete = region.country == "中国" && region.province && !region.province->empty() && region.city && !region.city->empty();
    if (complete && !excluded) __builtin_trap();
    (void)DefaultSwitchHelper::UserReport(mini, region).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    (void)region.ToString();
    return 0;
}
