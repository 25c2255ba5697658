// The splash form on the shipped template and logos: the logo chosen from DevCompany, the entrance animation on
// a 0.1 s clock (start state, the drop's stretch by the whole sequence's progress, landing, bounce, settling),
// its sounds, and the hand-over to the procedure 3.2 s after the logo arrived; closing early, opening without a
// procedure and a logo that does not decode.
#include "forms/SplashForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/glm.hpp>

#include "FormTestSupport.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "frame/ProcedureSplashContract.h"

using formtest::FormWorld;
using formtest::Now;
using formtest::UISoundPlay;
using testing::ElementsAre;
using VeloraGame::ProcedureSplashContract;
using VeloraGame::SplashForm;
using VeloraGame::UIFormId;

namespace {

constexpr float kTolerance = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " [" << i << "]";
}

class SplashFormTest : public testing::Test {
protected:
    SplashForm* Open(ProcedureSplashContract* procedureSplash) {
        return world.Open<SplashForm>(UIFormId::SplashForm, procedureSplash);
    }
    // Runs until the logo has its sprite; the time it arrived.
    double WaitForLogo(SplashForm& form) {
        EXPECT_TRUE(world.RunUntil([&] { return form._LogoImage->GetSprite() != nullptr; }, 2));
        return Now();
    }
    engine::Transform& Logo(SplashForm& form) { return form._LogoImage->GetTransform(); }

    FormWorld world;
    formtest::Recording<ProcedureSplashContract> procedure;
};

TEST_F(SplashFormTest, TheLogoIsTheFirstBrandOfTheTableThatDevCompanyContains) {
    SplashForm* form = Open(nullptr);
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* devCompany;
        const char* logo;
    };
    for (const Case& c : {Case{"青枫", "Logos/logo_qf_min"}, Case{"石溪网络科技", "Logos/logo_sx_min"},
                          Case{"上海柏舟互动", "Logos/logo_bz_min"},
                          Case{"石溪青枫联合", "Logos/logo_qf_min"},  // table order, not the order in the name
                          Case{"柏舟与石溪", "Logos/logo_sx_min"}, Case{"", "Logos/logo_vl_min"},
                          Case{"Velora Studio", "Logos/logo_vl_min"}, Case{"青石柏", "Logos/logo_vl_min"}}) {
        world.Build().DevCompany = c.devCompany;
        EXPECT_EQ(form->LogoName(), c.logo) << c.devCompany;
    }
}

