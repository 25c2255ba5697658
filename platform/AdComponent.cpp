/*
 * Offers the game one front for ads, payment, login and host queries, and passes each call to a
 * platform object chosen at start-up. Results that arrive later go to an AppMsgReceiver, which
 * start-up finds in the scene or adds. Until Start has made a platform, or when the chosen kind
 * has none, operations answer fixed defaults, and most of them log that once per operation. Builds
 * with simulated rewards also report success to the receiver directly.
 */
#include "platform/AdComponent.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "platform/AppMsgReceiver.h"
#include "platform/DesktopMiniGamePlatform.h"
#include "platform/PlatformAndroid.h"

namespace VeloraGame {

namespace {
// The root object that the host addresses its messages to.
constexpr std::string_view kRootName = "Corvane";

// An empty member means that the component's own field value stands.
struct PlatformOverride {
    std::optional<bool> desktopMiniGame;
    std::optional<VeloraPCC::GamePlatform> kind;
};
// One instance for the whole process, so an override can be set before any component exists.
PlatformOverride& Override() {
    static PlatformOverride value;
    return value;
}

// Null while there is no builtin-data component or it has no build info; the callers read that as
// the flag being off.
const VeloraPCC::BuildInfo* Build() {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    return builtin ? builtin->BuildInfo() : nullptr;
}
}  // namespace

// The first text of each pair must equal a field name registered in RegisterType, because the
// labels are attached by that name.
const std::vector<std::pair<std::string_view, VeloraPCC::CustomLabelAttribute>>& AdComponent::FieldLabels() {
    static const std::vector<std::pair<std::string_view, VeloraPCC::CustomLabelAttribute>> labels{
        {"m_CurrentGamePlatformType", VeloraPCC::CustomLabelAttribute("游戏运营平台")},
        {"m_RewardIconEnable", VeloraPCC::CustomLabelAttribute("是否显示激励视频角标")},
        {"m_ReplenishmentEnable", VeloraPCC::CustomLabelAttribute("是否开启补单")},
    };
    return labels;
}

// Replaces both overrides together, so passing two empty values removes them. They are read only
// in InitCurrentPlatform; a platform that already exists is not changed.
void AdComponent::OverridePlatform(std::optional<bool> desktopMiniGame, std::optional<VeloraPCC::GamePlatform> kind) {
    Override() = {desktopMiniGame, kind};
}

// Publishes the component under text names. Those names are separate from the C++ identifiers:
// renaming a member leaves the text as it was, and changing the text changes what callers by name
// must use.
void AdComponent::RegisterType(engine::TypeRegistry& registry) {
    auto type = registry.Add<AdComponent>("VeloraGame.AdComponent")
                    .Field("m_CurrentGamePlatformType", &AdComponent::m_CurrentGamePlatformType)
                    .Field("m_RewardIconEnable", &AdComponent::m_RewardIconEnable)
                    .Field("m_ReplenishmentEnable", &AdComponent::m_ReplenishmentEnable)
                    .Field("m_DesktopMiniGame", &AdComponent::m_DesktopMiniGame);
    for (const auto& [field, label] : FieldLabels()) type.Label(field, label.Name);
    // The operations that buttons and scripts can call by name (Login takes untyped user data, so it cannot).
    type.Method("InitAdSdkAtFirst", &AdComponent::InitAdSdkAtFirst)
        .Method("ShowSplashAd", &AdComponent::ShowSplashAd)
        .Method("ShowInterstitialAd", &AdComponent::ShowInterstitialAd)
        .Method("HideInterstitialAd", &AdComponent::HideInterstitialAd)
        .Method("ShowInterstitialVideoAd", &AdComponent::ShowInterstitialVideoAd)
        .Method("ShowNativeAd", &AdComponent::ShowNativeAd)
        .Method("HideNativeAd", &AdComponent::HideNativeAd)
        .Method("ShowNativeIconAd", &AdComponent::ShowNativeIconAd)
        .Method("ShowBannerAd", &AdComponent::ShowBannerAd)
        .Method("HideBannerAd", &AdComponent::HideBannerAd)
        .Method("ShowPushGrid9Ad", &AdComponent::ShowPushGrid9Ad)
        .Method("HidePushGrid9Ad", &AdComponent::HidePushGrid9Ad)
        .Method("ShowPushBannerAd", &AdComponent::ShowPushBannerAd)
        .Method("HidePushBannerAd", &AdComponent::HidePushBannerAd)
        .Method("ShowFullScreenAd", &AdComponent::ShowFullScreenAd)
        .Method("MoreWonderful", &AdComponent::MoreWonderful)
        .Method("ContactCustomerService", &AdComponent::ContactCustomerService)
        .Method("PrivacyPolicy", &AdComponent::PrivacyPolicy)
        .Method("Replenishment", &AdComponent::Replenishment)
        .Method("GetAppLanguage", &AdComponent::GetAppLanguage)
        .Method("Quit", &AdComponent::Quit)
        .Method("ShowToast", &AdComponent::ShowToast)
        .Method("GetAppType", &AdComponent::GetAppType)
        .Method("ShowRewardedVideoAd", &AdComponent::ShowRewardedVideoAd)
        .Method("Pay", &AdComponent::Pay)
        .Method("ShowGameComment", &AdComponent::ShowGameComment)
        .Method("SetIsLoopAd", &AdComponent::SetIsLoopAd);
}

// ---- start-up -------------------------------------------------------------------------------------------------

void AdComponent::Start() {
    // The platform has to exist first, or Replenishment would only log that there is none and
    // answer false.
    InitCurrentPlatform();
    if (m_ReplenishmentEnable) Replenishment();
}

void AdComponent::InitCurrentPlatform() {
    // Overrides are written into the fields themselves, so later readers of the fields see the
    // choice in effect and not the stored one.
    if (Override().desktopMiniGame) m_DesktopMiniGame = *Override().desktopMiniGame;
    if (Override().kind) m_CurrentGamePlatformType = *Override().kind;
    // Tested before the mini-game flag, so IOS gets no platform even when m_DesktopMiniGame is
    // set. m_CurrentGamePlatform stays null and the defaults in the methods below take over.
    if (m_CurrentGamePlatformType == VeloraPCC::GamePlatform::IOS) {
        engine::Log::Error(
            "AdComponent: m_CurrentGamePlatformType is IOS (1), and this build has no iOS platform: the game runs "
            "without a host (ads, payment and host queries answer their defaults; login and the splash ad end at "
            "once). Set it to Android (0) or another kind for the Android bridge.");
    } else if (m_DesktopMiniGame) {
        // Only the desktop platform is told the kind. In the other branch every kind except IOS
        // ends up with the same Android platform.
        m_CurrentGamePlatform = std::make_unique<DesktopMiniGamePlatform>(m_CurrentGamePlatformType);
    } else {
        m_CurrentGamePlatform = std::make_unique<PlatformAndroid>();
    }
    // Runs before the receiver is looked up, so at first start-up InitPlatform cannot count on
    // m_AppMsgReceiver being set.
    if (m_CurrentGamePlatform) m_CurrentGamePlatform->InitPlatform(nullptr);

    engine::Engine& engine = engine::Engine::Get();
    // A receiver already in the scene is reused, so this step adds one only when the search finds
    // none.
    VeloraGame::AppMsgReceiver* receiver = engine.FindObjectOfType<VeloraGame::AppMsgReceiver>();
    if (receiver) {
        engine::Log::Info("已有{0},无需再次添加.", VeloraGame::AppMsgReceiver::kTypeName);
    } else {
        engine::SceneObject* root = engine.Find(kRootName);
        if (!root) {
            engine::Log::Warning("AdComponent: there is no object named {0} for the AppMsgReceiver, so host messages "
                                 "have no receiver; it goes on '{1}' instead",
                                 kRootName, GetSceneObject().Name());
            // Falling back to the component's own object still gives the direct calls in Login,
            // ShowSplashAd, ShowRewardedVideoAd and Pay a receiver, though messages addressed to
            // the root name do not reach it.
            root = &GetSceneObject();
        }
        receiver = root->AddComponent<VeloraGame::AppMsgReceiver>();
        engine::Log::Info("添加{0}到Corvane.", VeloraGame::AppMsgReceiver::kTypeName);
    }
    m_AppMsgReceiver = receiver;
}

// Shared path for operations that answer false without a platform. The callback runs before
// Forward returns, so the callers' lambdas can capture their arguments by reference. Operations
// with another default, or with no result, test the platform themselves.
bool AdComponent::Forward(std::string_view operation, const std::function<bool(VeloraPCC::IPlatform&)>& call) {
    if (m_CurrentGamePlatform) return call(*m_CurrentGamePlatform);
    NoPlatform(operation, "False");
    return false;
}

// Warns on the first call for each operation name and stays quiet after that, so an operation
// called every frame does not flood the log. The answer text is only for the message; the caller
// returns the real default, and the two must be kept in step.
void AdComponent::NoPlatform(std::string_view operation, std::string_view answer) {
    if (m_warnedWithoutPlatform.contains(operation)) return;
    m_warnedWithoutPlatform.emplace(operation);
    engine::Log::Warning("AdComponent has no platform: {0} answers {1}", operation, answer);
}

// ---- properties -----------------------------------------------------------------------------------------------

bool AdComponent::SimulatedRewards() const {
    const VeloraPCC::BuildInfo* build = Build();
    return build && build->TestMode;
}

bool AdComponent::SimAd() const {
    const VeloraPCC::BuildInfo* build = Build();
    return build && build->SimAd;
}

bool AdComponent::IsNeedMuteSound() const {
    // Every read writes a log line, so callers that poll this will fill the log.
    engine::Log::Info("NeedMute:{0}", m_IsNeedMuteSound ? "True" : "False");
    return m_IsNeedMuteSound;
}

// Without a platform this and SwitchEnable answer false silently, unlike the operations that go
// through NoPlatform.
bool AdComponent::IsMiniGame() { return m_CurrentGamePlatform && m_CurrentGamePlatform->IsMiniGame(); }

bool AdComponent::SwitchEnable() { return m_CurrentGamePlatform && m_CurrentGamePlatform->SwitchEnable(); }

void AdComponent::SetClickRateList(std::optional<std::vector<int>> value) {
    // A missing list is stored as an empty one, so after this call m_clickRateList holds a value
    // in either case.
    m_clickRateList = value ? std::move(value) : std::vector<int>{};
}

// The value is kept even without a platform, but is passed on only to one that exists at the time;
// InitCurrentPlatform does not repeat it.
void AdComponent::SetIsLoopAd(bool value) {
    m_IsLoopAd = value;
    if (m_CurrentGamePlatform) m_CurrentGamePlatform->LoopAd(value);
}

// Returns the remembered receiver while it is alive, otherwise searches the scene again and
// remembers the result. That may be null, so callers test it. Inside this class the bare name
// AppMsgReceiver means this method, which is why the type is written with its namespace.
VeloraGame::AppMsgReceiver* AdComponent::AppMsgReceiver() {
    if (VeloraGame::AppMsgReceiver* stored = m_AppMsgReceiver.Get()) return stored;
    m_AppMsgReceiver = engine::Engine::Get().FindObjectOfType<VeloraGame::AppMsgReceiver>();
    return m_AppMsgReceiver.Get();
}

bool AdComponent::AllowLumoQuit() {
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->AllowLumoQuit();
    // The default is true here, unlike the false that Forward gives, so this method cannot use
    // Forward.
    NoPlatform("AllowLumoQuit", "True");
    return true;
}

bool AdComponent::IsMoreWonderfulAllowed() {
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->MoreWonderfulAllowed();
    NoPlatform("IsMoreWonderfulAllowed", "False");
    return false;
}

bool AdComponent::TimeEnable() {
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->IsTimeEnable();
    NoPlatform("TimeEnable", "False");
    return false;
}

// ---- forwarded operations -------------------------------------------------------------------------------------

bool AdComponent::InitAdSdkAtFirst() {
    return Forward("InitAdSdkAtFirst", [&](VeloraPCC::IPlatform& p) { return p.InitAdSdkAtFirst(); });
}

bool AdComponent::ShowInterstitialAd(bool isLimit) {
    return Forward("ShowInterstitialAd", [&](VeloraPCC::IPlatform& p) { return p.ShowInterstitialAd(isLimit); });
}

bool AdComponent::HideInterstitialAd(bool forceClose) {
    return Forward("HideInterstitialAd", [&](VeloraPCC::IPlatform& p) { return p.HideInterstitialAd(forceClose); });
}

bool AdComponent::ShowInterstitialVideoAd(bool isLimit) {
    return Forward("ShowInterstitialVideoAd", [&](VeloraPCC::IPlatform& p) { return p.ShowInterstitialVideoAd(isLimit); });
}

bool AdComponent::ShowNativeAd(bool isLimit, bool showBanner) {
    return Forward("ShowNativeAd", [&](VeloraPCC::IPlatform& p) { return p.ShowNativeAd(isLimit, showBanner); });
}

bool AdComponent::ShowNativeIconAd(bool isLimit, bool showBanner) {
    return Forward("ShowNativeIconAd", [&](VeloraPCC::IPlatform& p) { return p.ShowNativeIconAd(isLimit, showBanner); });
}

bool AdComponent::ShowBannerAd(bool isLimit) {
    return Forward("ShowBannerAd", [&](VeloraPCC::IPlatform& p) { return p.ShowBannerAd(isLimit); });
}

bool AdComponent::ShowPushGrid9Ad(bool isLimit) {
    return Forward("ShowPushGrid9Ad", [&](VeloraPCC::IPlatform& p) { return p.ShowPushGrid9Ad(isLimit); });
}

bool AdComponent::HidePushGrid9Ad(bool forceClose) {
    return Forward("HidePushGrid9Ad", [&](VeloraPCC::IPlatform& p) { return p.HidePushGrid9Ad(forceClose); });
}

bool AdComponent::ShowPushBannerAd(bool isLimit) {
    return Forward("ShowPushBannerAd", [&](VeloraPCC::IPlatform& p) { return p.ShowPushBannerAd(isLimit); });
}

bool AdComponent::HidePushBannerAd(bool forceClose) {
    return Forward("HidePushBannerAd", [&](VeloraPCC::IPlatform& p) { return p.HidePushBannerAd(forceClose); });
}

bool AdComponent::ShowFullScreenAd(bool isLimit) {
    return Forward("ShowFullScreenAd", [&](VeloraPCC::IPlatform& p) { return p.ShowFullScreenAd(isLimit); });
}

bool AdComponent::MoreWonderful() {
    return Forward("MoreWonderful", [&](VeloraPCC::IPlatform& p) { return p.MoreWonderful(); });
}

bool AdComponent::ContactCustomerService() {
    return Forward("ContactCustomerService", [&](VeloraPCC::IPlatform& p) { return p.ContactCustomerService(); });
}

bool AdComponent::PrivacyPolicy(const std::optional<std::string>& showType, bool isFirst) {
    return Forward("PrivacyPolicy", [&](VeloraPCC::IPlatform& p) { return p.PrivacyPolicy(showType, isFirst); });
}

bool AdComponent::Replenishment() {
    return Forward("Replenishment", [&](VeloraPCC::IPlatform& p) { return p.Replenishment(); });
}

void AdComponent::Login(void* userData) {
    if (m_CurrentGamePlatform) {
        m_CurrentGamePlatform->Login(userData);
        return;
    }
    // With no host to answer, success is reported to the receiver straight away, so a flow waiting
    // for OnLogin can go on. OnLogin therefore runs before Login returns; with a platform, the
    // report is left to the platform.
    NoPlatform("Login", "a successful login");
    if (VeloraGame::AppMsgReceiver* receiver = AppMsgReceiver()) receiver->OnLogin("true");
}

bool AdComponent::ShowSplashAd() {
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->ShowSplashAd();
    // The false result and the finish message belong together: no ad was shown, yet whoever waits
    // for its end must still be released.
    NoPlatform("ShowSplashAd", "False, and the splash ad's end at once");
    if (VeloraGame::AppMsgReceiver* receiver = AppMsgReceiver()) receiver->OnSplashAdFinish("True");
    return false;
}

void AdComponent::HideNativeAd(bool forceClose) {
    if (m_CurrentGamePlatform) m_CurrentGamePlatform->HideNativeAd(forceClose);
    else NoPlatform("HideNativeAd", "nothing");
}

void AdComponent::HideBannerAd(bool forceClose) {
    if (m_CurrentGamePlatform) m_CurrentGamePlatform->HideBannerAd(forceClose);
    else NoPlatform("HideBannerAd", "nothing");
}

framework::Language AdComponent::GetAppLanguage() {
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->GetAppLanguage();
    NoPlatform("GetAppLanguage", "ChineseSimplified");
    return framework::Language::ChineseSimplified;
}

bool AdComponent::Quit() {
    // With a platform, ending the application is left entirely to it. Only without one is the
    // engine told to quit here.
    if (m_CurrentGamePlatform) return m_CurrentGamePlatform->Quit();
    NoPlatform("Quit", "True, and the application ends itself");
    engine::Engine::Get().Quit();
    return true;
}

void AdComponent::ShowToast(const std::optional<std::string>& message, float duration) {
    if (m_CurrentGamePlatform) m_CurrentGamePlatform->ShowToast(message, duration);
    else NoPlatform("ShowToast", "nothing");
}

int AdComponent::GetAppType() {
    // A negative m_AppType means not asked yet. The first answer from 0 up is kept for good, and
    // so is the default 0, so the first call should come after Start; otherwise 0 stays even once
    // a platform exists. A negative answer from the platform is asked for again next time.
    if (m_AppType < 0) {
        if (m_CurrentGamePlatform) {
            m_AppType = m_CurrentGamePlatform->GetAppType();
        } else {
            NoPlatform("GetAppType", "0");
            m_AppType = 0;
        }
    }
    return m_AppType;
}

// Depends on the remembered app type, so the first call may fix it as GetAppType describes.
// IsOverseas makes the same test.
bool AdComponent::IsSea() { return GetAppType() == 2; }

bool AdComponent::IsOverseas() { return GetAppType() == 2; }

bool AdComponent::ShowRewardedVideoAd(const std::optional<std::string>& rewardItem) {
    // The platform is asked first in every build, and its answer is what the caller gets;
    // simulation adds a message but does not change the result.
    bool answer = false;
    if (m_CurrentGamePlatform) answer = m_CurrentGamePlatform->ShowRewardedVideoAd(rewardItem);
    else NoPlatform("ShowRewardedVideoAd", "False");
    // SimAd takes precedence over TestMode: with both set, nothing is reported from here. With
    // only TestMode set, a request for "gold" calls OnRewardedVideoAdSuccess("gold") before
    // returning, even if the platform answered false.
    if (SimAd()) return answer;
    if (SimulatedRewards()) {
        if (VeloraGame::AppMsgReceiver* receiver = AppMsgReceiver()) receiver->OnRewardedVideoAdSuccess(rewardItem.value_or(""));
    }
    return answer;
}

bool AdComponent::Pay(int money, const std::optional<std::string>& payId, const std::optional<std::string>& payName,
                      const std::optional<std::string>& desc) {
    bool answer = false;
    if (m_CurrentGamePlatform) answer = m_CurrentGamePlatform->Pay(money, payId, payName, desc);
    else NoPlatform("Pay", "False");
    // Unlike the rewarded video, payment does not look at SimAd: TestMode alone decides. With
    // TestMode on, the purchase is reported as paid whatever the platform answered, and a missing
    // payId arrives as an empty string.
    if (SimulatedRewards()) {
        if (VeloraGame::AppMsgReceiver* receiver = AppMsgReceiver()) receiver->OnPaySuccess(payId.value_or(""));
    }
    return answer;
}

void AdComponent::ShowGameComment() {}

}  // namespace VeloraGame
