#pragma once
// Shared pieces of the data reader tests (tables, configs, dictionaries): a headless engine with an event
// component, a stand-in for the resource loader that answers from texts or from the shipped files, and a
// record of the load events delivered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"
#include "framework/LoadEvents.h"
#include "framework/LoaderTestSupport.h"
#include "framework/TextAssetReader.h"

namespace datatest {

inline const std::filesystem::path kSourceDir = VELORA_SOURCE_DIR;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Answers loads from texts given by asset name, else from config/NAME.EXT of the source tree; a name it knows
// neither way fails with NotExist. Deferred, it keeps the requests until Answer() like the real loader does
// until its Update.
struct FakeLoader : loadertest::RecordingLoader {
    std::map<std::string, std::string> texts;
    std::string extension = ".txt";  // for files of the source tree's config folder

    void Complete(const Request& r) override {
        std::string text;
        std::string file = r.assetName;
        if (auto it = texts.find(r.assetName); it != texts.end()) {
            text = it->second;
        } else {
            const std::filesystem::path path = kSourceDir / "config" / (r.assetName + extension);
            if (!std::filesystem::exists(path)) {
                r.callbacks.failure(r.assetName, framework::LoadResourceStatus::NotExist, "no file " + path.string(), r.userData);
                return;
            }
            text = ReadFile(path);
            file = path.string();
        }
        auto asset = std::make_shared<framework::Asset>();
        asset->name = r.assetName;
        asset->file = file;
        asset->bytes.assign(text.begin(), text.end());
        r.callbacks.success(r.assetName, asset, 0.25f, r.userData);
    }
};

// One delivered load event.
struct Delivered {
    std::string name;       // event class
    std::string assetName;
    std::string errorMessage;
    float duration = 0.f;
    void* userData = nullptr;
    void* sender = nullptr;
};

// Subscribes to the six load events and writes down every one delivered.
class EventLog {
public:
    explicit EventLog(framework::EventComponent& events) {
        using namespace framework;
        for (int id : {LoadDataTableSuccessEventArgs::EventId, LoadDataTableFailureEventArgs::EventId,
                       LoadConfigSuccessEventArgs::EventId, LoadConfigFailureEventArgs::EventId,
                       LoadDictionarySuccessEventArgs::EventId, LoadDictionaryFailureEventArgs::EventId})
            events.Subscribe(id, EventHandler::Bind(this, &EventLog::On));
    }
    std::vector<Delivered> events;

private:
    void On(void* sender, const framework::GameEventArgs& e) {
        using namespace framework;
        Delivered d;
        d.name = std::string(e.Name());
        d.sender = sender;
        auto fill = [&](const auto& typed, const std::string& asset) {
            d.assetName = asset;
            d.userData = typed.UserData();
        };
        if (auto* s = dynamic_cast<const LoadDataTableSuccessEventArgs*>(&e)) fill(*s, s->DataTableAssetName()), d.duration = s->Duration();
        if (auto* f = dynamic_cast<const LoadDataTableFailureEventArgs*>(&e)) fill(*f, f->DataTableAssetName()), d.errorMessage = f->ErrorMessage();
        if (auto* s = dynamic_cast<const LoadConfigSuccessEventArgs*>(&e)) fill(*s, s->ConfigAssetName()), d.duration = s->Duration();
        if (auto* f = dynamic_cast<const LoadConfigFailureEventArgs*>(&e)) fill(*f, f->ConfigAssetName()), d.errorMessage = f->ErrorMessage();
        if (auto* s = dynamic_cast<const LoadDictionarySuccessEventArgs*>(&e)) fill(*s, s->DictionaryAssetName()), d.duration = s->Duration();
        if (auto* f = dynamic_cast<const LoadDictionaryFailureEventArgs*>(&e)) fill(*f, f->DictionaryAssetName()), d.errorMessage = f->ErrorMessage();
        events.push_back(d);
    }
};

// A headless engine with one root object holding an event component (unless told otherwise).
struct World {
    explicit World(bool withEvents = true, std::vector<std::filesystem::path> resourceDirs = {})
        : engine(engine::EngineOptions{.assetsDir = VELORA_FIXTURES_DIR "/framework/assets",
                                       .dataDir = {},
                                       .resourceDirs = std::move(resourceDirs)}) {
        framework::FrameworkRegistry::Clear();
        root = engine.CreateObject("Corvane");
        if (withEvents) {
            events = root->AddComponent<framework::EventComponent>();
            log = std::make_unique<EventLog>(*events);
        }
    }
    ~World() { framework::FrameworkRegistry::Clear(); }

    // Loads complete in the resource loader's Update and queued events are delivered in a later frame.
    void Deliver() {
        for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);
    }
    const std::vector<Delivered>& Events() const { return log->events; }

    engine::Engine engine;
    engine::SceneObject* root = nullptr;
    framework::EventComponent* events = nullptr;
    std::unique_ptr<EventLog> log;
};

}  // namespace datatest
