/*
 * Runs tab-separated text through data tables and checks the rows, the load events and the error
 * messages. ReadData asks a loader for the text, and the row class then picks its columns out of
 * one line at a time. Rows are in the table as soon as the loader has answered, while the outcome
 * is queued as an event and seen after Deliver. A read is kept or dropped as a whole, so one bad
 * line costs the good ones too.
 */
#include "framework/DataTableComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/DataRow.h"
#include "framework/DataRowRegistry.h"
#include "framework/DataTestSupport.h"
#include "framework/ResourceComponent.h"

using datatest::FakeLoader;
using datatest::World;
using framework::AssetLoadType;
using framework::DataRowColumns;
using framework::DataTable;
using framework::DataTableComponent;

namespace {

// Columns: 1 Id, 3 Name, 4 Laps (int), 5 Speed (float), 6 Night (bool).
class TrackRow : public framework::DataRowBase {
public:
    int Id() const override { return id; }
    // Columns count from 0, and column 0 is what stands before the first tab, the place of the
    // comment sign, so the Id is column 1. Column 2 is not read. The names passed here turn up in
    // the error messages, as in "column 4 (Laps)".
    void ParseDataRow(std::string_view line) override {
        DataRowColumns c(line);
        id = c.Int(1, "Id");
        name = c.String(3, "Name");
        laps = c.Int(4, "Laps");
        speed = c.Float(5, "Speed");
        night = c.Bool(6, "Night");
    }
    int id = 0;
    std::string name;
    int laps = 0;
    float speed = 0.f;
    bool night = false;
};

class CarRow : public framework::DataRowBase {
public:
    int Id() const override { return id; }
    // Reads the Id alone, so it fits other tables with an Id in column 1; the UIForm table is read
    // with it below.
    void ParseDataRow(std::string_view line) override { id = DataRowColumns(line).Int(1, "Id"); }
    int id = 0;
};

// The row classes are registered before a table is created, and the names given here begin the
// tables' full names, such as Test.DRTrack.Night. The load function is set before the first read.
struct TableWorld : World {
    TableWorld() {
        framework::DataRowRegistry::Register<TrackRow>("Test.DRTrack");
        framework::DataRowRegistry::Register<CarRow>("Test.DRCar");
        tables = root->AddComponent<DataTableComponent>();
        tables->SetLoadFunction(loader.Function());
    }
    FakeLoader loader;
    DataTableComponent* tables = nullptr;
};

TEST(DataTableTest, QuotesCommentsBlankLinesAndBooleansInAnyCase) {
    TableWorld w;
    // Ids 1, 2, 3 and 5 are rows. In row 2 each column is quoted, the first being an empty pair,
    // and the line ends in CRLF. The three quotes on either side of Mountain are all removed. The
    // line of blanks and a tab is skipped like the empty one, and Id 4 stands behind a comment
    // sign.
    w.loader.texts["DataTables/Track"] =
        "#\tTracks\n"
        "#\t\tId\t\tName\tLaps\tSpeed\tNight\n"
        "\t1\tcoast\tCoast Road\t3\t1.5\tTrue\n"
        "\"\"\t\"2\"\t\"city\"\t\"City Night\"\t\"5\"\t\"-0.25\"\t\"FALSE\"\r\n"
        "# a note between rows\n"
        "\n"
        "   \t \r\n"
        "\t3\t\t\"\"\"Mountain\"\"\"\t0\t7\ttrue\n"
        "#\t4\tcommented out\tGhost\t1\t1\tfalse\n"
        "\t5\t\tDesert\t2\t10.0\tfAlSe";  // no line break at the end
    auto* table = w.tables->CreateDataTable<TrackRow>();
    table->ReadData("DataTables/Track", AssetLoadType::Resources, 100, nullptr);

    // No Deliver is needed for the rows: the fake loader answers inside ReadData and they are
    // stored then.
    ASSERT_EQ(table->Count(), 4u);
    const TrackRow* quoted = table->GetDataRow(2);
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->name, "City Night");
    EXPECT_EQ(quoted->laps, 5);
    EXPECT_FLOAT_EQ(quoted->speed, -0.25f);
    EXPECT_FALSE(quoted->night);
    const TrackRow* plain = table->GetDataRow(1);
    EXPECT_EQ(plain->name, "Coast Road");
    EXPECT_TRUE(plain->night);
    EXPECT_EQ(table->GetDataRow(3)->name, "Mountain");
    EXPECT_TRUE(table->GetDataRow(3)->night);
    EXPECT_FALSE(table->GetDataRow(5)->night);
    EXPECT_FLOAT_EQ(table->GetDataRow(5)->speed, 10.f);
    EXPECT_FALSE(table->HasDataRow(4));
    EXPECT_EQ(table->GetDataRow(4), nullptr);

