#pragma once
// Display state. Headless it is plain state; a window backend applies the requested resolution and reports back.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Screen {
public:
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool FullScreen() const { return m_fullScreen; }
    void SetResolution(int width, int height, bool fullScreen);
    // The window backend hears every request here.
    void SetListener(std::function<void(int, int, bool)> listener) { m_listener = std::move(listener); }

private:
    int m_width = 1280, m_height = 720;
    bool m_fullScreen = false;
    std::function<void(int, int, bool)> m_listener;
};

class Quality {
public:
    const std::vector<std::string>& Names() const { return m_names; }
    void SetNames(std::vector<std::string> names);
    int Level() const { return m_level; }
    // Out-of-range levels are clamped to the available ones.
    void SetLevel(int level);

private:
    std::vector<std::string> m_names{"Low", "Medium", "High"};
    int m_level = 2;
};

}  // namespace engine
