#pragma once
// How a JSON value is named in error messages: "a string", "an integer", "a decimal number", "null", ...
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
std::string JsonTypeName(const nlohmann::json& j);
}
