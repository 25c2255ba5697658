/*
 * Keeps the clocks of a run. BeginFrame advances real, unscaled and game time once per frame; the
 * caller then takes fixed steps with ConsumeFixedStep while FixedStepDue holds, until fixed time
 * has caught up with game time.
 */
#include "engine/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {
// Accumulated sums of 1/60 drift by a few ulps; comparisons allow for that.
constexpr double kEpsilon = 1e-9;
}  // namespace

double ExactSeconds(float seconds) {
    // The shortest decimal that reads back as this float is the one that was written.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, seconds);
    double exact = seconds;
    if (written.ec == std::errc{}) std::from_chars(text, written.ptr, exact);
    return exact;
}

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) {
        Log::Warning("Time scale {0} ignored: expected a finite number; it stays {1}", scale, m_timeScale);
        return;
    }
    scale = std::max(scale, 0.f);
    if (scale == m_timeScale) return;
    m_timeScale = scale;
    m_exactTimeScale = ExactSeconds(scale);
    if (Trace::Enabled()) Trace::Emit("timescale", {{"value", scale}});
}

void Time::BeginFrame(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0) {
        Log::Warning("Frame time {0} s taken as 0: expected a finite number of seconds, not below 0", realDelta);
        realDelta = 0;
    }
    m_frame.fetch_add(1, std::memory_order_relaxed);
    m_realtime += realDelta;
    // Only m_realtime keeps the full length of a long frame. One of 0.5 s counts as 1/3 s here,
    // which at scale 1 bounds the catch-up from zero to 16 fixed steps of 0.02 s.
    m_unscaledDeltaTime = std::min(realDelta, kMaximumDeltaTime);
    m_unscaledTime += m_unscaledDeltaTime;
    // The exact scale is used so that a float's rounding error does not build up in m_time.
    m_deltaTime = m_unscaledDeltaTime * m_exactTimeScale;
    m_time += m_deltaTime;
}

bool Time::FixedStepDue() const { return m_fixedTime + kFixedDeltaTime <= m_time + kEpsilon; }

void Time::ConsumeFixedStep() { m_fixedTime += kFixedDeltaTime; }

}  // namespace engine
