#pragma once
// Easing curves for tweens: Robert Penner's standard formulas, mapping progress t in [0,1] to eased
// progress. Every curve starts at 0 and ends at 1; OutBack and OutElastic overshoot on the way.
#include <optional>
#include <string_view>

namespace tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutElastic,
    OutBack,
    OutBounce,
    InBounce,
    OutCirc,
};

// t is clamped to [0,1]; NaN counts as 0.
float Evaluate(Ease ease, float t);

// The enum name, e.g. "OutBounce".
std::string_view EaseName(Ease ease);
// By enum name, exact spelling (as written in scene and tuning files); nullopt for anything else.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace tween
