/*
 * Holds the data that travels with each network event, in objects made to be reused. A sender
 * acquires one from the reference pool, calls Fill with every value at once and fires it; Clear
 * puts the members back to their defaults, so no channel or message carries over to the next use.
 * Fields gives the same data as JSON. The channel pointer is only borrowed, so it is good for as
 * long as the channel lives.
 */
#pragma once
// The events of network channels, fired through the event component with the channel as the sender and named in
// Channel(): connected, closed, a heartbeat missed (the count of misses in a row), an error of the channel (a code
// and a message), and an error the application reports itself.
#include <string>
#include <string_view>

#include "framework/GameEventArgs.h"

namespace framework {

class INetworkChannel;

// NetworkChannel itself reports the last three. A new enumerator also needs a case in
// NetworkErrorCodeName, or it is shown as "Unknown".
enum class NetworkErrorCode {
    Unknown = 0,
    SocketError,
    ConnectError,
    SendError,
    ReceiveError,
    SerializeError,
    DeserializePacketHeaderError,
    DeserializePacketError,
};

std::string_view NetworkErrorCodeName(NetworkErrorCode code);

// Connect fires this after it has reset the channel's state, so Connected() is already true by
// then.
class NetworkConnectedEventArgs : public GameEventArgsOf<NetworkConnectedEventArgs> {
public:
    static constexpr std::string_view kName = "NetworkConnectedEventArgs";
    INetworkChannel* Channel() const { return m_channel; }
    void Fill(INetworkChannel* channel) { m_channel = channel; }
    void Clear() override { m_channel = nullptr; }
    nlohmann::json Fields() const override;

private:
    INetworkChannel* m_channel = nullptr;
};

// Close fires this with the received bytes already dropped. Destroying a channel that is still
// connected does not fire it.
class NetworkClosedEventArgs : public GameEventArgsOf<NetworkClosedEventArgs> {
public:
    static constexpr std::string_view kName = "NetworkClosedEventArgs";
    INetworkChannel* Channel() const { return m_channel; }
    void Fill(INetworkChannel* channel) { m_channel = channel; }
    void Clear() override { m_channel = nullptr; }
    nlohmann::json Fields() const override;

private:
    INetworkChannel* m_channel = nullptr;
};

// The count is raised before the event is filled, so the first miss carries 1; the next packet
// dispatched sets the count back to 0.
class NetworkMissHeartBeatEventArgs : public GameEventArgsOf<NetworkMissHeartBeatEventArgs> {
public:
    static constexpr std::string_view kName = "NetworkMissHeartBeatEventArgs";
    INetworkChannel* Channel() const { return m_channel; }
    int MissCount() const { return m_missCount; }
    void Fill(INetworkChannel* channel, int missCount) {
        m_channel = channel;
        m_missCount = missCount;
    }
    void Clear() override {
        m_channel = nullptr;
        m_missCount = 0;
    }
    nlohmann::json Fields() const override;

private:
    INetworkChannel* m_channel = nullptr;
    int m_missCount = 0;
};

// Fired after reading has stopped. To go on receiving, the channel must be connected again;
// Connected() alone does not show the failure.
class NetworkErrorEventArgs : public GameEventArgsOf<NetworkErrorEventArgs> {
public:
    static constexpr std::string_view kName = "NetworkErrorEventArgs";
    INetworkChannel* Channel() const { return m_channel; }
    NetworkErrorCode ErrorCode() const { return m_errorCode; }
    const std::string& ErrorMessage() const { return m_errorMessage; }
    void Fill(INetworkChannel* channel, NetworkErrorCode code, std::string message) {
        m_channel = channel;
        m_errorCode = code;
        // The message is taken by value and moved, so a caller that passes a temporary pays for no
        // copy.
        m_errorMessage = std::move(message);
    }
    void Clear() override {
        m_channel = nullptr;
        // Unknown doubles as the unfilled state, the same value a new object starts with.
        m_errorCode = NetworkErrorCode::Unknown;
        m_errorMessage.clear();
    }
    nlohmann::json Fields() const override;

private:
    INetworkChannel* m_channel = nullptr;
    NetworkErrorCode m_errorCode = NetworkErrorCode::Unknown;
    std::string m_errorMessage;
};

// Carries one string of the application's own instead of a code and a message; NetworkChannel does
// not fire it.
class NetworkCustomErrorEventArgs : public GameEventArgsOf<NetworkCustomErrorEventArgs> {
public:
    static constexpr std::string_view kName = "NetworkCustomErrorEventArgs";
    INetworkChannel* Channel() const { return m_channel; }
    const std::string& CustomErrorData() const { return m_customErrorData; }
    void Fill(INetworkChannel* channel, std::string data) {
        m_channel = channel;
        m_customErrorData = std::move(data);
    }
    void Clear() override {
        m_channel = nullptr;
        m_customErrorData.clear();
    }
    nlohmann::json Fields() const override;

private:
    INetworkChannel* m_channel = nullptr;
    std::string m_customErrorData;
};

}  // namespace framework
