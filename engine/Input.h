#pragma once
// Keys and axes. Feeders (the headless script runner, later the window backend) queue changes from any point in
// the frame; BeginFrame applies them, so "down this frame" and "up this frame" hold for exactly one frame.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Input {
public:
    // Feeding.
    void QueueKey(const std::string& key, bool down);
    void QueueAxis(const std::string& axis, float value);

    // Reading, during the frame.
    bool GetKey(const std::string& key) const { return m_held.count(key) != 0; }
    bool GetKeyDown(const std::string& key) const { return m_pressed.count(key) != 0; }
    bool GetKeyUp(const std::string& key) const { return m_released.count(key) != 0; }
    // Axis values are clamped to [-1, 1]; an axis never set reads 0.
    float GetAxis(const std::string& axis) const;

    void BeginFrame();
    void Reset();

private:
    struct KeyChange {
        std::string key;
        bool down;
    };
    std::vector<KeyChange> m_queuedKeys;
    std::vector<std::pair<std::string, float>> m_queuedAxes;
    std::unordered_set<std::string> m_held, m_pressed, m_released;
    std::unordered_map<std::string, float> m_axes;
};

}  // namespace engine
