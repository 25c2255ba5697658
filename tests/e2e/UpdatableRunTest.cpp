// The updatable resource route through the real binary against the developer server: an old build's data folder
// updated to newer content that the garage then shows, the next start finding everything current, damaged and
// missing downloads fetched again, the forced update and the carrier network questions, the fault switches
// (a download cut halfway, a corrupt body, status 500, an answer that is not a record, a hang), and a run killed
// in the middle of its downloads followed by a clean start that trusts nothing half-written.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/VeloraRun.h"
#include "engine/Crc32.h"
#include "engine/VersionList.h"
#include "support/DevServerProcess.h"
#include "support/Emulator.h"

using namespace e2e;
using testing::HasSubstr;

namespace {

const fs::path kSource = VELORA_SOURCE_DIR;
// The tests append a button's name to this path, so it has to keep its trailing slash; kDialog +
// "ConfirmButton" is what a script waits for and clicks.
const std::string kDialog = "Corvane/UI Form Instances/UI Group - Default/DialogForm(Clone)/Panel/Mode2/";

// Keeps the trace's order and any repeats, so comparing the result with a list checks the exact
// route and not just which procedures were seen.
std::vector<std::string> Procedures(const std::vector<json>& trace) {
    std::vector<std::string> names;
    for (const json& line : trace)
        if (line.value("type", "") == "procedure") {
            const std::string name = line.value("name", "");
            // Drops everything up to and including the first dot. Without a dot, find gives npos,
            // npos + 1 wraps to 0, and the whole name is kept.
            names.push_back(name.substr(name.find('.') + 1));
        }
    return names;
}

// Counts the "event" lines whose class is exactly cls. A line lacking either member reads as ""
// and is passed over, so other kinds of trace line do no harm.
int Events(const std::vector<json>& trace, const std::string& cls) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const json& l) {
        return l.value("type", "") == "event" && l.value("class", "") == cls;
    }));
}

