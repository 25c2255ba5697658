#pragma once
// Fired when the platform login has finished, successfully or not.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class LoginCompleteEventArgs : public framework::GameEventArgsOf<LoginCompleteEventArgs> {
public:
    static constexpr std::string_view kName = "LoginCompleteEventArgs";

    LoginCompleteEventArgs() = default;

    nlohmann::json Fields() const override;

    bool Success() const { return m_success; }
    void SetSuccess(bool value) { m_success = value; }

    void Fill(bool success) { m_success = success; }
    // Senders always fill the value, so a recycled instance keeps its last one.
    void Clear() override {}

private:
    bool m_success = false;
};

}  // namespace VeloraGame
