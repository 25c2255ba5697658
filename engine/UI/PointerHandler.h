#pragma once
// Pointer events for components: a component that wants them derives from PointerHandler as well as Component.
// The event system sends each event to every active, enabled handler on the first object, from the hit graphic's
// object up through its parents, that has one. Button 0 is the primary button.
namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // The pointer came over this object (or a child of it without handlers of its own), or left it.
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    // A button went down over this object; it goes up here too, wherever the pointer is by then.
    virtual void OnPointerDown(int /*button*/) {}
    virtual void OnPointerUp(int /*button*/) {}
    // Down and up over the same object; comes after OnPointerUp.
    virtual void OnPointerClick(int /*button*/) {}
    // The pointer moved while a button pressed on this object is held.
    virtual void OnPointerDrag(int /*button*/) {}
};

}  // namespace engine
