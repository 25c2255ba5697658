/*
 * Tests asset loading in two halves: the resource component, which finds files in folders or
 * entries in a package and answers through callbacks, and the typed readers, which turn an asset's
 * bytes into text, objects, textures, fonts or audio clips. A loader test builds a ResourceWorld,
 * queues loads, runs a frame and then reads what Loads recorded. Packaged loads also need
 * InitResources and a frame before them. Reader tests mostly make their assets in memory and check
 * that a refusal names the asset and the cause. The fixture package is written once into a scratch
 * folder that the tests share.
 */
#include "framework/ResourceComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "framework/AssetReaders.h"
#include "framework/FrameworkTypes.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

using framework::Asset;
using framework::AssetLoadType;
using framework::AssetReaders;
using framework::FrameworkException;
using framework::LoadAssetCallbacks;
using framework::LoadResourceStatus;
using framework::ResourceComponent;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// The macro has to expand to a string literal, since it is joined to the literal after it. The two
// folders below are built from this path, so it must stay above them.
const fs::path kRoot = VELORA_FIXTURES_DIR "/resources";
const fs::path kConfig = kRoot / "config";
const fs::path kAssets = kRoot / "assets";

using Bytes = std::vector<std::uint8_t>;

// Copies by the string's length, so zero bytes inside the string are kept.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Binary mode keeps line endings as they are, for a byte by byte comparison with the loaded asset.
// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* StatusName(LoadResourceStatus s) {
    // Without a default label a compiler can warn when a status is added; the "?" below catches
    // values outside the enumeration.
    switch (s) {
        case LoadResourceStatus::Success: return "Success";
        case LoadResourceStatus::NotExist: return "NotExist";
        case LoadResourceStatus::NotReady: return "NotReady";
        case LoadResourceStatus::DependencyError: return "DependencyError";
        case LoadResourceStatus::TypeError: return "TypeError";
        case LoadResourceStatus::AssetError: return "AssetError";
    }
    return "?";
}

// A scratch folder for packages made by the tests, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velora_resources_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and only
        // afterwards does the pattern hold the real path.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        // The package the build would make from the two fixture folders.
        engine::PackageWriter::FromFolders({kConfig, kAssets}, "Assets/GameMain/").Write(dir / "velora.pak");
    }
    ~Scratch() {
        // The overload with an error code does not throw, which matters in a destructor, where an
        // escaping exception would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};
const Scratch& SharedScratch() {
    // Made at the first call and removed when the process exits. If the constructor throws, the
    // next call tries again.
    static Scratch scratch;
    return scratch;
}
fs::path FixturePackage() { return SharedScratch().dir / "velora.pak"; }

// What the loader reported, in completion order.
struct Loads {
    std::vector<std::string> order;  // "name" for a success, "name:Status" for a failure
    std::map<std::string, std::shared_ptr<const Asset>> assets;
    std::map<std::string, std::string> errors;
    std::map<std::string, float> durations;
    std::map<std::string, void*> userData;
    // Runs after the named asset's callback.
    std::map<std::string, std::function<void()>> then;

    // The callbacks hold a pointer to this object, so it must stay in place and outlive the loads
    // it was given to.
    LoadAssetCallbacks Callbacks() {
        LoadAssetCallbacks c;
        c.success = [this](const std::string& name, std::shared_ptr<const Asset> asset, float duration, void* user) {
            order.push_back(name);
            assets[name] = std::move(asset);
            durations[name] = duration;
            userData[name] = user;
            // Comes last, so the record of this load is complete even when the follow-up throws.
            if (then.count(name)) then[name]();
        };
        c.failure = [this](const std::string& name, LoadResourceStatus status, const std::string& error, void* user) {
            // A failure goes into the same list as the successes, so one comparison checks both
            // the order and the outcome.
            order.push_back(name + ":" + StatusName(status));
            errors[name] = error;
            userData[name] = user;
            if (then.count(name)) then[name]();
        };
        return c;
    }
};

// A headless engine over the fixture folders (config/ then assets/) and their package, with one resource
// component.
struct ResourceWorld {
    // The default argument writes the shared package on first use. Passing another path, or an
    // empty one, gives a world whose package is missing, corrupt or not set.
    explicit ResourceWorld(fs::path packageFile = FixturePackage(), int resourceMode = 0)
        : engine(engine::EngineOptions{.assetsDir = kAssets, .dataDir = {}, .resourceDirs = {kConfig, kAssets},
                                       .packageFile = std::move(packageFile)}) {
        framework::RegisterFrameworkTypes();
        resource = engine.CreateObject("Resource")->AddComponent<ResourceComponent>();
        resource->resourceMode = resourceMode;
    }
    void Frame(double seconds = 1.0 / 60) { engine.Frame(seconds); }
    void Load(const std::string& name, AssetLoadType type = AssetLoadType::Resources, int priority = 0,
              void* user = nullptr) {
        resource->LoadAsset(name, type, priority, loads.Callbacks(), user);
    }
    // Makes packaged loads possible for a test. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void InitPackage() {
        bool done = false;
        resource->InitResources(AssetLoadType::AssetBundle, [&] { done = true; });
        Frame();
        ASSERT_TRUE(done) << "InitResources(AssetBundle) did not complete";
    }

    engine::Engine engine;
    ResourceComponent* resource = nullptr;
    Loads loads;
};

