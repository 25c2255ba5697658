#include "platform/SimulatedAdDialogs.h"

#include <fmt/format.h>

#include "frame/GameEntry.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UIExtension.h"
#include "platform/AdComponent.h"
#include "platform/AppMsgReceiver.h"

namespace VeloraGame {

namespace {

bool SimAd() {
    AdComponent* ad = GameEntry::Ad();
    return ad && ad->SimAd();
}

// The receiver is looked up when the dialog's button is pressed, not when it opens.
AppMsgReceiver* Receiver() {
    AdComponent* ad = GameEntry::Ad();
    return ad ? ad->AppMsgReceiver() : nullptr;
}

void ReportSplashEnd() {
    if (AppMsgReceiver* receiver = Receiver()) receiver->OnSplashAdFinish("True");
}

void Open(const DialogParams& params) {
    UIExtension::OpenDialog(GameEntry::UI(), params, framework::AssetLoadType::Resources);
}

// Mode is the number of buttons, 1 or 2. The confirm button is labelled as a close button here,
// which the reward dialog overrides.
DialogParams Params(int mode, const std::optional<std::string>& title, const std::optional<std::string>& message) {
    DialogParams params;
    params.Mode = mode;
    params.Title = title.value_or("");
    params.Message = SimulatedAdDialogs::Text(title, message);
    params.ConfirmText = "关闭";
    return params;
}

}  // namespace

// A message that is present but empty still wins over the title and leaves the brackets empty;
// only a missing message falls back to it.
std::string SimulatedAdDialogs::Text(const std::optional<std::string>& title, const std::optional<std::string>& message) {
    return fmt::format("这是一个【{0}】(模拟广告) 。", message ? *message : title.value_or(""));
}

bool SimulatedAdDialogs::ShowAd(const std::optional<std::string>& title, const std::optional<std::string>& message) {
    if (SimAd()) Open(Params(1, title, message));
    return true;
}

bool SimulatedAdDialogs::ShowRewardAd(const std::optional<std::string>& rewardItem,
                                      const std::optional<std::string>& title,
                                      const std::optional<std::string>& message) {
    if (!SimAd()) return true;
    DialogParams params = Params(2, title, message);
    params.ConfirmText = "获取";
    params.CancelText = "关闭";
    // The item is captured by value because the handler outlives this call and its parameters. A
    // missing item is reported as an empty string. The cancel button gets no handler, so closing
    // reports nothing.
    params.OnClickConfirm = [item = rewardItem.value_or("")](void*) {
        if (AppMsgReceiver* receiver = Receiver()) receiver->OnRewardedVideoAdSuccess(item);
    };
    Open(params);
    return true;
}

bool SimulatedAdDialogs::ShowSplashAd(const std::optional<std::string>& title, const std::optional<std::string>& message) {
    if (!SimAd()) {
        // With no dialog there is no button press to report the end later, so anything waiting for
        // it would be left waiting.
        ReportSplashEnd();
        return true;
    }
    DialogParams params = Params(1, title, message);
    // The end is reported only on the button press, so the start-up waits until the player closes
    // the dialog.
    params.OnClickConfirm = [](void*) { ReportSplashEnd(); };
    Open(params);
    return true;
}

}  // namespace VeloraGame
