#pragma once
// Fired after each heartbeat answer from the host: whether the session is still valid.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class HeartbeatValidEventArgs : public framework::GameEventArgs {
public:
    inline static const int EventId = framework::AllocateEventId();

    HeartbeatValidEventArgs() = default;

    int Id() const override { return EventId; }
    std::string_view Name() const override { return "HeartbeatValidEventArgs"; }
    nlohmann::json Fields() const override;

    bool Valid() const { return m_valid; }
    void SetValid(bool value) { m_valid = value; }

    void Fill(bool valid) { m_valid = valid; }
    // Senders always fill the value, so a recycled instance keeps its last one.
    void Clear() override {}

private:
    bool m_valid = false;
};

}  // namespace VeloraGame
