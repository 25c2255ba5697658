#pragma once
// Fired when the splash advert has closed; IsFinished tells whether it played to the end.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class ShowSplashAdFinishedEventArgs : public framework::GameEventArgsOf<ShowSplashAdFinishedEventArgs> {
public:
    static constexpr std::string_view kName = "ShowSplashAdFinishedEventArgs";

    ShowSplashAdFinishedEventArgs() = default;

    nlohmann::json Fields() const override;

    bool IsFinished() const { return m_isFinished; }
    void SetIsFinished(bool value) { m_isFinished = value; }

    void Fill(bool isFinished) { m_isFinished = isFinished; }
    void Clear() override { m_isFinished = false; }

private:
    bool m_isFinished = false;
};

}  // namespace VeloraGame
