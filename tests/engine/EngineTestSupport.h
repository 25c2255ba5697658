#pragma once
// Shared pieces of the engine tests: a headless engine over the fixture assets, stepped frame by frame, and
// component types that write what happens to them into one journal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace enginetest {

inline const char* kAssets = VELORA_FIXTURES_DIR "/engine/assets";

// Every callback of every Recorder, as "label.Callback", in call order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

inline std::uint64_t FrameNow() { return engine::Engine::Get().GetTime().FrameCount(); }

class Recorder : public engine::Component {
public:
    std::string label;
    int awakes = 0, enables = 0, starts = 0, updates = 0, fixedUpdates = 0, disables = 0, destroys = 0;
    int ticks = 0;
    std::vector<std::uint64_t> tickFrames;
    std::vector<std::string> said;
    int counted = 0;
    // Extra work to do inside a callback or method, by its name ("Update", "Tick", ...).
    std::map<std::string, std::function<void(Recorder&)>> actions;

    void Awake() override { ++awakes, Note("Awake"); }
    void OnEnable() override { ++enables, Note("OnEnable"); }
    void Start() override { ++starts, Note("Start"); }
    void Update() override { ++updates, Note("Update"); }
    void FixedUpdate() override { ++fixedUpdates, Note("FixedUpdate"); }
    void OnDisable() override { ++disables, Note("OnDisable"); }
    void OnDestroy() override { ++destroys, Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Leave" : "Return"); }

    void Tick() {
        ++ticks;
        tickFrames.push_back(FrameNow());
        Note("Tick");
    }
    void Say(std::string text) { said.push_back(std::move(text)); }
    void Ping() {
        said.push_back("ping");
        Note("Ping");
    }
    void Add(int n) { counted += n; }
    void StopCalls() {
        Note("StopCalls");
        CancelCalls("StopCalls");
    }
    // Counts the frames it sees, from the one after it starts.
    engine::Routine Count() {
        for (;;) {
            co_await engine::NextFrame{};
            ++counted;
        }
    }

    std::string Label() const { return label.empty() ? GetSceneObject().Name() : label; }
    // Names of the per-frame callbacks are left out of the journal unless asked for, to keep expectations short.
    static inline bool journalFrames = true;

private:
    void Note(const char* what) {
        std::string name = what;
        if (journalFrames || (name != "Update" && name != "FixedUpdate")) Journal().push_back(Label() + "." + name);
        if (auto it = actions.find(name); it != actions.end()) {
            auto action = it->second;  // the action may replace itself
            action(*this);
        }
    }
};

// Holds references of every supported kind, for reading and cloning.
class Linker : public engine::Component {
public:
    engine::Ref<engine::SceneObject> self, wheel, outside;
    engine::Ref<Recorder> wheelRecorder;
    std::vector<engine::Ref<engine::SceneObject>> parts;
    std::vector<int> numbers;
    float speed = 0.f;
};

inline void RegisterTestTypes() {
    static bool done = [] {
        auto& registry = engine::TypeRegistry::Instance();
        registry.Add<Recorder>("Test.Recorder")
            .Field("label", &Recorder::label)
            .Method("Tick", &Recorder::Tick)
            .Method("Say", &Recorder::Say)
            .Method("Ping", &Recorder::Ping)
            .Method("Add", &Recorder::Add)
            .Method("StopCalls", &Recorder::StopCalls)
            .Routine("Count", &Recorder::Count);
        registry.Add<Linker>("Test.Linker")
            .Field("self", &Linker::self)
            .Field("wheel", &Linker::wheel)
            .Field("outside", &Linker::outside)
            .Field("wheelRecorder", &Linker::wheelRecorder)
            .Field("parts", &Linker::parts)
            .Field("numbers", &Linker::numbers)
            .Field("speed", &Linker::speed);
        return true;
    }();
    (void)done;
}

// A fresh engine per test over the fixture assets, with an in-memory preferences store.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(Options()) { Recorder::journalFrames = true; }

    static engine::EngineOptions Options() {
        RegisterTestTypes();
        Journal().clear();
        engine::EngineOptions options;
        options.assetsDir = kAssets;  // no data folder: preferences stay in memory
        return options;
    }

    void Run(int frames, double delta = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine.Frame(delta);
    }
    // A live object with one Recorder labelled after it.
    Recorder* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine.CreateObject(name, parent);
        return o->AddComponent<Recorder>();
    }
    std::vector<std::string> TakeJournal() {
        auto lines = std::move(Journal());
        Journal().clear();
        return lines;
    }

    engine::Engine engine;
};

}  // namespace enginetest
