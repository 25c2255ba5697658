// The heartbeat against the developer server: the interval handed over at launch, the schedule (beats at 0, 5 and
// 10 s; two starts make two schedules), the verify request after a failed beat, the tips form after a double
// failure and HeartbeatValidEventArgs while it shows, the log line of every start and stop, and a beat that falls due
// while a verify request is on its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"

namespace onlinetest {
namespace {

// A world whose switch sequence has run against the server: the switch is on, and the verify address is the
// server's region service.
class BeatingWorld : public OnlineWorld {
public:
    explicit BeatingWorld(OnlineSetup setup = {}) : OnlineWorld(std::move(setup)) {
        EXPECT_TRUE(RunSwitchSequence());
        Settle();
        EXPECT_TRUE(Switch().SwitchEnable());
        Events().clear();
    }
    // Requests to a path the server has answered so far.
    size_t Asked(const std::string& path) { return server.RequestsTo(path).size(); }
    bool Beating() { return HeartbeatHelper().IsCalling("ExecuteLogic"); }
    int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text == text;
        return n;
    }
    // The tips form opened by a double failure, with its panel in.
    VeloraGame::NetworkTipsForm* LoseTheNetwork() {
        server.SetFault("/custom/infoEn", R"("500")");
        server.SetFault("/region", R"("500")");
        Heartbeat().StartHeartbeat();
        RunIdle(0.6);
        return TipsForm();
    }
};

// The game times at which a request was added, over the next seconds of game time (the server holds every beat
// unanswered, so each adds one to the queue's waiting count).
std::vector<double> BeatTimes(OnlineWorld& world, double seconds) {
    std::vector<double> times;
    int waiting = world.Web().WaitingCount();
    const double end = world.Now() + seconds;
    while (world.Now() < end - 1e-9) {
        world.Frame();
        const int now = world.Web().WaitingCount();
        for (; waiting < now; ++waiting) times.push_back(world.Now());
        waiting = now;
    }
    return times;
}

void ExpectTimes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kFrame + 1e-6) << "beat " << i;
}

OnlineSetup Holding(int cdTime) {
    OnlineSetup setup;
    setup.heartbeatCdTime = cdTime;
    setup.webTimeout = 60.f;
    return setup;
}

TEST(HeartbeatSchedule, TheBuildsIntervalBeatsAtZeroFiveAndTen) {
    BeatingWorld world(Holding(5));
    EXPECT_FLOAT_EQ(world.HeartbeatHelper().CdTime(), 5.f) << "handed over by the launch procedure";
    world.server.SetFault("/custom/infoEn", R"("hang")");
    const double start = world.Now();
    world.Heartbeat().StartHeartbeat();
    // The first beat goes with the next pass of the main loop.
    ExpectTimes(BeatTimes(world, 10.5), {start + kFrame, start + 5, start + 10});
}

TEST(HeartbeatSchedule, TwoStartsMakeTwoInterleavedSchedules) {
    BeatingWorld world(Holding(5));
    world.server.SetFault("/custom/infoEn", R"("hang")");
    const double start = world.Now();
    world.Heartbeat().StartHeartbeat();
    std::vector<double> times = BeatTimes(world, 2);
    world.Heartbeat().StartHeartbeat();
    for (double t : BeatTimes(world, 8.5)) times.push_back(t);
    ExpectTimes(times, {start + kFrame, start + 2 + kFrame, start + 5, start + 7, start + 10});
    // One stop cancels both.
    world.Heartbeat().StopHeartbeat();
    EXPECT_TRUE(BeatTimes(world, 6).empty());
}

TEST(HeartbeatSchedule, AnIntervalOfZeroOrLessKeepsTwentySeconds) {
    OnlineSetup setup;
    setup.heartbeatCdTime = 0;  // a BuildInfo without HeartbeatCdTime
    OnlineWorld world(setup);
    EXPECT_FLOAT_EQ(world.HeartbeatHelper().CdTime(), 20.f);
    EXPECT_TRUE(world.log.Contains(engine::LogLevel::Warning, "Heartbeat: an interval of 0 s would beat every frame; it stays 20 s"));
    world.Heartbeat().SetHeartbeatTime(-3.f);
    EXPECT_FLOAT_EQ(world.HeartbeatHelper().CdTime(), 20.f);
    world.Heartbeat().SetHeartbeatTime(7.5f);
    EXPECT_FLOAT_EQ(world.HeartbeatHelper().CdTime(), 7.5f);
}

