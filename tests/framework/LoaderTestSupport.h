#pragma once
// The request side of the resource loader stand-ins in the tests: every request is written down in order and
// answered at once, or, deferred, kept until Answer() as the real loader keeps them until its Update. A stand-in
// derives from it and says how one request is answered.
#include <string>
#include <vector>

#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace loadertest {

class RecordingLoader {
public:
    struct Request {
        std::string assetName;
        framework::AssetLoadType type;
        int priority;
        framework::LoadAssetCallbacks callbacks;
        void* userData;
    };

    virtual ~RecordingLoader() = default;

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

    virtual void Complete(const Request& r) = 0;
};

}  // namespace loadertest