    std::vector<int> order;
    for (const TrackRow* r : table->GetAllDataRows()) order.push_back(r->id);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5}));
}

TEST(DataTableTest, SuccessEventCarriesAssetDurationAndUserData) {
    TableWorld w;
    w.loader.texts["DataTables/Track"] = "\t1\t\tCoast\t3\t1.5\tTrue\n";
    int caller = 0;
    auto* table = w.tables->CreateDataTable<TrackRow>();
    table->ReadData("DataTables/Track", AssetLoadType::AssetBundle, 42, &caller);

    ASSERT_EQ(w.loader.requests.size(), 1u);
    EXPECT_EQ(w.loader.requests[0].type, AssetLoadType::AssetBundle);
    EXPECT_EQ(w.loader.requests[0].priority, 42);
    EXPECT_TRUE(w.Events().empty()) << "load events are queued, not delivered at once";
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].name, "LoadDataTableSuccessEventArgs");
    EXPECT_EQ(w.Events()[0].assetName, "DataTables/Track");
    EXPECT_FLOAT_EQ(w.Events()[0].duration, 0.25f);
    EXPECT_EQ(w.Events()[0].userData, &caller);
    // The sender is the component, not the table whose ReadData was called.
    EXPECT_EQ(w.Events()[0].sender, w.tables);
}

// Every malformed row fails the whole read: the message names the asset, the line and the column, the table
// stays empty, an error is logged and the failure event carries the message.
TEST(DataTableTest, MalformedRowsFailTheReadNamingLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> fragments;
    };
    const std::string good = "\t1\t\tCoast\t3\t1.5\tTrue\n";
    const std::vector<Case> cases{
        {"too few columns", good + "\t2\t\tCity\t5\t1\n", {"line 2, column 6 (Night)", "no such column (the row has 6 columns)"}},
        {"an Id that is not a number", "#\theader\n\tone\t\tCity\t5\t1\tTrue\n", {"line 2, column 1 (Id)", "an integer", "\"one\""}},
        {"an empty integer", good + "\t2\t\tCity\t\t1\tTrue\n", {"line 2, column 4 (Laps)", "got an empty column"}},
        {"digits then letters", good + "\t2\t\tCity\t5laps\t1\tTrue\n", {"line 2, column 4 (Laps)", "\"5laps\""}},
        {"an integer with a fraction", good + "\t2\t\tCity\t5.0\t1\tTrue\n", {"line 2, column 4 (Laps)"}},
        {"an integer out of range", good + "\t2\t\tCity\t99999999999\t1\tTrue\n", {"line 2, column 4 (Laps)", "-2147483648 to 2147483647"}},
        {"a number with an exponent", good + "\t2\t\tCity\t5\t1e3\tTrue\n", {"line 2, column 5 (Speed)", "\"1e3\""}},
        {"a number with a comma", good + "\t2\t\tCity\t5\t1,5\tTrue\n", {"line 2, column 5 (Speed)"}},
        {"not a number at all", good + "\t2\t\tCity\t5\tnan\tTrue\n", {"line 2, column 5 (Speed)"}},
        {"a boolean as a digit", good + "\t2\t\tCity\t5\t1\t1\n", {"line 2, column 6 (Night)", "True or False", "\"1\""}},
        {"a boolean word", good + "\t2\t\tCity\t5\t1\tyes\n", {"line 2, column 6 (Night)", "\"yes\""}},
        {"a duplicate Id", good + "# x\n\t1\t\tCity\t5\t1\tTrue\n", {"line 3, column 1 (Id)", "already on line 1"}},
        {"a comment sign after a space", " #\tnot a comment\n", {"line 1, column 1 (Id)"}},
        {"text that is not UTF-8", good + "\t2\t\tCaf\xE9\t5\t1\tTrue\n", {"line 2", "UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps tables and events apart; the check below expects exactly
        // one event.
        TableWorld w;
        w.loader.texts["DataTables/Track"] = c.text;
        int caller = 0;
        engine::LogCapture capture;
        auto* table = w.tables->CreateDataTable<TrackRow>();
        table->ReadData("DataTables/Track", AssetLoadType::Resources, 100, &caller);
        w.Deliver();

        EXPECT_EQ(table->Count(), 0u);
        ASSERT_EQ(w.Events().size(), 1u);
        const datatest::Delivered& e = w.Events()[0];
        EXPECT_EQ(e.name, "LoadDataTableFailureEventArgs");
        EXPECT_EQ(e.userData, &caller);
        EXPECT_NE(e.errorMessage.find("'DataTables/Track'"), std::string::npos) << e.errorMessage;
        for (const std::string& f : c.fragments) EXPECT_NE(e.errorMessage.find(f), std::string::npos) << e.errorMessage;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, e.errorMessage));
    }
}