TEST(HeartbeatRequests, ABeatIsAGetOfTheCommandAndZero) {
    BeatingWorld world;
    world.Heartbeat().StartHeartbeat();
    world.RunIdle(0.2);
    const auto beats = world.server.RequestsTo("/custom/infoEn");
    ASSERT_EQ(beats.size(), 1u);
    EXPECT_EQ(beats[0]["target"], "/custom/infoEn?info=0");
    const auto successes = world.Of("WebRequestSuccessEventArgs");
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0].userData, &world.Heartbeat());
    EXPECT_EQ(successes[0].fields["WebRequestUri"], world.server.Url("custom/infoEn?info=0"));
    EXPECT_EQ(world.Count("HeartbeatValidEventArgs"), 0) << "no form, no verdict";
}

TEST(HeartbeatRequests, AFailedBeatIsVerifiedAndTheScheduleGoesOn) {
    BeatingWorld world;
    world.server.SetFault("/custom/infoEn", R"("500")");
    world.Heartbeat().StartHeartbeat();
    world.RunIdle(0.2);
    EXPECT_EQ(world.Asked("/custom/infoEn"), 1u);
    EXPECT_EQ(world.Asked("/region"), 2u) << "the switch's request, then the verify request";
    EXPECT_TRUE(world.Heartbeat().IsSecond());
    EXPECT_TRUE(world.Beating());
    EXPECT_EQ(world.TipsFormsOpenOrLoading(), 0);
    EXPECT_FALSE(world.Heartbeat().IsTipsShow());
    // The next beat goes out as usual.
    world.RunIdle(20);
    EXPECT_EQ(world.Asked("/custom/infoEn"), 2u);
}

TEST(HeartbeatRequests, ADoubleFailureStopsTheScheduleAndOpensTheTipsForm) {
    BeatingWorld world;
    VeloraGame::NetworkTipsForm* form = world.LoseTheNetwork();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(world.Heartbeat().IsTipsShow());
    EXPECT_GE(*world.Heartbeat().NetworkTipsFormId(), 0);
    EXPECT_FALSE(world.Beating());
    EXPECT_EQ(world.LogCount("B，心跳有效."), 2) << "the start, and the stop after the verify failure";
    EXPECT_EQ(world.Count("HeartbeatValidEventArgs"), 0) << "the form was not showing yet";
    // Lost: nothing more is sent until the player retries.
    const size_t asked = world.Asked("/custom/infoEn");
    world.RunIdle(60);
    EXPECT_EQ(world.Asked("/custom/infoEn"), asked);
    EXPECT_EQ(world.TipsFormsOpenOrLoading(), 1);
}

TEST(HeartbeatRequests, WhileTheFormShowsASuccessIsValidOnceAndTheFormRestartsTheBeat) {
    BeatingWorld world;
    VeloraGame::NetworkTipsForm* form = world.LoseTheNetwork();
    ASSERT_NE(form, nullptr);
    world.server.ClearFaults();
    form->OnBtnTryClick();
    world.RunIdle(0.1);
    auto valid = world.Of("HeartbeatValidEventArgs");
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0].fields["Valid"], true);
    EXPECT_EQ(valid[0].sender, &world.Heartbeat());
    EXPECT_EQ(world.Heartbeat().NetworkTipsFormId(), std::optional<int>(-1));
    EXPECT_FALSE(world.Heartbeat().IsTipsShow());
    // A further success reports nothing.
    world.Heartbeat().SendHeartbeat();
    world.RunIdle(0.1);
    EXPECT_EQ(world.Count("HeartbeatValidEventArgs"), 1);
    // The panel scales out, the form fades and closes, and starts the beat again.
    world.RunIdle(1);
    EXPECT_EQ(world.TipsFormsOpenOrLoading(), 0);
    EXPECT_TRUE(world.Beating());
    const size_t asked = world.Asked("/custom/infoEn");
    world.RunIdle(20);
    EXPECT_GT(world.Asked("/custom/infoEn"), asked);
}

