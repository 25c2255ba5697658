// Shakes: where they end, snapping, fading, the direction rules and repeatability by seed.
#include "tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

using tween::TweenManager;

namespace {

// Must outlive the shake, whose callbacks write to it by reference.
struct Shaken {
    glm::vec3 p{0.f};
    std::vector<glm::vec3> seen;  // the value after every update
};

// Shakes for 1 s with vibrato 3 (three pushes and the way back, a quarter second each) and samples it every
// `frame` seconds until it ends.
std::vector<glm::vec3> ShakeAndSample(TweenManager& manager, Shaken& s, glm::vec3 strength, float randomness, bool snapping,
                           bool fadeOut, double frame = 0.25) {
    // With the default frame each update lands on the end of a quarter, so seen[0] to seen[2] are
    // the full pushes and seen[3] is the return. A smaller frame also samples the way between
    // them.
    manager.Shake([&] { return s.p; }, [&](const glm::vec3& v) { s.p = v; }, 1.f, strength, 3, randomness, snapping,
                  fadeOut)
        .OnUpdate([&] { s.seen.push_back(s.p); });
    // Runs until the manager is empty, so it expects a manager with nothing else in it. The limit
    // ends the loop if the shake does not.
    for (int i = 0; i < 1000 && manager.Count() > 0; ++i) manager.Update(frame, frame);
    return s.seen;
}

TEST(TweenShakeTest, EndsExactlyWhereItStarted) {
    TweenManager manager;
    Shaken s;
    s.p = {1.5f, -2.25f, 3.1f};
    const glm::vec3 start = s.p;
    auto seen = ShakeAndSample(manager, s, glm::vec3(2.f), 90, false, true, 0.1);
    // An exact comparison on purpose: 3.1 has no exact float form, so an end reached by adding and
    // removing offsets could miss it by a rounding error.
    EXPECT_EQ(s.p, start);
    bool moved = false;
    // Leaves out the last sample, which is the start again. Writing the bound as i + 1 also keeps
    // an empty list from wrapping around.
    for (size_t i = 0; i + 1 < seen.size(); ++i) moved = moved || glm::length(seen[i] - start) > 0.1f;
    EXPECT_TRUE(moved);
}

TEST(TweenShakeTest, PushesHaveTheStrengthAndFadeOutShrinksThemEvenly) {
    // The same seed gives the same directions; only the lengths differ.
    TweenManager plain, fading;
    Shaken a, b;
    auto full = ShakeAndSample(plain, a, glm::vec3(4.f), 90, false, false);
    auto faded = ShakeAndSample(fading, b, glm::vec3(4.f), 90, false, true);
    // Asserted rather than expected, because the code below indexes the samples.
    ASSERT_EQ(full.size(), 4u);
    ASSERT_EQ(faded.size(), 4u);
    // Fading takes a third off per push, so a strength of 4 gives lengths of 4, 2.67 and 1.33. The
    // shake starts at zero, so a sample is the offset itself.
    const float fade[] = {1.f, 2.f / 3.f, 1.f / 3.f};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(full[i]), 4.f, 1e-4f);
        EXPECT_NEAR(faded[i].x, full[i].x * fade[i], 1e-4f);
        EXPECT_NEAR(faded[i].y, full[i].y * fade[i], 1e-4f);
        EXPECT_NEAR(faded[i].z, full[i].z * fade[i], 1e-4f);
    }
    EXPECT_EQ(full[3], glm::vec3(0.f));
    EXPECT_EQ(faded[3], glm::vec3(0.f));
}

TEST(TweenShakeTest, NoRandomnessGoesStraightBackAndForthOnTheAxesWithStrength) {
    TweenManager manager;
    Shaken s;
    auto seen = ShakeAndSample(manager, s, glm::vec3(32, 32, 0), 0, false, false);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seen[i].z, 0.f);
    // The strength limits the length of the whole push, not each axis: 32 on both axes at once
    // would give about 45.3.
    EXPECT_NEAR(glm::length(seen[0]), 32.f, 1e-3f) << "a direction with both axes at strength 32";
    // Without randomness each push is the one before it reversed, which fixes the later directions
    // once the first is known.
    for (int i = 1; i < 3; ++i) {
        EXPECT_NEAR(seen[i].x, -seen[i - 1].x, 1e-3f);
        EXPECT_NEAR(seen[i].y, -seen[i - 1].y, 1e-3f);
    }
}

TEST(TweenShakeTest, SnappingGivesWholeNumbers) {
    TweenManager manager;
    Shaken s;
    s.p = {10, 20, 30};
    // At 0.05 most samples fall between the ends of the pushes, so the values on the way must be
    // whole too. The start is whole as well, so the exact return does not clash with snapping.
    auto seen = ShakeAndSample(manager, s, glm::vec3(5.f), 90, true, true, 0.05);
    ASSERT_GT(seen.size(), 10u);
    for (const glm::vec3& v : seen) EXPECT_EQ(v, glm::round(v));
    EXPECT_EQ(s.p, glm::vec3(10, 20, 30));
}

TEST(TweenShakeTest, RepeatableWithTheSameSeed) {
    TweenManager first, second, reseeded;
    // The seed is set before the shake is made. Every shake here is the first of its own manager,
    // so only the seed can make them differ.
    reseeded.SetSeed(TweenManager::kDefaultSeed + 1);
    Shaken a, b, c;
    auto one = ShakeAndSample(first, a, glm::vec3(3.f), 90, false, true, 0.1);
    auto two = ShakeAndSample(second, b, glm::vec3(3.f), 90, false, true, 0.1);
    auto other = ShakeAndSample(reseeded, c, glm::vec3(3.f), 90, false, true, 0.1);
    EXPECT_EQ(one, two);
    EXPECT_NE(one, other);
}

}  // namespace
