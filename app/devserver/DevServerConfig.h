#pragma once
// What the developer server answers: game-info records per game id, the region answer and the fault switches.
//
// Without a config file it answers for the shipped MiniGameInfo's game id (read from config/MiniGameInfo.json when
// the server is built) with the record of DefaultAnswers.json, which admits every user, and the region answer of
// the same file. A config file (--config FILE) is one JSON object; each member it has replaces that part of the
// default, members it lacks keep it:
//
//   {
//     "games":       { "GAME_ID": { ...GameInfo members... } },   records, served scrambled inside the envelope
//     "gameTexts":   { "GAME_ID": "any text" },                   a text scrambled as it is into "data"
//     "gameAnswers": { "GAME_ID": { "code": 0, "msg": "ok" } },   a whole answer served as it is, unscrambled
//     "region":      { ...the region service's answer... },       any JSON value
//     "faults":      { "/custom/infoEn": "hang", "/dfs/id=": {"mode": "garbage", "bytes": 64} }
//   }
//
// A game id is looked up in games, then gameTexts, then gameAnswers. Every string of a record or of the region
// answer has "{base}" replaced by the server's own address ("http://127.0.0.1:PORT/") when it is served, so a
// record can point its region service "url" at this server. Strings may carry any UTF-16 unit ("\ud800").
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/devserver/FaultSwitches.h"

namespace velora::devserver {

struct DevServerConfig {
    std::map<std::string, nlohmann::ordered_json> games;
    std::map<std::string, std::string> gameTexts;
    std::map<std::string, nlohmann::ordered_json> gameAnswers;
    nlohmann::ordered_json region;
    std::map<std::string, Fault> faults;
};

// The game id of the shipped MiniGameInfo, as the server was built with it.
const std::string& ShippedGameId();
DevServerConfig DefaultDevServerConfig();
// Reads a config text over base. Throws ConfigError naming origin (the file) and the field that does not fit.
DevServerConfig ReadDevServerConfig(std::string_view text, const std::string& origin,
                                    DevServerConfig base = DefaultDevServerConfig());

}  // namespace velora::devserver