TEST(HeartbeatRequests, AVerifySuccessWhileTheFormShowsIsValidToo) {
    BeatingWorld world;
    VeloraGame::NetworkTipsForm* form = world.LoseTheNetwork();
    ASSERT_NE(form, nullptr);
    world.server.SetFault("/region", R"("normal")");
    form->OnBtnTryClick();
    world.RunIdle(0.1);
    ASSERT_EQ(world.Count("HeartbeatValidEventArgs"), 1);
    EXPECT_EQ(world.Of("HeartbeatValidEventArgs")[0].fields["Valid"], true);
}

TEST(HeartbeatRequests, ARetryThatFailsTwiceIsInvalidAndOpensNoSecondForm) {
    BeatingWorld world;
    VeloraGame::NetworkTipsForm* form = world.LoseTheNetwork();
    ASSERT_NE(form, nullptr);
    const std::optional<int> id = world.Heartbeat().NetworkTipsFormId();
    for (int retry = 0; retry < 3; ++retry) {
        form->OnBtnTryClick();
        world.RunIdle(0.6);
        EXPECT_EQ(world.Count("HeartbeatValidEventArgs"), retry + 1);
        EXPECT_EQ(world.Of("HeartbeatValidEventArgs").back().fields["Valid"], false);
        EXPECT_EQ(world.Heartbeat().NetworkTipsFormId(), id);
        EXPECT_EQ(world.TipsFormsOpenOrLoading(), 1);
    }
    int opens = 0;
    for (const auto& line : world.forms) opens += line["name"] == kTipsFormAsset && line["op"] == "open";
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(world.Beating());
}

TEST(HeartbeatRequests, StartAndStopSayWhetherTheSwitchIsOn) {
    OnlineSetup setup;
    setup.miniGame = std::nullopt;
    setup.appType = "1";
    OnlineWorld world(setup);
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const auto& line : world.log.Lines()) n += line.text == text;
        return n;
    };
    ASSERT_TRUE(world.Switch().SwitchEnable());
    world.Heartbeat().StartHeartbeat();
    EXPECT_EQ(count("B，心跳有效."), 1);
    EXPECT_TRUE(world.HeartbeatHelper().IsCalling("ExecuteLogic"));
    world.RunIdle(0.2);
    EXPECT_EQ(world.server.RequestsTo("/custom/infoEn").size(), 1u);
    // The switch goes off: a stop is refused and the schedule runs on, but its beats send nothing.
    world.host->SetAppType("0");
    world.Heartbeat().StopHeartbeat();
    EXPECT_EQ(count("A，心跳失效."), 1);
    EXPECT_TRUE(world.HeartbeatHelper().IsCalling("ExecuteLogic"));
    world.RunIdle(41);
    EXPECT_EQ(world.server.RequestsTo("/custom/infoEn").size(), 1u);
    world.Heartbeat().HeartbeatVerify();
    world.RunIdle(0.2);
    EXPECT_TRUE(world.server.RequestsTo("/custom/verify").empty());
}

TEST(HeartbeatRequests, ABeatDueWhileTheVerifyIsOnItsWayMakesItsFailureAHeartbeatFailure) {
    OnlineSetup setup;
    setup.webTimeout = 0.6f;
    BeatingWorld world(setup);
    world.server.SetFault("/custom/infoEn", R"("500")");
    world.server.SetFault("/region", R"("hang")");
    world.Heartbeat().SendHeartbeat();
    // The beat fails; the verify request goes out and hangs.
    ASSERT_TRUE(world.RunUntil([&] { return world.Heartbeat().IsSecond(); }));
    world.server.SetFault("/custom/infoEn", R"("hang")");
    world.Heartbeat().SendHeartbeat();
    EXPECT_FALSE(world.Heartbeat().IsSecond()) << "the new beat clears it";
    world.server.SetFault("/region", R"("normal")");
    // The verify request times out first and counts as the beat's failure: a new verify request follows, and
    // succeeds.
    ASSERT_TRUE(world.RunUntil([&] {
        for (const Delivered& e : world.Of("WebRequestSuccessEventArgs"))
            if (e.userData == &world.Heartbeat() && e.fields["WebRequestUri"] == world.server.Url("region")) return true;
        return false;
    }));
    const auto failures = world.Of("WebRequestFailureEventArgs");
    ASSERT_GE(failures.size(), 2u);
    EXPECT_EQ(failures[1].fields["WebRequestUri"], world.server.Url("region")) << "the verify request's time-out";
}

}  // namespace
}  // namespace onlinetest