TEST(DataTableTest, AFailedReadKeepsTheRowsReadBefore) {
    TableWorld w;
    w.loader.texts["First"] = "\t1\t\tCoast\t3\t1.5\tTrue\n\t2\t\tCity\t5\t1\tFalse\n";
    // Row 3 is valid, but Id 2 is already in the table from the first read. The clash refuses the
    // whole text, so row 3 must not appear either.
    w.loader.texts["Second"] = "\t3\t\tDesert\t2\t1\tTrue\n\t2\t\tAgain\t5\t1\tFalse\n";
    w.loader.texts["Third"] = "\t3\t\tDesert\t2\t1\tTrue\n\t4\t\tBroken\t2\t1\tmaybe\n";
    auto* table = w.tables->CreateDataTable<TrackRow>();
    table->ReadData("First");
    table->ReadData("Second");
    table->ReadData("Third");
    // One Deliver serves three reads. Their events come in the order of the reads, which the
    // indexes below rely on.
    w.Deliver();

    EXPECT_EQ(table->Count(), 2u);
    EXPECT_FALSE(table->HasDataRow(3)) << "rows of a failed read are not kept";
    EXPECT_EQ(table->GetDataRow(2)->name, "City");
    ASSERT_EQ(w.Events().size(), 3u);
    EXPECT_EQ(w.Events()[0].name, "LoadDataTableSuccessEventArgs");
    EXPECT_NE(w.Events()[1].errorMessage.find("line 2, column 1 (Id)"), std::string::npos) << w.Events()[1].errorMessage;
    EXPECT_NE(w.Events()[1].errorMessage.find("the table already has"), std::string::npos) << w.Events()[1].errorMessage;
    EXPECT_NE(w.Events()[2].errorMessage.find("line 2, column 6 (Night)"), std::string::npos) << w.Events()[2].errorMessage;
}

TEST(DataTableTest, LoaderFailuresAndTablesGoneBeforeTheAnswerFireTheFailureEvent) {
    TableWorld w;
    // A deferred loader holds its answers until Answer is called, which leaves time to destroy a
    // table while its read is under way. The Car text is valid, so that read can fail only because
    // its table is gone.
    w.loader.deferred = true;
    w.loader.texts["DataTables/Car"] = "\t1\n";
    int missing = 0, destroyed = 0;
    w.tables->CreateDataTable<TrackRow>()->ReadData("DataTables/Nowhere", AssetLoadType::Resources, 0, &missing);
    w.tables->CreateDataTable<CarRow>("Spare")->ReadData("DataTables/Car", AssetLoadType::Resources, 0, &destroyed);
    EXPECT_TRUE(w.tables->DestroyDataTable<CarRow>("Spare"));
    w.loader.Answer();
    w.Deliver();

    ASSERT_EQ(w.Events().size(), 2u);
    EXPECT_EQ(w.Events()[0].name, "LoadDataTableFailureEventArgs");
    EXPECT_EQ(w.Events()[0].userData, &missing);
    EXPECT_NE(w.Events()[0].errorMessage.find("'DataTables/Nowhere' (NotExist)"), std::string::npos) << w.Events()[0].errorMessage;
    EXPECT_EQ(w.Events()[1].name, "LoadDataTableFailureEventArgs");
    EXPECT_EQ(w.Events()[1].userData, &destroyed);
    // With the table destroyed the event has no sender, although the component still exists, so a
    // handler must expect null here.
    EXPECT_EQ(w.Events()[1].sender, nullptr);
    EXPECT_NE(w.Events()[1].errorMessage.find("destroyed"), std::string::npos) << w.Events()[1].errorMessage;
}

