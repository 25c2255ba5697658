#pragma once
// Fired when the app goes to the background (isShow false) or comes back to the foreground (isShow true).
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class AppChangeEventArgs : public framework::GameEventArgs {
public:
    inline static const int EventId = framework::AllocateEventId();

    AppChangeEventArgs() = default;

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "AppChangeEventArgs"; }
    nlohmann::json Fields() const override;

    bool IsShow() const { return isShow; }

    void Fill(bool show) { isShow = show; }
    // Senders always fill the value, so a recycled instance keeps its last one.
    void Clear() override {}

    bool isShow = false;
};

}  // namespace VeloraGame
