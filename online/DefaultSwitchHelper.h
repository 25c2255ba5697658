#pragma once
// The remote switch's default helper: the three-step exchange with the developer's server that decides, on a
// mini-game platform, whether the online features are on.
//
//   1. GET SwUrl + "dfs/id=" + GameId: the ServerRsp envelope; its "data", descrambled, is the GameInfo record, which
//      counts only with ok = 1. It hands its test-device ids to the switch component, the click-rate list of the
//      platform kind to the ad component, and its "url" to BuildInfo.HeartbeatVerifyURL.
//   2. GET that url: the region service's JSON object, read through the record's key paths into a UserRegionInfo;
//      the area limit decides whether the user's region is excluded.
//   3. POST SwUrl + "gameOpNormal": the user report (application/json); its answer is not read. Then the platform's
//      login takes over (AdComponent::Login), and its login event moves the start-up on.
// A failed game-info or region step fires LoginCompleteEventArgs with Success false instead, so the start-up never
// stops at the switch. Every request carries this helper as its user data; queue events of any other requester
// are ignored. Nothing restarts the sequence.
//
// SwitchEnable is true while the game-info answer is accepted and the region is not excluded. The descrambled
// game-info text is logged at debug level only ("rspJsonBody:" ...): it carries the test devices' ids.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/GameEventArgs.h"
#include "online/GameInfo.h"
#include "online/SwitchHelperBase.h"
#include "online/SwitchStep.h"
#include "online/UserRegionInfo.h"
#include "platform/VeloraPCC/MiniGameInfo.h"

namespace VeloraGame {

class DefaultSwitchHelper : public VeloraPCC::SwitchHelperBase {
public:
    bool SwitchEnable() const override { return _initSucc && !_isAreaLimit; }
    // Keeps the record, subscribes to the queue's events and sends step 1. Always true.
    bool Init(const VeloraPCC::MiniGameInfo& userData) override;

    SwitchStep Step() const { return _switchStep; }
    bool InitSucc() const { return _initSucc; }
    bool IsAreaLimit() const { return _isAreaLimit; }
    const std::optional<VeloraPCC::GameInfo>& GameInfo() const { return _gameInfo; }
    const std::optional<VeloraPCC::UserRegionInfo>& UserRegionInfo() const { return _userRegionInfo; }

    // The node that the key path ("a|b": member b of the object under a) reaches from the root; nothing when a key
    // is not a member of the object it is looked up in.
    static const nlohmann::ordered_json* ParseJsonData(const nlohmann::ordered_json& jsonData, std::string_view keysString);
    // The text of a node: a string's own text, a number's decimal text, true/false; nothing for null; the compact
    // JSON of an object or an array.
    static std::optional<std::string> NodeText(const nlohmann::ordered_json& node);
    // Whether the user's region is excluded: the first of rules 1 to 7 that applies decides.
    static bool EvaluateAreaLimit(const VeloraPCC::MiniGameInfo& miniGameInfo, const VeloraPCC::GameInfo& gameInfo,
                                  const VeloraPCC::UserRegionInfo& userRegionInfo);
    // The user report's JSON: {"opCode": 1, "data": {"id", "version", "ip", "country", "province", "city", "area"}}.
    static nlohmann::ordered_json UserReport(const VeloraPCC::MiniGameInfo& miniGameInfo,
                                             const VeloraPCC::UserRegionInfo& userRegionInfo);

    void OnDestroy() override;

private:
    void OnWebRequestSuccess(void* sender, const framework::GameEventArgs& e);
    void OnWebRequestFailure(void* sender, const framework::GameEventArgs& e);

    void FetchGameInfo();
    void OnGameInfo(const std::string& bytes);
    void InitializeAdClickRate2Device();
    void InitializeHeartbeatInfo();
    void FetchUserRegionInfo(const std::string& remoteUrl);
    void OnUserRegionInfo(const std::string& bytes);
    void SendUserGameData();

    void GameInfoFailed();
    void RegionFailed();
    void FireLoginComplete(bool success);
    // Queues a GET (or a POST of body) with this helper as user data; false without a queue.
    bool Request(const std::string& url, const std::optional<std::string>& body = std::nullopt);
    std::string SwUrl() const;

    bool _initSucc = false;
    bool _isAreaLimit = false;
    SwitchStep _switchStep = SwitchStep::GameInfo;
    std::optional<VeloraPCC::MiniGameInfo> _miniGameInfo;
    std::optional<VeloraPCC::GameInfo> _gameInfo;
    std::optional<VeloraPCC::UserRegionInfo> _userRegionInfo;
    bool m_subscribed = false;
};

}  // namespace VeloraGame