TEST(DataTableTest, WithoutAnEventComponentFailuresAreLogged) {
    // The argument false leaves out the event component, so the log is where the failure has to
    // show. This is a plain World, hence the row class, component and loader set up by hand.
    World w(false);
    framework::DataRowRegistry::Register<TrackRow>("Test.DRTrack");
    auto* tables = w.root->AddComponent<DataTableComponent>();
    FakeLoader loader;
    loader.texts["Bad"] = "\t1\t\tCoast\t3\t1.5\tsometimes\n";
    tables->SetLoadFunction(loader.Function());
    engine::LogCapture capture;
    tables->CreateDataTable<TrackRow>()->ReadData("Bad");
    w.Deliver();
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Data table 'Bad', line 1, column 6 (Night)"));
}

TEST(DataTableTest, ReadsGoThroughTheRegisteredResourceLoader) {
    // No load function is set in this test, so reads depend on a registered resource loader. The
    // first one fails because the ResourceComponent is added only later.
    World w(true, {datatest::kSourceDir / "config", datatest::kSourceDir / "assets"});
    framework::DataRowRegistry::Register<CarRow>("Test.DRCar");
    auto* tables = w.root->AddComponent<DataTableComponent>();
    tables->CreateDataTable<CarRow>()->ReadData("DataTables/UIForm", AssetLoadType::Resources, 100, nullptr);
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_NE(w.Events()[0].errorMessage.find("no resource loader is registered"), std::string::npos) << w.Events()[0].errorMessage;

    w.root->AddComponent<framework::ResourceComponent>();
    auto* forms = tables->GetDataTable<CarRow>();
    forms->ReadData("DataTables/UIForm", AssetLoadType::Resources, 100, nullptr);
    EXPECT_EQ(forms->Count(), 0u) << "the loader answers in its Update";
    // Deliver also runs the update in which the loader answers, so both the rows and the success
    // event are there afterwards.
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 2u);
    EXPECT_EQ(w.Events()[1].name, "LoadDataTableSuccessEventArgs") << w.Events()[1].errorMessage;
    EXPECT_TRUE(forms->HasDataRow(100));
}

TEST(DataTableTest, TablesByRowClassAndName) {
    TableWorld w;
    engine::LogCapture capture;
    auto* tracks = w.tables->CreateDataTable<TrackRow>();
    ASSERT_NE(tracks, nullptr);
    // Made by registered name, not by type. Both ways reach the same tables: below, this one is
    // found by type and the other one by name.
    framework::DataTableBase* night = w.tables->CreateDataTable("Test.DRTrack", "Night");
    ASSERT_NE(night, nullptr);
    // The refused request returns null and leaves the first Night table in place, as the lookup by
    // type shows.
    EXPECT_EQ(w.tables->CreateDataTable<TrackRow>("Night"), nullptr) << "one table per row class and name";
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Test.DRTrack.Night"));
    EXPECT_EQ(w.tables->CreateDataTable("Test.DRNothing"), nullptr);

    EXPECT_EQ(night->FullName(), "Test.DRTrack.Night");
    EXPECT_EQ(tracks->FullName(), "Test.DRTrack");
    EXPECT_EQ(w.tables->GetDataTable<TrackRow>("Night"), night);
    EXPECT_EQ(w.tables->GetDataTable("Test.DRTrack"), tracks);
    EXPECT_FALSE(w.tables->HasDataTable<CarRow>());
    EXPECT_FALSE(w.tables->HasDataTable("Test.DRNothing"));
    // The refused and the unregistered request added nothing, which leaves the unnamed table and
    // Night.
    EXPECT_EQ(w.tables->Count(), 2);

    EXPECT_TRUE(w.tables->DestroyDataTable("Test.DRTrack", "Night"));
    // Night was just destroyed by name, so destroying it by type finds nothing and returns false.
    // The unnamed table of the same row class is not touched.
    EXPECT_FALSE(w.tables->DestroyDataTable<TrackRow>("Night"));
    EXPECT_TRUE(w.tables->HasDataTable<TrackRow>());
    EXPECT_EQ(w.tables->Count(), 1);
}

}  // namespace