// How the run ended: the kind of its quit line ("script", "application", "seconds", ...).
std::string QuitKind(const std::vector<json>& trace) {
    // The first quit line decides. "none" means that the trace holds no quit line, which also
    // happens when the trace is empty.
    for (const json& l : trace)
        if (l.value("type", "") == "quit") return l.value("kind", "");
    return "none";
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The newer content: the shipped config/ and assets/ with a notice added to the garage, packed as resource
// version 2 into served/, which the developer server serves.
class UpdatableRun : public ::testing::Test {
protected:
    // The order matters: the scene is edited before it is packed, the pack has to exist before the
    // server is pointed at it, and WriteBuildInfo asks the running server for its URL. The newer/
    // folder stays in place because some tests change it further and pack again.
    void SetUp() override {
        fs::create_directories(dir / "newer");
        fs::copy(kSource / "config", dir / "newer/config", fs::copy_options::recursive);
        fs::copy(kSource / "assets", dir / "newer/assets", fs::copy_options::recursive);
        const fs::path garageFile = dir / "newer/assets/Scenes/Garage.json";
        json garage = json::parse(ReadFile(garageFile));
        // The notice becomes a child of the object named Canvas, which gives it the path
        // "Canvas/UpdateNotice" that the scripts wait for. The shipped scene is left alone, since
        // the edit is made to the copy under newer/.
        for (json& object : garage["objects"])
            if (object.value("name", "") == "Canvas")
                object["children"].push_back(
                    {{"name", "UpdateNotice"},
                     {"components",
                      {{{"type", "UI.RectTransform"},
                        {"fields", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 1}},
                                    {"anchoredPosition", {0, -90}}, {"sizeDelta", {700, 40}}}}},
                       {{"type", "UI.Text"},
                        {"fields", {{"text", "新赛季内容已更新"}, {"fontSize", 30}, {"alignment", "MiddleCenter"},
                                    {"color", {1, 0.85, 0.2, 1}}}}}}}});
        WriteFile(garageFile, garage.dump(2));
        RunResult pack = RunProgram(VELORA_PACK_TOOL,
                                    {"--updatable", (dir / "served").string(), "--resource-version", "2",
                                     (dir / "newer/config").string(), (dir / "newer/assets").string()},
                                    dir);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to use a
        // server that was never started.
        ASSERT_EQ(pack.Code(), 0) << pack.Describe();
        server = std::make_unique<devtest::DevServerProcess>(std::vector<std::string>{"--resource-dir", (dir / "served").string()});
        WriteBuildInfo("");
    }

    // Starts from the shipped BuildInfo.json on each call, so a second call replaces the store
    // address instead of adding to the earlier edit. The {0} in the version URL is written out
    // literally, as a placeholder. The server must already be running.
    void WriteBuildInfo(const std::string& storeUrl) {
        json info = json::parse(ReadFile(kSource / "config/BuildInfo.json"));
        info["CheckVersionUrl"] = server->Url("version/{0}/version.txt");
        info["AndroidAppUrl"] = storeUrl;
        info["HealthTime"] = 0;
        WriteFile(dir / "BuildInfo.json", info.dump());
    }
    // Changes one member of the served record in place and keeps the rest as the pack tool wrote
    // it.
    void SetVersionInfo(const std::string& member, const json& value) {
        json info = json::parse(ReadFile(dir / "served/VersionInfo.json"));
        info[member] = value;
        WriteFile(dir / "served/VersionInfo.json", info.dump());
    }
    // The trace file is named after the run, but the data folder is the same for all runs of a
    // test: a later run finds what an earlier one downloaded unless the test removes dir / "data".
    // The extra arguments go last, after the defaults, so a test can give an option again, as the
    // failure cases do with --web-timeout.
    std::vector<std::string> Args(const std::string& name, double seconds, std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--headless", "--realtime", "--seconds", std::to_string(seconds), "--resource-mode",
                                      "updatable", "--web-timeout", "2", "--pref-int", "Setting.PrivacyAgree=1",
                                      "--data-dir", (dir / "data").string(), "--build-info", (dir / "BuildInfo.json").string(),
                                      "--trace", (dir / (name + ".jsonl")).string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    RunResult Run(const std::string& name, double seconds, std::vector<std::string> more = {}) {
        return RunVelora(Args(name, seconds, std::move(more)), dir);
    }
    // Takes the same name that was given to Run or Args. A trace line that is not JSON adds a test
    // failure while it is read.
    std::vector<json> Trace(const std::string& name) const { return ReadTrace(dir / (name + ".jsonl")); }
    fs::path Downloaded(const std::string& name) const { return dir / "data/Updatable/Resources" / name; }
    // Every downloaded file matches the version list the server serves.
    void ExpectDownloadsMatchTheList() const {
        // The check goes from the files on disk to the list, not the other way round: a listed
        // file that was not downloaded is no error, because files equal to the shipped ones are
        // never fetched.
        const auto list = engine::VersionList::ReadFile(dir / "data/Updatable/VersionList.dat");
        ASSERT_TRUE(list);
        int files = 0;
        // This iterator throws when the folder does not exist, so a caller that cannot be sure of
        // a download has to test for the folder first.
        for (auto it = fs::recursive_directory_iterator(dir / "data/Updatable/Resources"); it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            ++files;
            // The list is searched by path relative to Resources with forward slashes, such as
            // "Scenes/Garage.json".
            const std::string name = fs::relative(it->path(), dir / "data/Updatable/Resources").generic_string();
            const auto* r = list->Find(name);
            ASSERT_NE(r, nullptr) << name;
            EXPECT_EQ(engine::Crc32(ReadFile(it->path())), r->hash) << name;
        }
        // Without this, an empty folder would pass, since the loop would have compared nothing.
        EXPECT_GT(files, 0);
    }

    // Members are destroyed in reverse order, so the server goes before the folder it serves from
    // is deleted. It is a pointer because it can be started only after SetUp has packed served/.
    TempDir dir;
    std::unique_ptr<devtest::DevServerProcess> server;
};

