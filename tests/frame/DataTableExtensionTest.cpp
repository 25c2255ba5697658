/*
 * Turns table names into load requests and reads the shipped tables back as typed rows. Each test
 * builds an ExtensionWorld, calls DataTableExtension::LoadDataTable on its table component, and
 * then looks at one of three things: the request that reached the loader, the events that came out
 * of Deliver, or the rows held by the component. Row contents are compared with literal lists, so
 * a change to a shipped table has to be matched here. Sound and music rows must also have their
 * wave file in the assets folder.
 */
#include "frame/DataTableExtension.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/Constant.h"
#include "frame/DataTables/DREntity.h"
#include "frame/DataTables/DRMusic.h"
#include "frame/DataTables/DRScene.h"
#include "frame/DataTables/DRSound.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "framework/DataTableComponent.h"
#include "framework/DataTestSupport.h"

using datatest::FakeLoader;
using datatest::World;
using framework::AssetLoadType;
using framework::DataTableComponent;
using namespace VeloraGame;

namespace {

// A world with a table component on its root, whose reads all go to the loader held here. A test
// can script that loader or inspect its requests, and a fresh world starts with no tables.
struct ExtensionWorld : World {
    ExtensionWorld() {
        RegisterDataRowTypes();
        tables = root->AddComponent<DataTableComponent>();
        // Members are initialised before the constructor body runs, so loader can be used here
        // although it is declared further down. The function has to be in place before the first
        // load.
        tables->SetLoadFunction(loader.Function());
    }
    // Loads one shipped table (config/DataTables/NAME.txt) and checks that it read.
    void LoadShipped(const std::string& name) {
        DataTableExtension::LoadDataTable(tables, name, "DataTables/" + name, AssetLoadType::Resources, nullptr);
        Deliver();
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests still
        // check each table pointer before using it.
        ASSERT_FALSE(Events().empty());
        // One world may load several tables in a row; the newest event is the one that belongs to
        // this call.
        ASSERT_EQ(Events().back().name, "LoadDataTableSuccessEventArgs") << Events().back().errorMessage;
    }
    FakeLoader loader;
    DataTableComponent* tables = nullptr;
};

// The name is cut at the underscore: the row class comes before it, the instance name after it.
// "Sound_Boss" gives DRSound with instance "Boss", and "Scene_" gives DRScene with no instance
// name. A second underscore, as in "Music__", an unknown or empty class part, or different letter
// case is refused.
TEST(DataTableExtensionTest, TableNamesPickTheRowClassAndTheInstanceName) {
    struct Case {
        std::string tableName;
        std::string rowType;   // empty: nothing is created or read
        std::string instance;
    };
    const std::vector<Case> cases{
        {"UIForm", "VeloraGame.DRUIForm", ""},
        {"Sound_Boss", "VeloraGame.DRSound", "Boss"},
        {"Scene_", "VeloraGame.DRScene", ""},
        {"Sound_Boss_Extra", "", ""},
        {"Music__", "", ""},
        {"", "", ""},
        {"Track", "", ""},
        {"_UIForm", "", ""},
        {"uiform", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table name \"" + c.tableName + "\"");
        ExtensionWorld w;
        w.loader.deferred = true;  // only the request matters here
        // Only the address matters: it has to come back unchanged as the request's user data.
        int caller = 0;
        DataTableExtension::LoadDataTable(w.tables, c.tableName, "Assets/Tables/X.txt", AssetLoadType::AssetBundle, &caller);
        // A refused name must stop before both steps, leaving neither an empty table in the
        // component nor a request at the loader.
        if (c.rowType.empty()) {
            EXPECT_EQ(w.tables->Count(), 0);
            EXPECT_TRUE(w.loader.requests.empty());
            continue;
        }
        ASSERT_EQ(w.tables->Count(), 1);
        EXPECT_TRUE(w.tables->HasDataTable(c.rowType, c.instance));
        EXPECT_EQ(w.tables->GetAllDataTables()[0]->RowTypeName(), c.rowType);
        EXPECT_EQ(w.tables->GetAllDataTables()[0]->Name(), c.instance);
        ASSERT_EQ(w.loader.requests.size(), 1u);
        EXPECT_EQ(w.loader.requests[0].assetName, "Assets/Tables/X.txt");
        EXPECT_EQ(w.loader.requests[0].type, AssetLoadType::AssetBundle);
        // The call passes no priority, so this value has to be supplied by LoadDataTable itself.
        EXPECT_EQ(w.loader.requests[0].priority, Constant::AssetPriority::DataTableAsset);
        EXPECT_EQ(w.loader.requests[0].userData, &caller);
    }
}

TEST(DataTableExtensionTest, ShippedUIFormsAndUISounds) {
    ExtensionWorld w;
    w.LoadShipped("UIForm");
    w.LoadShipped("UISound");

    auto* forms = w.tables->GetDataTable<DRUIForm>();
    ASSERT_NE(forms, nullptr);
    const std::vector<std::pair<int, std::string>> expectedForms{
        {1, "DialogForm"},   {100, "SplashForm"}, {101, "PrivacyForm"}, {102, "HealthForm"},
        {103, "NetworkTipsForm"}, {200, "MenuForm"}, {201, "SettingForm"}};
    // The count together with the lookup of every listed id makes the list exact: an extra row
    // fails here, a missing or renumbered one fails in the loop.
    EXPECT_EQ(forms->Count(), expectedForms.size());
    for (auto& [id, assetName] : expectedForms) {
        const DRUIForm* row = forms->GetDataRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->AssetName(), assetName);
        EXPECT_EQ(row->UIGroupName(), "Default");
        EXPECT_FALSE(row->AllowMultiInstance());
        EXPECT_TRUE(row->PauseCoveredUIForm());
    }

