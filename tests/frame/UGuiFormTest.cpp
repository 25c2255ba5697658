// The game's form base over the fixture launch scene (tests/fixtures/uiforms): fades on a manual clock, closing
// with and without the fade, forms opened by id from the UIForm table, canvas depths, dialogs as the current
// procedure wants them, and the common button's look.
#include "frame/UI/UGuiForm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Slider.h"
#include "app/ApplicationTypes.h"
#include "frame/DataTableExtension.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/GameEntry.h"
#include "frame/ProcedureBase.h"
#include "frame/UI/CommonButton.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UGuiGroupHelper.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"
#include "framework/DataTableComponent.h"
#include "framework/UI/UIComponent.h"

using framework::AssetLoadType;
using testing::ElementsAre;
using testing::FloatEq;
using VeloraGame::CommonButton;
using VeloraGame::DialogParams;
using VeloraGame::GameEntry;
using VeloraGame::UGuiForm;
using VeloraGame::UIExtension;
using VeloraGame::UIFormId;

namespace {

// Seconds of game time per frame. The expected alphas follow from it: a form's 0.2 s fade takes
// four frames of 0.25 each, and the button's 0.3 s fade takes six.
constexpr double kFrame = 0.05;
constexpr const char* kSplash = "UI/UIForms/SplashForm";
constexpr const char* kDialog = "UI/UIForms/DialogForm";

// "Test.Form" of the fixture templates.
class TestForm : public UGuiForm {};

// The fixture scene's only procedure; UseNativeDialog is what the test says.
class StandInProcedure : public VeloraGame::ProcedureBase {
public:
    // Static because the scene creates the procedure and the tests hold no pointer to it. The
    // value outlives a test, so SetUp puts it back to false.
    static inline bool native = false;
    bool UseNativeDialog() const override { return native; }
};

// GoogleTest builds a new fixture for each test, so each one starts with its own engine, the
// Launch scene loaded and the UIForm table read. Time moves only through Run: whatever a test sees
// right after a call, with no Run in between, happened inside that call.
class UGuiFormTest : public testing::Test {
protected:
    static engine::EngineOptions Options() {
        // The initialiser of a static local runs once in the process, so the types are registered
        // a single time however many tests run. It runs before the engine is built, since
        // Options() supplies the argument of the engine member below.
        static bool registered = [] {
            VeloraGame::RegisterApplicationTypes();
            engine::TypeRegistry::Instance().Add<TestForm>("Test.Form");
            engine::Factory<framework::ProcedureBase>::Register<StandInProcedure>("Test.StandInProcedure");
            return true;
        }();
        (void)registered;
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/uiforms/assets";
        return options;
    }
    void SetUp() override {
        StandInProcedure::native = false;
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Launch"));
        Run(1);  // GameEntry fills its properties; the procedure starts at the end of the frame
        ui = GameEntry::UI();
        ASSERT_NE(ui, nullptr);
        // Opening a form by id needs its row in this table. The rows are not there until a frame
        // has run, hence the Run before the check.
        VeloraGame::DataTableExtension::LoadDataTable(GameEntry::DataTable(), "UIForm", "DataTables/UIForm",
                                                      AssetLoadType::Resources, nullptr);
        Run(1);
        ASSERT_NE(GameEntry::DataTable()->GetDataTable<VeloraGame::DRUIForm>()->GetDataRow(100), nullptr);
    }
    void Run(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
    // Gives null when the asset has no open form. The cast is unchecked, so the form's logic must
    // be a TestForm.
    TestForm* Form(const std::string& asset) {
        framework::UIForm* form = ui->GetUIForm(asset);
        return form ? static_cast<TestForm*>(form->Logic()) : nullptr;
    }
    static float Alpha(const UGuiForm* form) { return form->GetSceneObject().GetComponent<engine::CanvasGroup>()->alpha; }
    // The alpha after each of the next frames.
    std::vector<float> AlphaPerFrame(const UGuiForm* form, int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Run(1);
            out.push_back(Alpha(form));
        }
        return out;
    }
    // The child is a path below the form, such as "Logo/Shine". The child and its canvas must
    // exist, as neither pointer is checked.
    static int Order(engine::SceneObject& form, const char* child = nullptr) {
        engine::SceneObject* o = child ? form.FindChild(child) : &form;
        return o->GetComponent<engine::Canvas>()->sortingOrder;
    }

    engine::Engine engine{Options()};
    framework::UIComponent* ui = nullptr;
};

TEST_F(UGuiFormTest, AnOpenedFormIsSetUpAndFadesInOverFadeTime) {
    ASSERT_TRUE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    Run(1);  // arrives and opens in the loader's update: the fade starts from 0 in this frame
    TestForm* form = Form(kSplash);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Alpha(form), 0.f);
    // 0.2 s is four frames of 0.05 s after the one it opened in.
    EXPECT_THAT(AlphaPerFrame(form, 5), ElementsAre(FloatEq(0.25f), FloatEq(0.5f), FloatEq(0.75f), 1.f, 1.f));