// ---- finding assets -----------------------------------------------------------------------------------------

TEST(ResourceLoaderTest, ResourcesFindsTheFileByPathWithoutExtensionAcrossTheFolders) {
    struct Case {
        const char* name;
        fs::path file;
    };
    // The trailing extensions are the files lying side by side under one name. Alphabetical order
    // would pick .mp3 in Order/Audio and Order/Image and .otf in Order/Fonts, so these cases show
    // that known extensions are ranked by preference. Among the others, .bytes comes before .zzz
    // by the alphabet. The stem must match whole, and an earlier folder wins before the extension
    // matters: UIForm.txt in config/ beats UIForm.json in assets/.
    const std::vector<Case> cases{
        {"DataTables/UIForm", kConfig / "DataTables/UIForm.txt"},          // config/ before assets/UIForm.json
        {"DataTables/Fallback", kAssets / "DataTables/Fallback.txt"},      // config/DataTables has no such file
        {"Configs/DefaultConfig", kConfig / "Configs/DefaultConfig.txt"},
        {"UI/UIForms/SplashForm", kAssets / "UI/UIForms/SplashForm.json"},  // only in assets/
        {"Order/Text/Pick", kAssets / "Order/Text/Pick.json"},              // .json, .txt, .xml
        {"Order/Audio/Pick", kAssets / "Order/Audio/Pick.wav"},             // .mp3, .ogg, .wav
        {"Order/Fonts/Pick", kAssets / "Order/Fonts/Pick.ttf"},             // .otf, .ttc, .ttf
        {"Order/Image/Pick", kAssets / "Order/Image/Pick.png"},             // .mp3, .png, .zzz
        {"Order/Other/Pick", kAssets / "Order/Other/Pick.bytes"},           // .bytes, .zzz: alphabetical
        {"Order/Stem/Pick", kAssets / "Order/Stem/Pick.txt"},               // not Picked.json nor Pick.old.json
    };
    ResourceWorld world;
    for (auto& c : cases) world.Load(c.name);
    world.Frame();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal because the next line dereferences the asset. The message shows the error recorded
        // for a load that failed.
        ASSERT_TRUE(world.loads.assets.count(c.name)) << world.loads.errors[c.name];
        const Asset& asset = *world.loads.assets[c.name];
        EXPECT_EQ(asset.name, c.name);
        EXPECT_EQ(asset.file, c.file.string());
        // Comparing the content as well proves that the bytes came from the file the asset names.
        EXPECT_EQ(asset.Text(), ReadFile(c.file));
        EXPECT_TRUE(world.resource->HasAsset(c.name, AssetLoadType::Resources));
    }
}

