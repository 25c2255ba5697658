/*
 * Checks the easing curves as pure functions from progress to eased value, and the mapping between
 * eases and their names. One test holds every listed curve to the shared rules at the ends and
 * outside the range, the next pins single points, and another compares shapes between curves. No
 * engine or tween is involved.
 */
#include "tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tween::Ease;
using tween::Evaluate;

namespace {

// Listed by hand: an ease added to the enum is covered by the first test only once it is added
// here too.
constexpr Ease kAll[] = {Ease::Linear,     Ease::InSine,   Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
                         Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic,
                         Ease::OutElastic, Ease::OutBack,  Ease::OutBounce, Ease::InBounce,  Ease::OutCirc};

// The ends are compared exactly, without a tolerance. Progress outside 0 to 1 is clamped, and NaN
// counts as 0.
TEST(EaseTest, EveryEaseRunsFromZeroToOneAndClampsProgress) {
    for (Ease ease : kAll) {
        SCOPED_TRACE(std::string(tween::EaseName(ease)));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        EXPECT_EQ(tween::EaseFromName(tween::EaseName(ease)), ease);
    }
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out curves join two halves: InOutQuad gives 2 * 0.25^2 = 0.125 at 0.25 and 1 - 2 *
    // 0.25^2 = 0.875 at 0.75. InBounce mirrors OutBounce, so at 0.5 it is 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutElastic, 0.1f, 1.25f},  // 2^-1 * sin(pi/6) + 1
        {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(tween::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, OutBackOvershootsAndInCurvesStayBelowLinear) {
    EXPECT_GT(Evaluate(Ease::OutBack, 0.6f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f), 1.0f);
    // The ends are left out because the curves meet there and the strict comparisons would fail.
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        EXPECT_LT(Evaluate(Ease::InQuad, t), t);
        EXPECT_GT(Evaluate(Ease::OutQuad, t), t);
        EXPECT_LT(Evaluate(Ease::InCubic, t), Evaluate(Ease::InQuad, t));
    }
}

TEST(EaseTest, NamesAreExactEnumNames) {
    EXPECT_EQ(tween::EaseFromName("OutBounce"), Ease::OutBounce);
    EXPECT_EQ(tween::EaseFromName("InOutSine"), Ease::InOutSine);
    EXPECT_EQ(tween::EaseFromName("outbounce"), std::nullopt);
    EXPECT_EQ(tween::EaseFromName(""), std::nullopt);
    EXPECT_EQ(tween::EaseFromName("Bounce"), std::nullopt);
}

}  // namespace