    auto* sounds = w.tables->GetDataTable<DRUISound>();
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->Count(), 3u);
    const std::filesystem::path folder = datatest::kSourceDir / "assets/UI/UISounds";
    // Rows name their sound without folder or extension, so "ui_click" has to exist as
    // assets/UI/UISounds/ui_click.wav.
    for (int id : {10001, 10002, 10003}) {
        const DRUISound* row = sounds->GetDataRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_GT(row->Volume(), 0.f);
        EXPECT_TRUE(std::filesystem::exists(folder / (row->AssetName() + ".wav"))) << row->AssetName();
    }
    EXPECT_EQ(sounds->GetDataRow(10001)->AssetName(), "ui_click");
}

TEST(DataTableExtensionTest, ShippedScenesMusicSoundsAndEntities) {
    ExtensionWorld w;
    // All four tables go into one world, because the scene rows are checked against the music
    // table.
    for (const char* name : {"Entity", "Music", "Scene", "Sound"}) w.LoadShipped(name);

    auto* scenes = w.tables->GetDataTable<DRScene>();
    auto* music = w.tables->GetDataTable<DRMusic>();
    ASSERT_NE(scenes, nullptr);
    ASSERT_NE(music, nullptr);
    // The scenes start their own music (their music starters), so the table starts none.
    const std::vector<std::tuple<int, std::string, int>> expectedScenes{{1, "Garage", 0}, {2, "Level1", 0}, {3, "Level2", 0}};
    EXPECT_EQ(scenes->Count(), expectedScenes.size());
    for (auto& [id, assetName, musicId] : expectedScenes) {
        const DRScene* row = scenes->GetDataRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->AssetName(), assetName);
        EXPECT_EQ(row->BackgroundMusicId(), musicId);
        // Zero means that the scene starts no music; a positive id has to be a row of the music
        // table.
        if (musicId > 0) {
            EXPECT_NE(music->GetDataRow(musicId), nullptr) << "scene " << id << " plays music that is not in the table";
        }
    }
    EXPECT_EQ(music->GetDataRow(1)->AssetName(), "menu_music");
    EXPECT_EQ(music->GetDataRow(2)->AssetName(), "race_music");
    for (const DRMusic* row : music->GetAllDataRows())
        EXPECT_TRUE(std::filesystem::exists(datatest::kSourceDir / "assets/Music" / (row->AssetName() + ".wav"))) << row->AssetName();

    auto* sounds = w.tables->GetDataTable<DRSound>();
    ASSERT_NE(sounds, nullptr);
    std::vector<std::string> soundNames;
    for (const DRSound* row : sounds->GetAllDataRows()) {
        soundNames.push_back(row->AssetName());
        EXPECT_FALSE(row->Loop()) << row->AssetName();
        EXPECT_GT(row->Volume(), 0.f);
        EXPECT_GT(row->MaxDistance(), 0.f);
        EXPECT_TRUE(std::filesystem::exists(datatest::kSourceDir / "assets/Sounds" / (row->AssetName() + ".wav"))) << row->AssetName();
    }
    // This comparison is ordered as well as complete: the rows must come out as crash, boost,
    // coin.
    EXPECT_EQ(soundNames, (std::vector<std::string>{"crash", "boost", "coin"}));

    auto* entities = w.tables->GetDataTable<DREntity>();
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(entities->Count(), 1u);
}

