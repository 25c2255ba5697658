/*
 * Picks the per-user data folder and the list of usable fonts for the platform chosen at compile
 * time; nothing is cached, so each call looks at the environment or the disk as it is then.
 */
#include "engine/AppDirectories.h"

#include <cstdlib>
#include <system_error>

#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace engine {

std::filesystem::path PlatformDataDirectory() {
#ifdef __ANDROID__
    const char* files = SDL_AndroidGetInternalStoragePath();
    return files ? std::filesystem::path(files) : std::filesystem::path();
#else
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "velora";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "velora";
#endif
}

std::vector<std::string> PlatformFonts(const std::filesystem::path& assetsDir) {
#ifdef __ANDROID__
    const char* cjk = "/system/fonts/NotoSansCJK-Regular.ttc";
#else
    const char* cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
#endif
    std::vector<std::string> fonts;
    std::error_code ec;
    const auto main = assetsDir / "Fonts" / "FontMain-CN.ttf";
    // The error_code overload turns a failed lookup into a missing font instead of an exception.
    if (std::filesystem::exists(main, ec)) fonts.push_back(main.string());
    if (std::filesystem::exists(cjk, ec)) fonts.push_back(std::string(cjk) + "#2");
    return fonts;
}

}  // namespace engine
