// The network tips form on the shipped template: its three states (asking, connecting, leaving), the panel's scale
// tweens and the Try button around them, the dots of the connecting line, HeartbeatValidEventArgs in every state,
// and the quit button on a native and on a mini-game platform.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <string>

#include "OnlineTestSupport.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"

namespace onlinetest {
namespace {

using VeloraGame::NetworkTipsForm;

class TipsWorld : public OnlineWorld {
public:
    explicit TipsWorld(OnlineSetup setup = Native()) : OnlineWorld(std::move(setup)) {}
    static OnlineSetup Native() {
        OnlineSetup setup;
        setup.miniGame = std::nullopt;  // the switch is off: a retry sends nothing
        return setup;
    }

    // Opened as the heartbeat opens it, and the frame its template arrives in.
    NetworkTipsForm* Open() {
        id = VeloraGame::UIExtension::OpenUIForm(&UI(), VeloraGame::UIFormId::NetworkTipsForm);
        if (!id) return nullptr;
        Run(1);
        return TipsForm();
    }
    float PanelScale() { return TipsForm()->m_TipsBg->GetTransform().LocalScale().x; }
    bool TryEnabled() { return TipsForm()->m_ButtonTry->interactable; }
    bool LineShown() { return TipsForm()->TipsText->GetSceneObject().ActiveSelf(); }
    std::string Line() { return TipsForm()->TipsText->text; }
    bool Click(engine::SceneObject& button) {
        const glm::vec2 centre = button.GetComponent<engine::RectTransform>()->ScreenRect().Center();
        engine.GetInput().QueuePointerMove(centre.x, centre.y);
        engine.GetInput().QueuePointerButton(0, true);
        engine.GetInput().QueuePointerButton(0, false);
        Run(1);
        return true;
    }
    std::optional<int> id;
};

TEST(NetworkTipsForm, OpeningScalesThePanelInAndThenEnablesTry) {
    TipsWorld world;
    NetworkTipsForm* form = world.Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(world.LineShown()) << "no dots until Try";
    EXPECT_FALSE(world.TryEnabled());
    EXPECT_LT(world.PanelScale(), 1.f);
    world.Run(3);
    EXPECT_FALSE(world.TryEnabled()) << "still scaling in";
    world.Run(2);
    EXPECT_FLOAT_EQ(world.PanelScale(), 1.f);
    EXPECT_TRUE(world.TryEnabled());
    EXPECT_FALSE(world.LineShown());
    EXPECT_FALSE(form->RingsSequence()->IsPlaying());
    // A single form: asking again opens nothing.
    EXPECT_FALSE(VeloraGame::UIExtension::OpenUIForm(&world.UI(), VeloraGame::UIFormId::NetworkTipsForm));
}

TEST(NetworkTipsForm, TryConnectsWithDotsEverySecond) {
    TipsWorld world;
    NetworkTipsForm* form = world.Open();
    ASSERT_NE(form, nullptr);
    world.Run(5);
    // The template binds the button: a click of the pointer.
    world.Click(form->m_ButtonTry->GetSceneObject());
    EXPECT_FALSE(world.TryEnabled());
    EXPECT_TRUE(world.LineShown());
    EXPECT_TRUE(form->RingsSequence()->IsPlaying());
    const std::string first = world.Line();
    EXPECT_EQ(first, "连接中") << "the template's text until the first second is up";
    const char* expected[] = {"连接中.", "连接中..", "连接中...", "连接中", "连接中."};
    for (const char* text : expected) {
        world.Run(10);
        EXPECT_EQ(world.Line(), text);
    }
    // A long frame (longer than the engine lets a frame be, so handed to the form as its UI component does) adds
    // one step and keeps the rest, so the next frame adds another at once.
    const float before = form->Timer();
    ASSERT_LT(before, 0.5f);
    form->OnUpdate(2.5f, 2.5f);
    EXPECT_EQ(world.Line(), "连接中..");
    EXPECT_EQ(form->DotCount(), 2);
    EXPECT_NEAR(form->Timer(), before + 1.5f, 1e-4);
    form->OnUpdate(0.1f, 0.1f);
    EXPECT_EQ(world.Line(), "连接中...");
    EXPECT_NEAR(form->Timer(), before + 0.6f, 1e-4);
    // The switch is off here: no request went out, so the form stays connecting.
    world.Run(30);
    EXPECT_TRUE(world.LineShown());
    EXPECT_FALSE(world.TryEnabled());
}

TEST(NetworkTipsForm, AnInvalidResultAsksAgainEachTime) {
    TipsWorld world;
    NetworkTipsForm* form = world.Open();
    ASSERT_NE(form, nullptr);
    world.Run(5);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form->OnBtnTryClick();
        world.Run(12);
        world.FireHeartbeatValid(false);
        world.Run(2);  // delivered, and the scale-in under way again
        EXPECT_FALSE(world.LineShown());
        EXPECT_EQ(form->DotCount(), 0);
        EXPECT_LT(world.PanelScale(), 1.f) << "the scale-in replays";
        EXPECT_FALSE(world.TryEnabled());
        EXPECT_TRUE(form->RingsSequence()->IsPlaying()) << "only a valid result pauses the rings";
        world.Run(4);
        EXPECT_FLOAT_EQ(world.PanelScale(), 1.f);
        EXPECT_TRUE(world.TryEnabled()) << "enabled at the end of each scale-in";
    }
    // A second invalid result while the panel is still scaling in lets that scale-in go on.
    world.FireHeartbeatValid(false);
    world.Run(2);
    const float midway = world.PanelScale();
    EXPECT_LT(midway, 1.f);
    world.FireHeartbeatValid(false);
    world.Run(1);
    EXPECT_GT(world.PanelScale(), midway);
    world.Run(3);
    EXPECT_TRUE(world.TryEnabled());
}

TEST(NetworkTipsForm, AValidResultInAnyStateClosesTheFormAndStartsTheBeat) {
    struct Case {
        const char* state;
        int framesBefore;  // after opening
        bool tryFirst;
    };
    for (const Case& c : {Case{"asking, scaling in", 1, false}, Case{"asking", 6, false}, Case{"connecting", 6, true}}) {
        SCOPED_TRACE(c.state);
        TipsWorld world;
        NetworkTipsForm* form = world.Open();
        ASSERT_NE(form, nullptr);
        world.Run(c.framesBefore);
        if (c.tryFirst) {
            form->OnBtnTryClick();
            world.Run(15);
        }
        world.log.Clear();
        world.FireHeartbeatValid(true);
        world.Run(1);
        EXPECT_FALSE(world.LineShown());
        EXPECT_FALSE(form->RingsSequence()->IsPlaying());
        world.Run(2);
        // Scaled out in 0.2 s (while it was still scaling in, that tween goes on as well).
        if (c.framesBefore > 4) {
            EXPECT_FLOAT_EQ(world.PanelScale(), 0.f);
        }
        EXPECT_NE(world.TipsForm(), nullptr) << "fading out";
        world.Run(3);
        EXPECT_EQ(world.TipsForm(), nullptr);
        // The heartbeat is asked to start again (the switch is off here, so it says so and does not).
        EXPECT_TRUE(world.log.Contains("A，心跳失效."));
    }
}

TEST(NetworkTipsForm, OpenedAgainItStartsFromTheBeginning) {
    TipsWorld world;
    NetworkTipsForm* form = world.Open();
    ASSERT_NE(form, nullptr);
    world.Run(5);
    form->OnBtnTryClick();
    world.Run(25);
    world.FireHeartbeatValid(true);
    world.Run(8);
    ASSERT_EQ(world.TipsForm(), nullptr);
    NetworkTipsForm* again = world.Open();
    ASSERT_EQ(again, form) << "the closed instance is used again";
    EXPECT_FALSE(world.LineShown());
    EXPECT_FALSE(world.TryEnabled());
    EXPECT_LT(world.PanelScale(), 1.f);
    world.Run(5);
    EXPECT_TRUE(world.TryEnabled());
    form->OnBtnTryClick();
    world.Run(10);
    EXPECT_EQ(world.Line(), "连接中.") << "the dots count from the start";
}

TEST(NetworkTipsForm, QuitEndsTheGame) {
    {
        SCOPED_TRACE("native: the framework shuts down");
        TipsWorld world;
        NetworkTipsForm* form = world.Open();
        ASSERT_NE(form, nullptr);
        form->OnBtnQuitClick();
        EXPECT_TRUE(world.engine.QuitRequested());
    }
    {
        SCOPED_TRACE("mini-game: the platform quits");
        OnlineSetup setup;
        TipsWorld world(setup);
        NetworkTipsForm* form = world.Open();
        ASSERT_NE(form, nullptr);
        world.Run(5);
        form->OnBtnQuitClick();
        EXPECT_TRUE(world.engine.QuitRequested());
        EXPECT_NE(world.TipsForm(), nullptr) << "no framework shutdown: the platform ended the game";
    }
}

}  // namespace
}  // namespace onlinetest
