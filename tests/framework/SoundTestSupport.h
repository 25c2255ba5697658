#pragma once
// A stand-in for the resource loader in the sound tests: it answers with the bytes it was given for a name,
// fails with NotExist for any other name, and either answers at once or keeps the requests until Answer(),
// as the real loader does until its Update.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioTestSupport.h"
#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace soundtest {

struct ClipLoader {
    struct Request {
        std::string assetName;
        framework::AssetLoadType type;
        int priority;
        framework::LoadAssetCallbacks callbacks;
        void* userData;
    };

    std::map<std::string, audiotest::Bytes> clips;
    bool deferred = false;
    std::vector<Request> requests;  // every request, in order
    std::vector<Request> waiting;

    framework::TextAssetReader::LoadFunction Function() {
        return [this](const std::string& name, framework::AssetLoadType type, int priority,
                      const framework::LoadAssetCallbacks& callbacks, void* userData) {
            Request r{name, type, priority, callbacks, userData};
            requests.push_back(r);
            if (deferred) waiting.push_back(r);
            else Complete(r);
        };
    }

    void Answer() {
        std::vector<Request> now;
        now.swap(waiting);
        for (auto& r : now) Complete(r);
    }

    void Complete(const Request& r) {
        auto it = clips.find(r.assetName);
        if (it == clips.end()) {
            r.callbacks.failure(r.assetName, framework::LoadResourceStatus::NotExist, "no such clip", r.userData);
            return;
        }
        auto asset = std::make_shared<framework::Asset>();
        asset->name = r.assetName;
        asset->file = "test:" + r.assetName;
        asset->bytes = it->second;
        r.callbacks.success(r.assetName, asset, 0.f, r.userData);
    }
};

}  // namespace soundtest
