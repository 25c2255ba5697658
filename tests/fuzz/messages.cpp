// Host messages: object name, method name and text from any bytes, posted to a running engine whose root object
// "Corvane" has the message receiver, and delivered in the next frame; and the receiver's yes/no reading of any
// text. Whatever arrives is delivered, or dropped with a warning, never more.
#include <memory>
#include <string>

#include "FuzzTarget.h"
#include "app/ApplicationTypes.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "framework/EventComponent.h"
#include "platform/AppMsgReceiver.h"

namespace {

// Made once and never destroyed: at exit the framework's registries are gone before a static engine would be.
engine::Engine* g_engine = nullptr;

const char* const kMethods[] = {"OnLogin",         "OnPrivacyAgreed", "OnSplashAdFinish",     "OnRewardedVideoAdSuccess",
                                "OnRewardedVideoAdFail", "OnPaySuccess", "OnPayFail",       "OnBannerAdSuccess",
                                "OnFullScreeAdSuccess"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    VeloraGame::RegisterApplicationTypes();
    g_engine = new engine::Engine(engine::EngineOptions{VELORA_SOURCE_DIR "/assets", {}});
    engine::SceneObject* root = g_engine->CreateObject("Corvane");
    root->AddComponent<framework::EventComponent>();
    root->AddComponent<VeloraGame::AppMsgReceiver>();
    g_engine->Frame(1.0 / 60);
    return 0;
}

// The first byte picks the method (a known one, or the next NUL-terminated name), the second whether the message
// goes to "Corvane" or to the name that follows; the rest is the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest = fuzz::Text(data, size);
    auto take = [&rest]() {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        std::string part(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        return part;
    };
    const unsigned char pick = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]);
    const unsigned char to = rest.size() < 2 ? 0 : static_cast<unsigned char>(rest[1]);
    rest.remove_prefix(std::min<std::size_t>(2, rest.size()));
    const std::string method = pick < std::size(kMethods) ? kMethods[pick] : take();
    const std::string object = to % 2 == 0 ? "Corvane" : take();
    const std::string text(rest);
    (void)VeloraGame::AppMsgReceiver::ParseBool(text);
    g_engine->PostMessage(object, method, text);
    g_engine->Frame(1.0 / 60);
    return 0;
}
