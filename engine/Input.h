#pragma once
// Keys, axes and the pointer. Feeders (the headless script runner, the window) queue changes from any point in the
// frame; BeginFrame applies them, so "down this frame" and "up this frame" hold for exactly one frame.
//
// Key names: "A" .. "Z", "Alpha0" .. "Alpha9", "Space", "Escape", "Return", "Tab", "Backspace", "LeftArrow",
// "RightArrow", "UpArrow", "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "F1" .. "F12".
//
// Key axes move an axis from keys the way a player expects of a keyboard: while a positive key is held the value
// rises towards 1 at `sensitivity` per second of real time (a negative key towards -1), jumping to 0 first when
// it reverses (snap); once the keys are let go it falls back to 0 at `gravity` per second. "Horizontal" (left
// arrow or A, right arrow or D) and "Vertical" (down arrow or S, up arrow or W) are defined from the start, with
// gravity and sensitivity 3. A value queued for the axis (a script, an on-screen control) replaces the keys'
// value and stays until a key of the axis is pressed again.
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// One pointer change as BeginFrame applied it. A button change carries the position the pointer had then.
//
// There may be several pointers at once: pointer 0 is the mouse, which stays once it has come; 1 and up are
// fingers on a touch screen, each from the moment it touches (a move, then its primary button down) until it is
// lifted (its button up, then Leave). Every pointer has buttons of its own.
struct PointerEvent {
    enum class Kind { Move, Button, Leave } kind = Kind::Move;
    glm::vec2 position{0.f, 0.f};  // screen pixels, origin at the bottom-left, y up
    int button = 0;                // 0 is the primary button
    bool down = false;
    int pointer = 0;               // 0 the mouse, 1.. a finger
};

class Input {
public:
    // Feeding.
    void QueueKey(const std::string& key, bool down);
    void QueueAxis(const std::string& axis, float value);
    void QueuePointerMove(float x, float y, int pointer = 0);
    void QueuePointerButton(int button, bool down, int pointer = 0);
    // The pointer is gone (a lifted finger): its held buttons are let go first.
    void QueuePointerLeave(int pointer);

    // Reading, during the frame.
    bool GetKey(const std::string& key) const { return m_held.count(key) != 0; }
    bool GetKeyDown(const std::string& key) const { return m_pressed.count(key) != 0; }
    bool GetKeyUp(const std::string& key) const { return m_released.count(key) != 0; }
    // Axis values are clamped to [-1, 1]; an axis never set reads 0.
    float GetAxis(const std::string& axis) const;
    // The mouse's position and buttons (pointer 0).
    glm::vec2 PointerPosition() const { return PointerPosition(0); }
    bool GetPointerButton(int button) const { return m_buttonsHeld.count({0, button}) != 0; }
    bool GetPointerButtonDown(int button) const { return m_buttonsPressed.count({0, button}) != 0; }
    bool GetPointerButtonUp(int button) const { return m_buttonsReleased.count({0, button}) != 0; }
    // Any pointer's: its last position ((0, 0) for one not there).
    glm::vec2 PointerPosition(int pointer) const;
    // The fingers on the screen now, and whether a finger has ever touched it in this run.
    int TouchCount() const;
    // The fingers on the screen now, lowest pointer first.
    std::vector<int> Touches() const;
    bool TouchSeen() const { return m_touchSeen; }
    // The pointer changes applied this frame, in the order they were queued; a press of a held button, a release
    // of one not held and the leave of a pointer not there are left out.
    const std::vector<PointerEvent>& PointerEvents() const { return m_pointerEvents; }

    void DefineKeyAxis(const std::string& axis, std::vector<std::string> negative, std::vector<std::string> positive,
                       float gravity = 3.f, float sensitivity = 3.f, bool snap = true);

    // Applies what was queued; key axes move by realDelta seconds.
    void BeginFrame(double realDelta = 0);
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
    std::vector<PointerEvent> m_queuedPointer, m_pointerEvents;
    std::map<int, glm::vec2> m_pointers;  // pointer -> position, for the pointers there
    std::set<std::pair<int, int>> m_buttonsHeld, m_buttonsPressed, m_buttonsReleased;  // (pointer, button)
    bool m_touchSeen = false;

    struct KeyAxis {
        std::string name;
        std::vector<std::string> negative, positive;
        float gravity, sensitivity;
        bool snap;
        bool driving = false;  // the keys hold the value, or it is falling back after them
    };
    std::vector<KeyAxis> m_keyAxes = DefaultKeyAxes();
    static std::vector<KeyAxis> DefaultKeyAxes();
    void MoveKeyAxes(float dt, const std::unordered_set<std::string>& queuedAxes);
};

}  // namespace engine
