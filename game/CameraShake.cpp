#include "game/CameraShake.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Mathf.h"
#include "engine/Render/Camera.h"

namespace {
// The value to apply this frame, and the next frame's: the sign flips every frame and the size shrinks by decay
// on the way back from the negative side.
float TakeShake(float& value, float decay) {
    const float now = value;
    if (value < 0.f) value *= decay;
    value = -value;
    return now;
}
}  // namespace

void CameraShake::Start() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->aspect = 1.775f;
    totationTemp = GetTransform().Rotation();
}

void CameraShake::Update() {
    engine::Transform& t = GetTransform();
    const float dt = engine::Engine::Get().GetTime().DeltaTime();

    t.Translate(glm::vec3(0.f, TakeShake(ShakeY, ShakeYSpeed), 0.f), engine::Transform::Space::Self);
    t.Rotate(glm::vec3(0.f, 0.f, TakeShake(rotateZ, ShakeYSpeed)), engine::Transform::Space::Self);

    if (parent) {
        t.SetPosition(engine::Mathf::SmoothDamp(t.Position(), parent->GetTransform().Position(), velocity, dt * 10.f, dt));
    }
    t.SetRotation(glm::normalize(glm::slerp(t.Rotation(), totationTemp, std::clamp(dt * 10.f, 0.f, 1.f))));
}
