#pragma once
// The publisher's logo while the start-up chain is in ProcedureSplash. The logo is picked from the build's
// DevCompany, loaded, and dropped in from above: it squashes on landing, bounces and settles, while the
// background fades in and shakes; 3.2 s after the logo arrived the form closes itself and the procedure moves
// on.
//
// Opened by ProcedureSplash with itself as the user data. Opened without user data the form stays, showing
// nothing new. A logo that does not load leaves the form as it is and the chain waits.
//
// UI sounds: 10002 when the form opens, 10003 when the logo lands and again when its bounce ends.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/UI/Image.h"
#include "frame/UI/UGuiForm.h"
#include "tween/Sequence.h"

namespace VeloraGame {

class ProcedureSplashContract;

class SplashForm : public UGuiForm {
public:
    // The logo of a company whose name contains the brand, tried in this order (the first match wins); a company
    // of no brand shows DefaultLogo.
    struct Brand {
        std::string_view name;
        std::string_view logo;
    };
    static const std::vector<Brand> Brands;
    static constexpr std::string_view DefaultLogo = "Logos/logo_vl_min";

    static constexpr int OpenSoundId = 10002;
    static constexpr int LandingSoundId = 10003;

    // Set in the template.
    engine::Ref<engine::Image> _LogoImage;
    engine::Ref<engine::Image> _BgImage;

    // The procedure that opened the form (its user data), or nullptr.
    ProcedureSplashContract* _ProcedureSplash = nullptr;
    // The logo animation while it runs.
    engine::Ref<tween::Sequence> logoSequence;

    // Whether the build's DevCompany contains devComp (false without build records).
    bool isComp(std::string_view devComp) const;
    // The logo asset for the build's DevCompany, without the sprite folder ("Logos/logo_vl_min").
    std::string LogoName() const;

    void OnOpen(void* userData) override;
    void OnClose(bool isShutdown, void* userData) override;

private:
    void OnLogoLoaded(std::shared_ptr<const engine::Sprite> sprite);
    void PlayEntrance();
    void ShakeBackground();
    void Finish();

    unsigned m_OpenCount = 0;  // a logo that arrives after its open has closed is not shown
    bool m_Closing = false;
};

}  // namespace VeloraGame
