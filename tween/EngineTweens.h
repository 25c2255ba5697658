#pragma once
// Tweens driven by the engine, and shortcuts for what games tween most: transforms and UI colours.
//
// The manager lives on a hidden runner component of a persistent object, "[Tweens]", made (and kept across scene
// loads) the first time it is needed. Its Update feeds the manager with the frame's game time and real time; a
// tween made during frame n starts moving in frame n + 1, whichever component made it.
//
// Every shortcut targets the scene object it animates (for KillAll) and is bound to what it animates through an
// engine::Ref: once that is destroyed, the tween is killed silently at the next update (a sequence's step is
// skipped instead).
#include <glm/glm.hpp>

#include "tween/TweenManager.h"

namespace engine {
class CanvasGroup;
class Component;
class Graphic;
class SceneObject;
class Transform;
}  // namespace engine

namespace tween {

// The engine's tween manager (made on first use). Without a running engine: a manager that never updates, with
// an error logged.
TweenManager& Manager();

// Position (world or local), local scale, rotation to Euler angles in degrees (world or local).
Tween& DoMove(engine::Transform& transform, const glm::vec3& end, float duration);
Tween& DoLocalMove(engine::Transform& transform, const glm::vec3& end, float duration);
Tween& DoScale(engine::Transform& transform, const glm::vec3& end, float duration);
Tween& DoScale(engine::Transform& transform, float end, float duration);
Tween& DoRotate(engine::Transform& transform, const glm::vec3& endDegrees, float duration,
                RotateMode mode = RotateMode::Fast);
Tween& DoLocalRotate(engine::Transform& transform, const glm::vec3& endDegrees, float duration,
                     RotateMode mode = RotateMode::Fast);
// Shakes the local position (see Shake.h).
Tween& DoShakePosition(engine::Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                       float randomness = 90.f, bool snapping = false, bool fadeOut = true);
Tween& DoShakePosition(engine::Transform& transform, float duration, float strength = 1.f, int vibrato = 10,
                       float randomness = 90.f, bool snapping = false, bool fadeOut = true);

// The colour of an image or a text (any graphic), and its alpha alone.
Tween& DoColor(engine::Graphic& graphic, const glm::vec4& end, float duration);
Tween& DoFade(engine::Graphic& graphic, float alpha, float duration);
// The alpha of a canvas group.
Tween& DoFade(engine::CanvasGroup& group, float alpha, float duration);
// Any colour or alpha of a component, through a getter and a setter; bound to that component's life.
Tween& DoColor(engine::Component& owner, Getter<glm::vec4> get, Setter<glm::vec4> set, const glm::vec4& end,
               float duration);
Tween& DoFade(engine::Component& owner, Getter<float> get, Setter<float> set, float alpha, float duration);

// Kills every engine tween that targets the object; returns how many.
int KillAll(engine::SceneObject& target, bool complete = false);

}  // namespace tween
