#pragma once
// Fired when the player has answered the privacy dialog.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class PrivacyEventArgs : public framework::GameEventArgsOf<PrivacyEventArgs> {
public:
    static constexpr std::string_view kName = "PrivacyEventArgs";

    PrivacyEventArgs() = default;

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