// Missing assets and names that would leave the folders fail with NotExist and say why; nothing outside is read.
TEST(ResourceLoaderTest, MissingAndRefusedNamesFailWithNotExist) {
    const std::string package = FixturePackage().string();
    struct Case {
        std::string name;
        AssetLoadType type;
        std::vector<std::string> fragments;
    };
    const auto R = AssetLoadType::Resources, P = AssetLoadType::AssetBundle;
    // Two kinds of failure share one status. A name that was looked for and not found lists the
    // places searched: both folders, or the package. A refused name gives the rule it breaks.
    // "DataTables/../DataTables/UIForm" would end up inside the folders, yet it is refused too, so
    // a ".." part is enough by itself and the path is not simplified first.
    const std::vector<Case> cases{
        {"DataTables/Missing", R, {"'DataTables/Missing'", kConfig.string(), kAssets.string()}},
        {"Nowhere/Thing", R, {"'Nowhere/Thing'", kConfig.string(), kAssets.string()}},
        {"DataTables/UIForm.txt", R, {"'DataTables/UIForm.txt'"}},  // Resources names carry no extension
        {"../assets/UI/UIForms/SplashForm", R, {"refused", "'..'"}},  // exists, seen from config/
        {"DataTables/../DataTables/UIForm", R, {"refused", "'..'"}},
        {kAssets.string() + "/UI/UIForms/SplashForm", R, {"refused", "absolute"}},
        {"DataTables\\UIForm", R, {"refused"}},
        {"", R, {"refused", "empty"}},
        {"Assets/GameMain/DataTables/Missing.txt", P, {"'Assets/GameMain/DataTables/Missing.txt'", package}},
        {"DataTables/UIForm", P, {"'DataTables/UIForm'", package}},  // package names are full project paths
        {"Assets/GameMain/../GameMain/DataTables/UIForm.txt", P, {"refused", "'..'"}},
        {"/Assets/GameMain/DataTables/UIForm.txt", P, {"refused", "absolute"}},
    };
    ResourceWorld world;
    // Without a ready package the packaged cases would end as NotReady instead of NotExist.
    world.InitPackage();
    for (auto& c : cases) world.Load(c.name, c.type);
    world.Frame();
    // Each load must have been answered once; the order does not matter here.
    ASSERT_EQ(world.loads.order.size(), cases.size());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(world.loads.order, ::testing::Contains(c.name + ":NotExist"));
        for (auto& f : c.fragments) EXPECT_THAT(world.loads.errors[c.name], HasSubstr(f));
        EXPECT_FALSE(world.resource->HasAsset(c.name, c.type));
    }
}

TEST(ResourceLoaderTest, PackagedLoadsNeedTheResourceListFirst) {
    ResourceWorld world;
    const std::string table = "Assets/GameMain/DataTables/UIForm.txt";
    const std::string form = "Assets/GameMain/UI/UIForms/SplashForm.json";
    world.Load(table, AssetLoadType::AssetBundle);
    world.Frame();
    EXPECT_EQ(world.loads.order, std::vector<std::string>{table + ":NotReady"});
    EXPECT_THAT(world.loads.errors[table], HasSubstr("not initialised"));
    // The entry is in the package, but it does not count as present until the resource list has
    // been read.
    EXPECT_FALSE(world.resource->HasAsset(table, AssetLoadType::AssetBundle));
    EXPECT_EQ(world.resource->CurrentLoadType(), AssetLoadType::Resources);

    int completed = 0;
    world.resource->InitResources(AssetLoadType::AssetBundle, [&] { ++completed; });
    // Completion must not come from inside InitResources, so a caller can finish its own work
    // before the callback runs.
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(world.resource->PackageReady());
    world.Frame();
    // A second frame shows that the callback runs once and not in each update.
    world.Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.resource->CurrentLoadType(), AssetLoadType::AssetBundle);
    EXPECT_TRUE(world.resource->HasAsset(table, AssetLoadType::AssetBundle));

    // Forgets the NotReady answer from above. Assigning keeps the object at its address, so the
    // pointer held by callbacks stays good.
    world.loads = {};
    world.Load(table, AssetLoadType::AssetBundle);
    world.Load(form, AssetLoadType::AssetBundle);
    world.Load("DataTables/UIForm", AssetLoadType::Resources);  // the folders stay available
    world.Frame();
    // With equal priorities the answers come in the order of the requests, whether from the
    // package or from the folders.
    EXPECT_EQ(world.loads.order, (std::vector<std::string>{table, form, "DataTables/UIForm"}));
    EXPECT_EQ(world.loads.assets[table]->Text(), ReadFile(kConfig / "DataTables/UIForm.txt"));
    EXPECT_EQ(world.loads.assets[table]->file, "package:" + table);
    EXPECT_EQ(world.loads.assets[form]->Text(), ReadFile(kAssets / "UI/UIForms/SplashForm.json"));
}

