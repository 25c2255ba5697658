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

// What a quality level switches in the window's drawing (assets/Project.json, "quality").
struct QualitySettings {
    bool shadows = true;   // the main light's shadow map
    int antiAliasing = 4;  // samples per pixel where the context offers them; 0 or 1 is none
};

// The project's quality levels, by name, with what each switches; the current one is what the window draws with.
class Quality {
public:
    const std::vector<std::string>& Names() const { return m_names; }
    void SetNames(std::vector<std::string> names);
    // One entry per name; missing entries draw with everything on.
    void SetSettings(std::vector<QualitySettings> settings) { m_settings = std::move(settings); }
    int Level() const { return m_level; }
    // Out-of-range levels are clamped to the available ones.
    void SetLevel(int level);
    // The settings of the current level.
    QualitySettings Current() const;

private:
    std::vector<std::string> m_names{"Low", "Medium", "High"};
    std::vector<QualitySettings> m_settings;
    int m_level = 2;
};

}  // namespace engine
