/*
 * Runs a fixture launch scene frame by frame to pin down when a fired event reaches its subscriber
 * and what the trace says about it. Fire sends a pooled event through GameEntry's event component,
 * OnPrivacy notes the frame and the flag, and a trace sink collects the matching lines. The scene
 * must be loaded and one frame run first, since GameEntry has no event component to offer before
 * that.
 */
#include "framework/EventComponent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/Trace.h"
#include "app/ApplicationTypes.h"
#include "frame/Events/PrivacyEventArgs.h"
#include "frame/GameEntry.h"

using framework::EventHandler;
using framework::GameEventArgs;
using framework::ReferencePool;
using nlohmann::json;
using VeloraGame::GameEntry;
using VeloraGame::PrivacyEventArgs;

namespace {

constexpr double kFrame = 1.0 / 60;

struct Delivery {
    std::uint64_t frame;
    bool isAgree;
};
// The handler is a plain function without state of its own, so the list is static. It outlives a
// test run, hence the clear before use.
std::vector<Delivery>& Deliveries() {
    static std::vector<Delivery> list;
    return list;
}
void OnPrivacy(void*, const GameEventArgs& e) {
    Deliveries().push_back({engine::Engine::Get().GetTime().FrameCount(), static_cast<const PrivacyEventArgs&>(e).IsAgree()});
}

void Fire(bool isAgree) {
    auto* e = ReferencePool::Acquire<PrivacyEventArgs>();
    e->Fill(isAgree);
    GameEntry::Event()->Fire(nullptr, e);
}

// Events fired through the application's event component reach subscribers in a later frame, from the
// component's Update, and each delivery writes one trace line.
TEST(EventComponentTest, FiredEventsAreDeliveredInALaterFrameAndTraced) {
    VeloraGame::RegisterApplicationTypes();
    std::vector<json> trace;
    // The sink refers to the local trace vector. Declared after it, the guard is destroyed first
    // and removes the sink even when an ASSERT leaves the test early.
    struct SinkGuard {
        ~SinkGuard() { engine::Trace::SetSink(nullptr); }
    } sinkGuard;
    engine::Trace::SetSink([&](const nlohmann::ordered_json& line) {
        if (line["type"] == "event") trace.push_back(json::parse(line.dump()));
    });
    Deliveries().clear();
    {
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/framework/assets";
        engine::Engine engine(options);
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        engine.Frame(kFrame);
        ASSERT_NE(GameEntry::Event(), nullptr);
        GameEntry::Event()->Subscribe(PrivacyEventArgs::EventId, EventHandler::Of(&OnPrivacy));

        // Between frames 1 and 2: delivered in frame 2, not at once.
        Fire(true);
        EXPECT_TRUE(Deliveries().empty());
        engine.Frame(kFrame);
        ASSERT_EQ(Deliveries().size(), 1u);
        EXPECT_EQ(Deliveries()[0].frame, 2u);
        EXPECT_TRUE(Deliveries()[0].isAgree);

        // At the very start of frame 3, before any update: frame 3's delivery must leave it for frame 4.
        engine.SetFrameStartHook([&] {
            // The hook stays installed during frame 4 too; the check on the frame number keeps it
            // from firing another event there.
            if (engine.GetTime().FrameCount() == 3) Fire(false);
        });
        engine.Frame(kFrame);
        EXPECT_EQ(Deliveries().size(), 1u);
        engine.Frame(kFrame);
        engine.SetFrameStartHook(nullptr);
        ASSERT_EQ(Deliveries().size(), 2u);
        EXPECT_EQ(Deliveries()[1].frame, 4u);
        EXPECT_FALSE(Deliveries()[1].isAgree);
    }

    ASSERT_EQ(trace.size(), 2u);
    const std::vector<std::pair<std::uint64_t, bool>> expected{{2, true}, {4, false}};
    for (size_t i = 0; i < trace.size(); ++i) {
        json line = trace[i];
        EXPECT_EQ(line["frame"], expected[i].first);
        EXPECT_TRUE(line.contains("t"));
        // With the time and frame taken out, the rest is compared whole, so an additional key in
        // the line would fail.
        line.erase("t");
        line.erase("frame");
        EXPECT_EQ(line, (json{{"type", "event"}, {"class", "PrivacyEventArgs"}, {"fields", {{"IsAgree", expected[i].second}}}}));
    }
}

}  // namespace
