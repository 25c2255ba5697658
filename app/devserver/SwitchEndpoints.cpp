/*
 * Registers the handlers that answer the game's own requests: configured content for game info and
 * the region, and a fixed ok for reports, heartbeats and verification once their input passes its
 * checks. Configured JSON goes through WithBase on a copy at each request, so the configuration
 * keeps its placeholders. Game-info records and texts are then wrapped by ScrambledEnvelope, while
 * whole answers and the region go out as plain JSON.
 */
#include "app/devserver/SwitchEndpoints.h"

#include <fmt/format.h>

#include "online/Utf16Json.h"
#include "online/XORUtil.h"

namespace velora::devserver {

namespace {

const nlohmann::ordered_json kOk{{"code", 0}, {"msg", "ok"}};

// Every string of the tree with "{base}" replaced.
nlohmann::ordered_json WithBase(nlohmann::ordered_json tree, const std::string& base) {
    if (tree.is_string()) {
        std::string& s = tree.get_ref<std::string&>();
        for (size_t at = s.find("{base}"); at != std::string::npos; at = s.find("{base}", at + base.size()))
            s.replace(at, 6, base);
    } else if (tree.is_structured()) {
        // Visits the values of arrays and objects at any depth; object keys are left as they are.
        for (auto& element : tree) element = WithBase(std::move(element), base);
    }
    return tree;
}

// Compares the media type without its parameters, ignoring case and blanks: "Application/JSON;
// charset=utf-8" passes. Without a ';' the whole string is compared.
bool IsJsonContentType(const std::string& type) {
    const std::string media = type.substr(0, type.find(';'));
    std::string trimmed;
    for (char c : media)
        if (c != ' ' && c != '\t') trimmed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return trimmed == "application/json";
}

}  // namespace

std::string ScrambledEnvelope(const std::string& recordText) {
    // The scrambling works on UTF-16 units, not on UTF-8 bytes, so the text is converted before it
    // and the result converted back to fit into a JSON string.
    auto scrambled = VeloraGame::XORUtil::Encrypt(VeloraGame::Utf16Json::TextToUnits(recordText));
    if (!scrambled)
        throw ConfigError(fmt::format("no scrambling key is configured (set {0})", VeloraGame::XORUtil::KeySetting));
    nlohmann::ordered_json envelope{{"code", 0}, {"msg", "ok"}, {"data", VeloraGame::Utf16Json::UnitsToText(*scrambled)}};
    return VeloraGame::Utf16Json::Dump(envelope);
}

void AddSwitchEndpoints(DevServer& server, const DevServerConfig& config) {
    // The handlers keep these two pointers and use them at each request, so both objects must stay
    // where they are while the server runs.
    const DevServer* s = &server;
    const DevServerConfig* c = &config;

    server.AddEndpoint({"game info", "GET", "/dfs/id=", std::regex("/dfs/id=(.*)"), [s, c](const DevRequest& r) {
                            const std::string& id = r.matches.at(0);
                            // The placeholder is replaced before scrambling; afterwards it could
                            // no longer be found in the text.
                            if (auto it = c->games.find(id); it != c->games.end())
                                return DevAnswer{200, ScrambledEnvelope(VeloraGame::Utf16Json::Dump(WithBase(it->second, s->BaseUrl()))),
                                                 "application/json"};
                            // A text is scrambled exactly as configured, so a "{base}" in it stays
                            // and it need not be JSON.
                            if (auto it = c->gameTexts.find(id); it != c->gameTexts.end())
                                return DevAnswer{200, ScrambledEnvelope(it->second), "application/json"};
                            if (auto it = c->gameAnswers.find(id); it != c->gameAnswers.end())
                                return DevAnswer::Json(200, WithBase(it->second, s->BaseUrl()));
                            return DevAnswer::Error(404, fmt::format("no game-info record for game id '{0}'", id));
                        }});

    server.AddEndpoint({"region", "GET", "/region", std::regex("/region"),
                        [s, c](const DevRequest&) { return DevAnswer::Json(200, WithBase(c->region, s->BaseUrl())); }});

    server.AddEndpoint({"user report", "POST", "/gameOpNormal", std::regex("/gameOpNormal"), [](const DevRequest& r) {
                            if (!IsJsonContentType(r.contentType))
                                return DevAnswer::Error(
                                    415, fmt::format("expected the content type application/json, got '{0}'", r.contentType));
                            nlohmann::ordered_json body;
                            try {
                                body = VeloraGame::Utf16Json::Parse(r.body);
                            } catch (const VeloraGame::JsonTextError& e) {
                                return DevAnswer::Error(400, std::string("the report is not JSON: ") + e.what());
                            }
                            // The order matters: contains comes before each subscript, because
                            // subscripting a missing key of a non-const object would insert it.
                            // Further members of the report are accepted.
                            if (!body.is_object() || !body.contains("opCode") || !body["opCode"].is_number() ||
                                !body.contains("data") || !body["data"].is_object())
                                return DevAnswer::Error(400, "expected a report {\"opCode\": number, \"data\": object}");
                            return DevAnswer::Json(200, kOk);
                        }});

    server.AddEndpoint({"heartbeat", "GET", "/custom/infoEn", std::regex("/custom/infoEn"), [](const DevRequest& r) {
                            // Only the presence of the parameter is checked, not its value.
                            if (!r.HasParam("info")) return DevAnswer::Error(400, "expected the query parameter info");
                            return DevAnswer::Json(200, kOk);
                        }});

    server.AddEndpoint({"verify", "GET", "/custom/verify", std::regex("/custom/verify"),
                        [](const DevRequest&) { return DevAnswer::Json(200, kOk); }});
}

}  // namespace velora::devserver
