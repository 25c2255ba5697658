#pragma once
// The heartbeat in each direction: CSHeartBeat (client to server, id 1) and SCHeartBeat (server to client, id 2),
// without fields of their own.
#include "online/Network/PacketBase.h"

namespace VeloraGame {

class CSHeartBeat final : public CSPacketBase {
public:
    static constexpr int kId = 1;
    int Id() const override { return kId; }
    void Clear() override { CSPacketBase::Clear(); }
    bool ReadMessage(std::string_view bytes) override;
    bool WriteMessage(std::string& out) const override;
};

class SCHeartBeat final : public SCPacketBase {
public:
    static constexpr int kId = 2;
    int Id() const override { return kId; }
    void Clear() override { SCPacketBase::Clear(); }
    bool ReadMessage(std::string_view bytes) override;
    bool WriteMessage(std::string& out) const override;
};

}  // namespace VeloraGame
