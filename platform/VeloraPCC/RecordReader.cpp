/*
 * Turns a JSON value's type into a phrase with its article, ready to be set into an error
 * sentence.
 */
#include "platform/VeloraPCC/RecordReader.h"

namespace VeloraPCC {

std::string DescribeJsonType(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a boolean";
        // The library stores 5 as unsigned and -5 as signed, so both cases are needed; 5.0 is a
        // float.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a decimal number";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        default: return "something else";
    }
}

}  // namespace VeloraPCC