TEST(ResourceLoaderTest, InitResourcesWithResourcesCompletesInTheNextUpdateWithoutAPackage) {
    // The package path leads nowhere on purpose: choosing Resources must neither need the package
    // nor log anything about it.
    ResourceWorld world(SharedScratch().dir / "no-such.pak");
    engine::LogCapture log;
    int completed = 0;
    world.resource->InitResources(AssetLoadType::Resources, [&] { ++completed; });
    EXPECT_EQ(completed, 0);
    world.Frame();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.resource->CurrentLoadType(), AssetLoadType::Resources);
    EXPECT_FALSE(world.resource->PackageReady());
    EXPECT_TRUE(log.Lines().empty());
}

// Each failure is logged as an error naming the cause and answered false with the cause kept; the callback never
// runs and packaged loads stay NotReady.
TEST(ResourceLoaderTest, InitResourcesThatCannotReadTheResourceListNeverCompletes) {
    const fs::path corrupt = SharedScratch().dir / "corrupt.pak";
    // The length is given because the literal holds zero bytes, at which a plain conversion would
    // stop: 4 + 4 + 4 + 7 makes 19. The temporary stream closes at the end of the statement, so
    // the file is complete before a test opens it.
    std::ofstream(corrupt, std::ios::binary) << std::string("VPAK\x01\0\0\0\x05\0\0\0garbage", 19);  // 5 entries in 7 bytes
    const fs::path missing = SharedScratch().dir / "missing.pak";
    struct Case {
        const char* what;
        fs::path package;
        int resourceMode;
        std::vector<std::string> fragments;
    };
    // Each row has one cause. The updatable case uses the good package, so only the mode can make
    // it fail.
    const std::vector<Case> cases{
        {"updatable mode", FixturePackage(), 1, {"Updatable"}},
        {"missing package", missing, 0, {missing.string(), "missing"}},
        {"corrupt package", corrupt, 0, {corrupt.string(), "not a valid package"}},
        {"no package set", fs::path(), 0, {"no package file"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceWorld world(c.package, c.resourceMode);
        engine::LogCapture log;
        int completed = 0;
        EXPECT_FALSE(world.resource->InitResources(AssetLoadType::AssetBundle, [&] { ++completed; }));
        for (auto& f : c.fragments) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, f)) << f;
            EXPECT_NE(world.resource->InitError().find(f), std::string::npos) << f;
        }
        // A load requested after the failed start still gets an answer instead of waiting for a
        // package that will not come.
        world.Load("Assets/GameMain/DataTables/UIForm.txt", AssetLoadType::AssetBundle);
        // Several frames give a completion that comes late the chance to show up.
        for (int i = 0; i < 3; ++i) world.Frame();
        EXPECT_EQ(completed, 0);
        EXPECT_EQ(world.resource->CurrentLoadType(), AssetLoadType::Resources);
        EXPECT_EQ(world.loads.order, std::vector<std::string>{"Assets/GameMain/DataTables/UIForm.txt:NotReady"});
    }
}

// ---- completion ---------------------------------------------------------------------------------------------

