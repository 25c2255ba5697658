/*
 * Builds the server's configuration in two layers: defaults taken from an embedded JSON text that
 * is parsed once, then a config text laid over them. Each member the text has replaces its whole
 * part of the base, which is why a map is cleared before it is refilled. The base arrives by value
 * and is returned only at the end, so a ConfigError halfway leaves the caller's configuration as
 * it was.
 */
#include "app/devserver/DevServerConfig.h"

#include <fmt/format.h>

#include "app/devserver/DefaultAnswers.h"
#include "engine/JsonTypeName.h"
#include "online/Utf16Json.h"

namespace velora::devserver {

namespace {

// Copies the whole value into a plain json to name its type, so it is called only while an error
// message is being built.
std::string TypeName(const nlohmann::ordered_json& j) { return engine::JsonTypeName(nlohmann::json(j)); }

const nlohmann::ordered_json& DefaultAnswers() {
    static const nlohmann::ordered_json answers = VeloraGame::Utf16Json::Parse(kDefaultAnswersJson);
    return answers;
}

const nlohmann::ordered_json& ObjectMember(const nlohmann::ordered_json& root, const std::string& key,
                                           const std::string& origin) {
    // Subscripting a const object needs the key to exist; the callers pass keys they are iterating
    // over. The result refers into root and lives as long as it does.
    const auto& j = root[key];
    if (!j.is_object()) throw ConfigError(fmt::format("{0}: field '{1}': expected an object, got {2}", origin, key, TypeName(j)));
    return j;
}

}  // namespace

const std::string& ShippedGameId() {
    static const std::string id = kShippedGameId;
    return id;
}

DevServerConfig DefaultDevServerConfig() {
    DevServerConfig c;
    // The defaults hold one record under the shipped id; gameTexts, gameAnswers and faults start
    // empty.
    c.games[ShippedGameId()] = DefaultAnswers().at("gameInfo");
    c.region = DefaultAnswers().at("region");
    return c;
}

DevServerConfig ReadDevServerConfig(std::string_view text, const std::string& origin, DevServerConfig base) {
    nlohmann::ordered_json root;
    try {
        root = VeloraGame::Utf16Json::Parse(text);
    } catch (const VeloraGame::JsonTextError& e) {
        throw ConfigError(fmt::format("{0}: not JSON ({1})", origin, e.what()));
    }
    if (!root.is_object()) throw ConfigError(fmt::format("{0}: expected one JSON object, got {1}", origin, TypeName(root)));
    for (const auto& [key, value] : root.items()) {
        if (key == "games") {
            // With "games": {"A": {}} only A is left; the shipped id loses its record unless the
            // text lists it too.
            base.games.clear();
            for (const auto& [id, record] : ObjectMember(root, key, origin).items()) {
                if (!record.is_object())
                    throw ConfigError(fmt::format("{0}: field 'games.{1}': expected a game-info object, got {2}", origin, id,
                                                  TypeName(record)));
                base.games[id] = record;
            }
        } else if (key == "gameTexts") {
            base.gameTexts.clear();
            for (const auto& [id, t] : ObjectMember(root, key, origin).items()) {
                if (!t.is_string())
                    throw ConfigError(fmt::format("{0}: field 'gameTexts.{1}': expected a string, got {2}", origin, id, TypeName(t)));
                base.gameTexts[id] = t.get<std::string>();
            }
        } else if (key == "gameAnswers") {
            base.gameAnswers.clear();
            for (const auto& [id, answer] : ObjectMember(root, key, origin).items()) base.gameAnswers[id] = answer;
        } else if (key == "region") {
            base.region = value;
        } else if (key == "faults") {
            base.faults.clear();
            for (const auto& [path, spec] : ObjectMember(root, key, origin).items()) {
                if (path.empty() || path[0] != '/')
                    throw ConfigError(fmt::format("{0}: field 'faults.{1}': expected a path starting with '/'", origin, path));
                try {
                    // ParseFault knows the field but not the file, so its message is caught and
                    // prefixed, giving for example "dev.json: field faults./region.delayMs:
                    // expected a whole number...".
                    base.faults[path] = ParseFault(spec, "faults." + path);
                } catch (const ConfigError& e) {
                    throw ConfigError(fmt::format("{0}: field {1}", origin, e.what()));
                }
            }
        } else {
            throw ConfigError(fmt::format(
                "{0}: field '{1}': unknown (expected games, gameTexts, gameAnswers, region or faults)", origin, key));
        }
    }
    return base;
}

}  // namespace velora::devserver
