// The updatable mode's bookkeeping without a network: downloads are answered by the test from the files a packer
// wrote. What is verified at start, what the check finds against the shipped copies, that a damaged download never
// reaches Resources/, that a disk without room touches nothing, and that the list of downloads survives a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/Crc32.h"
#include "engine/VersionList.h"
#include "framework/ReferencePool.h"
#include "framework/ResourceEvents.h"
#include "framework/ResourceUpdater.h"

namespace {

namespace fs = std::filesystem;
using framework::ResourceUpdater;

// A file that is missing or can't be opened reads as an empty string, so a comparison on it fails
// instead of throwing.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Missing parent folders are created and an existing file is replaced. The stream is a temporary,
// closed at the end of the statement, so the text can be read back by the next line.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// shipped/: the build's resources; newer/: the next resource version, packed into served/.
class UpdaterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("velora_updater_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run may have left this folder behind, and files from it would upset the counts.
        fs::remove_all(root);
        Write(root / "shipped/Texts/same.txt", "unchanged");
        Write(root / "shipped/Texts/changed.txt", "old words");
        Write(root / "newer/Texts/same.txt", "unchanged");
        Write(root / "newer/Texts/changed.txt", "new words, more of them");
        Write(root / "newer/Texts/added.txt", std::string(5000, 'a'));
        // Needs newer/ complete. The 2 is the resource version the tests later hand to
        // CheckVersionList.
        list = engine::VersionList::FromFolders({root / "newer"}, 2, root / "served");
        const std::string plain = list.Serialize();
        // The list is served under the CRC of its plain text, although the bytes sent are the
        // compressed ones.
        served[engine::VersionListServedPath(engine::Crc32(plain))] = engine::ZlibCompress(plain);
        for (const auto& r : list.Resources())
            served[engine::ServedPath(r.name, r.hash)] = Read(root / "served" / engine::ServedPath(r.name, r.hash));
        plainList = plain;
        updater = MakeUpdater();
    }
    // The updater goes first, so its destructor runs while its folders still exist.
    void TearDown() override {
        updater.reset();
        fs::remove_all(root);
    }

    // Calling this again plays a restart: the new updater gets the same folders and knows only
    // what the old one left on disk. The fixture's events and requests carry on, so request ids
    // keep rising.
    std::unique_ptr<ResourceUpdater> MakeUpdater() {
        ResourceUpdater::Services s;
        // The callback takes over the event, so it copies the name and then hands the object back
        // to the pool.
        s.fire = [this](framework::GameEventArgs* e) {
            events.push_back(std::string(e->Name()));
            framework::ReferencePool::Release(e);
        };
        // Ids are positions counted from 1: the first request returns 1, and Answer passes i + 1
        // to match.
        s.download = [this](const std::string& url, std::size_t maxBytes) {
            requests.push_back({url, maxBytes});
            return int(requests.size());
        };
        // The clock stands still, so no outcome here depends on time passing.
        s.realTime = [] { return 0.0; };
        // Read through the fixture at each call, which lets a test shrink the disk after the
        // updater is built.
        s.freeSpace = [this](const fs::path&) { return freeSpace; };
        auto u = std::make_unique<ResourceUpdater>(root / "data/Updatable", std::vector<fs::path>{root / "shipped"}, s);
        u->SetUpdatePrefixUri("http://server/res\\Android");
        return u;
    }
    // Answers every request made so far, from served/, with the bytes changed by tamper.
    void Answer(const std::function<void(const std::string& path, std::string& bytes)>& tamper = {}) {
        // The size is read again on each turn, so a request made inside OnDownloadSuccess, such as
        // a retry, is answered in the same call. An index is used because such a request may
        // reallocate the vector.
        for (std::size_t i = answered; i < requests.size(); ++i) {
            const std::string path = requests[i].url.substr(std::string("http://server/res/Android/").size());
            // A path that isn't served is answered with empty bytes, still as a success. The copy
            // keeps tampering out of served.
            std::string bytes = served.count(path) ? served[path] : std::string();
            if (tamper) tamper(path, bytes);
            // Moved on before the callback, so a request counts as answered whatever the updater
            // does in response.
            answered = i + 1;
            updater->OnDownloadSuccess(int(i + 1), bytes);
        }
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) updater->Update();
    }
    // Announces length and CRC of the plain list, then of the compressed stream. A CRC above the
    // int range turns negative in the cast but keeps its 32 bits.
    void Download() {
        bool listed = false;
        updater->UpdateVersionList(int(plainList.size()), int(engine::Crc32(plainList)),
                                   int(served[engine::VersionListServedPath(engine::Crc32(plainList))].size()),
                                   int(engine::Crc32(served[engine::VersionListServedPath(engine::Crc32(plainList))])),
                                   {[&](const std::string&, const std::string&) { listed = true; }, {}});
        Answer();
        ASSERT_TRUE(listed);
    }
    framework::CheckResourcesResult Check() {
        framework::CheckResourcesResult result;
        // Stays in place if the callback hasn't run within the one frame, so silence shows up as
        // an error.
        result.error = "not delivered";
        updater->CheckResources([&](const framework::CheckResourcesResult& r) { result = r; });
        Frames(1);
        return result;
    }
    // Tells whether verification finished, not what it found: the callback's own flag is ignored,
    // so damaged files still give true.
    bool Verify() {
        bool done = false;
        updater->VerifyResources([&](bool) { done = true; });
        Frames(3);
        return done;
    }
    fs::path Downloaded(const std::string& name) const { return root / "data/Updatable/Resources" / name; }

    struct Request {
        std::string url;
        std::size_t maxBytes;
    };
    fs::path root;
    engine::VersionList list;
    // The uncompressed list; its CRC is the key to the compressed one in served.
    std::string plainList;
    // Keyed by the path that follows the normalised prefix.
    std::map<std::string, std::string> served;
    std::unique_ptr<ResourceUpdater> updater;
    std::vector<std::string> events;
    std::vector<Request> requests;
    // Index of the first request without an answer. It isn't reset on a restart, because ids
    // continue too.
    std::size_t answered = 0;
    // 1 TiB, far beyond what these files need.
    std::uintmax_t freeSpace = 1ull << 40;
};

