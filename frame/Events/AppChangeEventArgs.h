#pragma once
// Fired when the app goes to the background (isShow false) or comes back to the foreground (isShow true).
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class AppChangeEventArgs : public framework::GameEventArgsOf<AppChangeEventArgs> {
public:
    static constexpr std::string_view kName = "AppChangeEventArgs";

    AppChangeEventArgs() = default;

    nlohmann::json Fields() const override;

    bool IsShow() const { return isShow; }

    void Fill(bool show) { isShow = show; }
    // Senders always fill the value, so a recycled instance keeps its last one.
    void Clear() override {}

    bool isShow = false;
};

}  // namespace VeloraGame