TEST_F(UpdatableRun, AnOldBuildIsUpdatedAndTheGarageShowsTheNewContentThenStaysCurrent) {
    // The quit stands after the wait, so a run that ends with quit kind "script" has seen the
    // notice; one that never shows it does not get that far in the script.
    WriteFile(dir / "garage.jsonl", R"({"at": 0, "wait": "Canvas/UpdateNotice"})" "\n" R"({"at": 0.2, "quit": true})" "\n");
    RunResult first = Run("first", 40, {"--script", (dir / "garage.jsonl").string()});
    ASSERT_EQ(first.Code(), 0) << first.Describe();
    const auto trace = Trace("first");
    const std::vector<std::string> route{"ProcedureLaunch", "ProcedureCheckVersion", "ProcedureUpdateVersion",
                                         "ProcedureVerifyResources", "ProcedureCheckResources", "ProcedureUpdateResources",
                                         "ProcedurePreloadLaunchRes", "ProcedurePrivacy", "ProcedureLogin",
                                         "ProcedureSplash", "ProcedureHealth", "ProcedurePreload",
                                         "ProcedureChangeScene", "ProcedureMenu"};
    EXPECT_EQ(Procedures(trace), route) << "joins the chain with its consent and health steps";
    EXPECT_EQ(QuitKind(trace), "script") << "the garage's new notice appeared";
    EXPECT_EQ(Events(trace, "ResourceUpdateSuccessEventArgs"), 1) << "only the garage scene differs from the shipped files";
    EXPECT_TRUE(fs::exists(Downloaded("Scenes/Garage.json")));
    ExpectDownloadsMatchTheList();

    // Up to date: no version list, no resource downloaded.
    const std::size_t served = server->RequestsTo("/res/Android/").size();
    RunResult second = Run("second", 40, {"--script", (dir / "garage.jsonl").string()});
    ASSERT_EQ(second.Code(), 0) << second.Describe();
    const auto procedures = Procedures(Trace("second"));
    EXPECT_FALSE(Has(procedures, "ProcedureUpdateVersion"));
    EXPECT_FALSE(Has(procedures, "ProcedureUpdateResources"));
    EXPECT_EQ(server->RequestsTo("/res/Android/").size(), served);
    EXPECT_EQ(QuitKind(Trace("second")), "script");

    // A damaged download is found, removed and fetched again.
    std::string garage = ReadFile(Downloaded("Scenes/Garage.json"));
    // Replaces one byte and keeps the length, so the damage shows in the content and not in the
    // size. The choice between 'x' and 'y' makes sure that the byte really changes, even if it was
    // 'x' already.
    garage[garage.size() / 2] = garage[garage.size() / 2] == 'x' ? 'y' : 'x';
    WriteFile(Downloaded("Scenes/Garage.json"), garage);
    RunResult third = Run("third", 40, {"--script", (dir / "garage.jsonl").string()});
    ASSERT_EQ(third.Code(), 0) << third.Describe();
    EXPECT_EQ(Events(Trace("third"), "ResourceVerifyFailureEventArgs"), 1);
    EXPECT_EQ(Events(Trace("third"), "ResourceUpdateSuccessEventArgs"), 1);
    ExpectDownloadsMatchTheList();

    // A newer list (version 3) with one more changed file: the list and only the new file are downloaded.
    std::string table = ReadFile(dir / "newer/config/DataTables/Sound.txt");
    // One extra newline is enough to give the file another checksum while the table's rows stay as
    // they were.
    WriteFile(dir / "newer/config/DataTables/Sound.txt", table + "\n");
    RunResult pack = RunProgram(VELORA_PACK_TOOL, {"--updatable", (dir / "served").string(), "--resource-version", "3",
                                                   (dir / "newer/config").string(), (dir / "newer/assets").string()}, dir);
    ASSERT_EQ(pack.Code(), 0) << pack.Describe();
    RunResult fourth = Run("fourth", 40, {"--script", (dir / "garage.jsonl").string()});
    ASSERT_EQ(fourth.Code(), 0) << fourth.Describe();
    EXPECT_TRUE(Has(Procedures(Trace("fourth")), "ProcedureUpdateVersion"));
    // One success and not two: the garage scene fetched for version 2 is unchanged in version 3,
    // so the copy on disk still matches.
    EXPECT_EQ(Events(Trace("fourth"), "ResourceUpdateSuccessEventArgs"), 1);
    EXPECT_EQ(ReadFile(Downloaded("DataTables/Sound.txt")), table + "\n");
}

