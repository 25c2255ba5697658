/*
 * Enters the platform components in the shared type registry under namespace-qualified string
 * names, adding the fields and methods that are to be reachable by name. These strings are
 * independent of the C++ identifiers: renaming a member does not rename its entry, and whoever
 * looks an entry up must use the registered spelling.
 */
#include "platform/PlatformTypes.h"

#include "engine/TypeRegistry.h"
#include "platform/AdComponent.h"
#include "platform/AppMsgReceiver.h"
#include "platform/NativeAdPointA.h"
#include "platform/NativeAdPointB.h"
#include "platform/PopUpsManager.h"
#include "platform/ServicePanel.h"
#include "platform/ShowAd.h"

namespace VeloraGame {

void RegisterPlatformTypes() {
    // Held by reference so that the entries go into the shared registry and not into a local copy.
    auto& r = engine::TypeRegistry::Instance();
    // AdComponent supplies its own registration function, so its entries are maintained there and
    // not in this list.
    AdComponent::RegisterType(r);
    // Host messages find these methods by name.
    r.Add<AppMsgReceiver>("VeloraGame.AppMsgReceiver")
        .Field("RewardedMsg", &AppMsgReceiver::RewardedMsg)
        .Method("OnLogin", &AppMsgReceiver::OnLogin)
        .Method("OnPrivacyAgreed", &AppMsgReceiver::OnPrivacyAgreed)
        .Method("OnSplashAdFinish", &AppMsgReceiver::OnSplashAdFinish)
        .Method("OnRewardedVideoAdSuccess", &AppMsgReceiver::OnRewardedVideoAdSuccess)
        .Method("OnRewardedVideoAdFail", &AppMsgReceiver::OnRewardedVideoAdFail)
        .Method("OnPaySuccess", &AppMsgReceiver::OnPaySuccess)
        .Method("OnPayFail", &AppMsgReceiver::OnPayFail)
        .Method("OnBannerAdSuccess", &AppMsgReceiver::OnBannerAdSuccess)
        .Method("OnFullScreeAdSuccess", &AppMsgReceiver::OnFullScreeAdSuccess);
    // The ad points expose no fields or methods by name; their OnEnable and OnDisable are virtual
    // overrides and are not listed here.
    r.Add<NativeAdPointA>("VeloraGame.NativeAdPointA");
    r.Add<NativeAdPointB>("VeloraGame.NativeAdPointB");
    r.Add<PopUpsManager>("VeloraGame.PopUpsManager").Field("bg", &PopUpsManager::bg);
    // The click handlers are listed individually, so a new button handler needs its own entry here
    // to be found by name.
    r.Add<ServicePanel>("VeloraGame.ServicePanel")
        .Field("moreBtn", &ServicePanel::moreBtn)
        .Method("OnClickPolicy", &ServicePanel::OnClickPolicy)
        .Method("OnClickPersonal", &ServicePanel::OnClickPersonal)
        .Method("OnClickSDK", &ServicePanel::OnClickSDK)
        .Method("OnClickConnect", &ServicePanel::OnClickConnect)
        .Method("OnClickMoreGame", &ServicePanel::OnClickMoreGame);
    r.Add<ShowAd>("VeloraGame.ShowAd");
}

}  // namespace VeloraGame