TEST(ResourceLoaderTest, LoadsCompleteInTheNextUpdateByPriorityThenRequestOrder) {
    ResourceWorld world;
    // Only the addresses matter; they show that each load gets its own user pointer back.
    int marks[6] = {};
    world.Load("Configs/DefaultConfig", AssetLoadType::Resources, 0, &marks[0]);
    world.Load("DataTables/UIForm", AssetLoadType::Resources, 5, &marks[1]);
    world.Load("Missing/One", AssetLoadType::Resources, 5, &marks[2]);
    world.Load("Order/Text/Pick", AssetLoadType::Resources, 10, &marks[3]);
    world.Load("UI/UIForms/SplashForm", AssetLoadType::Resources, 0, &marks[4]);
    world.Load("Order/Stem/Pick", AssetLoadType::Resources, -3, &marks[5]);
    // A load asked for from a callback waits for the next Update, whatever its priority.
    world.loads.then["DataTables/UIForm"] = [&] { world.Load("DataTables/Fallback", AssetLoadType::Resources, 100); };
    EXPECT_TRUE(world.loads.order.empty());
    // Counts the six requests above. The one in the follow-up is not made until its callback runs.
    EXPECT_EQ(world.resource->WaitingLoadCount(), 6u);

    world.Frame();
    // Priority 10 comes first, then the two with 5 in request order, the two with 0 in request
    // order, and -3 last. The missing asset fails in its own turn, neither earlier nor later than
    // a success would come.
    EXPECT_EQ(world.loads.order, (std::vector<std::string>{"Order/Text/Pick", "DataTables/UIForm", "Missing/One:NotExist",
                                                           "Configs/DefaultConfig", "UI/UIForms/SplashForm",
                                                           "Order/Stem/Pick"}));
    EXPECT_EQ(world.loads.userData["Configs/DefaultConfig"], &marks[0]);
    EXPECT_EQ(world.loads.userData["Missing/One"], &marks[2]);
    EXPECT_EQ(world.loads.userData["Order/Stem/Pick"], &marks[5]);
    // The load requested during the frame is still waiting although its priority of 100 is the
    // highest.
    EXPECT_EQ(world.resource->WaitingLoadCount(), 1u);

    world.Frame();
    EXPECT_EQ(world.loads.order.back(), "DataTables/Fallback");
    EXPECT_EQ(world.loads.order.size(), 7u);
    // An idle frame must not answer anything a second time.
    world.Frame();
    EXPECT_EQ(world.loads.order.size(), 7u);
}

TEST(ResourceLoaderTest, DurationIsRealSecondsFromRequestToCompletion) {
    ResourceWorld world;
    world.engine.GetTime().SetTimeScale(0);  // game time stands still; real time goes on
    world.Load("DataTables/UIForm");
    world.Frame(0.25);
    // Lies between the two loads. If time were counted from the start and not from the request,
    // the second load would report 3.25 seconds instead of 2.5.
    world.Frame(0.5);
    world.Load("Configs/DefaultConfig");
    world.Frame(2.5);  // beyond the game-time clamp of a third of a second
    EXPECT_FLOAT_EQ(world.loads.durations["DataTables/UIForm"], 0.25f);
    EXPECT_FLOAT_EQ(world.loads.durations["Configs/DefaultConfig"], 2.5f);
}

