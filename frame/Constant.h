#pragma once
// Constant tables shared across the application.
#include <string>
#include <string_view>

namespace VeloraGame {

struct Constant {
    // Settings store keys; SoundGroupMuted and SoundGroupVolume are templates whose {0} is a sound group name.
    // Players' saved settings are stored under them: a changed key loses what was saved.
    struct Setting {
        static constexpr std::string_view Language = "Setting.Language";
        static constexpr std::string_view SoundGroupMuted = "Setting.{0}Muted";
        static constexpr std::string_view SoundGroupVolume = "Setting.{0}Volume";
        static constexpr std::string_view MusicMuted = "Setting.MusicMuted";
        static constexpr std::string_view MusicVolume = "Setting.MusicVolume";
        static constexpr std::string_view SoundMuted = "Setting.SoundMuted";
        static constexpr std::string_view SoundVolume = "Setting.SoundVolume";
        static constexpr std::string_view UISoundMuted = "Setting.UISoundMuted";
        static constexpr std::string_view UISoundVolume = "Setting.UISoundVolume";
        static constexpr std::string_view PrivacyAgree = "Setting.PrivacyAgree";
    };

    // Load priorities handed to the resource loader; higher loads first.
    struct AssetPriority {
        static constexpr int ConfigAsset = 100;
        static constexpr int DataTableAsset = 100;
        static constexpr int DictionaryAsset = 100;
        static constexpr int FontAsset = 50;
        static constexpr int MusicAsset = 20;
        static constexpr int SceneAsset = 0;
        static constexpr int SoundAsset = 30;
        static constexpr int UIFormAsset = 50;
        static constexpr int UISoundAsset = 30;
        static constexpr int MyAircraftAsset = 90;
        static constexpr int AircraftAsset = 80;
        static constexpr int ThrusterAsset = 30;
        static constexpr int WeaponAsset = 30;
        static constexpr int ArmorAsset = 30;
        static constexpr int BulletAsset = 80;
        static constexpr int AsteroiAsset = 80;
        static constexpr int EffectAsset = 80;
    };

    // Layer names, and their ids looked up once, on first use, from the engine's layer table (-1 while there is
    // no engine).
    struct Layer {
        static constexpr std::string_view DefaultLayerName = "Default";
        static constexpr std::string_view UILayerName = "UI";
        static constexpr std::string_view TargetableObjectLayerName = "Targetable Object";
        static int DefaultLayerId();
        static int UILayerId();
        static int TargetableObjectLayerId();
    };

    // Show types of the platform's privacy page, as the host reads them.
    struct Privacy {
        static constexpr std::string_view PrivacyPolicy = "privacy";
        static constexpr std::string_view Personal = "personal";
        static constexpr std::string_view SDK = "sdk";
    };

    struct Regex {
        // Decimal digits only; the empty string matches too.
        static constexpr std::string_view Num = "^[0-9]*$";
    };

    struct Url {};

    // The names of the host's methods that the Android bridge calls. Two differ from the operation they serve:
    // ContactCustomerService is "ShowContact" and LoopAd is "SetLoopAdState".
    struct AdMethodName {
        static constexpr std::string_view GetAppType = "GetAppType";
        static constexpr std::string_view AllowLumoQuit = "AllowLumoQuit";
        static constexpr std::string_view Login = "Login";
        static constexpr std::string_view InitAdSdkAtFirst = "InitAdSdkAtFirst";
        static constexpr std::string_view ShowSplashAd = "ShowSplashAd";
        static constexpr std::string_view ShowFullScreenAd = "ShowFullScreenAd";
        static constexpr std::string_view ShowRewardedVideoAd = "ShowRewardedVideoAd";
        static constexpr std::string_view ShowInterstitialAd = "ShowInterstitialAd";
        static constexpr std::string_view HideInterstitialAd = "HideInterstitialAd";
        static constexpr std::string_view ShowInterstitialVideoAd = "ShowInterstitialVideoAd";
        static constexpr std::string_view ShowNativeAd = "ShowNativeAd";
        static constexpr std::string_view HideNativeAd = "HideNativeAd";
        static constexpr std::string_view ShowNativeIconAd = "ShowNativeIconAd";
        static constexpr std::string_view ShowBannerAd = "ShowBannerAd";
        static constexpr std::string_view HideBannerAd = "HideBannerAd";
        static constexpr std::string_view MoreWonderful = "MoreWonderful";
        static constexpr std::string_view ContactCustomerService = "ShowContact";
        static constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
        static constexpr std::string_view Pay = "Pay";
        static constexpr std::string_view Replenishment = "Replenishment";
        static constexpr std::string_view GetAppLanguage = "GetAppLanguage";
        static constexpr std::string_view Quit = "Quit";
        static constexpr std::string_view MoreWonderfulAllowed = "MoreWonderfulAllowed";
        static constexpr std::string_view IsTimeEnable = "IsTimeEnable";
        static constexpr std::string_view ShowToast = "ShowToast";
        static constexpr std::string_view LoopAd = "SetLoopAdState";
    };
};

}  // namespace VeloraGame
