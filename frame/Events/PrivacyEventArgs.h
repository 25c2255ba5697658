#pragma once
// Fired when the player has answered the privacy dialog.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class PrivacyEventArgs : public framework::GameEventArgs {
public:
    inline static const int EventId = framework::AllocateEventId();

    PrivacyEventArgs() = default;

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "PrivacyEventArgs"; }
    nlohmann::json Fields() const override;

    bool IsAgree() const { return m_isAgree; }
    void SetIsAgree(bool value) { m_isAgree = value; }

    void Fill(bool isAgree) { m_isAgree = isAgree; }
    // Senders always fill the value, so a recycled instance keeps its last one.
    void Clear() override {}

private:
    bool m_isAgree = false;
};

}  // namespace VeloraGame