TEST(ResourceLoaderTest, CallbackErrorsAreLoggedAndTheOtherLoadsStillComplete) {
    ResourceWorld world;
    engine::LogCapture log;
    // Thrown from inside the success callback, so it reaches the component while other loads are
    // still waiting in the same frame.
    world.loads.then["DataTables/UIForm"] = [] { throw std::runtime_error("form table is broken"); };
    world.Load("DataTables/UIForm", AssetLoadType::Resources, 1);
    // With no callback to tell, the log is the only place where this failure can appear.
    world.resource->LoadAsset("Missing/Silent", AssetLoadType::Resources, 1, LoadAssetCallbacks{});  // no callbacks
    // Has the lower priority, so it comes after both troubled loads and shows that the frame went
    // on past them.
    world.Load("Configs/DefaultConfig");
    world.Frame();
    EXPECT_EQ(world.loads.order, (std::vector<std::string>{"DataTables/UIForm", "Configs/DefaultConfig"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "form table is broken"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Missing/Silent"));
}

TEST(ResourceLoaderTest, ResourceModeComesFromTheScene) {
    ResourceWorld world;
    engine::LogCapture log;
    ASSERT_TRUE(world.engine.Scenes().LoadSceneNow("Loader"));
    // The objects are taken from the scene by name, which keeps them apart from the component that
    // the world made itself.
    auto mode = [&](const char* object) {
        return world.engine.Find(object)->GetComponent<ResourceComponent>()->ResourceMode();
    };
    EXPECT_EQ(mode("Updatable"), framework::ResourceMode::Updatable);
    EXPECT_EQ(mode("Default"), framework::ResourceMode::Package);
    // The scene's value 7 is not a known mode, so it falls back to Package, with a warning that
    // gives the number.
    EXPECT_EQ(mode("OutOfRange"), framework::ResourceMode::Package);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "resourceMode 7"));
}

// ---- typed readers ------------------------------------------------------------------------------------------

Asset MakeAsset(const std::string& name, Bytes bytes) { return Asset{name, "test:" + name, std::move(bytes)}; }

// Runs a reader and returns the message of its FrameworkException. Any other exception passes
// through and fails the test.
template <class F>
std::string ReaderError(F read) {
    try {
        read();
    } catch (const FrameworkException& e) {
        return e.what();
    }
    // A reader that wrongly accepts its input gives this text, so the substring checks fail with a
    // readable message.
    return "<no error>";
}

TEST(AssetReadersTest, TextIsUtf8WithoutByteOrderMark) {
    EXPECT_EQ(AssetReaders::Text(MakeAsset("Configs/A", B("\xEF\xBB\xBFSpeed 1.5\n"))), "Speed 1.5\n");
    EXPECT_EQ(AssetReaders::Text(MakeAsset("Configs/B", B("速度 \xF0\x9F\x9A\x97"))), "速度 \xF0\x9F\x9A\x97");
    struct Case {
        const char* what;
        std::string bytes;
        const char* at;
    };
    // The reported byte is where the bad sequence starts, not where it breaks: in the cut sequence
    // E9 at byte 2 needs two more bytes and gets one. C0 AF would decode to "/", ED A0 80 to the
    // surrogate U+D800, and F4 90 80 80 to U+110000, just past the last code point.
    for (const Case& c : std::vector<Case>{{"stray byte", "ok\xFF", "byte 2"},
                                           {"cut sequence", "ok\xE9\x80", "byte 2"},
                                           {"overlong slash", "\xC0\xAF", "byte 0"},
                                           {"surrogate", "a\xED\xA0\x80", "byte 1"},
                                           {"beyond U+10FFFF", "\xF4\x90\x80\x80", "byte 0"}}) {
        SCOPED_TRACE(c.what);
        std::string error = ReaderError([&] { AssetReaders::Text(MakeAsset("Configs/Bad", B(c.bytes))); });
        EXPECT_THAT(error, HasSubstr("'Configs/Bad'"));
        EXPECT_THAT(error, HasSubstr("UTF-8"));
        EXPECT_THAT(error, HasSubstr(c.at));
    }
}

// A template and a scene loaded from the folders read into object trees; other JSON is refused by name.
TEST(AssetReadersTest, TemplatesAndScenesBuildObjects) {
    ResourceWorld world;
    world.Load("UI/UIForms/SplashForm");
    world.Load("Scenes/Race");
    world.Frame();
    // Fatal, since both assets are dereferenced below.
    ASSERT_EQ(world.loads.assets.size(), 2u);
    // A reference into an asset that the world's record keeps alive; the cases below use it again.
    const Asset& form = *world.loads.assets["UI/UIForms/SplashForm"];
    const Asset& race = *world.loads.assets["Scenes/Race"];

    auto tree = AssetReaders::Template(form);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Name(), "SplashForm");
    ASSERT_EQ(tree->Children().size(), 1u);
    EXPECT_EQ(tree->Children()[0]->Name(), "Logo");
    EXPECT_EQ(tree->Children()[0]->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    // Reading a template gives a tree that is not part of the running scene.
    EXPECT_FALSE(tree->IsLive());

    framework::SceneData scene = AssetReaders::Scene(race);
    EXPECT_EQ(scene.name, "Race");
    // The scene reader returns only the name, the file and the object data; the objects themselves
    // are built in this step.
    auto roots = engine::ReadObjectFile(world.engine.GetAssets(), scene.file, scene.objects, "/objects");
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->Tag(), "Player");

    struct Case {
        const char* what;
        std::function<void()> read;
        std::vector<std::string> fragments;
    };
    // The first two rows swap two files that are each valid for the other reader, so the error has
    // to name the member that is missing. The others are made in memory and go from broken JSON to
    // an unknown member and a wrong type.
    const std::vector<Case> cases{
        {"scene as template", [&] { AssetReaders::Template(race); }, {"'Scenes/Race'", race.file, "\"object\""}},
        {"template as scene", [&] { AssetReaders::Scene(form); }, {"'UI/UIForms/SplashForm'", "\"objects\""}},
        {"not JSON", [] { AssetReaders::Template(MakeAsset("UI/UIForms/Broken", B("{\"object\": "))); },
         {"'UI/UIForms/Broken'", "not valid JSON"}},
        {"unknown member", [] { AssetReaders::Template(MakeAsset("UI/UIForms/Odd", B(R"({"object": {"name": "A", "colour": 1}})"))); },
         {"'UI/UIForms/Odd'", "test:UI/UIForms/Odd", "colour"}},
        {"objects not a list", [] { AssetReaders::Scene(MakeAsset("Scenes/Odd", B(R"({"objects": {}})"))); }, {"'Scenes/Odd'"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error = ReaderError(c.read);
        for (auto& f : c.fragments) EXPECT_THAT(error, HasSubstr(f));
    }
}

Bytes EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    int length = 0;
    // The stride is width * 4, as the rows follow each other without padding. The function
    // allocates the buffer and writes its size to length.
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
    Bytes out(png, png + length);
    // Freed only after the bytes have been copied out.
    STBIW_FREE(png);
    return out;
}

TEST(AssetReadersTest, TexturesDecodePngToRgba) {
    // 3 x 2 pixels of 4 bytes each. Colours under low or zero alpha must survive: the third pixel
    // keeps its blue of 255 with alpha 0, so the reader may not multiply colour by alpha.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 255,  0, 255, 0, 128,  0, 0, 255, 0,
                                           10, 20, 30, 40,  50, 60, 70, 80,  90, 100, 110, 120};
    const Bytes png = EncodePng(3, 2, pixels);
    framework::TextureData texture = AssetReaders::Texture(MakeAsset("Assets/GameMain/UI/UISprites/Logo.png", png));
    // The name is the last part of the path without its extension.
    EXPECT_EQ(texture.name, "Logo");
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    EXPECT_EQ(texture.pixels, pixels);

    Bytes corrupt = png;
    // 41 is the 8 byte signature, the 25 byte IHDR chunk and the 8 bytes of length and type that
    // open the IDAT chunk. The last 12 bytes are the IEND chunk. Both ends stay intact, so the
    // fault lies in the image data and not in the file's layout.
    for (std::size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] ^= 0x5A;  // the compressed image data
    struct Case {
        const char* what;
        Bytes bytes;
        const char* expected;
    };
    // Only the first row fails at the signature. The others carry a correct one and have to be
    // caught by decoding.
    for (const Case& c : std::vector<Case>{{"not a PNG", B("GIF89a......"), "PNG signature"},
                                           {"signature only", Bytes(png.begin(), png.begin() + 8), "does not decode"},
                                           {"cut short", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)), "does not decode"},
                                           {"damaged data", corrupt, "does not decode"}}) {
        SCOPED_TRACE(c.what);
        std::string error = ReaderError([&] { AssetReaders::Texture(MakeAsset("UI/UISprites/Bad", c.bytes)); });
        EXPECT_THAT(error, HasSubstr("'UI/UISprites/Bad'"));
        EXPECT_THAT(error, HasSubstr(c.expected));
    }
}

