#pragma once
// Reads the build configuration records from their JSON texts. Each member of the JSON object sets the property
// of exactly the same name (case-sensitive); members without a property are skipped; properties without a member
// keep their defaults. Integers and decimals both read into floats, within float range; ints take JSON integers
// that fit 32 bits (engine/JsonNumber.h); string arrays are JSON arrays of strings, int arrays JSON arrays of such
// integers. A member of the wrong JSON type fails the whole record.
//
// ReadRecord parses the text itself; ReadRecordTree reads a tree parsed elsewhere (the server answers, whose
// strings may carry any UTF-16 unit, come through the application's own JSON reader; an ordered tree converts).
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/JsonNumber.h"
#include "engine/JsonText.h"
#include "engine/JsonTypeName.h"
#include "platform/VeloraPCC/RecordField.h"

namespace VeloraPCC {

// textName names the text in errors (an asset path or file).
template <class R>
R ReadRecordTree(const nlohmann::json& doc, const std::string& textName) {
    if (!doc.is_object())
        throw RecordError(std::string(R::kRecordName) + " text " + textName + ": expected a JSON object, got " + engine::JsonTypeName(doc));
    R record;
    for (auto item = doc.begin(); item != doc.end(); ++item) {
        // Named, not bound: the lambdas below capture them.
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        for (const RecordField<R>& f : R::Fields()) {
            if (key != f.name) continue;
            // expected: what the member takes and what it holds ("a string, got an integer").
            auto fail = [&](const std::string& expected) {
                return RecordError(std::string(R::kRecordName) + " text " + textName + ": member \"" + key + "\": expected " +
                                   expected);
            };
            auto got = [&](const char* expected) { return std::string(expected) + ", got " + engine::JsonTypeName(value); };
            std::visit(
                [&](auto member) {
                    using V = std::remove_reference_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<V, bool>) {
                        if (!value.is_boolean()) throw fail(got("a boolean"));
                        record.*member = value.template get<bool>();
                    } else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, float>) {
                        std::string expected;
                        const auto number = engine::JsonNumber<V>(value, expected);
                        if (!number) throw fail(expected);
                        record.*member = *number;
                    } else if constexpr (std::is_same_v<V, std::string>) {
                        if (value.is_null()) record.*member = {};
                        else if (!value.is_string()) throw fail(got("a string"));
                        else record.*member = value.template get<std::string>();
                    } else if constexpr (std::is_same_v<V, std::vector<int>>) {
                        if (value.is_null()) {
                            (record.*member).clear();
                        } else {
                            if (!value.is_array()) throw fail(got("an array of integers"));
                            std::vector<int> out;
                            for (auto& e : value) {
                                std::string expected;
                                const auto number = engine::JsonNumber<int>(e, expected);
                                if (!number) throw fail("an array of integers whose entries are each " + expected);
                                out.push_back(*number);
                            }
                            record.*member = std::move(out);
                        }
                    } else {
                        if (value.is_null()) {
                            (record.*member).clear();
                        } else {
                            if (!value.is_array()) throw fail(got("an array of strings"));
                            std::vector<std::string> out;
                            for (auto& e : value) {
                                if (!e.is_string()) throw fail(got("an array of strings"));
                                out.push_back(e.template get<std::string>());
                            }
                            record.*member = std::move(out);
                        }
                    }
                },
                f.member);
            break;
        }
    }
    return record;
}

template <class R>
R ReadRecord(const std::string& text, const std::string& textName) {
    nlohmann::json doc;
    try {
        doc = engine::ParseJsonText(text);
    } catch (const engine::JsonTextError& e) {
        throw RecordError(std::string(R::kRecordName) + " text " + textName + ": not valid JSON at line " +
                          std::to_string(e.Line()) + ", column " + std::to_string(e.Column()) + " (" + e.Reason() + ")");
    }
    return ReadRecordTree<R>(doc, textName);
}

// The record as a JSON object, members in declaration order.
template <class R>
nlohmann::ordered_json RecordToJson(const R& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const RecordField<R>& f : R::Fields())
        std::visit([&](auto member) { out[f.name] = record.*member; }, f.member);
    return out;
}

}  // namespace VeloraPCC
