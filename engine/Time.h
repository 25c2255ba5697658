#pragma once
// Frame time. Game time is real time scaled by the time scale; fixed steps advance on game time only.
#include <atomic>
#include <cstdint>

namespace engine {

// A duration or rate given as a float, taken as the decimal it was written as: 0.1f is read as 0.1 rather than
// 0.100000001490116, so that a wait of 0.1 s at 60 frames per second ends in the sixth frame, not the seventh.
double ExactSeconds(float seconds);

class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    // Game (scaled) time.
    float DeltaTime() const { return float(m_deltaTime); }
    double TimeSinceStart() const { return m_time; }
    // Real (unscaled) time.
    float UnscaledDeltaTime() const { return float(m_unscaledDeltaTime); }
    double UnscaledTime() const { return m_unscaledTime; }
    double RealtimeSinceStartup() const { return m_realtime; }

    float TimeScale() const { return m_timeScale; }
    // Negative values are clamped to 0; 0 stops game time and fixed steps.
    void SetTimeScale(float scale);

    float FixedDeltaTime() const { return float(kFixedDeltaTime); }
    double FixedTime() const { return m_fixedTime; }

    std::uint64_t FrameCount() const { return m_frame.load(std::memory_order_relaxed); }
    const std::atomic<std::uint64_t>& FrameCounter() const { return m_frame; }

    // Engine side: begins a frame that lasted realDelta seconds of real time.
    void BeginFrame(double realDelta);
    // Fixed step accounting: true while a fixed step is due; each call to ConsumeFixedStep takes one.
    bool FixedStepDue() const;
    void ConsumeFixedStep();

private:
    double m_deltaTime = 0, m_time = 0;
    double m_unscaledDeltaTime = 0, m_unscaledTime = 0;
    double m_realtime = 0;
    double m_fixedTime = 0;
    float m_timeScale = 1.f;
    double m_exactTimeScale = 1.0;
    std::atomic<std::uint64_t> m_frame{0};
};

}  // namespace engine