TEST(AssetReadersTest, FontsKeepTheirBytes) {
    // The first header is built with an explicit length because it begins with a zero byte, at
    // which a plain literal would end. What follows the four header bytes is not a real font
    // table, so acceptance rests on the header.
    for (const std::string& header : {std::string("\0\1\0\0", 4), std::string("OTTO"), std::string("ttcf"), std::string("true")}) {
        const Bytes bytes = B(header + "tables...");
        framework::FontData font = AssetReaders::Font(MakeAsset("Assets/GameMain/Fonts/MainFont.ttf", bytes));
        EXPECT_EQ(font.name, "MainFont");
        EXPECT_EQ(font.bytes, bytes);
    }
    // Empty, one byte short of a header, and long enough but of another kind.
    for (const std::string& bad : {std::string(""), std::string("OTT"), std::string("{\"object\": {}}")}) {
        std::string error = ReaderError([&] { AssetReaders::Font(MakeAsset("Fonts/Bad", B(bad))); });
        EXPECT_THAT(error, HasSubstr("'Fonts/Bad'"));
        EXPECT_THAT(error, HasSubstr("font"));
    }
}

// A RIFF WAVE file: a format chunk (PCM) and a data chunk that may claim more bytes than follow.
std::string Wav(int channels, int sampleRate, int bits, std::uint32_t dataBytes, std::uint32_t claimed, bool withFormat = true) {
    // WAV numbers are stored low byte first, so 22050, which is 0x5622, is written as 22 56.
    auto u16 = [](std::string& s, std::uint16_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8)); };
    auto u32 = [](std::string& s, std::uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i))); };
    std::string body = "WAVE";
    body += "LIST";  // a chunk to skip, of odd size
    u32(body, 3);
    body += "abc";
    // A chunk of odd size is followed by a padding byte that its size does not count. A reader
    // that forgets it would look for the next chunk one byte too early.
    body.push_back('\0');
    if (withFormat) {
        body += "fmt ";
        u32(body, 16);
        // Format 1 is PCM, and 16 above is the size of its format chunk.
        u16(body, 1);
        u16(body, std::uint16_t(channels));
        u32(body, std::uint32_t(sampleRate));
        // Bytes per second: 22050 * 2 * 16 / 8 = 88200 for the stereo clip in the test below.
        u32(body, std::uint32_t(sampleRate * channels * bits / 8));
        u16(body, std::uint16_t(channels * bits / 8));
        u16(body, std::uint16_t(bits));
    }
    body += "data";
    // Written apart from the real amount, so a test can claim more data than follows.
    u32(body, claimed);
    body += std::string(dataBytes, '\x01');
    std::string riff = "RIFF";
    // The RIFF size covers what comes after this field, including the "WAVE" mark.
    u32(riff, std::uint32_t(body.size()));
    return riff + body;
}

