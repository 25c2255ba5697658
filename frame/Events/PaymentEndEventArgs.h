#pragma once
// Fired when a purchase has ended: which product (PayId) and whether the payment went through.
#include <string>
#include <string_view>
#include <utility>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class PaymentEndEventArgs : public framework::GameEventArgsOf<PaymentEndEventArgs> {
public:
    static constexpr std::string_view kName = "PaymentEndEventArgs";

    PaymentEndEventArgs() = default;

    nlohmann::json Fields() const override;

    bool IsSuccess() const { return m_isSuccess; }
    void SetIsSuccess(bool value) { m_isSuccess = value; }
    const std::string& PayId() const { return m_payId; }
    void SetPayId(std::string value) { m_payId = std::move(value); }

    void Fill(std::string payId, bool isSuccess) {
        m_payId = std::move(payId);
        m_isSuccess = isSuccess;
    }
    // A recycled instance must never report the previous purchase.
    void Clear() override {
        m_isSuccess = false;
        m_payId.clear();
    }

private:
    bool m_isSuccess = false;
    std::string m_payId;
};

}  // namespace VeloraGame
