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

std::vector<Input::KeyAxis> Input::DefaultKeyAxes() {
    return {{"Horizontal", {"LeftArrow", "A"}, {"RightArrow", "D"}, 3.f, 3.f, true},
            {"Vertical", {"DownArrow", "S"}, {"UpArrow", "W"}, 3.f, 3.f, true}};
}

void Input::DefineKeyAxis(const std::string& axis, std::vector<std::string> negative, std::vector<std::string> positive,
                          float gravity, float sensitivity, bool snap) {
    std::erase_if(m_keyAxes, [&](const KeyAxis& a) { return a.name == axis; });
    m_keyAxes.push_back({axis, std::move(negative), std::move(positive), std::max(gravity, 0.f), std::max(sensitivity, 0.f), snap});
}

void Input::MoveKeyAxes(float dt, const std::unordered_set<std::string>& queuedAxes) {
    // A key tapped between two frames counts for the frame that sees it.
    auto any = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return m_held.count(k) || m_pressed.count(k); });
    };
    auto anyPressed = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return m_pressed.count(k) != 0; });
    };
    for (KeyAxis& a : m_keyAxes) {
        if (queuedAxes.count(a.name) && !anyPressed(a.negative) && !anyPressed(a.positive)) {
            a.driving = false;
            continue;
        }
        const float target = (any(a.positive) ? 1.f : 0.f) - (any(a.negative) ? 1.f : 0.f);
        const bool keysDown = any(a.positive) || any(a.negative);
        if (keysDown) a.driving = true;
        if (!a.driving) continue;
        float value = GetAxis(a.name);
        if (target != 0.f) {
            if (a.snap && value * target < 0.f) value = 0.f;
            value = target > 0.f ? std::min(target, value + a.sensitivity * dt) : std::max(target, value - a.sensitivity * dt);
        } else {
            value = value > 0.f ? std::max(0.f, value - a.gravity * dt) : std::min(0.f, value + a.gravity * dt);
            if (value == 0.f && !keysDown) a.driving = false;
        }
        m_axes[a.name] = value;
    }
}

void Input::BeginFrame(double realDelta) {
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
    std::unordered_set<std::string> queuedAxes;
    for (auto& [axis, value] : m_queuedAxes) {
        m_axes[axis] = std::clamp(value, -1.f, 1.f);
        queuedAxes.insert(axis);
    }
    m_queuedAxes.clear();
    MoveKeyAxes(realDelta > 0 ? float(realDelta) : 0.f, queuedAxes);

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
    for (KeyAxis& a : m_keyAxes) a.driving = false;
}

}  // namespace engine
