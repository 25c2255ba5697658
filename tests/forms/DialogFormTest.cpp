// The dialog form on the shipped template, opened through UIExtension::OpenDialog (no procedure is current, so
// the form shows): the layout of each mode, the labels and their localized defaults, the buttons pressed through
// the template's bindings, the pause while it is open, and the clean state after closing.
#include "forms/DialogForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "engine/UI/Button.h"
#include "engine/UI/Text.h"
#include "framework/BaseComponent.h"

using formtest::FormWorld;
using testing::ElementsAre;
using testing::Each;
using VeloraGame::DialogForm;
using VeloraGame::DialogParams;
using VeloraGame::GameEntry;
using VeloraGame::UIExtension;

namespace {

// Opens the dialog with different requests and inspects the form that answers. A request goes from
// DialogParams through OpenDialog into the form, whose fields, labels and layouts the tests read
// directly, while Press goes through the button component as a click would. Closing puts the form
// back to its defaults and lifts a pause, and the same form object can serve the next request.
// Anything needed from the open state, such as its mode, must therefore be read before the close.
constexpr const char* kDialog = "UI/UIForms/DialogForm";

// A text whose object no longer exists becomes "<gone>", so it fails the comparison with the
// expected label instead of crashing the test.
std::vector<std::string> Labels(const std::vector<engine::Ref<engine::Text>>& texts) {
    std::vector<std::string> labels;
    for (const auto& text : texts) labels.push_back(text ? text->text : "<gone>");
    return labels;
}

class DialogFormTest : public testing::Test {
protected:
    // Returns null when no form opened or its logic is of another type, which the tests assert on
    // before using it. The form may not be there right after the request, so one frame is run in
    // that case.
    DialogForm* Open(const DialogParams& params) {
        UIExtension::OpenDialog(&world.UI(), params);
        if (!world.UI().HasUIForm(kDialog)) world.Run(1);
        framework::UIForm* form = world.UI().GetUIForm(kDialog);
        return form ? dynamic_cast<DialogForm*>(form->Logic()) : nullptr;
    }
    // Gives one flag per layout in the order of m_ModeObjects, so mode 2 reads {false, true,
    // false}. A layout that is gone counts as hidden.
    std::vector<bool> Layouts(const DialogForm& form) {
        std::vector<bool> shown;
        for (const auto& layout : form.m_ModeObjects) shown.push_back(layout && layout->ActiveSelf());
        return shown;
    }
    // The button of that name in the layout of the form's mode.
    static void Press(DialogForm& form, const char* button) {
        // Modes count from 1 and layouts from 0, so mode 3 takes index 2. A mode without a layout,
        // such as 0 or 4, makes at() throw. The lookup comes before the press because closing sets
        // the mode back to 1.
        engine::SceneObject* layout = form.m_ModeObjects.at(form.DialogMode() - 1).Get();
        ASSERT_NE(layout, nullptr);
        engine::SceneObject* object = layout->FindChild(button);
        // A failed ASSERT leaves Press alone and not the calling test, which goes on to its own
        // checks. ASSERT also needs a function that returns void.
        ASSERT_NE(object, nullptr) << button;
        object->GetComponent<engine::Button>()->Press();
    }

    FormWorld world;
};

TEST_F(DialogFormTest, OnlyTheLayoutOfTheModeIsShown) {
    struct Case {
        int mode;
        std::vector<bool> shown;
    };
    // Modes 0, 4 and -1 lie outside the three layouts: the form still opens and keeps the number,
    // but shows no layout.
    for (const Case& c : {Case{1, {true, false, false}}, Case{2, {false, true, false}}, Case{3, {false, false, true}},
                          Case{0, {false, false, false}}, Case{4, {false, false, false}}, Case{-1, {false, false, false}}}) {
        DialogParams params;
        params.Mode = c.mode;
        DialogForm* form = Open(params);
        ASSERT_NE(form, nullptr) << c.mode;
        EXPECT_EQ(form->DialogMode(), c.mode);
        EXPECT_EQ(Layouts(*form), c.shown) << "mode " << c.mode;
        // Closes at once, so the next case opens the dialog anew with its own mode instead of
        // meeting this one.
        form->Close(true);
    }
}

TEST_F(DialogFormTest, TextsAreTheRequestsAndEmptyLabelsTheDictionarys) {
    DialogParams params;
    params.Mode = 3;
    params.Title = "网络错误";
    params.Message = "请检查网络设置后重试。";
    DialogForm* form = Open(params);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->m_TitleText->text, "网络错误");
    EXPECT_EQ(form->m_MessageText->text, "请检查网络设置后重试。");
    // Each also matches an empty list, so the sizes are asserted before the labels. They fall from
    // three to one because a confirm button serves more modes than a cancel button, and a cancel
    // button more than the third one.
    ASSERT_EQ(form->m_ConfirmTexts.size(), 3u);
    ASSERT_EQ(form->m_CancelTexts.size(), 2u);
    ASSERT_EQ(form->m_OtherTexts.size(), 1u);
    EXPECT_THAT(Labels(form->m_ConfirmTexts), Each(std::string("确定")));
    EXPECT_THAT(Labels(form->m_CancelTexts), Each(std::string("取消")));
    EXPECT_THAT(Labels(form->m_OtherTexts), Each(std::string("其他")));
    form->Close(true);

