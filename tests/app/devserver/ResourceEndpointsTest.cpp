// The developer server as a version server: the version check answer from a resource directory, its files
// served byte for byte, nothing outside it, and the fault switches a download test needs (cut halfway, corrupt,
// for the next N requests only).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Crc32.h"
#include "engine/VersionList.h"
#include "support/DevServerProcess.h"

namespace {

namespace fs = std::filesystem;
using devtest::DevServerProcess;
using devtest::HttpRequest;
using nlohmann::json;

// Builds a small resource folder on disk and checks what the server makes of it, comparing each
// download with the file read straight from that folder. The fixture writes one source file, lets
// VersionList turn it into a served tree, and keeps the resulting list so that tests can work out
// the served name from a resource's name and hash. A test creates the folder first and then starts
// the server on its served part; the folder is deleted when the fixture goes out of scope.
class ResourceDir {
public:
    // The process id keeps test programs that run side by side apart, and clearing the folder
    // first removes what an earlier run with the same id may have left.
    ResourceDir() : m_root(fs::temp_directory_path() / ("velora_resdir_" + std::to_string(::getpid()))) {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "src/Texts");
        // The temporary stream closes at the end of this statement, so the 3004 bytes are on disk
        // before the list is built from them.
        std::ofstream(m_root / "src/Texts/hello.txt") << std::string(3000, 'h') << "ello";
        list = engine::VersionList::FromFolders({m_root / "src"}, 5, m_root / "served");
        // Written after the list is built, since this constructor itself creates only the source
        // folder. The length 77 is an arbitrary marker that shows up again in the version answer.
        std::ofstream(m_root / "served/VersionInfo.json") << R"({"InternalResourceVersion": 5, "VersionListLength": 77})";
    }
    ~ResourceDir() { fs::remove_all(m_root); }
    fs::path Served() const { return m_root / "served"; }
    // A missing file reads as empty text, not as an error.
    std::string File(const std::string& path) const {
        std::ifstream in(Served() / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    engine::VersionList list;

private:
    fs::path m_root;
};

TEST(ResourceEndpoints, TheVersionCheckAndTheFilesOfTheResourceDirectory) {
    ResourceDir dir;
    DevServerProcess server({"--resource-dir", dir.Served().string()});
    const auto answer = HttpRequest(server.Port(), "GET", "/version/Android/version.txt");
    ASSERT_EQ(answer.status, 200) << answer.body;
    const json info = json::parse(answer.body);
    EXPECT_EQ(info["InternalResourceVersion"], 5);
    EXPECT_EQ(info["VersionListLength"], 77) << "the file's members win";
    EXPECT_EQ(info["ForceUpdateGame"], false);
    EXPECT_EQ(info["UpdatePrefixUri"], server.Url("res/Android/"));
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/version/Linux/version.txt").status, 400);

    // There is one source file, hence one resource; at() throws if the list came out empty.
    const auto& r = dir.list.Resources().at(0);
    const std::string path = engine::ServedPath(r.name, r.hash);
    const auto file = HttpRequest(server.Port(), "GET", "/res/Android/" + path);
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.body, dir.File(path)) << "byte for byte";
    // The served bytes are compressed, so the original text appears only after unpacking: 3000
    // times h, then ello from offset 3000.
    EXPECT_EQ(engine::ZlibDecompress(file.body, r.length)->substr(3000), "ello");
    // Parent steps are tried both plainly and percent-encoded, because a check made before
    // decoding would miss the second form.
    for (const char* outside : {"/res/Android/../VersionInfo.json", "/res/Android/%2E%2E/%2E%2E/etc/passwd",
                                "/res/Android/Texts/none.txt"})
        EXPECT_EQ(HttpRequest(server.Port(), "GET", outside).status, 404) << outside;

    // Without a resource directory the version check does not exist for the client.
    DevServerProcess bare;
    EXPECT_EQ(HttpRequest(bare.Port(), "GET", "/version/Android/version.txt").status, 404);
}

TEST(ResourceEndpoints, CutCorruptAndCountedFaultsApplyToTheRealAnswer) {
    ResourceDir dir;
    DevServerProcess server({"--resource-dir", dir.Served().string()});
    const auto& r = dir.list.Resources().at(0);
    const std::string target = "/res/Android/" + engine::ServedPath(r.name, r.hash);
    const std::string whole = dir.File(engine::ServedPath(r.name, r.hash));

    ASSERT_EQ(server.SetFault("/res/", R"({"mode": "cut", "times": 1})").status, 200);
    const auto cut = HttpRequest(server.Port(), "GET", target);
    // The half is rounded down: of 101 bytes, 50 arrive.
    EXPECT_EQ(cut.body, whole.substr(0, whole.size() / 2)) << "half of the bytes, then the connection closed";
    EXPECT_EQ(HttpRequest(server.Port(), "GET", target).body, whole) << "the switch applied once";

    // Corrupt keeps the status and the length, so a client can notice it only by checking the
    // content. The third request, after the loop, shows that the count has run out.
    ASSERT_EQ(server.SetFault("/res/", R"({"mode": "corrupt", "times": 2})").status, 200);
    for (int i = 0; i < 2; ++i) {
        const auto corrupt = HttpRequest(server.Port(), "GET", target);
        EXPECT_EQ(corrupt.status, 200);
        EXPECT_EQ(corrupt.body.size(), whole.size());
        EXPECT_NE(corrupt.body, whole);
    }
    EXPECT_EQ(HttpRequest(server.Port(), "GET", target).body, whole);

    // The spec is itself JSON, so the mode needs its own quotes inside the C++ string.
    ASSERT_EQ(server.SetFault("/version/", "\"500\"").status, 200);
    EXPECT_EQ(HttpRequest(server.Port(), "GET", "/version/Android/version.txt").status, 500);
    // A count of zero is refused and does not mean unlimited.
    EXPECT_EQ(server.SetFault("/res/", R"({"mode": "cut", "times": 0})").status, 400);
}

}  // namespace
