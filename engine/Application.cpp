/*
 * Answers questions about the device from the running Engine's options, with fixed values when no
 * Engine exists. OpenURL checks the address, traces and logs it, and only then starts a child
 * process, so a run that is not interactive leaves the same records without opening anything.
 */
#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"

extern char** environ;

namespace engine {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "LinuxPlayer";
}

RuntimePlatform Application::Platform() {
    Engine* e = Engine::TryGet();
    return e ? e->Options().runtimePlatform : RuntimePlatform::Android;
}

NetworkReachability Application::InternetReachability() {
    Engine* e = Engine::TryGet();
    return e ? e->Options().networkReachability : NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Application::OpenURL(const std::string& url) {
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (Trace::Enabled()) Trace::Emit("openurl", {{"url", url}, {"opened", web}});
    if (!web) {
        Log::Warning("OpenURL: '{0}' is not an http or https address; nothing is opened", url);
        return;
    }
    Log::Info("OpenURL: {0}", url);
    Engine* e = Engine::TryGet();
    if (!e || !e->Options().interactive) return;
    // The address is one argument of the browser opener, never a shell's text.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for the program and returns its error number directly, so 0 means
    // started.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("OpenURL: the system browser cannot be started (xdg-open); open {0} yourself", url);
        return;
    }
    // xdg-open hands over to the browser and ends at once.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
}

}  // namespace engine
