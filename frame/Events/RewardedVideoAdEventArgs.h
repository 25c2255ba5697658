#pragma once
// Fired when a rewarded video advert has closed: whether the reward was earned, and the text the caller
// passed along when it asked for the advert (Args).
#include <string>
#include <string_view>
#include <utility>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class RewardedVideoAdEventArgs : public framework::GameEventArgsOf<RewardedVideoAdEventArgs> {
public:
    static constexpr std::string_view kName = "RewardedVideoAdEventArgs";

    RewardedVideoAdEventArgs() = default;

    nlohmann::json Fields() const override;

    bool IsSuccess() const { return m_isSuccess; }
    void SetIsSuccess(bool value) { m_isSuccess = value; }
    const std::string& Args() const { return m_args; }
    void SetArgs(std::string value) { m_args = std::move(value); }

    void Fill(std::string args, bool isSuccess) {
        m_args = std::move(args);
        m_isSuccess = isSuccess;
    }
    // A recycled instance must never grant the previous reward.
    void Clear() override {
        m_isSuccess = false;
        m_args.clear();
    }

private:
    bool m_isSuccess = false;
    std::string m_args;
};

}  // namespace VeloraGame