// Both loads are requested before anything is delivered. The addresses of first and second tell
// which caller each event answers, and the answers arrive in the order of the calls.
TEST(DataTableExtensionTest, LoadingATableTwiceAnswersTheSecondCallerWithAFailure) {
    ExtensionWorld w;
    int first = 0, second = 0;
    DataTableExtension::LoadDataTable(w.tables, "Music", "DataTables/Music", AssetLoadType::Resources, &first);
    DataTableExtension::LoadDataTable(w.tables, "Music", "DataTables/Music", AssetLoadType::Resources, &second);
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 2u);
    EXPECT_EQ(w.Events()[0].name, "LoadDataTableSuccessEventArgs");
    EXPECT_EQ(w.Events()[0].userData, &first);
    EXPECT_EQ(w.Events()[1].name, "LoadDataTableFailureEventArgs");
    EXPECT_EQ(w.Events()[1].userData, &second);
    EXPECT_NE(w.Events()[1].errorMessage.find("exists already"), std::string::npos) << w.Events()[1].errorMessage;
    // The refused load must leave the first table as it was: still two rows, neither emptied nor
    // filled a second time.
    EXPECT_EQ(w.tables->GetDataTable<DRMusic>()->Count(), 2u);
}

// Every row class reads all of its columns: a row one column short fails at the last one.
TEST(DataTableExtensionTest, EachRowClassNamesItsLastColumnWhenItIsMissing) {
    struct Case {
        std::string table;
        std::string shortRow;
        std::string column;
    };
    // Columns are counted from zero and the leading tab makes column 0 empty. The UIForm row
    // splits into columns 0 to 5, ending with "False", so the first one it lacks is column 6.
    const std::vector<Case> cases{
        {"UIForm", "\t1\t\tDialogForm\tDefault\tFalse", "column 6 (PauseCoveredUIForm)"},
        {"UISound", "\t1\t\tui_click\t0", "column 5 (Volume)"},
        {"Sound", "\t1\t\tcrash\t0\tFalse\t1\t0", "column 8 (MaxDistance)"},
        {"Music", "\t1\t", "column 3 (AssetName)"},
        {"Scene", "\t1\t\tMenu", "column 4 (BackgroundMusicId)"},
        {"Entity", "\t1\t", "column 3 (AssetName)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ExtensionWorld w;
        w.loader.texts["T"] = "#\theader\n" + c.shortRow + "\n";
        DataTableExtension::LoadDataTable(w.tables, c.table, "T", AssetLoadType::Resources, nullptr);
        w.Deliver();
        ASSERT_EQ(w.Events().size(), 1u);
        EXPECT_NE(w.Events()[0].errorMessage.find("'T', line 2, " + c.column), std::string::npos) << w.Events()[0].errorMessage;
    }
}

}  // namespace
