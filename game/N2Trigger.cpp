/*
 * Sets the bar of the scene's InputSystem to full when the player enters, then removes the pickup;
 * without a bar the pickup stays.
 */
#include "game/N2Trigger.h"

#include "engine/Engine.h"
#include "engine/Physics/Collider.h"
#include "engine/UI/Slider.h"
#include "game/InputSystem.h"

void N2Trigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.GetSceneObject().CompareTag("Player")) return;
    auto& engine = engine::Engine::Get();
    InputSystem* input = engine.FindObjectOfType<InputSystem>();
    if (!input || !input->boostBar) return;
    input->boostBar->SetValue(100.f);
    engine.Destroy(&GetSceneObject());
}