TEST_F(UpdatableRun, AForcedUpdateKeepsItsDialogUntilQuitAndOpensTheStoreWhenThereIsOne) {
    SetVersionInfo("ForceUpdateGame", true);
    // Both rounds use the same data folder. That works because neither gets past the version
    // check, as the missing VersionList.dat at the end of each round confirms.
    for (const std::string store : {"https://store.example/velora", ""}) {
        WriteBuildInfo(store);
        // Presses the update button, waits for the dialog to be there again, then presses quit.
        // The script has no quit command of its own, so an end of kind "application" has to come
        // from the dialog's button.
        WriteFile(dir / "force.jsonl", "{\"at\": 0, \"wait\": \"" + kDialog + "ConfirmButton\"}\n"
                                       "{\"at\": 0.3, \"click\": \"" + kDialog + "ConfirmButton\"}\n"
                                       "{\"at\": 0.6, \"wait\": \"" + kDialog + "CancelButton\"}\n"
                                       "{\"at\": 0.3, \"click\": \"" + kDialog + "CancelButton\"}\n");
        RunResult run = Run("force", 20, {"--script", (dir / "force.jsonl").string()});
        ASSERT_EQ(run.Code(), 0) << run.Describe();
        const auto trace = Trace("force");
        EXPECT_EQ(Procedures(trace), (std::vector<std::string>{"ProcedureLaunch", "ProcedureCheckVersion"})) << store;
        int opened = 0, urls = 0;
        for (const json& l : trace) {
            if (l.value("type", "") == "form" && l.value("op", "") == "open" && l.value("name", "") == "UI/UIForms/DialogForm") ++opened;
            if (l.value("type", "") == "openurl") {
                ++urls;
                EXPECT_EQ(l["url"], store);
            }
        }
        // The first opening is the version check's question, the second follows the click on
        // ConfirmButton. With an empty store address the dialog still returns, but no "openurl"
        // line may appear.
        EXPECT_EQ(opened, 2) << store << ": shown again after the update button";
        EXPECT_EQ(urls, store.empty() ? 0 : 1);
        EXPECT_EQ(QuitKind(trace), "application") << store << ": quit quits";
        EXPECT_FALSE(fs::exists(dir / "data/Updatable/VersionList.dat"));
    }
}

TEST_F(UpdatableRun, OnACarrierNetworkTheUpdateWaitsForThePlayersYes) {
    WriteFile(dir / "carrier.jsonl", "{\"at\": 0, \"wait\": \"" + kDialog + "ConfirmButton\"}\n"
                                     "{\"at\": 0.3, \"click\": \"" + kDialog + "ConfirmButton\"}\n"
                                     "{\"at\": 0, \"wait\": \"Canvas/UpdateNotice\"}\n{\"at\": 0.1, \"quit\": true}\n");
    RunResult run = Run("carrier", 40, {"--network", "carrier", "--script", (dir / "carrier.jsonl").string()});
    ASSERT_EQ(run.Code(), 0) << run.Describe();
    const auto trace = Trace("carrier");
    auto dialog = std::find_if(trace.begin(), trace.end(), [](const json& l) {
        return l.value("type", "") == "form" && l.value("name", "") == "UI/UIForms/DialogForm" && l.value("op", "") == "open";
    });
    auto download = std::find_if(trace.begin(), trace.end(), [](const json& l) {
        return l.value("type", "") == "event" && l.value("class", "") == "ResourceUpdateStartEventArgs";
    });
    // Both lines must be found before their positions are compared: a missing download would
    // otherwise sit at end() and pass as "later than the dialog".
    ASSERT_NE(dialog, trace.end());
    ASSERT_NE(download, trace.end());
    EXPECT_LT(dialog - trace.begin(), download - trace.begin()) << "nothing is downloaded before the answer";

    WriteFile(dir / "refuse.jsonl", "{\"at\": 0, \"wait\": \"" + kDialog + "CancelButton\"}\n"
                                    "{\"at\": 0.3, \"click\": \"" + kDialog + "CancelButton\"}\n");
    // The first run has brought the folder up to date. Without removing it there would be nothing
    // left to download, and the question this script waits for would not come up.
    fs::remove_all(dir / "data");
    RunResult refused = Run("refuse", 20, {"--network", "carrier", "--script", (dir / "refuse.jsonl").string()});
    ASSERT_EQ(refused.Code(), 0) << refused.Describe();
    EXPECT_EQ(QuitKind(Trace("refuse")), "application");
    EXPECT_EQ(Events(Trace("refuse"), "ResourceUpdateStartEventArgs"), 0);
}

