// The entity manager: entities shown from the fixture templates through the real resource loader, their
// lifecycle calls, hidden and reused, hidden while loading, hidden all at once, the refusals, events and the
// entity trace lines.
#include "framework/EntityComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"
#include "framework/EntityEvents.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"
#include "framework/FrameworkTypes.h"
#include "framework/ResourceComponent.h"

using engine::LogLevel;
using framework::EntityComponent;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// A function-local static keeps the lines across tests, so the fixture's constructor clears them
// before a test starts writing.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// "Test.Entity" of the fixture's Lamp: writes its calls into the journal as "ID:Call".
class RecordingEntity : public framework::EntityLogic {
public:
    void OnInit(void*) override { Note("OnInit"); }
    void OnShow(void* userData) override { Note(userData ? "OnShow(data)" : "OnShow"); }
    void OnHide(bool isShutdown, void*) override { Note(isShutdown ? "OnHide(shutdown)" : "OnHide"); }
    void OnRecycle() override { Note("OnRecycle"); }
    // Counted instead of journaled, because a line for each frame would make the exact journal
    // lists depend on how many frames a test runs.
    void OnUpdate(float, float) override { ++updates; }
    int updates = 0;

private:
    // The id is read at the time of the call, so one instance writes under different ids as it is
    // reused: "7:OnRecycle" is followed by "8:OnShow".
    void Note(const std::string& call) { Journal().push_back(fmt::format("{0}:{1}", Id(), call)); }
};

class EntityComponentTest : public testing::Test {
protected:
    // Options() is evaluated before the engine is constructed, so the component types,
    // "Test.Entity" among them, are registered by the time it exists.
    EntityComponentTest() : engine(Options()) {
        framework::FrameworkRegistry::Clear();
        Journal().clear();
        root = engine.CreateObject("Corvane");
        // The root stays inactive until the groups and the capacity are set, so that activation
        // finds them in place.
        root->SetActive(false);
        events = root->AddComponent<framework::EventComponent>();
        root->AddComponent<framework::ResourceComponent>();
        entity = root->AddComponent<EntityComponent>();
        entity->entityGroups = {"Lights"};
        // A capacity of one lets a single hidden instance be reused, while a second hidden one
        // already pushes the first out. The tests rely on both.
        entity->instanceCapacity = 1;
        root->SetActive(true);
        using namespace framework;
        for (int id : {ShowEntitySuccessEventArgs::EventId, ShowEntityFailureEventArgs::EventId,
                       HideEntityCompleteEventArgs::EventId})
            events->Subscribe(id, EventHandler::Bind(this, &EntityComponentTest::OnEvent));
        engine::Trace::SetSink([this](const nlohmann::ordered_json& line) {
            if (line["type"] == "entity")
                trace.push_back(fmt::format("{0} {1} {2} {3}", line["op"].get<std::string>(), line["id"].get<int>(),
                                            line["name"].get<std::string>(), line["group"].get<std::string>()));
        });
        Run(1);
    }
    ~EntityComponentTest() override {
        // The sink captures this fixture and has to go first. Members are destroyed in reverse
        // order, trace before engine, so a line traced while the engine is torn down would
        // otherwise reach a dead vector.
        engine::Trace::SetSink(nullptr);
        framework::FrameworkRegistry::Clear();
    }

    static engine::EngineOptions Options() {
        // The fixture is built anew for each test, but the static initializer runs once per
        // process, so the types are registered a single time.
        static bool registered = [] {
            framework::RegisterFrameworkTypes();
            engine::TypeRegistry::Instance().Add<RecordingEntity>("Test.Entity");
            return true;
        }();
        (void)registered;
        engine::EngineOptions options;
        options.assetsDir = VELORA_FIXTURES_DIR "/scenes/assets";
        return options;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    // Leaves the journal empty, so a second call in the same test returns just what was written
    // since the first.
    std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

    // Turns an event into one line of text: the class name, then the fields of whichever cast
    // succeeds. A failure reads "ShowEntityFailureEventArgs ID ASSET GROUP: MESSAGE".
    void OnEvent(void*, const framework::GameEventArgs& e) {
        using namespace framework;
        std::string line(e.Name());
        if (auto* s = dynamic_cast<const ShowEntitySuccessEventArgs*>(&e))
            line += fmt::format(" {0} {1}", s->EntityId(), s->EntityAssetName());
        if (auto* f = dynamic_cast<const ShowEntityFailureEventArgs*>(&e))
            line += fmt::format(" {0} {1} {2}: {3}", f->EntityId(), f->EntityAssetName(), f->EntityGroupName(),
                                f->ErrorMessage());
        if (auto* h = dynamic_cast<const HideEntityCompleteEventArgs*>(&e))
            line += fmt::format(" {0} {1} {2}", h->EntityId(), h->EntityAssetName(), h->EntityGroupName());
        delivered.push_back(line);
    }

    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    EntityComponent* entity = nullptr;
    std::vector<std::string> delivered, trace;
};

TEST_F(EntityComponentTest, ShownFromItsTemplateHiddenAndItsInstanceReused) {
    int data = 0;
    // Only the presence of the user data shows in the journal, as "OnShow(data)"; the value of the
    // int plays no part.
    ASSERT_TRUE(entity->ShowEntity(7, "Entities/Lamp", "Lights", 0, framework::AssetLoadType::Resources, &data));
    EXPECT_TRUE(entity->IsLoadingEntity(7));
    EXPECT_FALSE(entity->HasEntity(7));
    Run(3);
    framework::EntityLogic* lamp = entity->GetEntity(7);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->EntityAssetName(), "Entities/Lamp");
    EXPECT_EQ(lamp->EntityGroupName(), "Lights");
    EXPECT_TRUE(lamp->Available());
    EXPECT_EQ(lamp->GetSceneObject().Parent(), engine.Find("Corvane/Entity Instances/Entity Group - Lights"));
    EXPECT_NE(engine.Find("Corvane/Entity Instances/Entity Group - Lights/Lamp(Clone)/Bulb"), nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("7:OnInit", "7:OnShow(data)"));
    EXPECT_GT(static_cast<RecordingEntity*>(lamp)->updates, 0);
    EXPECT_EQ(entity->EntityCount(), 1);

