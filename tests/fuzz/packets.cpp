// Bytes arriving on a network channel with the game's channel helper: headers and packets read as far as they go,
// a refused stream ending the reading. Whatever arrives, the channel never keeps more than one header and the
// packet part it may announce (65,536 bytes at most), and every header and packet goes back to the pool.
#include <memory>

#include "FuzzTarget.h"
#include "framework/Network/NetworkChannel.h"
#include "framework/ReferencePool.h"
#include "online/Network/HeartBeatPackets.h"
#include "online/Network/NetworkChannelHelper.h"
#include "online/Network/PacketHeaders.h"
#include "online/OnlineTypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    VeloraGame::RegisterOnlineTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VeloraGame::NetworkChannelHelper helper;
    framework::NetworkChannel channel("fuzz", helper, nullptr);
    channel.Connect();
    // In two pieces, split where the first byte says: a stream may stop anywhere.
    const std::string_view bytes = fuzz::Text(data, size);
    const std::size_t split = size ? std::size_t(data[0]) % (size + 1) : 0;
    channel.Receive(bytes.substr(0, split));
    channel.Receive(bytes.substr(split));
    const std::size_t bound = 4 + VeloraGame::NetworkChannelHelper::kMaxHeaderMessageBytes + 4 +
                              VeloraGame::NetworkChannelHelper::kBufferSize;
    if (channel.PendingBytes() > bound) __builtin_trap();
    channel.Close();
    if (framework::ReferencePool::Info<VeloraGame::SCPacketHeader>().usingCount != 0) __builtin_trap();
    if (framework::ReferencePool::Info<VeloraGame::SCHeartBeat>().usingCount != 0) __builtin_trap();
    return 0;
}
