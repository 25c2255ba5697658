#pragma once
// What the game asks of the device it runs on: the platform it is built for, how it reaches the internet, and
// opening an address in the system browser. A desktop run stands in for the phone: it reports the platform and the
// network of EngineOptions (velora --runtime-platform, --network), Android and the local network unless told
// otherwise.
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { WindowsPlayer, OSXPlayer, IPhonePlayer, Android, LinuxPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// "WindowsPlayer", "OSXPlayer", "IPhonePlayer", "Android", "LinuxPlayer".
std::string_view RuntimePlatformName(RuntimePlatform platform);

class Application {
public:
    static RuntimePlatform Platform();
    static NetworkReachability InternetReachability();
    // Opens an http or https address in the system browser (xdg-open, started without a shell) when a player is
    // at the window; every call writes an "openurl" trace line and an informational log line. Any other address is
    // refused with a warning.
    static void OpenURL(const std::string& url);
};

}  // namespace engine
