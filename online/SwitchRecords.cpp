/*
 * Reads the switch server's answers from JSON trees into records and prints records as one line of
 * text. The outer answer is taken apart member by member, so its data string can go through the
 * UTF-16 codec. The game-info record is handed to the general record reader, and its printing
 * walks a static table of names and member pointers.
 */
#include "online/GameInfo.h"
#include "online/ServerRsp.h"
#include "online/UserRegionInfo.h"

#include <fmt/format.h>

#include "engine/JsonNumber.h"
#include "engine/JsonTypeName.h"
#include "online/Utf16Json.h"

namespace VeloraPCC {

// Members with other names are skipped, and a member that is absent keeps the value a new
// ServerRsp starts with. A value of the wrong kind throws a RecordError that names both the text
// and the member.
ServerRsp ServerRsp::FromTree(const nlohmann::ordered_json& tree, const std::string& answerName) {
    const std::string where = std::string(kRecordName) + " text " + answerName;
    if (!tree.is_object()) throw RecordError(where + ": expected a JSON object, got " + engine::JsonTypeName(nlohmann::json(tree)));
    ServerRsp rsp;
    for (auto item = tree.begin(); item != tree.end(); ++item) {
        // Named, not bound: the lambda below captures the key.
        const std::string& key = item.key();
        const nlohmann::ordered_json& value = item.value();
        auto fail = [&](const std::string& expected) {
            return RecordError(where + ": member \"" + key + "\": expected " + expected);
        };
        if (key == "code") {
            std::string expected;
            // JsonNumber puts its own wording of what it wanted into expected, which becomes the
            // error text when no number comes back.
            const auto number = engine::JsonNumber<int>(nlohmann::json(value), expected);
            if (!number) throw fail(expected);
            rsp.code = *number;
        } else if (key == "msg") {
            if (value.is_null()) rsp.msg.clear();
            else if (!value.is_string()) throw fail("a string, got " + engine::JsonTypeName(nlohmann::json(value)));
            else rsp.msg = value.get<std::string>();
        } else if (key == "data") {
            // Null leaves data without a value, while "" gives a present but empty unit string, so
            // the two stay distinguishable.
            if (value.is_null()) rsp.data.reset();
            else if (!value.is_string()) throw fail("a string, got " + engine::JsonTypeName(nlohmann::json(value)));
            else rsp.data = VeloraGame::Utf16Json::TextToUnits(value.get_ref<const std::string&>());
        }
    }
    return rsp;
}

const std::vector<RecordField<GameInfo>>& GameInfo::Fields() {
    using R = GameInfo;
    // The order here is the order in which ToString prints. The table is built on the first call
    // and shared afterwards.
    static const std::vector<RecordField<R>> fields{
        {"vc", &R::vc},
        {"ivc", &R::ivc},
        {"swa", &R::swa},
        {"ps", &R::ps},
        {"ok", &R::ok},
        {"name", &R::name},
        {"channel", &R::channel},
        {"url", &R::url},
        {"f_state", &R::f_state},
        {"l_country", &R::l_country},
        {"l_pro", &R::l_pro},
        {"l_city", &R::l_city},
        {"l_area", &R::l_area},
        {"l_ip", &R::l_ip},
        {"areas", &R::areas},
        {"countries", &R::countries},
        {"h_ClickRate", &R::h_ClickRate},
        {"dvids", &R::dvids},
        {"dvidsO", &R::dvidsO},
        {"dvidsV", &R::dvidsV},
        {"dvidsH", &R::dvidsH},
        {"crtao", &R::crtao},
        {"crtav", &R::crtav},
        {"crtah", &R::crtah},
        {"crtmo", &R::crtmo},
        {"crtmv", &R::crtmv},
        {"crtmh", &R::crtmh},
        {"crtmt", &R::crtmt},
        {"crtmw", &R::crtmw},
    };
    return fields;
}

GameInfo GameInfo::FromTree(const nlohmann::ordered_json& tree, const std::string& textName) {
    return ReadRecordTree<GameInfo>(nlohmann::json(tree), textName);
}

std::string GameInfo::ToString() const {
    std::string out;
    for (const RecordField<GameInfo>& f : Fields()) {
        // Every pass appends at least a name, so out is empty only before the first field.
        if (!out.empty()) out += ", ";
        out += f.name;
        out += ": ";
        std::visit(
            [&](auto member) {
                const auto& value = this->*member;
                using V = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::string>) out += value;
                else if constexpr (std::is_same_v<V, bool>) out += value ? "True" : "False";
                else if constexpr (std::is_arithmetic_v<V>) out += fmt::format("{}", value);
                else out += fmt::format("[{}]", fmt::join(value, ", "));
            },
            f.member);
    }
    return out;
}

std::string UserRegionInfo::ToString() const {
    // With only country "A" and city "B" set, the result is "A,,B,,".
    return fmt::format("{},{},{},{},{}", country.value_or(""), province.value_or(""), city.value_or(""), area.value_or(""),
                       ip.value_or(""));
}

}  // namespace VeloraPCC
