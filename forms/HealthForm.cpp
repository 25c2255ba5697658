/*
 * Fills a timed notice from the build records and closes it when its time is up. OnInit sets what
 * depends only on the build, while OnOpen takes the procedure from the user data and starts the
 * countdown. The routine waits for the end of the frame, then schedules EnterNext by name, which
 * closes the form and hands control back to the procedure.
 */
#include "forms/HealthForm.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "forms/FormSprites.h"
#include "frame/AssetUtility.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/ProcedureHealthContract.h"

namespace VeloraGame {

namespace {

// Null both when there is no built-in data component and when its build record is unset, so
// callers need a single check.
const VeloraPCC::BuildInfo* CurrentBuildInfo() {
    BuiltinDataComponent* builtinData = GameEntry::BuiltinData();
    return builtinData ? builtinData->BuildInfo() : nullptr;
}

}  // namespace

std::string HealthForm::CopyrightInfo(const std::string& copyrightOwner, const std::string& registerCode) {
    return "著作权人：" + copyrightOwner + "\n登记号：" + registerCode;
}

std::string HealthForm::AgeIconName(int age) { return fmt::format("Icons/age_tips_{0}p", age); }

void HealthForm::OnInit(void* userData) {
    UGuiForm::OnInit(userData);
    const VeloraPCC::BuildInfo* buildInfo = CurrentBuildInfo();
    if (!buildInfo) return;
    if (engine::Text* text = _CopyrightInfoText.Get())
        text->SetText(CopyrightInfo(buildInfo->CopyrightOwner, buildInfo->RegisterCode));
    // For Age 12 this gives "UI/UISprites/Icons/age_tips_12p".
    const std::string asset =
        AssetUtility::GetSpriteAsset(AgeIconName(buildInfo->Age), framework::AssetLoadType::Resources);
    // The lambda holds a reference to the image, not the form, and tests it first because the
    // sprite may arrive after the image is gone.
    FormSprites::LoadWholeSprite(asset, [image = m_AgeImage](std::shared_ptr<const engine::Sprite> sprite) {
        if (!image) return;
        image->SetSprite(std::move(sprite));
        image->SetNativeSize();
    });
}

void HealthForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    // The cast is unchecked: whoever opens the form must pass a pointer that was a
    // ProcedureHealthContract* when it became void*.
    _ProcedureHealth = static_cast<ProcedureHealthContract*>(userData);
    if (!_ProcedureHealth) return;
    const VeloraPCC::BuildInfo* buildInfo = CurrentBuildInfo();
    float healthTime = buildInfo ? buildInfo->HealthTime : 0.f;
    // A NaN or infinite time would leave the delayed call without a usable moment, so it counts as
    // no time.
    if (!std::isfinite(healthTime)) healthTime = 0.f;
    StartRoutine(ScheduleEnterNext(healthTime));
}

// The call is placed at the end of the opening frame: the notice is shown for that frame even with no time, and
// the time counts from the open all the same (game time does not move within a frame).
engine::Routine HealthForm::ScheduleEnterNext(float healthTime) {
    co_await engine::WaitFrameEnd{};
    CallLater("EnterNext", healthTime);
}

void HealthForm::EnterNext() {
    // Read before Close, so the hand-over does not depend on what closing does to the form's
    // members.
    ProcedureHealthContract* procedure = _ProcedureHealth;
    Close(true);
    if (procedure) procedure->EnterNext();
}

void HealthForm::OnClose(bool isShutdown, void* userData) {
    // A form closed from outside before its time is up must not have EnterNext run on it later.
    CancelCalls("EnterNext");
    UGuiForm::OnClose(isShutdown, userData);
}

}  // namespace VeloraGame
