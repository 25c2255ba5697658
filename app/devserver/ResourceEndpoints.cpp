/*
 * Registers two GET handlers that serve one directory on disk: one builds the version record from
 * built-in defaults overlaid with VersionInfo.json, the other returns a file's bytes. Both check
 * the platform, then that a directory was given, and open their file afresh for each request, so
 * nothing is cached between requests. The record's UpdatePrefixUri leads a client from the first
 * handler to the second.
 */
#include "app/devserver/ResourceEndpoints.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/Package.h"
#include "online/Utf16Json.h"

namespace velora::devserver {

namespace {

// The comparison is exact, case included: "windows" is refused with a 400.
bool KnownPlatform(const std::string& p) { return p == "Windows" || p == "MacOS" || p == "IOS" || p == "Android"; }

}  // namespace

void AddResourceEndpoints(DevServer& server, std::filesystem::path resourceDir) {
    // The handler runs after this function has returned, so it keeps a pointer to the server,
    // which must outlive it, and a copy of the directory path. BaseUrl is thus read when a request
    // arrives.
    const DevServer* s = &server;
    server.AddEndpoint({"version check", "GET", "/version/", std::regex("/version/([^/]*)/version\\.txt"),
                        [s, resourceDir](const DevRequest& r) {
                            // matches holds the regex groups without the whole match, so index 0
                            // is the platform.
                            const std::string& platform = r.matches.at(0);
                            if (!KnownPlatform(platform))
                                return DevAnswer::Error(400, fmt::format("no resources for the platform '{0}'", platform));
                            // An empty directory joined with the file name would give a path
                            // relative to the working directory, so this case has to end here.
                            if (resourceDir.empty())
                                return DevAnswer::Error(404, "the server has no resource directory (--resource-dir)");
                            std::ifstream in(resourceDir / "VersionInfo.json", std::ios::binary);
                            if (!in)
                                return DevAnswer::Error(404, fmt::format("{0} has no VersionInfo.json", resourceDir.string()));
                            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                            nlohmann::ordered_json file;
                            try {
                                file = VeloraGame::Utf16Json::Parse(text);
                            } catch (const VeloraGame::JsonTextError& e) {
                                // A file that is present but unusable gives 500, which tells it
                                // apart from the 404 of a missing one.
                                return DevAnswer::Error(500, std::string("VersionInfo.json is not JSON: ") + e.what());
                            }
                            if (!file.is_object()) return DevAnswer::Error(500, "VersionInfo.json is not a JSON object");
                            nlohmann::ordered_json info{{"ForceUpdateGame", false},
                                                        {"LatestGameVersion", "1.0.0"},
                                                        {"InternalGameVersion", 1},
                                                        {"InternalResourceVersion", 0},
                                                        {"UpdatePrefixUri", s->BaseUrl() + "res/" + platform + "/"},
                                                        {"VersionListLength", 0},
                                                        {"VersionListHashCode", 0},
                                                        {"VersionListCompressedLength", 0},
                                                        {"VersionListCompressedHashCode", 0}};
                            // Runs after the defaults so that the file wins.
                            // {"InternalGameVersion": 2} changes that one member and keeps the
                            // rest; a member without a default is appended.
                            for (const auto& [key, value] : file.items()) info[key] = value;
                            return DevAnswer::Json(200, info);
                        }});
    server.AddEndpoint({"resource file", "GET", "/res/", std::regex("/res/([^/]*)/(.*)"), [resourceDir](const DevRequest& r) {
                            const std::string& platform = r.matches.at(0);
                            // This group may contain slashes, so files in subdirectories can be
                            // asked for.
                            const std::string& path = r.matches.at(1);
                            if (!KnownPlatform(platform))
                                return DevAnswer::Error(400, fmt::format("no resources for the platform '{0}'", platform));
                            if (resourceDir.empty())
                                return DevAnswer::Error(404, "the server has no resource directory (--resource-dir)");
                            // The path comes from the URL, so it is checked before it is joined to
                            // the directory and opened. An empty string means it was accepted;
                            // otherwise the text is the reason put into the 404.
                            if (std::string why = engine::CheckPackagePath(path); !why.empty())
                                return DevAnswer::Error(404, fmt::format("'{0}': {1}", path, why));
                            std::ifstream in(resourceDir / path, std::ios::binary);
                            if (!in) return DevAnswer::Error(404, fmt::format("no resource file '{0}'", path));
                            DevAnswer a;
                            // The stream is binary and read by character iterators, which skip no
                            // whitespace, so the body equals the file byte for byte.
                            a.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                            a.contentType = "application/octet-stream";
                            return a;
                        }});
}

}  // namespace velora::devserver
