// Reliability: a thousand heartbeat requests against the developer server, each under a fault switch drawn at
// random for the beat's and the verify request's paths (answered, status 500, the connection closed, a garbage
// body plain or chunked, a hang past the queue's time-out, a slow answer). Whenever the tips form asks, it retries.
// Every request's result comes back exactly once, at no moment is more than one tips form open or on its way, and
// the heartbeat never stops without a form to retry from.
//
// Game time moves only while no request is in flight, so every beat and retry gets its answer before the next is
// due, and the fault it meets is the one drawn for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "OnlineTestSupport.h"

namespace onlinetest {
namespace {

struct FaultChoice {
    const char* name;
    const char* spec;
    int weight;
};
const FaultChoice kFaults[] = {
    {"normal", R"("normal")", 35},
    {"500", R"("500")", 20},
    {"close", R"("close")", 15},
    {"garbage", R"({"mode": "garbage", "bytes": 64})", 12},
    {"garbage chunked", R"({"mode": "garbage", "bytes": 300, "chunked": true})", 8},
    {"hang", R"("hang")", 5},
    {"slow", R"({"mode": "normal", "delayMs": 20})", 5},
};

TEST(HeartbeatSoak, AThousandBeatsUnderRandomFaultsLoseNoResultAndOpenOneFormAtATime) {
    OnlineSetup setup;
    setup.webTimeout = 0.15f;
    setup.serverArgs = {"--hang-seconds", "2"};
    OnlineWorld world(setup);
    ASSERT_TRUE(world.RunSwitchSequence());
    world.Settle();
    ASSERT_TRUE(world.Switch().SwitchEnable());
    OnlineWorld::Events().clear();

    const int firstId = world.Web().LastSerialId() + 1;
    auto requests = [&] { return world.Web().LastSerialId() - firstId + 1; };
    std::mt19937 random(20260415);
    std::discrete_distribution<int> pick({35, 20, 15, 12, 8, 5, 5});
    std::map<std::string, int> used;
    int faultsFor = -1;  // the request count when the faults were last drawn
    auto drawFaults = [&] {
        for (const char* path : {"/custom/infoEn", "/region"}) {
            const FaultChoice& f = kFaults[pick(random)];
            ASSERT_EQ(world.server.SetFault(path, f.spec).status, 200);
            ++used[f.name];
        }
        faultsFor = requests();
    };

    world.Heartbeat().SetHeartbeatTime(0.3f);
    drawFaults();
    world.Heartbeat().StartHeartbeat();
    int retries = 0, maxForms = 0, openLines = 0, closeLines = 0;
    const auto start = Clock::now();
    while (requests() < 1000 && std::chrono::duration<double>(Clock::now() - start).count() < 240) {
        const bool busy = world.Web().WaitingCount() > 0;
        if (busy) {
            world.Frame(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else {
            if (requests() != faultsFor) drawFaults();
            VeloraGame::NetworkTipsForm* form = world.TipsForm();
            if (form && world.Heartbeat().IsTipsShow() && form->m_ButtonTry->interactable &&
                !form->TipsHideTween()->IsPlaying()) {
                form->OnBtnTryClick();
                ++retries;
                world.Frame(0);
            } else {
                world.Frame(kFrame);
            }
        }
        maxForms = std::max(maxForms, world.TipsFormsOpenOrLoading());
        // Without a form to retry from, the schedule must be running.
        ASSERT_TRUE(world.Web().WaitingCount() > 0 || world.TipsFormsOpenOrLoading() > 0 ||
                    world.HeartbeatHelper().IsCalling("ExecuteLogic"))
            << "the heartbeat stopped without a tips form, after " << requests() << " requests";
        openLines = closeLines = 0;
        for (const auto& line : world.forms) {
            if (line["name"] != kTipsFormAsset) continue;
            openLines += line["op"] == "open";
            closeLines += line["op"] == "close";
        }
        ASSERT_TRUE(openLines - closeLines == 0 || openLines - closeLines == 1)
            << openLines << " opens and " << closeLines << " closes of the tips form";
    }
    ASSERT_GE(requests(), 1000) << "the soak ran out of time";
    world.Heartbeat().StopHeartbeat();
    world.Settle();
    ASSERT_EQ(world.Web().WaitingCount(), 0);

    // Every request from the first beat on is the heartbeat's, and each came back once.
    std::map<int, int> results;
    for (const Delivered& e : OnlineWorld::Events()) {
        if (e.name != "WebRequestSuccessEventArgs" && e.name != "WebRequestFailureEventArgs") continue;
        EXPECT_EQ(e.userData, &world.Heartbeat()) << "request " << e.serialId;
        ++results[e.serialId];
    }
    const int last = world.Web().LastSerialId();
    EXPECT_EQ(int(results.size()), last - firstId + 1);
    for (int id = firstId; id <= last; ++id) EXPECT_EQ(results[id], 1) << "request " << id;
    EXPECT_EQ(maxForms, 1) << "never a second tips form";
    // The soak went through every state: losses, retries and recoveries, under every fault.
    EXPECT_GE(openLines, 10);
    EXPECT_GE(retries, openLines);
    EXPECT_GE(world.Count("HeartbeatValidEventArgs"), openLines);
    for (const FaultChoice& f : kFaults) EXPECT_GE(used[f.name], 20) << f.name;
    std::printf("soak: %d requests, %d tips forms, %d retries, %d verdicts\n", requests(), openLines, retries,
                world.Count("HeartbeatValidEventArgs"));
}

}  // namespace
}  // namespace onlinetest
