// Keys and axes as components see them: down and up for exactly one frame, held in between, axes clamped.
#include <gmock/gmock.h>

#include "EngineTestSupport.h"

using enginetest::EngineTest;
using enginetest::Recorder;

namespace {

class InputTest : public EngineTest {
protected:
    // What the component saw of "Jump" in its Update of the last frame: held, down, up.
    const std::string& Seen() const { return seen; }
    void SetUp() override {
        Recorder* r = Make("Player");
        r->actions["Update"] = [this](Recorder&) {
            auto& in = engine.GetInput();
            seen = std::string(in.GetKey("Jump") ? "H" : "-") + (in.GetKeyDown("Jump") ? "D" : "-") +
                   (in.GetKeyUp("Jump") ? "U" : "-");
        };
    }
    std::string seen;
};

TEST_F(InputTest, DownAndUpHoldForExactlyOneFrame) {
    auto& in = engine.GetInput();
    const std::vector<std::pair<int, std::string>> script{
        // queued before the frame        seen in that frame
        {+1, "HD-"}, {0, "H--"}, {0, "H--"}, {+1, "H--"}, {-1, "--U"}, {0, "---"}, {-1, "---"},
        // pressed and released between two frames: down and up in the same frame, not held
        {2, "-DU"}, {0, "---"}};
    for (size_t i = 0; i < script.size(); ++i) {
        int change = script[i].first;
        if (change == +1) in.QueueKey("Jump", true);
        if (change == -1) in.QueueKey("Jump", false);
        if (change == 2) {
            in.QueueKey("Jump", true);
            in.QueueKey("Jump", false);
        }
        // Queued input is not seen before the frame that applies it.
        if (i == 0) {
            EXPECT_FALSE(in.GetKey("Jump"));
        }
        Run(1);
        EXPECT_EQ(Seen(), script[i].second) << "step " << i;
    }
}

TEST_F(InputTest, AxesAreClampedAndDefaultToZero) {
    auto& in = engine.GetInput();
    EXPECT_EQ(in.GetAxis("Horizontal"), 0.f);
    float previous = 0.f;
    for (auto [given, read] : std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {2.f, 1.f}, {-3.f, -1.f}, {-1.f, -1.f}, {0.f, 0.f}}) {
        in.QueueAxis("Horizontal", given);
        EXPECT_EQ(in.GetAxis("Horizontal"), previous);  // applied by the next frame
        Run(1);
        EXPECT_EQ(in.GetAxis("Horizontal"), read) << given;
        Run(1);
        EXPECT_EQ(in.GetAxis("Horizontal"), read) << "an axis keeps its value";
        previous = read;
    }
    EXPECT_EQ(in.GetAxis("Vertical"), 0.f);
}

TEST_F(InputTest, KeysMoveTheHorizontalAxisWithSensitivityGravityAndSnap) {
    auto& in = engine.GetInput();
    auto frames = [&](int n) {
        Run(n, 0.1);
        return in.GetAxis("Horizontal");
    };
    in.QueueKey("RightArrow", true);
    EXPECT_NEAR(frames(1), 0.3f, 1e-5);  // 3 per second
    EXPECT_NEAR(frames(2), 0.9f, 1e-5);
    EXPECT_FLOAT_EQ(frames(1), 1.f);     // held at the end
    in.QueueKey("A", true);               // both ways: they cancel, and it falls back
    EXPECT_NEAR(frames(1), 0.7f, 1e-5);
    in.QueueKey("RightArrow", false);     // only left now: snaps through 0
    EXPECT_NEAR(frames(1), -0.3f, 1e-5);
    in.QueueKey("A", false);
    EXPECT_NEAR(frames(1), 0.f, 1e-5);
    EXPECT_FLOAT_EQ(frames(5), 0.f);

    // A value queued for the axis stays until a key of it is pressed again.
    in.QueueAxis("Horizontal", 0.5f);
    EXPECT_FLOAT_EQ(frames(3), 0.5f);
    in.QueueKey("D", true);
    in.QueueKey("D", false);              // a tap between frames still counts for one frame
    EXPECT_NEAR(frames(1), 0.8f, 1e-5);
    EXPECT_NEAR(frames(1), 0.5f, 1e-5);   // then gravity
    EXPECT_FLOAT_EQ(frames(3), 0.f);

    // Axes of one's own; game time does not matter (paused games still read keys).
    in.DefineKeyAxis("Throttle", {"S"}, {"W"}, 10.f, 1.f, false);
    engine.GetTime().SetTimeScale(0);
    in.QueueKey("W", true);
    Run(5, 0.1);
    EXPECT_NEAR(in.GetAxis("Throttle"), 0.5f, 1e-5);
    in.QueueKey("W", false);
    Run(1, 0.1);
    EXPECT_FLOAT_EQ(in.GetAxis("Throttle"), 0.f);
}

}  // namespace