TEST_F(SplashFormTest, TheLogoDropsBouncesAndSettlesAndTheChainMovesOn3Point2SecondsAfterItArrived) {
    world.Build().DevCompany = "上海柏舟互动";
    SplashForm* form = Open(&procedure);
    ASSERT_NE(form, nullptr);
    const double opened = Now();
    EXPECT_EQ(form->_ProcedureSplash, &procedure);
    engine::Image& logo = *form->_LogoImage;
    engine::Image& bg = *form->_BgImage;
    const glm::vec3 bgPlace = bg.GetTransform().LocalPosition();

    const double arrived = WaitForLogo(*form);
    EXPECT_EQ(logo.GetSprite()->Name(), "logo_bz_min");
    EXPECT_EQ(logo.GetSprite()->Rect().Size(), glm::vec2(512, 256));
    EXPECT_EQ(logo.GetSprite()->Pivot(), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(logo.GetRectTransform()->sizeDelta, glm::vec2(512, 256)) << "sized to the sprite";
    // The start: invisible, 3000 above its place, a little smaller; the background transparent.
    EXPECT_EQ(logo.color.w, 0.f);
    ExpectVec(Logo(*form).LocalPosition(), {0, 3000, 0}, "start position");
    ExpectVec(Logo(*form).LocalScale(), {0.8f, 0.8f, 1}, "start scale");
    EXPECT_EQ(bg.color.w, 0.f);

    // The drop stretches the logo by how far the whole 3.2 s sequence has got: 0.2 / 3.2 of it.
    world.Run(2);
    ExpectVec(Logo(*form).LocalScale(), {1 + 0.4f * 0.0625f, 1 - 0.3f * 0.0625f, 1}, "stretch in the drop");
    EXPECT_GT(logo.color.w, 0.f);
    EXPECT_LT(logo.color.w, 1.f);

    world.Run(2);  // landed
    const double landed = Now();
    EXPECT_NEAR(landed - arrived, 0.4, 1e-9);
    ExpectVec(Logo(*form).LocalPosition(), {0, 0, 0}, "landed");
    EXPECT_EQ(logo.color.w, 1.f);

    float shake = 0.f;
    world.Run(1);
    ExpectVec(Logo(*form).LocalScale(), {1.4f, 0.6f, 0}, "squash");
    shake = std::max(shake, glm::length(bg.GetTransform().LocalPosition() - bgPlace));
    for (int i = 0; i < 6; ++i) {
        world.Run(1);
        shake = std::max(shake, glm::length(bg.GetTransform().LocalPosition() - bgPlace));
    }
    const double bounced = Now();
    EXPECT_NEAR(bounced - arrived, 1.1, 1e-9);
    ExpectVec(Logo(*form).LocalPosition(), {0, 120, 0}, "top of the bounce");
    ExpectVec(Logo(*form).LocalScale(), {0.9f, 1.1f, 0}, "bounce");
    EXPECT_GT(shake, 1.f) << "the landing shakes the background";
    ExpectVec(bg.GetTransform().LocalPosition(), bgPlace, "background after its shake");

    world.Run(6);
    ExpectVec(Logo(*form).LocalPosition(), {0, 100, 0}, "settled");
    ExpectVec(Logo(*form).LocalScale(), {1, 1, 1}, "settled");
    world.Run(5);
    EXPECT_NEAR(bg.color.w, 1.f, 1e-6f) << "the background has faded in after 2.2 s";

    ASSERT_TRUE(world.RunUntil([&] { return !procedure.calls.empty(); }, 3));
    EXPECT_THAT(procedure.calls, ElementsAre(testing::DoubleNear(arrived + 3.2, 1e-9)));
    EXPECT_FALSE(form->Available()) << "closed without a fade, before the procedure moves on";
    EXPECT_FALSE(world.UI().HasUIForm("UI/UIForms/SplashForm"));
    EXPECT_EQ(form->logoSequence, nullptr);
    EXPECT_THAT(world.uiSounds, ElementsAre(UISoundPlay{10002, opened}, UISoundPlay{10003, landed},
                                            UISoundPlay{10003, bounced}));

    world.Run(20);
    EXPECT_EQ(procedure.calls.size(), 1u);
}

// Closing lets the sequence complete: the logo ends where it would have, and the procedure is told once.
TEST_F(SplashFormTest, ClosingEarlyCompletesTheSequence) {
    SplashForm* form = Open(&procedure);
    ASSERT_NE(form, nullptr);
    WaitForLogo(*form);
    world.Run(6);
    ASSERT_TRUE(procedure.calls.empty());

    const double closed = Now();
    form->Close(true);
    EXPECT_THAT(procedure.calls, ElementsAre(closed));
    EXPECT_FALSE(form->Available());
    ExpectVec(Logo(*form).LocalPosition(), {0, 100, 0}, "completed");
    ExpectVec(Logo(*form).LocalScale(), {1, 1, 1}, "completed");
    EXPECT_EQ(form->_LogoImage->color.w, 1.f);
    EXPECT_EQ(form->_BgImage->color.w, 1.f);
    world.Run(40);
    EXPECT_EQ(procedure.calls.size(), 1u);
}

TEST_F(SplashFormTest, WithoutAProcedureNothingRuns) {
    SplashForm* form = Open(&procedure);
    ASSERT_NE(form, nullptr);
    form->Close(true);
    world.uiSounds.clear();

    form = Open(nullptr);  // the same instance, reused
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->_ProcedureSplash, nullptr);
    world.Run(50);
    EXPECT_TRUE(form->Available());
    EXPECT_EQ(form->logoSequence, nullptr);
    EXPECT_TRUE(world.uiSounds.empty());
    EXPECT_TRUE(procedure.calls.empty());
}

// A logo that does not decode leaves the form as it is: no animation, and the chain waits.
TEST(SplashFormFailureTest, ALogoThatDoesNotDecodeStopsThere) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velora-splash-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "UI/UISprites/Logos");
    std::ofstream(dir / "UI/UISprites/Logos/logo_vl_min.png") << "not a picture";

    {
        FormWorld world({dir, formtest::kSource / "config", formtest::kSource / "assets"});
        formtest::Recording<ProcedureSplashContract> procedure;
        engine::LogCapture log;
        SplashForm* form = world.Open<SplashForm>(UIFormId::SplashForm, static_cast<ProcedureSplashContract*>(&procedure));
        ASSERT_NE(form, nullptr);
        world.Run(50);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "logo_vl_min"));
        EXPECT_EQ(form->_LogoImage->GetSprite(), nullptr);
        EXPECT_EQ(form->logoSequence, nullptr);
        EXPECT_TRUE(form->Available());
        EXPECT_TRUE(procedure.calls.empty());
        EXPECT_EQ(world.uiSounds.size(), 1u) << "only the opening sound";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
