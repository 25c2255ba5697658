#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::QueueKey(const std::string& key, bool down) { m_queuedKeys.push_back({key, down}); }

void Input::QueueAxis(const std::string& axis, float value) { m_queuedAxes.emplace_back(axis, value); }

float Input::GetAxis(const std::string& axis) const {
    auto it = m_axes.find(axis);
    return it == m_axes.end() ? 0.f : it->second;
}

void Input::BeginFrame() {
    m_pressed.clear();
    m_released.clear();
    for (auto& change : m_queuedKeys) {
        if (change.down) {
            if (m_held.insert(change.key).second) m_pressed.insert(change.key);
        } else if (m_held.erase(change.key)) {
            m_released.insert(change.key);
        }
    }
    m_queuedKeys.clear();
    for (auto& [axis, value] : m_queuedAxes) m_axes[axis] = std::clamp(value, -1.f, 1.f);
    m_queuedAxes.clear();
}

void Input::Reset() {
    m_queuedKeys.clear();
    m_queuedAxes.clear();
    m_held.clear();
    m_pressed.clear();
    m_released.clear();
    m_axes.clear();
}

}  // namespace engine
