/*
 * Gives the network events a JSON form and the error codes a readable name, which the channel's
 * log warning uses as well. Each Fields lists its members as name and value pairs; the leading
 * strings are what make nlohmann build an object instead of an array.
 */
#include "framework/Network/NetworkEvents.h"

#include <nlohmann/json.hpp>

#include "framework/Network/INetworkChannel.h"

namespace framework {

namespace {
// An event that is not filled, or has been cleared, has no channel and gives JSON null instead of
// following a null pointer.
nlohmann::json ChannelName(const INetworkChannel* channel) {
    return channel ? nlohmann::json(channel->Name()) : nlohmann::json(nullptr);
}
}  // namespace

// The views point at string literals, so they stay valid for the whole run.
std::string_view NetworkErrorCodeName(NetworkErrorCode code) {
    switch (code) {
        case NetworkErrorCode::Unknown: return "Unknown";
        case NetworkErrorCode::SocketError: return "SocketError";
        case NetworkErrorCode::ConnectError: return "ConnectError";
        case NetworkErrorCode::SendError: return "SendError";
        case NetworkErrorCode::ReceiveError: return "ReceiveError";
        case NetworkErrorCode::SerializeError: return "SerializeError";
        case NetworkErrorCode::DeserializePacketHeaderError: return "DeserializePacketHeaderError";
        case NetworkErrorCode::DeserializePacketError: return "DeserializePacketError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

nlohmann::json NetworkConnectedEventArgs::Fields() const { return {{"Channel", ChannelName(m_channel)}}; }
nlohmann::json NetworkClosedEventArgs::Fields() const { return {{"Channel", ChannelName(m_channel)}}; }
nlohmann::json NetworkMissHeartBeatEventArgs::Fields() const {
    return {{"Channel", ChannelName(m_channel)}, {"MissCount", m_missCount}};
}
nlohmann::json NetworkErrorEventArgs::Fields() const {
    return {{"Channel", ChannelName(m_channel)},
            {"ErrorCode", std::string(NetworkErrorCodeName(m_errorCode))},
            {"ErrorMessage", m_errorMessage}};
}
nlohmann::json NetworkCustomErrorEventArgs::Fields() const {
    return {{"Channel", ChannelName(m_channel)}, {"CustomErrorData", m_customErrorData}};
}

}  // namespace framework
