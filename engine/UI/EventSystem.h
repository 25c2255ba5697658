#pragma once
// Pointer input for UI widgets. The engine owns one and runs it once a frame, right after input has applied what
// was queued: it replays the frame's pointer moves and button changes in order, hit-tests the graphics and sends
// the pointer events (see PointerHandler). With a pointer present, the hovered object is checked again every
// frame, so widgets that move under a still pointer get enter and exit too.
//
// Every pointer (the mouse, each finger on a touch screen; see Input.h) hovers and presses on its own, so one
// finger can hold a steering control while another presses a button. A finger hovers only while it touches:
// when it is lifted its press ends (up, and a click where it went down) and it leaves what it was over (exit).
// While handlers run, CurrentPointer() and PointerPosition() are those of the pointer whose event it is.
//
// Hit testing: among the registered graphics that are drawn, are raycast targets, sit under a canvas reached by a
// GraphicRaycaster, whose canvas groups all block raycasts and whose screen rect holds the point, the topmost wins:
// the highest canvas sorting order, then the latest in hierarchy order (depth first, scenes in load order).
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Object.h"

namespace engine {

class Dropdown;
class Graphic;
class Input;
class SceneObject;

class EventSystem {
public:
    void Process(const Input& input);

    // Where the current pointer is as far as the events sent so far go (handlers read it while they run); between
    // events, the current pointer is the mouse once it has come.
    glm::vec2 PointerPosition() const;
    int CurrentPointer() const { return m_current; }
    bool HasPointer() const { return !m_pointers.empty(); }
    // The object that got the current pointer's last OnPointerEnter and no exit since.
    SceneObject* HoveredObject() const;
    // The object holding the current pointer's press of that button.
    SceneObject* PressedObject(int button) const;

    // The topmost graphic at a screen point, or nullptr; every one there, topmost first.
    Graphic* Raycast(glm::vec2 point) const;
    std::vector<Graphic*> RaycastAll(glm::vec2 point) const;
    // The drawn graphics back to front: the renderer's order.
    std::vector<Graphic*> DrawOrder() const;
    // Whether a is drawn below b (lower sorting order, or the same order and earlier in the hierarchy).
    static bool DrawnBefore(const Graphic& a, const Graphic& b);

    // The object whose handlers get a graphic's events: the first one from it upwards that has any.
    static SceneObject* HandlerObject(SceneObject* hit);

    // The dropdown whose list is open (Dropdown::Show says so); it gets the pointer first while it stays open.
    void SetOpenList(Dropdown* dropdown);
    const Dropdown* OpenList() const;

    void Register(Graphic& graphic);
    void Unregister(Graphic& graphic);
    void Reset();

private:
    struct Pointer {
        glm::vec2 position{0.f, 0.f};
        Ref<SceneObject> hovered;
        std::map<int, Ref<SceneObject>> pressed;  // button -> the object it went down on
    };
    // The pointer's state, made when it first shows; it becomes the current one.
    Pointer& Use(int pointer);
    void Move(glm::vec2 position);
    void Button(int button, bool down);
    void Leave(int pointer);
    void UpdateHover();
    SceneObject* TargetAtPointer() const;

    std::vector<Ref<Graphic>> m_graphics;
    std::map<int, Pointer> m_pointers;  // the pointers there
    int m_current = 0;
    Ref<Dropdown> m_openList;
    int m_listPress = -1;  // the open list's item under the primary press, if it went down on one
    // Returns whether the open list took this primary button change.
    bool ListButton(bool down);
};

}  // namespace engine
