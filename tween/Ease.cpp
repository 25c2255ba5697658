/*
 * Turns linear progress into eased progress. Evaluate settles the two ends first, then picks a
 * formula by enum value, working in double and narrowing to float on return. One name table serves
 * the lookups in both directions, so a name that EaseName gives for a listed curve is read back by
 * EaseFromName.
 */
#include "tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tween {
namespace {

constexpr double kPi = std::numbers::pi;

double OutBounce(double t) {
    constexpr double n1 = 7.5625;
    constexpr double d1 = 2.75;
    if (t < 1.0 / d1) return n1 * t * t;
    if (t < 2.0 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

// Needs an entry for each enumerator: EaseName answers "Linear" for a value that is absent here,
// and EaseFromName cannot find its name.
constexpr std::array<std::pair<Ease, std::string_view>, 15> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::OutBack, "OutBack"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutCirc, "OutCirc"},
}};

}  // namespace

float Evaluate(Ease ease, float progress) {
    // The ends are exact for every curve, whatever rounding the formula would give there.
    if (!(progress > 0.0f)) return 0.0f;  // also NaN
    if (progress >= 1.0f) return 1.0f;
    const double t = progress;
    // A value outside the enum matches no case and stays linear.
    double v = t;
    switch (ease) {
        case Ease::Linear: v = t; break;
        case Ease::InSine: v = 1.0 - std::cos(t * kPi / 2.0); break;
        case Ease::OutSine: v = std::sin(t * kPi / 2.0); break;
        case Ease::InOutSine: v = -(std::cos(kPi * t) - 1.0) / 2.0; break;
        case Ease::InQuad: v = t * t; break;
        case Ease::OutQuad: v = 1.0 - (1.0 - t) * (1.0 - t); break;
        case Ease::InOutQuad: v = t < 0.5 ? 2.0 * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 2.0) / 2.0; break;
        case Ease::InCubic: v = t * t * t; break;
        case Ease::OutCubic: v = 1.0 - std::pow(1.0 - t, 3.0); break;
        case Ease::InOutCubic: v = t < 0.5 ? 4.0 * t * t * t : 1.0 - std::pow(-2.0 * t + 2.0, 3.0) / 2.0; break;
        case Ease::OutElastic: {
            constexpr double c4 = (2.0 * kPi) / 3.0;
            // Just below t = 1 this gives about 1.0005; the early return above makes the end
            // itself exact.
            v = std::pow(2.0, -10.0 * t) * std::sin((t * 10.0 - 0.75) * c4) + 1.0;
            break;
        }
        case Ease::OutBack: {
            constexpr double c1 = 1.70158;
            constexpr double c3 = c1 + 1.0;
            // At t = 0.5 this is 1 - 0.3377 + 0.4254, about 1.088: past the end value, before it
            // settles back to 1.
            v = 1.0 + c3 * std::pow(t - 1.0, 3.0) + c1 * std::pow(t - 1.0, 2.0);
            break;
        }
        case Ease::OutBounce: v = OutBounce(t); break;
        case Ease::InBounce: v = 1.0 - OutBounce(1.0 - t); break;
        case Ease::OutCirc: v = std::sqrt(1.0 - std::pow(t - 1.0, 2.0)); break;
    }
    return static_cast<float>(v);
}

std::string_view EaseName(Ease ease) {
    for (const auto& [value, name] : kNames)
        if (value == ease) return name;
    return "Linear";
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

}  // namespace tween
