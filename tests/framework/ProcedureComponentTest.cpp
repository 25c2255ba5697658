#include "framework/ProcedureComponent.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"
#include "framework/BaseComponent.h"
#include "framework/FrameworkTypes.h"
#include "framework/Fsm.h"

using framework::Fsm;
using framework::FrameworkRegistry;
using framework::ProcedureComponent;
using nlohmann::json;

namespace {

const char* kAssets = VELORA_FIXTURES_DIR "/framework/assets";

// A headless engine over the fixture assets; no data directory means an in-memory preferences store.
engine::EngineOptions Options(std::filesystem::path dataDir = {}) {
    engine::EngineOptions options;
    options.assetsDir = kAssets;
    options.dataDir = std::move(dataDir);
    return options;
}
constexpr double kFrame = 1.0 / 60;

std::uint64_t FrameNow() { return engine::Engine::Get().GetTime().FrameCount(); }

// Every callback of every recorded state, as "Name.Callback", in call order.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}
// Recorded states that exist, by address.
std::set<const void*>& LiveStates() {
    static std::set<const void*> live;
    return live;
}
int g_statesFreed = 0;
bool g_freedDuringOwnUpdate = false;

// A procedure that writes its callbacks into the journal. Each one reads the machine's data store:
// "Advance" (bool) asks it to move on, "Shutdown" (bool) makes it shut the whole framework down from its
// own OnUpdate, as a restart menu would.
class Recorded : public framework::ProcedureBase {
public:
    Recorded() { LiveStates().insert(this); }
    ~Recorded() override {
        LiveStates().erase(this);
        ++g_statesFreed;
    }
    void OnInit(Fsm&) override { Note("OnInit"); }
    void OnEnter(Fsm&) override { Note("OnEnter@" + std::to_string(FrameNow())); }
    void OnUpdate(Fsm& fsm, float elapsed, float realElapsed) override {
        ++updates;
        lastElapsed = elapsed;
        lastRealElapsed = realElapsed;
        if (fsm.GetData<bool>("Shutdown", false)) {
            FrameworkRegistry::Shutdown(framework::ShutdownType::None);
            // Only statics from here on: this object must still exist, and the check says whether it does.
            g_freedDuringOwnUpdate = LiveStates().count(this) == 0;
            return;
        }
        if (fsm.GetData<bool>("Advance", false)) Advance(fsm);
    }
    void OnLeave(Fsm&, bool isShutdown) override { Note(isShutdown ? "OnLeave(shutdown)" : "OnLeave"); }
    void OnDestroy(Fsm&) override { Note("OnDestroy"); }

    int updates = 0;
    float lastElapsed = -1, lastRealElapsed = -1;

protected:
    virtual void Advance(Fsm&) {}
    void Note(const std::string& what) { Journal().push_back(StateName() + "." + what); }
};

class ProcC : public Recorded {};
class ProcB : public Recorded {
public:
    // Moves on at once, from its OnEnter.
    void OnEnter(Fsm& fsm) override {
        Recorded::OnEnter(fsm);
        ChangeState<ProcC>(fsm);
    }
};
class ProcA : public Recorded {
protected:
    void Advance(Fsm& fsm) override { ChangeState<ProcB>(fsm); }
};

// Looks at the procedure machine from an ordinary component's Update.
class FrameProbe : public engine::Component {
public:
    void Update() override {
        if (FrameNow() != 1) return;
        auto* procedures = FrameworkRegistry::Get<ProcedureComponent>();
        sawProcedureInFirstUpdate = procedures && procedures->CurrentProcedure();
        updatedInFirstFrame = true;
    }
    static inline bool sawProcedureInFirstUpdate = false;
    static inline bool updatedInFirstFrame = false;
};

void RegisterTestTypes() {
    framework::RegisterFrameworkTypes();
    engine::TypeRegistry::Instance().Add<FrameProbe>("Test.FrameProbe");
    engine::Factory<framework::ProcedureBase>::Register<ProcA>("Test.ProcA");
    engine::Factory<framework::ProcedureBase>::Register<ProcB>("Test.ProcB");
    engine::Factory<framework::ProcedureBase>::Register<ProcC>("Test.ProcC");
}

// Collects the trace lines of one type while it lives.
class TraceLines {
public:
    explicit TraceLines(std::string type) : m_type(std::move(type)) {
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == m_type) m_lines.push_back(json::parse(line.dump()));
        });
    }
    ~TraceLines() { engine::Trace::SetSink(nullptr); }
    const std::vector<json>& Lines() const { return m_lines; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& l : m_lines) names.push_back(l.value("name", "?"));
        return names;
    }

