#pragma once
// The switch server's answer to the game-info request: an envelope whose "data" is the game-info record's JSON
// text, scrambled with the key shared with the server (online/XORUtil.h). Read from the answer's JSON tree by exact
// member names; members it does not declare are skipped, a declared one that is absent keeps its default, and one
// of the wrong JSON type fails the whole answer.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/VeloraPCC/RecordReader.h"

namespace VeloraPCC {

class ServerRsp {
public:
    static constexpr const char* kRecordName = "ServerRsp";

    int code = 0;
    std::string msg;
    // The scrambled text as UTF-16 units (it may hold any unit); nothing when the answer has no "data".
    std::optional<std::u16string> data;

    // Throws RecordError naming answerName and the member that does not fit.
    static ServerRsp FromTree(const nlohmann::ordered_json& tree, const std::string& answerName);
};

}  // namespace VeloraPCC
