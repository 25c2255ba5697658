#pragma once
// The remote configuration of the game on the switch server, the JSON text inside ServerRsp's "data". Read by exact
// member names (platform/VeloraPCC/RecordReader.h): undeclared members are skipped, absent ones keep their defaults
// (0, no text, no list), and one of the wrong JSON type fails the whole record.
//
// The five "l_" members are key paths into the region service's answer: member names joined by "|".
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/VeloraPCC/RecordReader.h"

namespace VeloraPCC {

class GameInfo {
public:
    static constexpr const char* kRecordName = "GameInfo";

    int vc = 0;
    int ivc = 0;   // 0: every user is excluded
    int swa = 0;   // 1 (with ivc not 0): no user is excluded
    int ps = 0;
    int ok = 0;    // the record counts only when it is 1
    std::string name;
    std::string channel;
    std::string url;  // the region service, requested as it is; also the heartbeat's verify address
    std::string f_state;
    std::string l_country;
    std::string l_pro;
    std::string l_city;
    std::string l_area;
    std::string l_ip;
    std::vector<std::string> areas;      // found inside the province or the city: excluded
    std::vector<std::string> countries;  // the countries whose users may be admitted (exact)
    int h_ClickRate = 0;
    std::vector<std::string> dvids;  // test-device ids
    std::vector<std::string> dvidsO;
    std::vector<std::string> dvidsV;
    std::vector<std::string> dvidsH;
    std::vector<int> crtao;
    std::vector<int> crtav;
    std::vector<int> crtah;
    std::vector<int> crtmo;  // click rates on OppoMiniGame
    std::vector<int> crtmv;  // VivoMiniGame
    std::vector<int> crtmh;  // HwMiniGame
    std::vector<int> crtmt;  // ByteDanceMiniGame
    std::vector<int> crtmw;  // WeChatMiniGame

    static const std::vector<RecordField<GameInfo>>& Fields();
    // Throws RecordError.
    static GameInfo FromTree(const nlohmann::ordered_json& tree, const std::string& textName);

    // Every member in declared order, "key: value" joined by ", " (lists as "[a, b]").
    std::string ToString() const;
};

}  // namespace VeloraPCC