private:
    std::string m_type;
    std::vector<json> m_lines;
};

// The "Procedures" fixture: a base component and a procedure component listing Test.ProcA, B and C with A as
// the entrance, then an object whose FrameProbe looks at the machine in its Update.
class ProcedureTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Journal().clear();
        g_statesFreed = 0;
        g_freedDuringOwnUpdate = false;
        FrameProbe::sawProcedureInFirstUpdate = false;
        FrameProbe::updatedInFirstFrame = false;
        ASSERT_TRUE(engine.Scenes().LoadSceneNow("Procedures"));
        procedures = FrameworkRegistry::Get<ProcedureComponent>();
        ASSERT_NE(procedures, nullptr);
        owner = procedures->Owner();
    }

    engine::Engine engine{Options()};
    TraceLines trace{"procedure"};
    ProcedureComponent* procedures = nullptr;
    Fsm* owner = nullptr;
};

TEST_F(ProcedureTest, EntranceIsEnteredAtTheEndOfTheFirstFrame) {
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Test.ProcA.OnInit", "Test.ProcB.OnInit", "Test.ProcC.OnInit"}));
    EXPECT_EQ(procedures->CurrentProcedure(), nullptr);

    engine.Frame(kFrame);
    EXPECT_TRUE(FrameProbe::updatedInFirstFrame);
    EXPECT_FALSE(FrameProbe::sawProcedureInFirstUpdate) << "the entrance was entered before the frame's updates";
    ASSERT_NE(procedures->CurrentProcedure(), nullptr);
    EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<ProcA>());
    EXPECT_EQ(procedures->GetProcedure<ProcA>()->updates, 0);
    EXPECT_EQ(Journal().back(), "Test.ProcA.OnEnter@1");
    ASSERT_EQ(trace.Lines().size(), 1u);
    EXPECT_EQ(trace.Lines()[0]["name"], "Test.ProcA");
    EXPECT_EQ(trace.Lines()[0]["frame"], 1);

    engine.Frame(kFrame);
    EXPECT_EQ(procedures->GetProcedure<ProcA>()->updates, 1);
    EXPECT_EQ(trace.Lines().size(), 1u) << "the entrance is entered once";
}

TEST_F(ProcedureTest, UpdateGetsScaledAndRealElapsedTime) {
    engine.Frame(kFrame);
    ProcA* a = procedures->GetProcedure<ProcA>();
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(a->lastElapsed, float(kFrame));
    EXPECT_FLOAT_EQ(a->lastRealElapsed, float(kFrame));

    FrameworkRegistry::Get<framework::BaseComponent>()->SetGameSpeed(2.f);
    engine.Frame(kFrame);
    EXPECT_FLOAT_EQ(a->lastElapsed, float(2 * kFrame));
    EXPECT_FLOAT_EQ(a->lastRealElapsed, float(kFrame));
    EXPECT_FLOAT_EQ(procedures->CurrentProcedureTime(), float(3 * kFrame));
}

TEST_F(ProcedureTest, DataStoreAndChangingStateFromUpdateAndEnter) {
    engine.Frame(kFrame);
    // A value of another type than asked for reads as the fallback, so A does not move on.
    owner->SetData<int>("Advance", 1);
    EXPECT_EQ(owner->GetData<int>("Advance"), 1);
    EXPECT_EQ(owner->GetData<bool>("Advance", false), false);
    EXPECT_EQ(owner->GetData<std::string>("Advance", "none"), "none");
    EXPECT_EQ(owner->GetData<int>("Missing", 7), 7);
    engine.Frame(kFrame);
    EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<ProcA>());

    // A moves to B from its OnUpdate; B moves to C from its OnEnter.
    owner->SetData<bool>("Advance", true);
    Journal().clear();
    engine.Frame(kFrame);
    EXPECT_EQ(procedures->CurrentProcedure(), procedures->GetProcedure<ProcC>());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Test.ProcA.OnLeave", "Test.ProcB.OnEnter@3", "Test.ProcB.OnLeave",
                                                   "Test.ProcC.OnEnter@3"}));
    EXPECT_EQ(trace.Names(), (std::vector<std::string>{"Test.ProcA", "Test.ProcB", "Test.ProcC"}));
    EXPECT_TRUE(owner->GetData<bool>("Advance"));  // the data store is the machine's, not the state's
}