    // Mode, title and message stay in params from the first opening, so the labels are all that
    // differs in the second.
    params.ConfirmText = "重试";
    params.CancelText = "退出";
    params.OtherText = "稍后";
    form = Open(params);
    ASSERT_NE(form, nullptr);
    EXPECT_THAT(Labels(form->m_ConfirmTexts), Each(std::string("重试")));
    EXPECT_THAT(Labels(form->m_CancelTexts), Each(std::string("退出")));
    EXPECT_THAT(Labels(form->m_OtherTexts), Each(std::string("稍后")));
}

TEST_F(DialogFormTest, AButtonRunsItsActionWithTheUserDataAndClosesAtOnce) {
    struct Case {
        const char* button;
        const char* action;
    };
    for (const Case& c : {Case{"ConfirmButton", "confirm"}, Case{"CancelButton", "cancel"}, Case{"OtherButton", "other"}}) {
        std::vector<std::string> ran;
        int userData = 7;
        DialogParams params;
        params.Mode = 3;
        params.UserData = &userData;
        // The inner lambda copies the name, since record's parameter is gone by the time a button
        // is pressed, but refers to ran, which outlives the press.
        auto record = [&ran](const char* name) {
            return [&ran, name](void* data) { ran.push_back(std::string(name) + " " + std::to_string(*static_cast<int*>(data))); };
        };
        params.OnClickConfirm = record("confirm");
        params.OnClickCancel = record("cancel");
        params.OnClickOther = record("other");
        DialogForm* form = Open(params);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->UserData(), &userData);

        Press(*form, c.button);
        // ElementsAre demands exactly one entry, so a second run of the action or a call of a
        // neighbouring one fails too. The 7 is read through the pointer, which shows that the user
        // data arrived.
        EXPECT_THAT(ran, ElementsAre(std::string(c.action) + " 7"));
        // No frame has run since the press, so a close that waited for a fade would still leave
        // the form available here.
        EXPECT_FALSE(form->Available()) << c.button << ": closed without a fade";
    }

    // A button without an action only closes.
    DialogParams bare;
    // No OnClick action is set, so the press must get past an empty callback and still close the
    // form.
    bare.Mode = 2;
    DialogForm* form = Open(bare);
    ASSERT_NE(form, nullptr);
    Press(*form, "CancelButton");
    EXPECT_FALSE(form->Available());
}

TEST_F(DialogFormTest, APausingDialogPausesTheGameUntilAButtonClosesIt) {
    framework::BaseComponent* base = GameEntry::Base();
    // A speed other than the usual 1 shows that resuming restores the speed from before the pause
    // and does not just set normal speed.
    base->SetGameSpeed(2.f);
    DialogParams params;
    params.Mode = 2;
    params.PauseGame = true;
    DialogForm* form = Open(params);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->PauseGame());
    EXPECT_TRUE(base->IsGamePaused());
    world.Run(20);
    EXPECT_TRUE(base->IsGamePaused()) << "nothing but a button resumes";
    // Full alpha after these frames means that the fade runs on time the pause does not stop. On
    // game time it would stay where it began.
    EXPECT_FLOAT_EQ(form->GetSceneObject().GetComponent<engine::CanvasGroup>()->alpha, 1.f)
        << "the dialog fades in although the game is paused";

    Press(*form, "CancelButton");
    EXPECT_FALSE(base->IsGamePaused());
    EXPECT_EQ(base->GameSpeed(), 2.f);

    // One that does not ask leaves the game running.
    params.PauseGame = false;
    form = Open(params);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(base->IsGamePaused());
    // The speed must still be 2 after this close: a dialog that did not pause must not restore or
    // reset anything either.
    Press(*form, "ConfirmButton");
    EXPECT_EQ(base->GameSpeed(), 2.f);
}

TEST_F(DialogFormTest, ClosingForgetsTheRequest) {
    int userData = 3;
    int confirmed = 0;
    DialogParams params;
    params.Mode = 2;
    params.Title = "标题";
    params.Message = "内容";
    params.PauseGame = true;
    params.ConfirmText = "好";
    params.CancelText = "不";
    params.OnClickConfirm = [&confirmed](void*) { ++confirmed; };
    params.UserData = &userData;
    DialogForm* form = Open(params);
    ASSERT_NE(form, nullptr);
    // No button was pressed, so the clean state checked next comes from closing itself and not
    // from a click handler. The form object is still there to be read after the close.
    form->Close(true);

    // 1 is the mode of a form without a request, so it differs from the 2 asked for above.
    EXPECT_EQ(form->DialogMode(), 1);
    EXPECT_FALSE(form->PauseGame());
    EXPECT_EQ(form->UserData(), nullptr);
    EXPECT_EQ(form->m_TitleText->text, "");
    EXPECT_EQ(form->m_MessageText->text, "");
    // The labels go back to the localized defaults, so "好" and "不" cannot show up in a later
    // dialog that leaves its labels empty.
    EXPECT_THAT(Labels(form->m_ConfirmTexts), Each(std::string("确定")));
    EXPECT_THAT(Labels(form->m_CancelTexts), Each(std::string("取消")));
    EXPECT_FALSE(GameEntry::Base()->IsGamePaused()) << "closed from outside, the game resumes as well";

    // Opened again without a request, the form shows its clean state and its buttons run nothing.
    auto serialId = UIExtension::OpenUIForm(&world.UI(), VeloraGame::UIFormId::DialogForm);
    ASSERT_TRUE(serialId);
    // The old pointer is available again, so the second opening reused the same form object. That
    // is why leftovers of the first request would matter.
    ASSERT_TRUE(form->Available());
    // Calls the handler directly. Had the form kept the first request's action, confirmed would
    // now be 1.
    form->OnConfirmButtonClick();
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(form->Available());
}

}  // namespace
