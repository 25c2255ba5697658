#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::QueueKey(const std::string& key, bool down) { m_queuedKeys.push_back({key, down}); }

void Input::QueueAxis(const std::string& axis, float value) { m_queuedAxes.emplace_back(axis, value); }

void Input::QueuePointerMove(float x, float y) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Move;
    e.position = {x, y};
    m_queuedPointer.push_back(e);
}

void Input::QueuePointerButton(int button, bool down) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Button;
    e.button = button;
    e.down = down;
    m_queuedPointer.push_back(e);
}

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

    m_buttonsPressed.clear();
    m_buttonsReleased.clear();
    m_pointerEvents.clear();
    for (PointerEvent e : m_queuedPointer) {
        if (e.kind == PointerEvent::Kind::Move) {
            m_pointer = e.position;
        } else {
            e.position = m_pointer;
            if (e.down) {
                if (!m_buttonsHeld.insert(e.button).second) continue;
                m_buttonsPressed.insert(e.button);
            } else {
                if (!m_buttonsHeld.erase(e.button)) continue;
                m_buttonsReleased.insert(e.button);
            }
        }
        m_pointerEvents.push_back(e);
    }
    m_queuedPointer.clear();
}

void Input::Reset() {
    m_queuedKeys.clear();
    m_queuedAxes.clear();
    m_held.clear();
    m_pressed.clear();
    m_released.clear();
    m_axes.clear();
    m_queuedPointer.clear();
    m_pointerEvents.clear();
    m_pointer = {0.f, 0.f};
    m_buttonsHeld.clear();
    m_buttonsPressed.clear();
    m_buttonsReleased.clear();
}

}  // namespace engine
