/*
 * Start shows the saved balance, records the gain label's resting height and hides it. Paid
 * refreshes the balance and restarts the label from that height, and Update animates it until its
 * time is up, then clears the sum. A zero m_gain means there is nothing to animate.
 */
#include "game/CoinCounter.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI/Text.h"
#include "game/NumberText.h"
#include "menus/progress/SavedProgress.h"

void CoinCounter::Start() {
    ShowBalance();
    if (engine::Text* gain = gainText.Get()) {
        m_gainY = gain->GetTransform().LocalPosition().y;
        m_gainPlaced = true;
        gain->GetSceneObject().SetActive(false);
    }
}

void CoinCounter::ShowBalance() {
    if (coinsText) coinsText->SetText(GeneralNumber(SavedProgress::Get(SavedProgress::TotalCoins)));
}

void CoinCounter::Paid(int coins) {
    ShowBalance();
    if (coins <= 0) return;
    // Payments of 50 and then 30 within the display time show "+80", and the clock starts again.
    m_gain += coins;
    m_gainAge = 0.f;
    if (engine::Text* gain = gainText.Get()) {
        gain->SetText("+" + GeneralNumber(m_gain));
        gain->color.w = 1.f;
        if (m_gainPlaced) {
            glm::vec3 position = gain->GetTransform().LocalPosition();
            position.y = m_gainY;
            gain->GetTransform().SetLocalPosition(position);
        }
        gain->GetSceneObject().SetActive(true);
    }
}

void CoinCounter::Update() {
    if (m_gain == 0) return;
    m_gainAge += engine::Engine::Get().GetTime().UnscaledDeltaTime();
    engine::Text* gain = gainText.Get();
    if (m_gainAge >= gainSeconds) {
        m_gain = 0;
        if (gain) gain->GetSceneObject().SetActive(false);
    }
    if (!gain || !m_gainPlaced) return;
    // Rises all the way; fully there for the first half, then fades out.
    const float t = gainSeconds > 0.f ? std::clamp(m_gainAge / gainSeconds, 0.f, 1.f) : 1.f;
    engine::Transform& transform = gain->GetTransform();
    glm::vec3 position = transform.LocalPosition();
    position.y = m_gainY + gainRise * t;
    transform.SetLocalPosition(position);
    // At three quarters of the time the opacity is 0.5. It changes the label's own colour, so Paid
    // has to set it back to 1.
    gain->color.w = t < 0.5f ? 1.f : std::max(0.f, 1.f - (t - 0.5f) * 2.f);
}
