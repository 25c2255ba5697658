#include "online/DefaultSwitchHelper.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Utf16.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/Events/LoginCompleteEventArgs.h"
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/JsonUtility.h"
#include "framework/ReferencePool.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"
#include "online/ServerRsp.h"
#include "online/SwitchComponent.h"
#include "online/Utf16Json.h"
#include "online/XORUtil.h"
#include "platform/AdComponent.h"
#include "platform/VeloraPCC/GamePlatform.h"

namespace VeloraGame {

namespace {

using framework::EventHandler;
using framework::WebRequestFailureEventArgs;
using framework::WebRequestSuccessEventArgs;

// The answer's bytes as text: malformed UTF-8 reads as U+FFFD, as a lenient decoder gives it.
std::string DecodeAnswer(const std::string& bytes) {
    using engine::Utf16::LoneSurrogates;
    return engine::Utf16::ToUtf8(engine::Utf16::FromUtf8(bytes, LoneSurrogates::Replace), LoneSurrogates::Replace);
}

// Through the framework's JSON utility (the application's helper, whose strings carry any UTF-16 unit).
nlohmann::ordered_json ReadTree(const std::string& text) {
    return framework::Utility::Json::ToObject<nlohmann::ordered_json>(text);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Some entry occurs inside the province or the city (province first).
bool AnyInside(const std::vector<std::string>& entries, const std::string& province, const std::string& city) {
    for (const std::string& entry : entries)
        if (province.find(entry) != std::string::npos || city.find(entry) != std::string::npos) return true;
    return false;
}

nlohmann::ordered_json TextOrNull(const std::optional<std::string>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

bool DefaultSwitchHelper::Init(const VeloraPCC::MiniGameInfo& userData) {
    _miniGameInfo = userData;
    if (!m_subscribed) {
        if (framework::EventComponent* events = GameEntry::Event()) {
            events->Subscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &DefaultSwitchHelper::OnWebRequestSuccess));
            events->Subscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &DefaultSwitchHelper::OnWebRequestFailure));
            m_subscribed = true;
        } else {
            engine::Log::Error("Remote switch: there is no event component, so no answer can reach the switch helper");
        }
    }
    FetchGameInfo();
    return true;
}

void DefaultSwitchHelper::OnDestroy() {
    // The queue's events must not reach a helper that is gone.
    if (!m_subscribed) return;
    if (framework::EventComponent* events = GameEntry::Event()) {
        events->Unsubscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &DefaultSwitchHelper::OnWebRequestSuccess));
        events->Unsubscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &DefaultSwitchHelper::OnWebRequestFailure));
    }
    m_subscribed = false;
}

// ---- the requests -----------------------------------------------------------------------------------------------

std::string DefaultSwitchHelper::SwUrl() const {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    const VeloraPCC::BuildInfo* build = builtin ? builtin->BuildInfo() : nullptr;
    return build ? build->SwUrl : std::string();
}

bool DefaultSwitchHelper::Request(const std::string& url, const std::optional<std::string>& body) {
    framework::WebRequestComponent* web = GameEntry::WebRequest();
    if (!web) {
        engine::Log::Error("Remote switch: there is no web request queue to send the switch requests through");
        return false;
    }
    if (body) web->AddWebRequest(url, *body, "application/json", this);
    else web->AddWebRequest(url, this);
    return true;
}

void DefaultSwitchHelper::FetchGameInfo() {
    _switchStep = SwitchStep::GameInfo;
    const std::string url = SwUrl() + "dfs/id=" + (_miniGameInfo ? _miniGameInfo->GameId : std::string());
    if (!Request(url)) GameInfoFailed();
}

void DefaultSwitchHelper::FetchUserRegionInfo(const std::string& remoteUrl) {
    _switchStep = SwitchStep::RegionInfo;
    if (!Request(remoteUrl)) RegionFailed();
}

void DefaultSwitchHelper::SendUserGameData() {
    std::string body;
    try {
        body = framework::Utility::Json::ToJson(UserReport(*_miniGameInfo, *_userRegionInfo));
    } catch (const std::exception& e) {
        engine::Log::Warning("Remote switch: the user report could not be written ({0}); it is not sent", e.what());
        return;
    }
    _switchStep = SwitchStep::SendUserInfo;
    Request(SwUrl() + "gameOpNormal", body);
}

// ---- the answers ------------------------------------------------------------------------------------------------

