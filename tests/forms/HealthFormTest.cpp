// The health notice on the shipped template and age icons: the rights-holder lines and the age icon from the
// build records, and the timer that closes the notice and moves the chain on.
#include "forms/HealthForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "FormTestSupport.h"
#include "engine/Log.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "frame/ProcedureHealthContract.h"

using formtest::FormWorld;
using formtest::Now;
using testing::ElementsAre;
using VeloraGame::HealthForm;
using VeloraGame::ProcedureHealthContract;
using VeloraGame::UIFormId;

namespace {

// The age icon's place in the template, before any icon.
const glm::vec2 kTemplateIconSize{120, 150};

HealthForm* OpenHealth(FormWorld& world, ProcedureHealthContract* procedureHealth) {
    return world.Open<HealthForm>(UIFormId::HealthForm, procedureHealth);
}

TEST(HealthFormTest, TheRightsHolderLinesComeFromTheBuild) {
    struct Case {
        const char* owner;
        const char* code;
        const char* shown;
    };
    for (const Case& c : {Case{"维洛拉工作室", "2026SR0001234", "著作权人：维洛拉工作室\n登记号：2026SR0001234"},
                          Case{"", "", "著作权人：\n登记号："}}) {
        FormWorld world;
        world.Build().CopyrightOwner = c.owner;
        world.Build().RegisterCode = c.code;
        HealthForm* form = OpenHealth(world, nullptr);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->_CopyrightInfoText->text, c.shown);
    }
}

TEST(HealthFormTest, TheAgeIconIsTheBuildsAndAMissingOneKeepsTheTemplateImage) {
    struct Case {
        int age;
        const char* sprite;  // nullptr: none shipped
    };
    for (const Case& c : {Case{8, "age_tips_8p"}, Case{12, "age_tips_12p"}, Case{16, "age_tips_16p"}, Case{10, nullptr}}) {
        SCOPED_TRACE(c.age);
        FormWorld world;
        world.Build().Age = c.age;
        engine::LogCapture log;
        HealthForm* form = OpenHealth(world, nullptr);
        ASSERT_NE(form, nullptr);
        world.Run(2);
        engine::Image& icon = *form->m_AgeImage;
        if (c.sprite) {
            ASSERT_NE(icon.GetSprite(), nullptr);
            EXPECT_EQ(icon.GetSprite()->Name(), c.sprite);
            EXPECT_EQ(icon.GetSprite()->Rect(), (engine::Rect{0, 0, 128, 160}));
            EXPECT_EQ(icon.GetSprite()->Pivot(), glm::vec2(0.5f, 0.5f));
            EXPECT_EQ(icon.GetRectTransform()->sizeDelta, glm::vec2(128, 160));
        } else {
            EXPECT_EQ(icon.GetSprite(), nullptr);
            EXPECT_EQ(icon.GetRectTransform()->sizeDelta, kTemplateIconSize);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "UI/UISprites/Icons/age_tips_10p"));
        }
        EXPECT_TRUE(form->Available());
    }
}

// Shown in the frame it opened in, then closed at once (without a fade) when its time is up, and the procedure
// told once; a time of zero is up at the next frame.
TEST(HealthFormTest, TheNoticeStaysForHealthTimeThenClosesAndMovesOn) {
    struct Case {
        float healthTime;
        double toldAfter;
    };
    for (const Case c : {Case{3.f, 3.0}, Case{0.f, formtest::kFrame}}) {
        SCOPED_TRACE(c.healthTime);
        FormWorld world;
        world.Build().HealthTime = c.healthTime;
        formtest::Recording<ProcedureHealthContract> procedure;
        HealthForm* form = OpenHealth(world, &procedure);
        ASSERT_NE(form, nullptr);
        const double opened = Now();
        EXPECT_EQ(form->_ProcedureHealth, &procedure);
        EXPECT_TRUE(form->Available());
        EXPECT_TRUE(procedure.calls.empty());

        ASSERT_TRUE(world.RunUntil([&] { return !procedure.calls.empty(); }, 5));
        EXPECT_THAT(procedure.calls, ElementsAre(testing::DoubleNear(opened + c.toldAfter, 1e-9)));
        EXPECT_FALSE(form->Available());
        world.Run(40);
        EXPECT_EQ(procedure.calls.size(), 1u);
    }
}

TEST(HealthFormTest, WithoutAProcedureOrOnceClosedThereIsNoTimer) {
    FormWorld world;
    world.Build().HealthTime = 1;
    HealthForm* form = OpenHealth(world, nullptr);
    ASSERT_NE(form, nullptr);
    world.Run(30);
    EXPECT_TRUE(form->Available()) << "stays until closed from outside";
    form->Close(true);

    // Closed from outside before its time: the procedure is not told later.
    formtest::Recording<ProcedureHealthContract> procedure;
    form = OpenHealth(world, &procedure);
    ASSERT_NE(form, nullptr);
    world.Run(5);
    form->Close(true);
    world.Run(30);
    EXPECT_TRUE(procedure.calls.empty());
    EXPECT_FALSE(form->IsCalling("EnterNext"));
}

}  // namespace
