/*
 * Input arrives through the Queue methods, which only append to three queues; BeginFrame then
 * turns the queues into the state the getters read. That state therefore changes once per frame,
 * and the pressed and released sets hold just that frame's changes. Order is kept within a queue
 * but not between them: keys are applied first, then axis values, then the axes driven by keys,
 * then pointer events.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::QueueKey(const std::string& key, bool down) { m_queuedKeys.push_back({key, down}); }

void Input::QueueAxis(const std::string& axis, float value) { m_queuedAxes.emplace_back(axis, value); }

void Input::QueuePointerMove(float x, float y, int pointer) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Move;
    e.position = {x, y};
    e.pointer = pointer;
    m_queuedPointer.push_back(e);
}

void Input::QueuePointerButton(int button, bool down, int pointer) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Button;
    e.button = button;
    e.down = down;
    e.pointer = pointer;
    m_queuedPointer.push_back(e);
}

void Input::QueuePointerLeave(int pointer) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Leave;
    e.pointer = pointer;
    m_queuedPointer.push_back(e);
}

// An unknown pointer reads as (0, 0), the same as one really at the origin.
glm::vec2 Input::PointerPosition(int pointer) const {
    auto it = m_pointers.find(pointer);
    return it == m_pointers.end() ? glm::vec2(0.f) : it->second;
}

// Pointer 0 is not counted as a finger. A finger stays listed until its Leave is processed, even
// with no button held.
std::vector<int> Input::Touches() const {
    std::vector<int> fingers;
    for (const auto& [pointer, position] : m_pointers)
        if (pointer != 0) fingers.push_back(pointer);
    return fingers;
}

int Input::TouchCount() const {
    return int(std::count_if(m_pointers.begin(), m_pointers.end(), [](const auto& p) { return p.first != 0; }));
}

float Input::GetAxis(const std::string& axis) const {
    auto it = m_axes.find(axis);
    return it == m_axes.end() ? 0.f : it->second;
}

std::vector<Input::KeyAxis> Input::DefaultKeyAxes() {
    return {{"Horizontal", {"LeftArrow", "A"}, {"RightArrow", "D"}, 3.f, 3.f, true},
            {"Vertical", {"DownArrow", "S"}, {"UpArrow", "W"}, 3.f, 3.f, true}};
}

// Replaces an axis of the same name. Rates below zero become 0, so the value never moves away from
// its target.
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
        // A queued value wins for this frame unless one of the axis's keys was newly pressed. A
        // key merely held takes over again in the next frame without a queued value, starting from
        // that value.
        if (queuedAxes.count(a.name) && !anyPressed(a.negative) && !anyPressed(a.positive)) {
            a.driving = false;
            continue;
        }
        const float target = (any(a.positive) ? 1.f : 0.f) - (any(a.negative) ? 1.f : 0.f);
        const bool keysDown = any(a.positive) || any(a.negative);
        if (keysDown) a.driving = true;
        // Without this, an axis set by QueueAxis would decay to 0 while no key is down.
        if (!a.driving) continue;
        float value = GetAxis(a.name);
        if (target != 0.f) {
            // With snap and sensitivity 3, a value of -0.6 turned right for 0.1 s goes to 0 and
            // then 0.3; without snap it would reach -0.3.
            if (a.snap && value * target < 0.f) value = 0.f;
            value = target > 0.f ? std::min(target, value + a.sensitivity * dt) : std::max(target, value - a.sensitivity * dt);
        } else {
            value = value > 0.f ? std::max(0.f, value - a.gravity * dt) : std::min(0.f, value + a.gravity * dt);
            // Opposite keys held together also give target 0, but the keys then keep driving the
            // axis.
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
            // A repeated down is not a new press. A down and up in one frame leave the key in both
            // pressed and released, but not held.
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
    // Runs after both queues since it reads the held and pressed keys and may overwrite queued
    // values. A negative delta counts as 0.
    MoveKeyAxes(realDelta > 0 ? float(realDelta) : 0.f, queuedAxes);

    m_buttonsPressed.clear();
    m_buttonsReleased.clear();
    m_pointerEvents.clear();
    for (PointerEvent e : m_queuedPointer) {
        if (e.pointer != 0) m_touchSeen = true;
        if (e.kind == PointerEvent::Kind::Move) {
            m_pointers[e.pointer] = e.position;
        } else if (e.kind == PointerEvent::Kind::Leave) {
            auto it = m_pointers.find(e.pointer);
            if (it == m_pointers.end()) continue;
            // Copied now because the entry is erased below, while the Leave event still needs the
            // last position.
            e.position = it->second;
            // Its buttons go up before it goes.
            for (auto b = m_buttonsHeld.begin(); b != m_buttonsHeld.end();) {
                if (b->first != e.pointer) {
                    ++b;
                    continue;
                }
                PointerEvent up;
                up.kind = PointerEvent::Kind::Button;
                up.position = e.position;
                up.button = b->second;
                up.pointer = e.pointer;
                m_buttonsReleased.insert(*b);
                m_pointerEvents.push_back(up);
                b = m_buttonsHeld.erase(b);
            }
            m_pointers.erase(it);
        } else {
            // A button from a pointer that never moved creates its entry at (0, 0), so it counts
            // as present from then on.
            e.position = m_pointers[e.pointer];
            const std::pair<int, int> key{e.pointer, e.button};
            if (e.down) {
                // A repeated down, like an up without a down, yields no event.
                if (!m_buttonsHeld.insert(key).second) continue;
                m_buttonsPressed.insert(key);
            } else {
                if (!m_buttonsHeld.erase(key)) continue;
                m_buttonsReleased.insert(key);
            }
        }
        m_pointerEvents.push_back(e);
    }
    m_queuedPointer.clear();
}

// Key axis definitions survive. Held keys and buttons vanish without a release, and their later up
// is ignored.
void Input::Reset() {
    m_queuedKeys.clear();
    m_queuedAxes.clear();
    m_held.clear();
    m_pressed.clear();
    m_released.clear();
    m_axes.clear();
    m_queuedPointer.clear();
    m_pointerEvents.clear();
    m_pointers.clear();
    m_touchSeen = false;
    m_buttonsHeld.clear();
    m_buttonsPressed.clear();
    m_buttonsReleased.clear();
    for (KeyAxis& a : m_keyAxes) a.driving = false;
}

}  // namespace engine
