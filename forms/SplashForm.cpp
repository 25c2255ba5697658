/*
 * Shows a brand logo with an entrance animation and then passes control to the splash procedure.
 * OnOpen picks the logo and requests it; its arrival leads through OnLogoLoaded to PlayEntrance,
 * which builds one tween sequence whose completion calls Finish. The background fade and shake run
 * as separate tweens outside that sequence. OnClose completes whatever is still running, so Finish
 * can be reached from there as well, and m_Closing tells it which case it is in.
 */
#include "forms/SplashForm.h"

#include <utility>

#include <glm/glm.hpp>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "forms/FormSprites.h"
#include "frame/AssetUtility.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "frame/ProcedureSplashContract.h"
#include "framework/UI/UIForm.h"
#include "tween/EngineTweens.h"

namespace VeloraGame {

using tween::Ease;

const std::vector<SplashForm::Brand> SplashForm::Brands{
    {"青枫", "Logos/logo_qf_min"},
    {"石溪", "Logos/logo_sx_min"},
    {"柏舟", "Logos/logo_bz_min"},
};

// Plain substring search, so an empty devComp matches whatever company the build record holds.
bool SplashForm::isComp(std::string_view devComp) const {
    BuiltinDataComponent* builtinData = GameEntry::BuiltinData();
    const VeloraPCC::BuildInfo* buildInfo = builtinData ? builtinData->BuildInfo() : nullptr;
    return buildInfo && buildInfo->DevCompany.find(devComp) != std::string::npos;
}

// A DevCompany containing "石溪" but not "青枫" gives "Logos/logo_sx_min"; without build records no
// brand matches and the default is returned.
std::string SplashForm::LogoName() const {
    for (const Brand& brand : Brands)
        if (isComp(brand.name)) return std::string(brand.logo);
    return std::string(DefaultLogo);
}

void SplashForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    m_Closing = false;
    // Numbers this open so that a late logo can be told apart: one requested in open 1 that
    // arrives after a reopen carries 1 while m_OpenCount is 2, and is dropped.
    const unsigned openCount = ++m_OpenCount;
    if (!userData) {
        _ProcedureSplash = nullptr;
        return;
    }
    _ProcedureSplash = static_cast<ProcedureSplashContract*>(userData);
    PlayUISound(OpenSoundId);
    const std::string asset = AssetUtility::GetSpriteAsset(LogoName(), framework::AssetLoadType::Resources);
    engine::Ref<SplashForm> self(this);
    FormSprites::LoadWholeSprite(asset, [self, openCount](std::shared_ptr<const engine::Sprite> sprite) {
        // The form may have been destroyed, closed or reopened while the logo was loading; each of
        // the three tests covers one of these cases.
        if (self && self->Available() && self->m_OpenCount == openCount) self->OnLogoLoaded(std::move(sprite));
    });
}

void SplashForm::OnLogoLoaded(std::shared_ptr<const engine::Sprite> sprite) {
    engine::Image* logo = _LogoImage.Get();
    if (!logo) return;
    logo->SetSprite(std::move(sprite));
    logo->SetNativeSize();
    // The entrance starts only here, after the sprite and its size are set, so the timeline counts
    // from the logo's arrival, not from the open.
    PlayEntrance();
}

