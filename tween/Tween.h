#pragma once
// A tween: one value moved from a start to an end through a getter and a setter, over a duration, along an ease.
// Made by a TweenManager (To, ToRotation, Shake) or by the engine shortcuts (DoMove, DoFade, ...).
//
// The start is read from the getter when the tween first moves, after its delay; the values at the ends of a
// loop are exactly the start and the end.
#include <functional>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tween/Ease.h"
#include "tween/Playable.h"

namespace tween {

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(const T&)>;

// The values a tween moves between, and how it reads and sets them.
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    // Reads the start; with relative, the end given counts from it.
    virtual void Capture(bool relative) = 0;
    // The end given becomes the start (offset from the current value with relative), the current value the end;
    // sets the start at once. False if this kind of track cannot play backwards from a value.
    virtual bool MakeFrom(bool relative) = 0;
    // Sets the value at eased progress t: exactly the start at 0 and the end at 1; eases may overshoot.
    virtual void Apply(float t, bool snapping) = 0;
};

std::unique_ptr<TweenTrack> MakeValueTrack(Getter<float> get, Setter<float> set, float end);
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec2> get, Setter<glm::vec2> set, glm::vec2 end);
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec3> get, Setter<glm::vec3> set, glm::vec3 end);
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::vec4> get, Setter<glm::vec4> set, glm::vec4 end);
// Shortest route between two orientations (slerp); relative: the end is turned by `end` from the start.
std::unique_ptr<TweenTrack> MakeValueTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::quat end);
// Euler angles in degrees (the engine's order) moved one by one, so that a turn of 360 degrees or more is kept.
std::unique_ptr<TweenTrack> MakeEulerTrack(Getter<glm::quat> get, Setter<glm::quat> set, glm::vec3 endDegrees);

class Tween : public PlayableSettings<Tween> {
public:
    ~Tween() override;

    Tween& SetEase(Ease ease) {
        m_ease = ease;
        return *this;
    }
    Ease GetEase() const { return m_ease; }
    // Plays from the end value given at creation to the value it has now, and shows that start at once.
    // relative: from the current value plus the end value given.
    Tween& From(bool relative = false);
    // The end value given counts from the start (added to it; rotations turn the start by it).
    Tween& SetRelative(bool relative = true);
    // Values between the start and the end are rounded to whole numbers; the start and end are set as they are.
    Tween& SetSnapping(bool snapping = true) {
        m_snapping = snapping;
        return *this;
    }
    bool Snapping() const { return m_snapping; }

protected:
    void Prepare() override;
    void Render(double from, double to, bool callbacks) override;

private:
    friend class TweenManager;
    Tween(TweenManager& manager, std::unique_ptr<TweenTrack> track, double duration, Ease ease);

    std::unique_ptr<TweenTrack> m_track;
    Ease m_ease;
    bool m_relative = false;
    bool m_snapping = false;
    bool m_captured = false;
};

}  // namespace tween