    engine::SceneObject& object = form->GetSceneObject();
    auto* canvas = object.GetComponent<engine::Canvas>();
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(form->OriginalDepth(), 5);  // the template's sorting order
    EXPECT_EQ(form->Depth(), 5);
    EXPECT_NE(object.GetComponent<engine::GraphicRaycaster>(), nullptr);
    auto* rect = object.GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors on opposite corners of the parent, with no extra size and no offset, make the form
    // fill its parent whatever the parent's size.
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1.f, 1.f));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(0.f, 0.f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(0.f, 0.f));

    // A form that covers it pauses it (the dialog row pauses what it covers); resuming fades it in again.
    ASSERT_TRUE(UIExtension::OpenUIForm(ui, UIFormId::DialogForm).has_value());
    Run(1);
    // Closing through the component skips the fade, so the form below resumes within this call.
    // That is why its alpha is already 0 before a frame has run.
    ui->CloseUIForm(ui->GetUIForm(kDialog));
    EXPECT_EQ(Alpha(form), 0.f);
    EXPECT_THAT(AlphaPerFrame(form, 4), ElementsAre(FloatEq(0.25f), FloatEq(0.5f), FloatEq(0.75f), 1.f));
}

TEST_F(UGuiFormTest, CloseFadesOutFirstAndTheSingleFormStaysRefusedUntilItIsClosed) {
    // Refused while it loads, and while it is open.
    ASSERT_TRUE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    EXPECT_FALSE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    // One frame to load and open plus four to fade in, so the close below starts from alpha 1 and
    // steps through 0.75, 0.5 and 0.25.
    Run(5);
    TestForm* form = Form(kSplash);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    EXPECT_TRUE(UIExtension::HasUIForm(ui, UIFormId::SplashForm));
    EXPECT_TRUE(UIExtension::HasUIForm(ui, UIFormId::SplashForm, AssetLoadType::Resources, "Default"));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, UIFormId::SplashForm, AssetLoadType::Resources, "Popup"));
    EXPECT_EQ(UIExtension::GetUIForm(ui, UIFormId::SplashForm), form->UIForm());

    form->Close();
    std::vector<float> alphas;
    // Three of the four fade-out frames. A fading form still counts as open, so a new request for
    // it is refused until the last step has closed it.
    for (int i = 0; i < 3; ++i) {
        Run(1);
        alphas.push_back(Alpha(form));
        EXPECT_TRUE(ui->HasUIForm(kSplash));
        EXPECT_FALSE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    }
    EXPECT_THAT(alphas, ElementsAre(FloatEq(0.75f), FloatEq(0.5f), FloatEq(0.25f)));
    // The fourth step reaches 0 and closes the form in the same frame. Its object is deactivated,
    // not destroyed, so form can still be read and is reused below.
    Run(1);
    EXPECT_EQ(Alpha(form), 0.f);
    EXPECT_FALSE(ui->HasUIForm(kSplash));
    EXPECT_FALSE(form->GetSceneObject().ActiveSelf());

    // Open again (the same instance), then closed at once without a fade.
    std::optional<int> again = UIExtension::OpenUIForm(ui, UIFormId::SplashForm);
    ASSERT_TRUE(again.has_value());
    // No frame has run since the request, yet the form is there: a kept instance opens within the
    // call instead of waiting for the loader's update.
    EXPECT_EQ(Form(kSplash), form);
    Run(2);
    form->Close(true);
    EXPECT_FALSE(ui->HasUIForm(*again));
    // A close during the fade-in stops it and fades out from where it got to.
    ASSERT_TRUE(UIExtension::OpenUIForm(ui, UIFormId::SplashForm).has_value());
    // The reused instance was opened before this frame, so the frame already moves the fade to
    // 0.25. A form that has to load first is still at 0 after one.
    Run(1);
    EXPECT_FLOAT_EQ(Alpha(form), 0.25f);
    form->Close();
    // The fade-out takes the full 0.2 s whatever alpha it starts from: from 0.25 each frame takes
    // off 0.25 / 4 = 0.0625, and the fourth frame closes the form.
    EXPECT_THAT(AlphaPerFrame(form, 3), ElementsAre(FloatEq(0.1875f), FloatEq(0.125f), FloatEq(0.0625f)));
    EXPECT_TRUE(ui->HasUIForm(kSplash));
    Run(1);
    EXPECT_FALSE(ui->HasUIForm(kSplash));

    // An id without a row opens nothing.
    EXPECT_FALSE(UIExtension::OpenUIForm(ui, UIFormId::PrivacyForm).has_value());
}