    entity->HideEntity(7);
    EXPECT_FALSE(entity->HasEntity(7));
    // The pointer taken before hiding is still usable here because the instance is kept in the
    // pool, and the reuse check below compares against it.
    EXPECT_FALSE(lamp->GetSceneObject().ActiveSelf());
    EXPECT_EQ(entity->PooledInstanceCount(), 1);
    EXPECT_TRUE(entity->ShowEntity(8, "Entities/Lamp", "Lights"));
    // No frame runs between the two calls: a pooled instance needs no load, so the entity is there
    // as soon as ShowEntity returns.
    EXPECT_EQ(entity->GetEntity(8), lamp) << "the hidden instance, at once";
    // The reused instance gets no second OnInit, and its OnRecycle still carries the old id 7,
    // before the new id is seen in OnShow.
    EXPECT_THAT(TakeJournal(), ElementsAre("7:OnHide", "7:OnRecycle", "8:OnShow"));
    Run(2);
    EXPECT_THAT(delivered, ElementsAre("ShowEntitySuccessEventArgs 7 Entities/Lamp",
                                       "HideEntityCompleteEventArgs 7 Entities/Lamp Lights",
                                       "ShowEntitySuccessEventArgs 8 Entities/Lamp"));
    EXPECT_THAT(trace, ElementsAre("show 7 Entities/Lamp Lights", "hide 7 Entities/Lamp Lights",
                                   "show 8 Entities/Lamp Lights"));
}

TEST_F(EntityComponentTest, HidingAllLoadingAndAllShown) {
    entity->ShowEntity(1, "Entities/Lamp", "Lights");
    entity->ShowEntity(2, "Entities/Lamp", "Lights");
    Run(2);
    // Entities 1 and 2 are both on show, so the pool has no instance to offer and this request has
    // to go through loading.
    entity->ShowEntity(3, "Entities/Lamp", "Lights");
    EXPECT_THAT(entity->GetAllLoadingEntityIds(), ElementsAre(3));
    entity->HideAllLoadingEntities();
    entity->HideAllLoadedEntities();
    Run(3);
    EXPECT_EQ(entity->EntityCount(), 0);
    EXPECT_THAT(entity->GetAllLoadingEntityIds(), IsEmpty());
    EXPECT_FALSE(entity->HasEntity(3)) << "its template arrived after it was hidden: dropped";
    // One hidden instance is kept (instanceCapacity 1): the oldest hidden is destroyed.
    EXPECT_EQ(entity->PooledInstanceCount(), 1);
    Run(1);
    // The single child is the pooled instance of entity 2. Entity 1's object is gone, and entity 3
    // never left one.
    EXPECT_EQ(engine.Find("Corvane/Entity Instances/Entity Group - Lights")->Children().size(), 1u);
    // OnRecycle comes when an instance leaves the pool, not when it enters: hiding 2 pushes out 1,
    // which is recycled, while 2 stays pooled without the call. No line starts with "3:".
    EXPECT_THAT(TakeJournal(), ElementsAre("1:OnInit", "1:OnShow", "2:OnInit", "2:OnShow", "1:OnHide", "2:OnHide",
                                           "1:OnRecycle"));
}

TEST_F(EntityComponentTest, RefusalsAndTemplatesThatCannotBeShown) {
    engine::LogCapture log;
    entity->ShowEntity(1, "Entities/Lamp", "Lights");
    EXPECT_FALSE(entity->ShowEntity(1, "Entities/Lamp", "Lights")) << "loading";
    Run(2);
    EXPECT_FALSE(entity->ShowEntity(1, "Entities/Lamp", "Lights")) << "shown";
    // Id 2 is free, so the unknown group is the reason for this refusal, and the empty asset name
    // for the next.
    EXPECT_FALSE(entity->ShowEntity(2, "Entities/Lamp", "Shadows"));
    EXPECT_FALSE(entity->ShowEntity(2, "", "Lights"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Entity 1 ('Entities/Lamp') is not shown: an entity of that id is loading"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "an entity of that id is shown"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "there is no entity group 'Shadows'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no asset name"));

    // Drops the success event of entity 1, so that the indexes below count the two failures alone.
    delivered.clear();
    // Both requests are accepted, since what is wrong shows only once the load is answered; the
    // failure then comes as an event and not as a return value.
    EXPECT_TRUE(entity->ShowEntity(3, "Entities/Stone", "Lights"));
    EXPECT_TRUE(entity->ShowEntity(4, "Entities/Nowhere", "Lights"));
    Run(3);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_THAT(delivered[0], HasSubstr("ShowEntityFailureEventArgs 3 Entities/Stone Lights: the root object 'Stone'"));
    EXPECT_THAT(delivered[1], HasSubstr("ShowEntityFailureEventArgs 4 Entities/Nowhere Lights: NotExist"));
    EXPECT_FALSE(entity->HasEntity(3));
    EXPECT_FALSE(entity->HasEntity(4));
    // Hiding an id that was never requested gives a warning, whereas the refused shows above are
    // errors.
    entity->HideEntity(9);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Entity 9 is not hidden"));
}

}  // namespace
