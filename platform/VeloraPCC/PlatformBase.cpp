/*
 * Supplies fixed answers for hosts without login or splash handling, and derives the online switch
 * from the subclass's GetAppType.
 */
#include "platform/VeloraPCC/PlatformBase.h"

namespace VeloraPCC {

bool PlatformBase::IsMiniGame() { return false; }

bool PlatformBase::SwitchEnable() {
    return GetAppType() == 1;
}

void PlatformBase::Login(void* /*userData*/) {}

bool PlatformBase::InitAdSdkAtFirst() { return false; }

bool PlatformBase::ShowSplashAd() { return true; }

}  // namespace VeloraPCC
