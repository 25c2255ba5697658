/*
 * Puts lines of a name, a tab and a value into a ConfigComponent and checks what comes out: typed
 * values with their defaults, replaced names and refused texts. A text goes in either straight
 * through ParseData, which returns whether it was accepted, or through ReadData and the fake
 * loader, where the outcome arrives as an event. These events are queued, so the tests call
 * Deliver before they look at Events.
 */
#include "framework/ConfigComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "framework/DataTestSupport.h"

using datatest::FakeLoader;
using datatest::World;
using framework::AssetLoadType;
using framework::ConfigComponent;

namespace {

// The World base is built first, so root exists when the constructor body adds the component. The
// load function is set here, before a test can call ReadData, so that reads go to this loader.
struct ConfigWorld : World {
    ConfigWorld() {
        config = root->AddComponent<ConfigComponent>();
        config->SetLoadFunction(loader.Function());
    }
    FakeLoader loader;
    ConfigComponent* config = nullptr;
};

TEST(ConfigTest, TheShippedDefaultConfigNamesTheMenuScene) {
    ConfigWorld w;
    int caller = 0;
    // The address of caller is just a token: the event must bring the same pointer back.
    w.config->ReadData("Configs/DefaultConfig", AssetLoadType::Resources, 100, &caller);
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].name, "LoadConfigSuccessEventArgs") << w.Events()[0].errorMessage;
    EXPECT_EQ(w.Events()[0].assetName, "Configs/DefaultConfig");
    EXPECT_EQ(w.Events()[0].userData, &caller);
    EXPECT_EQ(w.config->GetInt("Scene.Menu", -1), 1);
}

TEST(ConfigTest, ValuesByKind) {
    ConfigWorld w;
    ASSERT_TRUE(w.config->ParseData("# name\tvalue\n"
                                    "Car.Boost\tTrue\n"
                                    "\"Car.Lights\"\t\"fALSE\"\r\n"
                                    "\n"
                                    "Car.Lanes\t-4\n"
                                    "Car.Grip\t0.75\n"
                                    "Car.Name\t\"Night Runner\"\n"
                                    "Car.Empty\t\n"));
    EXPECT_TRUE(w.config->GetBool("Car.Boost"));
    // The default is the opposite of the expected value, so false can come only from the quoted,
    // oddly cased text.
    EXPECT_FALSE(w.config->GetBool("Car.Lights", true));
    EXPECT_EQ(w.config->GetInt("Car.Lanes"), -4);
    EXPECT_FLOAT_EQ(w.config->GetFloat("Car.Grip"), 0.75f);
    EXPECT_FLOAT_EQ(w.config->GetFloat("Car.Lanes"), -4.f);
    EXPECT_EQ(w.config->GetString("Car.Name"), "Night Runner");
    EXPECT_TRUE(w.config->HasConfig("Car.Empty"));
    // A name with nothing after its tab exists with an empty value, so the default "x" is not
    // used.
    EXPECT_EQ(w.config->GetString("Car.Empty", "x"), "");
    EXPECT_EQ(w.config->Count(), 6);

    // Missing gives the default; the wrong kind gives the default and says so.
    EXPECT_EQ(w.config->GetInt("Car.Missing", 9), 9);
    engine::LogCapture capture;
    // 0.75 is not cut down to 0: a value of the wrong kind counts as unusable and the caller gets
    // 9.
    EXPECT_EQ(w.config->GetInt("Car.Grip", 9), 9);
    EXPECT_TRUE(w.config->GetBool("Car.Name", true));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Config 'Car.Grip' is \"0.75\", not an integer"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Config 'Car.Name'"));

    // A later text replaces values of the same name.
    ASSERT_TRUE(w.config->ParseData("Car.Lanes\t6\n"));
    EXPECT_EQ(w.config->GetInt("Car.Lanes"), 6);
}

TEST(ConfigTest, MalformedLinesFailTheReadNamingAssetAndLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string fragment;
    };
    // Line numbers count comment and blank lines too, as the header and the repeated name show.
    // Bytes count from 1: "Car.Name" and its tab take nine, so the first bad byte is number 10.
    const std::vector<Case> cases{
        {"a name without a value", "Car.Lanes\t4\nCar.Grip\n", "line 2: expected a name and a value separated by one tab, got 1 column"},
        {"three columns", "# header\nCar.Lanes\t4\t5\n", "line 2: expected a name and a value separated by one tab, got 3 columns"},
        {"an empty name", "\"\"\t4\n", "line 1: expected a name before the tab"},
        {"a name given twice", "Car.Lanes\t4\n\nCar.Lanes\t5\n", "line 3: expected a name not used before, got 'Car.Lanes', already on line 1"},
        {"text that is not UTF-8", "Car.Name\t\xFF\xFE\n", "line 1: byte 10: expected UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigWorld w;
        w.config->AddConfig("Car.Old", "1");
        w.loader.texts["Configs/Broken"] = c.text;
        engine::LogCapture capture;
        w.config->ReadData("Configs/Broken");
        w.Deliver();
        ASSERT_EQ(w.Events().size(), 1u);
        EXPECT_EQ(w.Events()[0].name, "LoadConfigFailureEventArgs");
        const std::string& message = w.Events()[0].errorMessage;
        EXPECT_NE(message.find("Config 'Configs/Broken', " + c.fragment), std::string::npos) << message;
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, message));
        EXPECT_EQ(w.config->Count(), 1) << "nothing of a failed read is kept";
        EXPECT_TRUE(w.config->HasConfig("Car.Old"));
    }
}

TEST(ConfigTest, AMissingAssetFiresTheFailureEvent) {
    ConfigWorld w;
    w.config->ReadData("Configs/Nowhere");
    w.Deliver();
    ASSERT_EQ(w.Events().size(), 1u);
    EXPECT_EQ(w.Events()[0].name, "LoadConfigFailureEventArgs");
    EXPECT_NE(w.Events()[0].errorMessage.find("'Configs/Nowhere' (NotExist)"), std::string::npos) << w.Events()[0].errorMessage;
}

}  // namespace
