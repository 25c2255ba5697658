#pragma once
// Where the game's own files are, as the platform it runs on gives them: the one place that knows, asked by the
// game's start (the data directory) and by the window (the fonts).
//
// - Android: the data directory is the app's files directory (internal storage: private to the app, kept across
//   updates, removed with the app), as SDL has it from the activity; the system font with the CJK characters is
//   the one every phone has under /system/fonts.
// - A desktop: $XDG_DATA_HOME/velora, else ~/.local/share/velora (the current folder's .local/share/velora
//   without a home); Noto Sans CJK as Debian installs it (fonts-noto-cjk).
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Empty when the platform gives none (an Android activity that is not up yet).
std::filesystem::path PlatformDataDirectory();

// The fonts a text is tried with, in order: the game's main font from its assets, then the platform's CJK font
// (face 2 of the collection, "Noto Sans CJK SC", as "path#2"), each only where it exists.
std::vector<std::string> PlatformFonts(const std::filesystem::path& assetsDir);

}  // namespace engine