// Shutting the framework down leaves the current procedure with isShutdown, from outside the machine or from
// the current procedure's own OnUpdate (which must not free the procedure under its feet).
TEST_F(ProcedureTest, ShutdownLeavesTheCurrentProcedure) {
    const std::vector<std::string> expected{"Test.ProcA.OnLeave(shutdown)", "Test.ProcA.OnDestroy",
                                            "Test.ProcB.OnDestroy", "Test.ProcC.OnDestroy"};
    engine.Frame(kFrame);
    Journal().clear();
    owner->SetData<bool>("Shutdown", true);
    engine.Frame(kFrame);
    EXPECT_EQ(Journal(), expected);
    EXPECT_FALSE(g_freedDuringOwnUpdate);
    EXPECT_EQ(g_statesFreed, 3);  // freed once the update was over
    EXPECT_EQ(procedures->CurrentProcedure(), nullptr);
    EXPECT_EQ(procedures->GetProcedure<ProcA>(), nullptr);
    EXPECT_TRUE(FrameworkRegistry::All().empty());

    engine.Frame(kFrame);
    EXPECT_EQ(Journal(), expected) << "nothing runs after the shutdown";
}

TEST_F(ProcedureTest, ShutdownFromOutsideTheMachine) {
    engine.Frame(kFrame);
    Journal().clear();
    FrameworkRegistry::Shutdown(framework::ShutdownType::None);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Test.ProcA.OnLeave(shutdown)", "Test.ProcA.OnDestroy",
                                                   "Test.ProcB.OnDestroy", "Test.ProcC.OnDestroy"}));
    EXPECT_EQ(procedures->CurrentProcedure(), nullptr);
}

// A plain state machine of the FSM component, shut down from one of its own states.
TEST_F(ProcedureTest, FsmComponentMachineShutDownFromItsOwnState) {
    auto* fsms = engine.Find("Framework")->AddComponent<framework::FsmComponent>();
    std::vector<std::unique_ptr<framework::FsmState>> states;
    states.push_back(std::make_unique<ProcA>());
    states.push_back(std::make_unique<ProcB>());
    states[0]->SetStateName("Menu.A");
    states[1]->SetStateName("Menu.B");
    Fsm* menu = fsms->CreateFsm("Menu", std::move(states));
    ASSERT_NE(menu, nullptr);
    menu->Start<ProcA>();
    engine.Frame(kFrame);  // the procedure entrance enters too
    g_statesFreed = 0;
    Journal().clear();

    menu->SetData<bool>("Shutdown", true);
    engine.Frame(kFrame);
    EXPECT_FALSE(g_freedDuringOwnUpdate);
    EXPECT_EQ(g_statesFreed, 5);  // the menu's two and the three procedures
    EXPECT_EQ(fsms->Count(), 0u);
    EXPECT_NE(std::find(Journal().begin(), Journal().end(), "Menu.A.OnLeave(shutdown)"), Journal().end());
}

// Bad scene configuration is reported and the game goes on.
TEST(ProcedureErrorsTest, BadProcedureListsAreLoggedErrors) {
    struct Case {
        const char* scene;
        const char* error;        // fragment of the expected error line
        const char* entered;      // the procedure current after two frames, or nullptr
    };
    const std::vector<Case> cases{
        {"ProcedureUnknownType", "Test.NoSuchProcedure", "Test.ProcA"},
        {"ProcedureBadEntrance", "Test.ProcC", nullptr},
    };
    RegisterTestTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture log;
        engine::Engine engine(Options());
        ASSERT_TRUE(engine.Scenes().LoadSceneNow(c.scene));
        engine.Frame(kFrame);
        engine.Frame(kFrame);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
        auto* procedures = FrameworkRegistry::Get<ProcedureComponent>();
        ASSERT_NE(procedures, nullptr);
        auto* current = procedures->CurrentProcedure();
        if (c.entered) {
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->StateName(), c.entered);
            EXPECT_EQ(procedures->Owner()->StateCount(), 1u);
        } else {
            EXPECT_EQ(current, nullptr);
        }
    }
}

}  // namespace
