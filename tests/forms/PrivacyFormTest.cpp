// The privacy form on the shipped template: the company put into the terms, the consent and reading modes, and
// the three buttons pressed through the template's bindings (consent stored, reading closed, quit).
#include "forms/PrivacyForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FormTestSupport.h"
#include "engine/Preferences.h"
#include "engine/UI/Button.h"
#include "frame/ProcedurePrivacyContract.h"

using formtest::FormWorld;
using formtest::Now;
using formtest::UISoundPlay;
using testing::ElementsAre;
using VeloraGame::PrivacyForm;
using VeloraGame::ProcedurePrivacyContract;
using VeloraGame::UIFormId;

namespace {

// The tests read this key straight from the engine's preferences, so they see what was stored
// rather than what the form reports.
constexpr const char* kConsentKey = "Setting.PrivacyAgree";

// Counts matches without overlap, since each search resumes behind the last match: "aaa" holds
// "aa" once. The part must not be empty, because the search would then resume where it stood and
// never end.
int Count(std::string_view text, std::string_view part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The terms as the template has them.
std::string TemplateTerms() {
    // The walk goes by position: the second child of the root object, then its child named
    // Content, then that child's second component. Reordering the template breaks it. Without a
    // Content child the result is empty, which the caller's minimum count turns into a failure.
    const auto form = nlohmann::json::parse(formtest::ReadFile(formtest::kSource / "assets/UI/UIForms/PrivacyForm.json"));
    for (const auto& child : form["object"]["children"][1]["children"])
        if (child["name"] == "Content") return child["components"][1]["fields"]["text"].get<std::string>();
    return {};
}

// Returns void because the ASSERT macros return from the function they stand in. A failure
// therefore ends this helper alone, and the calling test goes on to its own checks.
void Press(const engine::Ref<engine::SceneObject>& button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy()) << button->Name() << " is hidden";
    button->GetComponent<engine::Button>()->Press();
}

TEST(PrivacyFormTextTest, EveryCompanyPlaceholderBecomesTheBuildsCompany) {
    struct Case {
        std::string text, value, replaced;
    };
    const std::string p(PrivacyForm::CompanyPlaceholder);
    // The fourth case fixes that inserted text is not searched again: two placeholders give
    // exactly two copies of the value, where a rescan from the start would keep finding the
    // placeholder it had just put in.
    for (const Case& c : {Case{"本游戏由" + p + "运营，" + p + "。", "石溪互娱", "本游戏由石溪互娱运营，石溪互娱。"},
                          Case{"本游戏由" + p + "运营。", "", "本游戏由运营。"},
                          Case{"没有公司名的条款", "石溪互娱", "没有公司名的条款"},
                          Case{p + p, p + "分公司", p + "分公司" + p + "分公司"},  // the value holds the placeholder
                          Case{"", "石溪互娱", ""}}) {
        EXPECT_EQ(PrivacyForm::ReplaceAll(c.text, p, c.value), c.replaced) << c.text;
    }
}

TEST(PrivacyFormTextTest, TheTemplatesTermsNameTheBuildsCompany) {
    const std::string terms = TemplateTerms();
    // Guards the checks below: terms without a placeholder would pass the zero count and the size
    // comparison unchanged.
    ASSERT_GE(Count(terms, PrivacyForm::CompanyPlaceholder), 3);
    for (const char* company : {"石溪互娱", ""}) {
        FormWorld world;
        world.Build().DevCompany = company;
        PrivacyForm* form = world.Open<PrivacyForm>(UIFormId::PrivacyForm, nullptr);
        ASSERT_NE(form, nullptr);
        const std::string& shown = form->_ContentText->text;
        EXPECT_EQ(Count(shown, PrivacyForm::CompanyPlaceholder), 0);
        // Sizes are in bytes: 石溪互娱 takes 12 in UTF-8, so each placeholder changes the length by
        // its own size less 12, and by its full size for the empty company.
        EXPECT_EQ(shown.size(), terms.size() - Count(terms, PrivacyForm::CompanyPlaceholder) *
                                                   (PrivacyForm::CompanyPlaceholder.size() - std::string_view(company).size()));
        // Count would not end on an empty company, so that case looks for the words on both sides
        // of a gap as one run.
        if (*company) EXPECT_EQ(Count(shown, company), Count(terms, PrivacyForm::CompanyPlaceholder));
        else EXPECT_NE(shown.find("本游戏由（以下简称"), std::string::npos);
    }
}

class PrivacyFormTest : public testing::Test {
protected:
    // The parameter type turns the recording procedure into its contract base before it becomes a
    // void pointer, so the address handed to the form is the contract's.
    PrivacyForm* Open(ProcedurePrivacyContract* procedurePrivacy) {
        return world.Open<PrivacyForm>(UIFormId::PrivacyForm, procedurePrivacy);
    }

