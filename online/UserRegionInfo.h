#pragma once
// The user's region, built by the switch helper from the region service's answer (never read from JSON itself):
// each property is the text of the node that the game-info record's key path reaches, or nothing.
#include <optional>
#include <string>

namespace VeloraPCC {

class UserRegionInfo {
public:
    std::optional<std::string> country;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> area;
    std::optional<std::string> ip;

    // country, province, city, area, ip joined by ","; an absent value gives an empty piece.
    std::string ToString() const;
};

}  // namespace VeloraPCC
