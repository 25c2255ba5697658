/*
 * Reads the car's velocity each frame and rewrites the label only when the rounded number changes.
 */
#include "game/Speedometer.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/Engine.h"
#include "engine/Physics/Rigidbody.h"
#include "engine/SceneObject.h"
#include "engine/UI/Text.h"

int Speedometer::Kmh(float unitsPerSecond) const {
    const float kmh = std::abs(unitsPerSecond) * unitsToKmh;
    // A speed that is not finite shows 0, and the cap keeps the rounded value within int.
    return std::isfinite(kmh) ? int(std::lround(std::min(kmh, 9999.f))) : 0;
}

void Speedometer::Update() {
    if (!m_looked) {
        m_looked = true;
        if (engine::SceneObject* player = engine::Engine::Get().FindWithTag("Player"))
            m_body = player->GetComponent<engine::Rigidbody>();
    }
    const engine::Rigidbody* body = m_body.Get();
    const int kmh = body ? Kmh(glm::length(body->Velocity())) : 0;
    // m_shown starts at -1, so even a first 0 is written.
    if (kmh == m_shown || !speedText) return;
    m_shown = kmh;
    speedText->SetText(std::to_string(kmh));
}
