#pragma once
// The coin balance on the race HUD, with a "+N" that rises and fades above it when a wrecked traffic car pays.
// The referee (ScoreManager::CoinsPaid) tells it of every payment; payments that come while a "+N" is still up
// add to it. The rise and fade run on real time, so they finish while the finish sequence slows the game.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

class CoinCounter : public engine::Component {
public:
    engine::Ref<engine::Text> coinsText;  // the balance
    engine::Ref<engine::Text> gainText;   // "+N", hidden between payments
    float gainSeconds = 1.2f;             // how long a "+N" stays up (real time)
    float gainRise = 36.f;                // how far it rises meanwhile, in screen pixels

    void Start() override;
    void Update() override;

    // A wreck paid this many coins (already in the saved balance); nothing shows for 0 or less.
    void Paid(int coins);
    int ShownGain() const { return m_gain; }

private:
    void ShowBalance();
    int m_gain = 0;         // the "+N" up now; 0: none
    float m_gainAge = 0.f;  // seconds it has been up
    float m_gainY = 0.f;    // the label's resting height
    bool m_gainPlaced = false;
};