TEST_F(UpdatableRun, ACutOrCorruptDownloadIsRetriedAndVerified) {
    for (const char* mode : {"cut", "corrupt"}) {
        // Each mode starts as an old build again, or the second would find the garage scene
        // already downloaded and request nothing.
        fs::remove_all(dir / "data");
        // "times": 1 limits the fault to one request, so the first attempt at the garage scene
        // fails and the retry gets a good answer. That gives the one failure and one success
        // expected below.
        ASSERT_EQ(server->SetFault("/res/Android/Scenes/", std::string(R"({"mode": ")") + mode + R"(", "times": 1})").status, 200);
        RunResult run = Run(mode, 20);
        ASSERT_EQ(run.Code(), 0) << mode << ": " << run.Describe();
        const auto trace = Trace(mode);
        EXPECT_EQ(Events(trace, "ResourceUpdateFailureEventArgs"), 1) << mode;
        EXPECT_EQ(Events(trace, "ResourceUpdateSuccessEventArgs"), 1) << mode;
        EXPECT_TRUE(Has(Procedures(trace), "ProcedurePreloadLaunchRes")) << mode;
        ExpectDownloadsMatchTheList();
    }
}

TEST_F(UpdatableRun, FailuresEndInAnErrorAndExitCodeOneNeverInASilentWait) {
    // fault is either a bare word such as 500 or hang, or a whole JSON object when the mode needs
    // parameters; expected is a piece of the message the game has to print.
    struct Case {
        const char* what;
        const char* path;
        const char* fault;
        const char* expected;
    } cases[] = {
        {"version check status 500", "/version/", "500", "the version check at"},
        {"version check answer not a record", "/version/", R"({"mode": "garbage", "bytes": 64})", "is not a VersionInfo record"},
        {"version list status 500", "/res/Android/VersionList.", "500", "the version list from"},
        {"a resource that keeps hanging", "/res/Android/Scenes/", "hang", "could not be downloaded: Scenes/Garage.json"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir / "data");
        // SetFault takes JSON, so a bare word is put in quotes (500 becomes "500" as a JSON
        // string), while text starting with a brace is passed on unchanged.
        ASSERT_EQ(server->SetFault(c.path, c.fault[0] == '{' ? c.fault : std::string("\"") + c.fault + "\"").status, 200);
        const auto start = std::chrono::steady_clock::now();
        // The shorter time-out follows the default of 2 seconds in the argument list and keeps the
        // hanging case brief, where several attempts have to run out one after another.
        RunResult run = RunVelora(Args(c.what, 60, {"--web-timeout", "0.5"}), dir);
        EXPECT_EQ(run.Code(), 1) << c.what << ": " << run.Describe();
        // Half of the 60 seconds the run is allowed, so a game that merely waited until its time
        // was up would fail here.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30) << c.what;
        EXPECT_THAT(run.err + run.out, HasSubstr("Start-up stopped:")) << c.what;
        EXPECT_THAT(run.err + run.out, HasSubstr(c.expected)) << c.what;
        // The server lives through all cases. A fault left on /version/ would stop the later cases
        // at the version check, before they reach the request they are about.
        server->SetFault(c.path, "\"normal\"");
        // Cases that stop before any download may leave no Resources folder, and the check cannot
        // walk a missing one.
        if (fs::exists(dir / "data/Updatable/Resources")) ExpectDownloadsMatchTheList();
    }
}

TEST_F(UpdatableRun, AKilledDownloadLeavesNothingTrustedAndTheNextStartCompletesIt) {
    // Every file differs from the shipped one, and each answer takes a while: the run is killed mid-way.
    std::string table = ReadFile(dir / "newer/config/DataTables/Music.txt");
    // Together with the garage scene this makes two files that differ from the shipped ones: a
    // quick one that arrives before the kill and a slow one that does not.
    WriteFile(dir / "newer/config/DataTables/Music.txt", table + "\n");
    RunResult pack = RunProgram(VELORA_PACK_TOOL, {"--updatable", (dir / "served").string(), "--resource-version", "2",
                                                   (dir / "newer/config").string(), (dir / "newer/assets").string()}, dir);
    ASSERT_EQ(pack.Code(), 0) << pack.Describe();
    // Applies to the scenes alone and has no "times", so it holds until it is reset below.
    // Music.txt comes through at normal speed while the garage scene is held back for 4 seconds.
    ASSERT_EQ(server->SetFault("/res/Android/Scenes/", R"({"mode": "cut", "delayMs": 4000})").status, 200);

    // Started by hand because RunProgram returns only after the program has ended, and this test
    // needs the process id while the game is still running.
    std::vector<std::string> argvText{VELORA_BINARY};
    for (auto& a : Args("killed", 60)) argvText.push_back(a);
    argvText = support::EmulatedCommand(argvText);  // a cross build's game runs through its emulator
    std::vector<char*> argv;
    // The pointers refer to the strings inside argvText, so that vector must not change from here
    // until the spawn; the same goes for envText. Both arrays need the closing null pointer.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = GameEnvironment();
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argvText[0].c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    // Until the first resource is in place, while the garage scene's download is still under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline keeps a game that never downloads from blocking the test; the assertion after
    // the kill tells the two ways out of this loop apart.
    while (!fs::exists(Downloaded("DataTables/Music.txt")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGKILL);
    // Waiting for the killed process makes sure it is gone before the test edits the data folder
    // and starts another run on it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked only after the kill and the wait, so a failure here does not leave a game running.
    ASSERT_TRUE(fs::exists(Downloaded("DataTables/Music.txt")));
    EXPECT_FALSE(fs::exists(Downloaded("Scenes/Garage.json"))) << "the cut download never reached its place";
    // What a crash could leave besides: a temporary file, and a half file in place that no list vouches for.
    WriteFile(dir / "data/Updatable/Downloads/99.part", "half a file");
    const std::string garage = ReadFile(dir / "newer/assets/Scenes/Garage.json");
    // The scene never arrived, so its folder may be missing, and WriteFile neither creates folders
    // nor reports a failed write.
    fs::create_directories(Downloaded("Scenes"));
    WriteFile(Downloaded("Scenes/Garage.json"), garage.substr(0, garage.size() / 2));

    server->SetFault("/res/Android/Scenes/", "\"normal\"");
    WriteFile(dir / "garage.jsonl", R"({"at": 0, "wait": "Canvas/UpdateNotice"})" "\n" R"({"at": 0.2, "quit": true})" "\n");
    RunResult clean = Run("clean", 40, {"--script", (dir / "garage.jsonl").string()});
    ASSERT_EQ(clean.Code(), 0) << clean.Describe();
    const auto trace = Trace("clean");
    EXPECT_EQ(Events(trace, "ResourceVerifyFailureEventArgs"), 1) << "the half file";
    // Music.txt was complete before the kill. It passes verification and is kept, which leaves the
    // garage scene as the one file to fetch.
    EXPECT_EQ(Events(trace, "ResourceUpdateSuccessEventArgs"), 1) << "only the garage scene is fetched again";
    EXPECT_FALSE(fs::exists(dir / "data/Updatable/Downloads/99.part"));
    EXPECT_EQ(ReadFile(Downloaded("Scenes/Garage.json")), garage);
    EXPECT_EQ(QuitKind(trace), "script");
    ExpectDownloadsMatchTheList();
}

}  // namespace