TEST(AssetReadersTest, AudioClipsAreKnownByTheirHeader) {
    framework::AudioClipData wav = AssetReaders::AudioClip(MakeAsset("Sounds/Horn", B(Wav(2, 22050, 16, 8820, 8820))));
    EXPECT_EQ(wav.format, framework::AudioFormat::Wav);
    EXPECT_EQ(wav.name, "Horn");
    ASSERT_TRUE(wav.duration.has_value());
    // 8820 data bytes at 88200 bytes per second.
    EXPECT_DOUBLE_EQ(*wav.duration, 0.1);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 22050);
    EXPECT_EQ(wav.bytes.size(), Wav(2, 22050, 16, 8820, 8820).size());
    // A data chunk cut short counts what is there.
    framework::AudioClipData cut = AssetReaders::AudioClip(MakeAsset("Sounds/Cut", B(Wav(1, 8000, 8, 400, 8000))));
    // 400 bytes are present at 8000 per second, which gives 0.05; the claimed 8000 would give a
    // full second. value_or turns a missing duration into a failed comparison instead of a bad
    // access.
    EXPECT_DOUBLE_EQ(cut.duration.value_or(-1), 0.05);

    struct Case {
        std::string bytes;
        framework::AudioFormat format;
    };
    // Ogg and MP3 clips are recognised by their first bytes, an MP3 either by an ID3 tag or by a
    // bare frame header, and report no duration. The last literal is split in two because "f" is a
    // hex digit and would otherwise be read as part of the escape before it.
    for (const Case& c : std::vector<Case>{{"OggS\0\x02rest", framework::AudioFormat::Ogg},
                                           {"ID3\x04\0\0frames", framework::AudioFormat::Mp3},
                                           {"\xFF\xFB\x90\x64" "frame", framework::AudioFormat::Mp3}}) {
        framework::AudioClipData clip = AssetReaders::AudioClip(MakeAsset("Music/Theme", B(c.bytes)));
        EXPECT_EQ(clip.format, c.format) << AssetReaders::FormatName(c.format);
        EXPECT_FALSE(clip.duration.has_value());
        EXPECT_EQ(clip.bytes, B(c.bytes));
    }

    // In order: plain text, a WAVE file without chunks, one without a format chunk, one with zero
    // channels and a zero sample rate, from which no duration can be worked out, and a single byte
    // too short for a frame header.
    for (const std::string& bad : {std::string("not audio at all"), std::string("RIFF\0\0\0\0WAVE", 12),
                                   Wav(1, 8000, 8, 10, 10, false), Wav(0, 0, 8, 10, 10), std::string("\xFF")}) {
        std::string error = ReaderError([&] { AssetReaders::AudioClip(MakeAsset("Sounds/Bad", B(bad))); });
        EXPECT_THAT(error, HasSubstr("'Sounds/Bad'"));
        // Input may be refused as no known audio clip or as a bad WAV, so either wording is
        // accepted.
        EXPECT_THAT(error, ::testing::AnyOf(HasSubstr("audio clip"), HasSubstr("WAV")));
    }
}

}  // namespace
