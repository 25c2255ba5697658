#pragma once
// A stand-in for the resource loader in the sound tests: it answers with the bytes it was given for a name,
// fails with NotExist for any other name, and either answers at once or keeps the requests until Answer(),
// as the real loader does until its Update.
#include <map>
#include <memory>
#include <string>

#include "engine/AudioTestSupport.h"
#include "framework/LoaderTestSupport.h"
#include "framework/ResourceComponent.h"

namespace soundtest {

struct ClipLoader : loadertest::RecordingLoader {
    std::map<std::string, audiotest::Bytes> clips;

    void Complete(const Request& r) override {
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
