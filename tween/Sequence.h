#pragma once
// A sequence: tweens (and other sequences) and callbacks placed on one timeline and played as one.
//
//   Sequence& s = manager.CreateSequence();
//   s.Append(fadeIn).Join(drop)          // drop starts together with fadeIn
//    .AppendInterval(1.5f)
//    .AppendCallback([] { ... })
//    .OnComplete([] { ... });
//
// A tween added to a sequence belongs to it from then on: the sequence plays, loops and kills it, and its own
// Play, Pause, Kill and the like are ignored. Its delay and loops count in its length (an endless one plays
// once). Each step keeps its callbacks, which fire while the sequence moves it; steps that meet within one update
// act in time order, and steps at the same time in the order they were added. A step reads its start values
// when the sequence first reaches it. Steps are added before the sequence starts playing.
#include <memory>
#include <vector>

#include "tween/Playable.h"

namespace tween {

class Sequence : public PlayableSettings<Sequence> {
public:
    ~Sequence() override;

    // At the end of the sequence so far.
    Sequence& Append(Playable& tween);
    // At the same time as the step added last.
    Sequence& Join(Playable& tween);
    // At a time (seconds from the sequence's start); the sequence grows to hold it.
    Sequence& Insert(float time, Playable& tween);
    // Empty time at the end.
    Sequence& AppendInterval(float seconds);
    // Called when the sequence passes this point (playing forwards).
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float time, Callback callback);

    size_t StepCount() const { return m_steps.size(); }

protected:
    void Render(double from, double to, bool callbacks) override;
    bool RendersEveryLoop() const override { return true; }
    void OnKilled() override;
    void OnRewound() override;

private:
    friend class TweenManager;
    explicit Sequence(TweenManager& manager);

    struct Step {
        std::unique_ptr<Playable> tween;  // or a callback
        Callback callback;
        double start = 0;
        double length = 0;
        double time = -1;  // where the step was last moved to; below 0: before it
    };

    bool CanChange(const char* what) const;
    bool Add(Playable& tween, double start);
    void Place(Step step);
    // Moves one step for the sequence time `at` (the last stop of a render when final); false when a callback
    // stopped the sequence's work.
    bool Move(Step& step, double at, bool final, bool forward, bool callbacks, unsigned version);

    std::vector<Step> m_steps;
    double m_lastStart = 0;
};

}  // namespace tween
