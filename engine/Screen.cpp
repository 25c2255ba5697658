/*
 * Holds the screen size and mode, passing accepted changes to a listener, and the quality level,
 * which is clamped to the list of names.
 */
#include "engine/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    m_fullScreen = fullScreen;
    if (m_listener) m_listener(width, height, fullScreen);
}

void Quality::SetNames(std::vector<std::string> names) {
    if (names.empty()) return;
    m_names = std::move(names);
    m_level = std::clamp(m_level, 0, int(m_names.size()) - 1);
}

void Quality::SetLevel(int level) { m_level = std::clamp(level, 0, int(m_names.size()) - 1); }

QualitySettings Quality::Current() const {
    // Levels without settings of their own get the defaults: with two settings, level 2 does.
    return size_t(m_level) < m_settings.size() ? m_settings[size_t(m_level)] : QualitySettings{};
}

}  // namespace engine