void SplashForm::PlayEntrance() {
    if (engine::Image* bg = _BgImage.Get()) {
        const glm::vec4 color = bg->color;
        // Only alpha is changed; the template's colour is kept. The fade takes 2.2 s and so ends
        // before the 3.2 s sequence does.
        bg->color = glm::vec4(color.x, color.y, color.z, 0.f);
        tween::DoColor(*bg, glm::vec4(color.x, color.y, color.z, 1.f), 2.2f).SetEase(Ease::OutSine);
    }

    // Dereferenced without a check: OnLogoLoaded has already returned if there is no logo image.
    engine::Image& logo = *_LogoImage;
    engine::Transform& transform = logo.GetTransform();
    logo.color.w = 0.f;
    // Starts 3000 units above the current height and centred in x; the drop below ends at the
    // origin.
    transform.SetLocalPosition({0.f, transform.LocalPosition().y + 3000.f, 0.f});
    transform.SetLocalScale({0.8f, 0.8f, 1.f});

    engine::Ref<SplashForm> self(this);
    tween::Sequence& sequence = tween::Manager().CreateSequence();
    // The callbacks hold a checked reference to the form and not a bare this, since the tweens are
    // run by the manager and not by the form.
    sequence.SetTarget(&GetSceneObject()).SetAliveCheck([self] { return self != nullptr; });
    logoSequence = &sequence;

    // The drop: the logo stretches as it falls, by how far the whole sequence has got.
    tween::Sequence* whole = &sequence;
    // Append starts a step after the previous ones; Join runs it alongside the step last appended.
    // The fade and the fall therefore share the first 0.4 s.
    const engine::Ref<engine::Image> logoRef(&logo);
    sequence.Append(tween::DoFade(logo, 1.f, 0.4f).SetEase(Ease::InOutQuad));
    sequence.Join(tween::DoLocalMove(transform, {0.f, 0.f, 0.f}, 0.4f)
                      .SetEase(Ease::InSine)
                      .OnUpdate([whole, logoRef] {
                          if (!logoRef) return;
                          // p is measured over all 3.2 s, so at the end of the 0.4 s fall it is
                          // only about 0.125 and the scale about 1.05 by 0.96.
                          const float p = whole->ElapsedPercentage();
                          logoRef->GetTransform().SetLocalScale({1.f + 0.4f * p, 1.f - 0.3f * p, 1.f});
                      })
                      .OnComplete([self] {
                          if (!self) return;
                          self->PlayUISound(LandingSoundId);
                          self->ShakeBackground();
                      }));
    // The squash on landing, the bounce and the settling.
    sequence.Append(tween::DoScale(transform, glm::vec3{1.4f, 0.6f, 0.f}, 0.1f).SetEase(Ease::InSine));
    sequence.Append(tween::DoLocalMove(transform, {0.f, 120.f, 0.f}, 0.6f).SetEase(Ease::OutElastic));
    sequence.Join(tween::DoScale(transform, glm::vec3{0.9f, 1.1f, 0.f}, 0.6f)
                      .SetEase(Ease::OutElastic)
                      .OnComplete([self] {
                          if (self) self->PlayUISound(LandingSoundId);
                      }));
    sequence.Append(tween::DoLocalMove(transform, {0.f, 100.f, 0.f}, 0.4f).SetEase(Ease::OutBack));
    sequence.Join(tween::DoScale(transform, glm::vec3{1.f, 1.f, 1.f}, 0.4f).SetEase(Ease::OutBack));
    // Position and scale already have these values, so this pair only holds the pose for 0.2 s
    // more.
    sequence.Append(tween::DoLocalMove(transform, {0.f, 100.f, 0.f}, 0.2f).SetEase(Ease::OutBack));
    sequence.Join(tween::DoScale(transform, glm::vec3{1.f, 1.f, 1.f}, 0.2f).SetEase(Ease::OutBack));
    // Completes the timeline: 0.4 + 0.1 + 0.6 + 0.4 + 0.2 + 1.5 = 3.2 s. Changing any step moves
    // the moment Finish runs.
    sequence.AppendInterval(1.5f);
    sequence.OnComplete([self] {
        if (self) self->Finish();
    });
}

void SplashForm::ShakeBackground() {
    engine::Image* bg = _BgImage.Get();
    if (!bg) return;
    tween::DoShakePosition(bg->GetTransform(), 0.6f, glm::vec3{32.f, 32.f, 0.f}, 20, 0.6f, false, true)
        .SetEase(Ease::Linear);
}

// The sequence has completed, on its own or because the form is closing.
void SplashForm::Finish() {
    // Taken before Close, which runs the form's closing code. EnterNext is called in both cases,
    // so closing the form during the animation still moves the chain on.
    ProcedureSplashContract* procedure = _ProcedureSplash;
    if (!m_Closing && UIForm() && UIForm()->IsOpen()) Close(true);
    if (procedure) procedure->EnterNext();
}

void SplashForm::OnClose(bool isShutdown, void* userData) {
    // Must be set before the Kill below: that completes the sequence and runs Finish, which would
    // otherwise call Close on a form already closing.
    m_Closing = true;
    if (tween::Sequence* sequence = logoSequence.Get()) sequence->Kill(true);
    logoSequence = nullptr;
    // The background's fade and shake end where they would have: opaque and in place.
    if (engine::Image* bg = _BgImage.Get()) tween::KillAll(bg->GetSceneObject(), true);
    UGuiForm::OnClose(isShutdown, userData);
}

}  // namespace VeloraGame
