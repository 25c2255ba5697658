#pragma once
// The heartbeat's verdict while the network tips form shows: whether a heartbeat (or its verify request) was
// answered.
#include <string_view>

#include "framework/GameEventArgs.h"

namespace VeloraGame {

class HeartbeatValidEventArgs : public framework::GameEventArgsOf<HeartbeatValidEventArgs> {
public:
    static constexpr std::string_view kName = "HeartbeatValidEventArgs";

    HeartbeatValidEventArgs() = default;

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