TEST_F(UpdaterFixture, DownloadsOnlyWhatTheShippedCopiesLackAndKeepsItAcrossARestart) {
    EXPECT_EQ(updater->CheckVersionList(2), framework::CheckVersionListResult::NeedUpdate) << "nothing kept yet";
    Download();
    // rfind from position 0 can only match at the start, so this tests a prefix.
    EXPECT_EQ(requests[0].url.rfind("http://server/res/Android/VersionList.", 0), 0u) << "prefix regularised";
    EXPECT_EQ(updater->CheckVersionList(2), framework::CheckVersionListResult::Updated);
    EXPECT_EQ(updater->CheckVersionList(3), framework::CheckVersionListResult::NeedUpdate);
    ASSERT_TRUE(Verify());
    const auto check = Check();
    ASSERT_EQ(check.error, "");
    EXPECT_EQ(check.updateCount, 2) << "same.txt is shipped as listed";
    EXPECT_EQ(check.updateTotalCompressedLength, list.Find("Texts/changed.txt")->compressedLength +
                                                     list.Find("Texts/added.txt")->compressedLength);
    std::string outcome = "pending";
    updater->UpdateResources([&](bool ok, const std::string& why) { outcome = ok ? "ok" : why; });
    // One for the version list and two for resources, both asked for before either is answered.
    ASSERT_EQ(requests.size(), 3u);
    // The order of the two resources isn't assumed; the URL tells which length applies.
    EXPECT_EQ(requests[1].maxBytes, list.Find(requests[1].url.find("added") != std::string::npos ? "Texts/added.txt"
                                                                                                 : "Texts/changed.txt")
                                        ->compressedLength)
        << "each download is capped at its listed length";
    Answer();
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(Read(Downloaded("Texts/changed.txt")), "new words, more of them");
    // The shipped copy already matches, so none is stored here.
    EXPECT_FALSE(fs::exists(Downloaded("Texts/same.txt")));
    EXPECT_TRUE(fs::is_empty(root / "data/Updatable/Downloads")) << "no temporary file is left";

    // The next start: everything verifies, nothing to download.
    updater = MakeUpdater();
    // Leaves only the new updater's events for the count below: one each for changed.txt and
    // added.txt.
    events.clear();
    EXPECT_EQ(updater->CheckVersionList(2), framework::CheckVersionListResult::Updated);
    ASSERT_TRUE(Verify());
    EXPECT_EQ(std::count(events.begin(), events.end(), "ResourceVerifySuccessEventArgs"), 2);
    EXPECT_EQ(Check().updateCount, 0);
}

TEST_F(UpdaterFixture, ADamagedDownloadIsRetriedAndNeverPutInPlace) {
    // Two retries make three attempts: two corrupt answers, then a good one.
    updater->retryCount = 2;
    Download();
    ASSERT_TRUE(Verify());
    ASSERT_EQ(Check().updateCount, 2);
    std::string outcome = "pending";
    updater->UpdateResources([&](bool ok, const std::string& why) { outcome = ok ? "ok" : why; });
    int corrupted = 0;
    // Three rounds of answers: changed.txt corrupt in the first two, then right.
    for (int round = 0; round < 3; ++round)
        Answer([&](const std::string& path, std::string& bytes) {
            if (path.find("changed") != std::string::npos && corrupted < 2) {
                // Flipping bits keeps the length, so only a check of the content can notice.
                bytes[bytes.size() / 2] ^= 0x55;
                ++corrupted;
            }
        });
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(std::count(events.begin(), events.end(), "ResourceUpdateFailureEventArgs"), 2);
    EXPECT_EQ(Read(Downloaded("Texts/changed.txt")), "new words, more of them");

    // Past its retries a resource is reported, and what failed is not there.
    fs::remove(Downloaded("Texts/changed.txt"));
    // The record on disk still lists changed.txt while the file is gone, so it alone has to be
    // fetched again.
    updater = MakeUpdater();
    // One retry gives two attempts, and both are cut in half below.
    updater->retryCount = 1;
    ASSERT_TRUE(Verify());
    ASSERT_EQ(Check().updateCount, 1);
    outcome = "pending";
    updater->UpdateResources([&](bool ok, const std::string& why) { outcome = ok ? "ok" : why; });
    for (int round = 0; round < 2; ++round)
        Answer([](const std::string&, std::string& bytes) { bytes = bytes.substr(0, bytes.size() / 2); });
    EXPECT_NE(outcome.find("1 resource could not be downloaded: Texts/changed.txt"), std::string::npos) << outcome;
    EXPECT_FALSE(fs::exists(Downloaded("Texts/changed.txt")));
}