void DefaultSwitchHelper::OnWebRequestSuccess(void*, const framework::GameEventArgs& e) {
    const auto& success = static_cast<const WebRequestSuccessEventArgs&>(e);
    if (success.UserData() != this) return;
    switch (_switchStep) {
        case SwitchStep::GameInfo: OnGameInfo(success.GetWebResponseBytes()); break;
        case SwitchStep::RegionInfo: OnUserRegionInfo(success.GetWebResponseBytes()); break;
        case SwitchStep::SendUserInfo: break;  // the report's answer is not read
    }
}

void DefaultSwitchHelper::OnWebRequestFailure(void*, const framework::GameEventArgs& e) {
    const auto& failure = static_cast<const WebRequestFailureEventArgs&>(e);
    if (failure.UserData() != this) return;
    switch (_switchStep) {
        case SwitchStep::GameInfo:
            engine::Log::Warning("Remote switch: the game-info request failed ({0}); the switch stays off", failure.ErrorMessage());
            GameInfoFailed();
            break;
        case SwitchStep::RegionInfo:
            engine::Log::Warning("Remote switch: the region request failed ({0}); the switch stays off", failure.ErrorMessage());
            RegionFailed();
            break;
        case SwitchStep::SendUserInfo: break;  // a lost report changes nothing
    }
}

void DefaultSwitchHelper::OnGameInfo(const std::string& bytes) {
    std::optional<VeloraPCC::GameInfo> record;
    try {
        const VeloraPCC::ServerRsp rsp = VeloraPCC::ServerRsp::FromTree(ReadTree(DecodeAnswer(bytes)), "of the game-info answer");
        if (!rsp.data) throw VeloraPCC::RecordError("the answer has no \"data\"");
        const std::optional<std::u16string> plain = XORUtil::Decrypt(rsp.data);
        if (!plain) throw VeloraPCC::RecordError("its \"data\" cannot be descrambled");
        // The record lists the test devices' ids: a developer's log only.
        engine::Log::Debug("rspJsonBody:{0}", engine::Utf16::ToUtf8(*plain));
        record = VeloraPCC::GameInfo::FromTree(ReadTree(Utf16Json::UnitsToText(*plain)), "in the game-info answer's data");
    } catch (const std::exception& e) {
        engine::Log::Warning("Remote switch: the game-info answer is unusable ({0}); the switch stays off", e.what());
        GameInfoFailed();
        return;
    }
    if (record->ok != 1) {
        engine::Log::Warning("Remote switch: the game-info record has ok {0}, not 1; the switch stays off", record->ok);
        GameInfoFailed();
        return;
    }
    _initSucc = true;
    _gameInfo = std::move(record);
    InitializeAdClickRate2Device();
    InitializeHeartbeatInfo();
    FetchUserRegionInfo(_gameInfo->url);
}

void DefaultSwitchHelper::InitializeAdClickRate2Device() {
    if (SwitchComponent* component = GameEntry::Switch()) component->SetDeviceIds(_gameInfo->dvids);
    AdComponent* ad = GameEntry::Ad();
    if (!ad) return;
    using VeloraPCC::GamePlatform;
    switch (ad->CurrentGamePlatformType()) {
        case GamePlatform::OppoMiniGame: ad->SetClickRateList(_gameInfo->crtmo); break;
        case GamePlatform::VivoMiniGame: ad->SetClickRateList(_gameInfo->crtmv); break;
        case GamePlatform::HwMiniGame: ad->SetClickRateList(_gameInfo->crtmh); break;
        case GamePlatform::ByteDanceMiniGame: ad->SetClickRateList(_gameInfo->crtmt); break;
        case GamePlatform::WeChatMiniGame: ad->SetClickRateList(_gameInfo->crtmw); break;
        default: break;  // Android, IOS, HarmonyOS: the list stays as it is
    }
}

void DefaultSwitchHelper::InitializeHeartbeatInfo() {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    if (VeloraPCC::BuildInfo* build = builtin ? builtin->MutableBuildInfo() : nullptr) build->HeartbeatVerifyURL = _gameInfo->url;
}