    FormWorld world;
    formtest::Recording<ProcedurePrivacyContract> procedure;
};

TEST_F(PrivacyFormTest, ConsentModeOffersAgreeAndQuitAndReadingModeOnlyClose) {
    struct Case {
        ProcedurePrivacyContract* procedure;
        bool consent;
    };
    // The instance is reused: each open shows its own mode.
    for (const Case& c : {Case{&procedure, true}, Case{nullptr, false}, Case{&procedure, true}}) {
        PrivacyForm* form = Open(c.procedure);
        ASSERT_NE(form, nullptr);
        // Going from consent to reading and back catches leftovers in either direction, including
        // a procedure pointer that the null open failed to replace.
        EXPECT_EQ(form->_ProcedurePrivacy, c.procedure);
        EXPECT_EQ(form->_BtnAgree->ActiveSelf(), c.consent);
        EXPECT_EQ(form->_BtnQuit->ActiveSelf(), c.consent);
        EXPECT_EQ(form->_BtnOk->ActiveSelf(), !c.consent);
        form->Close(true);
    }
}

TEST_F(PrivacyFormTest, AgreeingStoresTheConsentClosesAtOnceAndMovesOn) {
    PrivacyForm* form = Open(&procedure);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(world.engine.Prefs().HasKey(kConsentKey));

    Press(form->_BtnAgree);
    // The fallback of -1 keeps a missing key apart from a stored value.
    EXPECT_EQ(world.engine.Prefs().GetInt(kConsentKey, -1), 1);
    EXPECT_FALSE(form->Available()) << "closed without a fade";
    // Comparing times exactly works because no frame runs between the press and this line, so the
    // clock has not moved.
    EXPECT_THAT(procedure.calls, ElementsAre(Now()));
    EXPECT_THAT(world.uiSounds, ElementsAre(UISoundPlay{10001, Now()}));
    EXPECT_FALSE(world.engine.QuitRequested());
}

TEST_F(PrivacyFormTest, CloseInReadingModeFadesOutAndStoresNothing) {
    PrivacyForm* form = Open(nullptr);
    ASSERT_NE(form, nullptr);
    world.Run(3);

    Press(form->_BtnOk);
    EXPECT_THAT(world.uiSounds, ElementsAre(UISoundPlay{10001, Now()}));
    EXPECT_TRUE(form->Available()) << "fading out";
    // Two frames are 0.2 s on this clock, the longest the fade may take here.
    world.Run(2);
    EXPECT_FALSE(form->Available());
    EXPECT_FALSE(world.engine.Prefs().HasKey(kConsentKey));
    EXPECT_FALSE(world.engine.QuitRequested());
}

TEST_F(PrivacyFormTest, QuittingEndsTheGameWithoutConsent) {
    PrivacyForm* form = Open(&procedure);
    ASSERT_NE(form, nullptr);

    Press(form->_BtnQuit);
    EXPECT_THAT(world.uiSounds, ElementsAre(UISoundPlay{10001, Now()}));
    // Quitting is only a request to the engine, so the test can go on and check that neither the
    // consent nor the procedure was touched.
    EXPECT_TRUE(world.engine.QuitRequested());
    EXPECT_FALSE(world.engine.Prefs().HasKey(kConsentKey));
    EXPECT_TRUE(procedure.calls.empty());
}

}  // namespace