TEST_F(UpdaterFixture, VerificationRemovesDamagedAndUnknownFilesAndAdoptsAFinishedOne) {
    Download();
    ASSERT_TRUE(Verify());
    ASSERT_EQ(Check().updateCount, 2);
    updater->UpdateResources([](bool, const std::string&) {});
    Answer();
    updater = MakeUpdater();
    // A bit flipped on the disk, a stray file, a leftover temporary file, and a file renamed into place by a run
    // that was killed before it could record it (here: the record rewritten without it).
    std::string damaged = Read(Downloaded("Texts/added.txt"));
    // The file held 5000 times 'a', so its size still fits and only its hash gives it away.
    damaged[10] = 'b';
    Write(Downloaded("Texts/added.txt"), damaged);
    Write(Downloaded("Texts/stray.txt"), "who put this here");
    Write(root / "data/Updatable/Downloads/7.part", "half");
    engine::VersionList record = *engine::VersionList::ReadFile(root / "data/Updatable/ReadWriteList.dat");
    // The file stays in Resources/ while its entry goes, as if the run had died between the rename
    // and the record.
    record.Remove("Texts/changed.txt");
    record.WriteFile(root / "data/Updatable/ReadWriteList.dat");

    ASSERT_TRUE(Verify());
    EXPECT_FALSE(fs::exists(Downloaded("Texts/added.txt")));
    EXPECT_FALSE(fs::exists(Downloaded("Texts/stray.txt")));
    EXPECT_FALSE(fs::exists(root / "data/Updatable/Downloads/7.part"));
    EXPECT_TRUE(fs::exists(Downloaded("Texts/changed.txt"))) << "its hash matches the version list";
    // Only added.txt counts as a failure; the stray and the temporary file go without this event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ResourceVerifyFailureEventArgs"), 1);
    const auto check = Check();
    EXPECT_EQ(check.updateCount, 1) << "only the damaged one again";
}

TEST_F(UpdaterFixture, ADiskWithoutRoomIsReportedBeforeAnythingIsTouched) {
    Download();
    ASSERT_TRUE(Verify());
    ASSERT_EQ(Check().updateCount, 2);
    // Lowered after the check, so UpdateResources has to ask for itself. added.txt alone unpacks
    // to 5000 bytes.
    freeSpace = 100;
    std::string outcome = "pending";
    updater->UpdateResources([&](bool ok, const std::string& why) { outcome = ok ? "ok" : why; });
    Frames(1);
    EXPECT_NE(outcome.find("not enough free space"), std::string::npos) << outcome;
    EXPECT_EQ(requests.size(), 1u) << "only the version list was downloaded";
    EXPECT_FALSE(fs::exists(root / "data/Updatable/Resources"));
}

TEST_F(UpdaterFixture, AVersionListThatDoesNotMatchItsAnnouncementIsRefused) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> tamper;
    } cases[] = {
        {"cut", [](std::string& b) { b.resize(b.size() / 2); }},
        {"corrupt", [](std::string& b) { b[b.size() / 2] ^= 1; }},
        {"garbage", [](std::string& b) { b = std::string(b.size(), '\xff'); }},
    };
    // One updater serves all three cases, so a refused list must leave it ready for the next.
    // "cut" changes the length; the other two keep it and can be caught only by content.
    for (const Case& c : cases) {
        std::string failure;
        const std::string& stream = served[engine::VersionListServedPath(engine::Crc32(plainList))];
        updater->UpdateVersionList(int(plainList.size()), int(engine::Crc32(plainList)), int(stream.size()),
                                   int(engine::Crc32(stream)), {{}, [&](const std::string&, const std::string& why) { failure = why; }});
        Answer([&](const std::string&, std::string& bytes) { c.tamper(bytes); });
        EXPECT_FALSE(failure.empty()) << c.what;
        // A refused list must not be stored, or version 2 would count as updated.
        EXPECT_EQ(updater->CheckVersionList(2), framework::CheckVersionListResult::NeedUpdate) << c.what << ": not kept";
    }
}

}  // namespace