void DefaultSwitchHelper::OnUserRegionInfo(const std::string& bytes) {
    nlohmann::ordered_json tree;
    try {
        tree = ReadTree(DecodeAnswer(bytes));
    } catch (const std::exception& e) {
        engine::Log::Warning("Remote switch: the region answer is unusable ({0}); the switch stays off", e.what());
        RegionFailed();
        return;
    }
    if (!tree.is_object()) {
        engine::Log::Warning("Remote switch: the region answer is not a JSON object; the switch stays off");
        RegionFailed();
        return;
    }
    _userRegionInfo = VeloraPCC::UserRegionInfo{};
    struct Path {
        const char* key;
        const std::string& keys;
        std::optional<std::string>& field;
    };
    VeloraPCC::UserRegionInfo& region = *_userRegionInfo;
    const Path paths[] = {
        {"l_country", _gameInfo->l_country, region.country}, {"l_ip", _gameInfo->l_ip, region.ip},
        {"l_pro", _gameInfo->l_pro, region.province},        {"l_city", _gameInfo->l_city, region.city},
        {"l_area", _gameInfo->l_area, region.area},
    };
    for (const Path& path : paths) {
        const nlohmann::ordered_json* node = ParseJsonData(tree, path.keys);
        if (!node) {
            engine::Log::Warning("Remote switch: the region answer has nothing at the key path {0} \"{1}\"; the switch stays off",
                                 path.key, path.keys);
            RegionFailed();
            return;
        }
        path.field = NodeText(*node);
    }
    _isAreaLimit = EvaluateAreaLimit(*_miniGameInfo, *_gameInfo, region);
    engine::Log::Info("Remote switch: {0}", _isAreaLimit ? "the user's region is excluded; the switch is off"
                                                         : "the user's region is admitted; the switch is on");
    SendUserGameData();
    if (AdComponent* ad = GameEntry::Ad()) ad->Login(nullptr);
}

void DefaultSwitchHelper::GameInfoFailed() {
    _initSucc = false;
    FireLoginComplete(false);
}

void DefaultSwitchHelper::RegionFailed() {
    _initSucc = false;
    _isAreaLimit = true;
    FireLoginComplete(false);
}

void DefaultSwitchHelper::FireLoginComplete(bool success) {
    framework::EventComponent* events = GameEntry::Event();
    if (!events) return;
    auto* e = framework::ReferencePool::Acquire<LoginCompleteEventArgs>();
    e->Fill(success);
    events->Fire(this, e);
}

// ---- the rules --------------------------------------------------------------------------------------------------

const nlohmann::ordered_json* DefaultSwitchHelper::ParseJsonData(const nlohmann::ordered_json& jsonData,
                                                                 std::string_view keysString) {
    const nlohmann::ordered_json* node = &jsonData;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = keysString.find('|', start);
        const std::string key(keysString.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (!node->is_object()) return nullptr;
        const auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (bar == std::string_view::npos) return node;
        start = bar + 1;
    }
}

std::optional<std::string> DefaultSwitchHelper::NodeText(const nlohmann::ordered_json& node) {
    if (node.is_null()) return std::nullopt;
    if (node.is_string()) return node.get<std::string>();
    return Utf16Json::Dump(node);
}

bool DefaultSwitchHelper::EvaluateAreaLimit(const VeloraPCC::MiniGameInfo& miniGameInfo, const VeloraPCC::GameInfo& gameInfo,
                                            const VeloraPCC::UserRegionInfo& userRegionInfo) {
    if (gameInfo.ivc == 0) return true;                                                         // 1
    if (gameInfo.swa == 1) return false;                                                        // 2
    if (!userRegionInfo.country || !Contains(gameInfo.countries, *userRegionInfo.country)) return true;  // 3
    const std::string province = userRegionInfo.province.value_or("");
    const std::string city = userRegionInfo.city.value_or("");
    if (province.empty() || city.empty()) return true;                                          // 4
    if (AnyInside(miniGameInfo.Areas, province, city)) return true;                             // 5
    if (AnyInside(gameInfo.areas, province, city)) return true;                                 // 6
    return false;                                                                               // 7
}

nlohmann::ordered_json DefaultSwitchHelper::UserReport(const VeloraPCC::MiniGameInfo& miniGameInfo,
                                                       const VeloraPCC::UserRegionInfo& userRegionInfo) {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    data["id"] = miniGameInfo.GameId;
    data["version"] = miniGameInfo.GameVersion;
    data["ip"] = TextOrNull(userRegionInfo.ip);
    data["country"] = TextOrNull(userRegionInfo.country);
    data["province"] = TextOrNull(userRegionInfo.province);
    data["city"] = TextOrNull(userRegionInfo.city);
    data["area"] = TextOrNull(userRegionInfo.area);
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    report["opCode"] = 1;
    report["data"] = std::move(data);
    return report;
}

}  // namespace VeloraGame
