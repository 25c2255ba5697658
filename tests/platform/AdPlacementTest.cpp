// The in-scene placements of the fixture scene "Placements" on top of the fixture launch scene: the native ad
// points, the pop-up's backdrop, the service panel's more-games button and clicks, and the garage's video icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "engine/SceneManager.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"

using platformtest::FakeHost;
using platformtest::PlatformWorld;
using platformtest::WorldSetup;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// "Method args" texts of the host calls so far, and forgets them.
std::vector<std::string> Sent(PlatformWorld& world) {
    // Each argument is a variant, so its text is chosen by the type it holds: a flag gives a bare
    // word, a number its digits, a text is quoted. A call of PrivacyPolicy with the text privacy
    // and false becomes PrivacyPolicy "privacy" false.
    std::vector<std::string> sent;
    for (const auto& call : world.fake->calls) {
        std::string text = call.method;
        for (const auto& a : call.args)
            std::visit([&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) text += v ? " true" : " false";
                else if constexpr (std::is_same_v<V, int>) text += " " + std::to_string(v);
                else text += " \"" + v + "\"";
            }, a);
        sent.push_back(text);
    }
    // Because the record is emptied here, each expectation covers just the calls since the
    // previous Sent. Adding or dropping a Sent in a test shifts what the next one sees.
    world.fake->calls.clear();
    return sent;
}

// The void methods merely exist, so calls to them go through; the single answer that varies is
// whether more games are allowed.
void AdHost(FakeHost& h, bool moreGames) {
    for (const char* m : {"ShowNativeAd", "HideNativeAd", "HideBannerAd", "PrivacyPolicy", "ShowContact", "MoreWonderful"})
        h.Implement(m);
    h.Answer("MoreWonderfulAllowed", moreGames);
}

// Loads additively, so the launch scene and its components stay alive underneath. The frame
// afterwards is needed for the starts of the new objects, whose host calls the tests expect. The
// result may be null, which a caller has to check.
engine::SceneObject* Load(PlatformWorld& world) {
    EXPECT_TRUE(world.engine.Scenes().LoadSceneNow("Placements", engine::LoadMode::Additive));
    world.Run(1);  // starts
    return world.engine.Find("ServicePanel");
}

TEST(AdPlacementTest, NativeAdPointsShowWhileActiveAndOnlyPointAHidesWhenLeft) {
    PlatformWorld world(WorldSetup{.host = [](FakeHost& h) { AdHost(h, true); }});
    Load(world);
    // Point A sends false as its first argument and point B true; the last call is the service
    // panel asking about its button.
    EXPECT_THAT(Sent(world), ElementsAre("ShowNativeAd false true", "ShowNativeAd true true", "MoreWonderfulAllowed"));

    engine::SceneObject* pointA = world.engine.Find("AdPointA");
    engine::SceneObject* pointB = world.engine.Find("AdPointB");
    pointA->SetActive(false);
    // Leaving point A hides the banner as well as the native ad, while point B below sends nothing
    // when it is left.
    EXPECT_THAT(Sent(world), ElementsAre("HideBannerAd true", "HideNativeAd true"));
    pointB->SetActive(false);
    EXPECT_THAT(Sent(world), IsEmpty());
    // Switched on in the opposite order to the load, so the two texts also swap, which ties each
    // one to its point.
    pointB->SetActive(true);
    pointA->SetActive(true);
    EXPECT_THAT(Sent(world), ElementsAre("ShowNativeAd true true", "ShowNativeAd false true"));
    // Leaving the scene is leaving too.
    world.engine.Scenes().UnloadScene("Placements");
    // The calls of the unload are read after one more frame. Both points were active, yet only
    // point A's pair is expected.
    world.Run(1);
    EXPECT_THAT(Sent(world), ElementsAre("HideBannerAd true", "HideNativeAd true"));
}

TEST(AdPlacementTest, APopUpsBackdropFollowsIt) {
    PlatformWorld world;
    Load(world);
    engine::SceneObject* popUp = world.engine.Find("PopUp");
    engine::SceneObject* backdrop = world.engine.Find("Backdrop");
    ASSERT_NE(backdrop, nullptr);  // inactive in the file, shown with the pop-up
    popUp->SetActive(false);
    EXPECT_FALSE(backdrop->ActiveSelf());
    popUp->SetActive(true);
    EXPECT_TRUE(backdrop->ActiveSelf());
}

TEST(AdPlacementTest, TheServicePanelShowsMoreGamesOnlyWhenAllowedAndEveryClickReachesTheHost) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        PlatformWorld world(WorldSetup{.host = [allowed](FakeHost& h) { AdHost(h, allowed); }});
        engine::SceneObject* panel = Load(world);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->FindChild("MoreButton")->ActiveSelf(), allowed);
        // Drops the calls made while loading, so that the list below holds the clicks alone.
        Sent(world);
        // As the panel's buttons call them.
        for (const char* click : {"OnClickPolicy", "OnClickPersonal", "OnClickSDK", "OnClickConnect", "OnClickMoreGame"})
            EXPECT_TRUE(panel->CallMethod(click, nlohmann::json::array())) << click;
        // The same five calls are expected in both rounds: with allowed false the more-games
        // button is hidden, but its click method still passes the call on.
        EXPECT_THAT(Sent(world), ElementsAre("PrivacyPolicy \"privacy\" false", "PrivacyPolicy \"personal\" false",
                                             "PrivacyPolicy \"sdk\" false", "ShowContact", "MoreWonderful"));
        // A form opens over the following frames, so checking at once would prove nothing.
        world.Run(2);
        EXPECT_FALSE(VeloraGame::UIExtension::HasUIForm(&world.UI(), VeloraGame::UIFormId::PrivacyForm));
    }
}

TEST(AdPlacementTest, APrivacyPageTheHostCannotShowOpensThePrivacyForm) {
    // Without the fake host every bridge call fails. The question about more games then answers
    // false, which hides the button, and the failed privacy call falls back to the game's own
    // form.
    PlatformWorld world(WorldSetup{.fakeHost = false});
    engine::SceneObject* panel = Load(world);
    EXPECT_FALSE(panel->FindChild("MoreButton")->ActiveSelf());
    panel->CallMethod("OnClickPersonal", nlohmann::json::array());
    world.Run(2);
    EXPECT_TRUE(VeloraGame::UIExtension::HasUIForm(&world.UI(), VeloraGame::UIFormId::PrivacyForm));
}

TEST(AdPlacementTest, TheVideoIconShowsExactlyWhenRewardIconsAreEnabled) {
    for (bool enabled : {true, false}) {
        PlatformWorld world;
        // The setting is made before the scene is loaded; a change while the icon is already there
        // is not covered.
        world.Ad().SetRewardIconEnable(enabled);
        Load(world);
        engine::SceneObject* icon = world.engine.Find("FreeCoins")->FindChild("Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->ActiveSelf(), enabled) << enabled;
    }
}

}  // namespace