TEST_F(UGuiFormTest, FadesAndSmoothValuesEndOnTheTargetAndAZeroDurationSetsItAtOnce) {
    engine::SceneObject* object = engine.CreateObject("Widget");
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* slider = object->AddComponent<engine::Slider>();
    // Both lists of a case must be equally long: the loop below counts by alphas, and Pointwise
    // fails on lists of different sizes.
    struct Case {
        float duration;
        std::vector<float> alphas;  // at once, then after each frame
        std::vector<float> values;
    };
    // A zero or negative duration puts the target in place before a frame runs. 0.1 s is two
    // frames: alpha goes 1, 0.75, 0.5 and the slider 0, 0.4, 0.8. The last entry is one frame more
    // and shows that the value stays on the target.
    const Case cases[] = {
        {0.f, {0.5f}, {0.8f}},
        {-1.f, {0.5f}, {0.8f}},
        {0.1f, {1.f, 0.75f, 0.5f, 0.5f}, {0.f, 0.4f, 0.8f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        group->alpha = 1.f;
        slider->SetValue(0.f);
        // StartRoutine has to run the first step of the routine before it returns; otherwise a
        // zero duration would not show in the values read right below.
        group->StartRoutine(UIExtension::FadeToAlpha(group, 0.5f, c.duration));
        slider->StartRoutine(UIExtension::SmoothValue(slider, 0.8f, c.duration));
        std::vector<float> alphas{group->alpha}, values{slider->Value()};
        for (size_t i = 1; i < c.alphas.size(); ++i) {
            Run(1);
            alphas.push_back(group->alpha);
            values.push_back(slider->Value());
        }
        EXPECT_THAT(alphas, testing::Pointwise(FloatEq(), c.alphas));
        EXPECT_THAT(values, testing::Pointwise(FloatEq(), c.values));
    }
}

TEST_F(UGuiFormTest, DepthsMoveEveryCanvasOfTheFormInactiveOnesIncluded) {
    ASSERT_TRUE(ui->AddUIGroup("Popup", 2));
    Run(1);  // the group helper starts
    engine::SceneObject* popup = ui->GetUIGroup("Popup")->Handle();
    auto* groupCanvas = popup->GetComponent<engine::Canvas>();
    ASSERT_NE(groupCanvas, nullptr);
    EXPECT_TRUE(groupCanvas->overrideSorting);
    EXPECT_EQ(groupCanvas->sortingOrder, 2 * VeloraGame::UGuiGroupHelper::DepthFactor);
    EXPECT_NE(popup->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_EQ(popup->GetComponent<engine::RectTransform>()->anchorMax, glm::vec2(1.f, 1.f));

    // Names the asset and the group directly. Going by id would take the group from the table row,
    // which is "Default" for this form.
    ui->OpenUIForm(kSplash, "Popup");
    Run(1);
    engine::SceneObject& splash = Form(kSplash)->GetSceneObject();
    // Group depth 2, bottom of its group: 2 * 10000 + 0 * 100 + 5, and every canvas under it moves as much.
    EXPECT_EQ(Order(splash), 20005);
    EXPECT_EQ(Order(splash, "Logo"), 20003);
    EXPECT_EQ(Order(splash, "Logo/Shine"), 20007);
    EXPECT_EQ(Order(splash, "Tips"), 19998);

    ui->OpenUIForm(kDialog, "Popup");
    Run(1);
    UGuiForm* dialog = Form(kDialog);
    EXPECT_EQ(dialog->OriginalDepth(), 0);  // its canvas came with the form's set-up
    EXPECT_EQ(dialog->Depth(), 20100);

    // The two forms change places: the splash form becomes second in the group and rises by 100,
    // and the dialog drops from 20100 to 20000.
    ui->RefocusUIForm(ui->GetUIForm(kSplash));
    EXPECT_EQ(Order(splash), 20105);
    EXPECT_EQ(Order(splash, "Logo"), 20103);
    EXPECT_EQ(Order(splash, "Logo/Shine"), 20107);
    EXPECT_EQ(Order(splash, "Tips"), 20098);
    // Stays at the template's 5 although the canvas now says 20105. It is the base the depth is
    // added to, so taking it from the moved canvas would count the offset twice.
    EXPECT_EQ(Form(kSplash)->OriginalDepth(), 5);
    EXPECT_EQ(dialog->Depth(), 20000);

    // A new group depth reaches the open forms within the call. The splash form is second in the
    // group, so it gets 0 * 10000 + 1 * 100 + 5 = 105, and Tips 100 - 2 = 98.
    ui->GetUIGroup("Popup")->SetDepth(0);
    EXPECT_EQ(groupCanvas->sortingOrder, 0);
    EXPECT_EQ(Order(splash), 105);
    EXPECT_EQ(Order(splash, "Tips"), 98);
    EXPECT_EQ(dialog->Depth(), 0);
}

TEST_F(UGuiFormTest, DialogsAreNativeOrAFormAsTheCurrentProcedureSays) {
    int confirmed = 0;
    void* confirmedWith = nullptr;
    int payload = 7;
    DialogParams params;
    params.Mode = 2;
    params.Title = "Quit?";
    params.UserData = &payload;
    params.OnClickConfirm = [&](void* userData) {
        ++confirmed;
        confirmedWith = userData;
    };

    // In native mode the confirm action is called inside OpenDialog with the caller's UserData,
    // and no form is requested.
    StandInProcedure::native = true;
    UIExtension::OpenDialog(ui, params);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(confirmedWith, &payload);
    DialogParams silent;  // no confirm action: nothing at all
    UIExtension::OpenDialog(ui, silent);
    EXPECT_FALSE(ui->IsLoadingUIForm(kDialog));
    Run(1);
    EXPECT_FALSE(ui->HasUIForm(kDialog));

    StandInProcedure::native = false;
    UIExtension::OpenDialog(ui, params);
    EXPECT_TRUE(ui->IsLoadingUIForm(kDialog));
    // The dialog is still loading here, so it must hold its own copy of the params: a pointer to
    // the caller's object would show this title below.
    params.Title = "changed after the call";
    Run(1);
    framework::UIForm* dialog = ui->GetUIForm(kDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->PauseCoveredUIForm());
    EXPECT_EQ(dialog->GetUIGroup()->Name(), "Default");
    // UserData is an untyped pointer, and the cast holds because OpenDialog hands over a
    // DialogParams. The UserData inside it is still the caller's own pointer.
    auto* shown = static_cast<DialogParams*>(dialog->UserData());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Title, "Quit?");
    EXPECT_EQ(shown->Mode, 2);
    EXPECT_EQ(shown->UserData, &payload);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(UGuiFormTest, TheMainFontIgnoresAnEmptyFont) {
    auto font = std::make_shared<framework::Asset>();
    font->name = "Fonts/FontMain-CN";
    UGuiForm::SetMainFont(font);
    engine::LogCapture log;
    // Null must leave the font set above in place. The capture starts after the valid call, so the
    // warning can come only from this one.
    UGuiForm::SetMainFont(nullptr);
    EXPECT_EQ(UGuiForm::MainFont(), font);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Main font is invalid"));
}

TEST_F(UGuiFormTest, ACommonButtonDimsUnderThePointerAndMoreWhilePressedWithThePrimaryButton) {
    engine::SceneObject* object = engine.CreateObject("Confirm");
    auto* button = object->AddComponent<CommonButton>();
    auto* group = object->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    int hovers = 0, clicks = 0;
    button->m_OnHover.AddListener([&] { ++hovers; });
    button->m_OnClick.AddListener([&] { ++clicks; });
    auto alphaAfter = [&](int frames) {
        Run(frames);
        return group->alpha;
    };

    button->OnPointerEnter();
    EXPECT_EQ(hovers, 1);
    EXPECT_FLOAT_EQ(alphaAfter(3), 0.85f);  // half of FadeTime
    // Six frames in all, 0.3 s. With 0.85 at half way from 1, the hover alpha comes to 0.7.
    EXPECT_FLOAT_EQ(alphaAfter(3), CommonButton::OnHoverAlpha);

    button->OnPointerDown(1);  // not the primary button
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(group->alpha, CommonButton::OnHoverAlpha);
    button->OnPointerDown(0);
    // The click is raised by the press, not by the release, and the alpha jumps without a fade.
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(group->alpha, CommonButton::OnClickAlpha);
    button->OnPointerUp(1);
    EXPECT_FLOAT_EQ(alphaAfter(2), CommonButton::OnClickAlpha);
    button->OnPointerUp(0);
    // The pointer is still over the button, so the release goes back to the hover alpha and not to
    // 1, again without a fade.
    EXPECT_FLOAT_EQ(group->alpha, CommonButton::OnHoverAlpha);

    button->OnPointerExit();
    EXPECT_FLOAT_EQ(alphaAfter(3), 0.85f);
    EXPECT_FLOAT_EQ(alphaAfter(3), 1.f);
    EXPECT_EQ(hovers, 1);

    // A press while the hover fade runs holds its alpha; disabling shows the button plainly.
    button->OnPointerEnter();
    Run(1);
    button->OnPointerDown(0);
    // The press has to stop the running fade; otherwise these three frames would carry the alpha
    // on towards the hover value.
    EXPECT_FLOAT_EQ(alphaAfter(3), CommonButton::OnClickAlpha);
    button->SetEnabled(false);
    EXPECT_FLOAT_EQ(alphaAfter(1), 1.f);
}

}  // namespace
