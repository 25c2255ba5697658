/*
 * Turns the frame's queued pointer input into enter, exit, down, drag, up and click calls on
 * handlers. Process passes each event to Move, Button or Leave, which work on the pointer in
 * m_current, so that is set first. Targets come from hit-testing the registered graphics and
 * walking up from the topmost one to an object with handlers. Handlers may reset this system or
 * destroy objects, so hover and press state is stored before they are called, and a pointer's
 * entry is looked up again afterwards.
 */
#include "engine/UI/EventSystem.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/TypeInfo.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/PointerHandler.h"

namespace engine {

namespace {

// The object's place in depth-first order: scene (in load order), root, then child indices down to it.
std::vector<size_t> HierarchyKey(const SceneObject& object) {
    std::vector<size_t> key;
    const SceneObject* o = &object;
    // Collects indices from the object upwards and leaves o at the root. Child 2 of root 1 in
    // scene 0 pushes 2, 1, 0, which the reversal turns into {0, 1, 2}, so comparing keys compares
    // the outermost level first.
    for (const SceneObject* parent = o->Parent(); parent; o = parent, parent = o->Parent()) {
        const auto& siblings = parent->Children();
        size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != o) ++i;
        key.push_back(i);
    }
    size_t root = 0, scene = 0;
    if (Scene* s = o->GetScene()) {
        const auto& roots = s->Roots();
        while (root < roots.size() && roots[root].get() != o) ++root;
        if (Engine* e = Engine::TryGet()) {
            const auto live = e->Scenes().LiveScenes();
            // A scene missing from the live list gets the list's length and so sorts after the
            // live ones.
            scene = size_t(std::find(live.begin(), live.end(), s) - live.begin());
        }
    }
    key.push_back(root);
    key.push_back(scene);
    std::reverse(key.begin(), key.end());
    return key;
}

// Holds a graphic's sort values, so that a sort walks the hierarchy once per graphic and not at
// each comparison.
struct Keyed {
    Graphic* graphic;
    int order;
    std::vector<size_t> key;
    bool operator<(const Keyed& other) const {
        if (order != other.order) return order < other.order;
        return key < other.key;  // an ancestor (a prefix) comes first
    }
};

Keyed KeyOf(Graphic& g) { return {&g, g.SortingOrder(), HierarchyKey(g.GetSceneObject())}; }

// Disabled handlers do not count, so the search in HandlerObject goes on to the parent when an
// object has no others.
bool HasHandler(const SceneObject& o) {
    for (auto& c : o.Components())
        if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) return true;
    return false;
}

// Every active, enabled handler of the object, each checked again before its turn (an earlier one may have
// disabled or destroyed it).
template <class F>
void Send(SceneObject* o, F&& f) {
    // Callers pass null freely, for instance when a hovered or pressed object is gone.
    if (!o) return;
    // The list is fixed before the first call: a handler may add or remove components without
    // upsetting the loop, and those it adds are not called this time.
    std::vector<Ref<Component>> handlers;
    for (auto& c : o->Components())
        if (dynamic_cast<PointerHandler*>(c.get()) && c->IsActiveAndEnabled()) handlers.emplace_back(c.get());
    for (auto& h : handlers)
        if (Component* c = h.Get(); c && c->IsActiveAndEnabled()) f(*dynamic_cast<PointerHandler*>(c));
}

bool Hittable(const Graphic& g, glm::vec2 point) {
    if (!g.raycastTarget || !g.IsDrawn()) return false;
    const Canvas* canvas = g.GetCanvas();
    if (!canvas || !GraphicRaycaster::Reaches(*canvas)) return false;
    if (!CanvasGroup::EffectiveBlocksRaycasts(g.GetSceneObject())) return false;
    return g.ScreenRect().Contains(point);
}

}  // namespace

// Must keep the same rule as Keyed's operator<, or its answer would differ from the order used for
// drawing and hit-testing.
bool EventSystem::DrawnBefore(const Graphic& a, const Graphic& b) {
    const int orderA = a.SortingOrder(), orderB = b.SortingOrder();
    if (orderA != orderB) return orderA < orderB;
    return HierarchyKey(a.GetSceneObject()) < HierarchyKey(b.GetSceneObject());
}

SceneObject* EventSystem::HandlerObject(SceneObject* hit) {
    // A label without handlers that lies on a button leads up to the button, which then gets the
    // events.
    for (SceneObject* o = hit; o; o = o->Parent())
        if (HasHandler(*o)) return o;
    return nullptr;
}

glm::vec2 EventSystem::PointerPosition() const {
    auto it = m_pointers.find(m_current);
    return it == m_pointers.end() ? glm::vec2(0.f) : it->second.position;
}

SceneObject* EventSystem::HoveredObject() const {
    auto it = m_pointers.find(m_current);
    return it == m_pointers.end() ? nullptr : it->second.hovered.Get();
}

SceneObject* EventSystem::PressedObject(int button) const {
    auto p = m_pointers.find(m_current);
    if (p == m_pointers.end()) return nullptr;
    auto it = p->second.pressed.find(button);
    return it == p->second.pressed.end() ? nullptr : it->second.Get();
}

EventSystem::Pointer& EventSystem::Use(int pointer) {
    m_current = pointer;
    // Creates the entry at position 0, 0 with nothing hovered or pressed if the pointer is new.
    // Adding to a std::map leaves references to its other entries valid.
    return m_pointers[pointer];
}

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 point) const {
    std::vector<Keyed> hits;
    for (auto& ref : m_graphics)
        if (Graphic* g = ref.Get(); g && Hittable(*g, point)) hits.push_back(KeyOf(*g));
    // The comparison is swapped to put the topmost first, the reverse of DrawOrder.
    std::sort(hits.begin(), hits.end(), [](const Keyed& a, const Keyed& b) { return b < a; });
    std::vector<Graphic*> out;
    for (auto& h : hits) out.push_back(h.graphic);
    return out;
}

Graphic* EventSystem::Raycast(glm::vec2 point) const {
    std::vector<Graphic*> hits = RaycastAll(point);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Graphic*> EventSystem::DrawOrder() const {
    std::vector<Keyed> drawn;
    for (auto& ref : m_graphics)
        if (Graphic* g = ref.Get(); g && g->IsDrawn()) drawn.push_back(KeyOf(*g));
    std::sort(drawn.begin(), drawn.end());
    std::vector<Graphic*> out;
    for (auto& d : drawn) out.push_back(d.graphic);
    return out;
}

void EventSystem::Register(Graphic& graphic) {
    // Clears out references to graphics that are gone. The new one is not checked for being listed
    // already; Graphic's own flag sees to that.
    std::erase_if(m_graphics, [](const Ref<Graphic>& r) { return !r; });
    m_graphics.emplace_back(&graphic);
}

void EventSystem::Unregister(Graphic& graphic) {
    std::erase_if(m_graphics, [&](const Ref<Graphic>& r) { return !r || r.Get() == &graphic; });
}

void EventSystem::Reset() {
    // Forgets hovers and presses without sending exit or up. The registered graphics stay.
    m_pointers.clear();
    m_current = 0;
    m_openList = nullptr;
    m_listPress = -1;
}

SceneObject* EventSystem::TargetAtPointer() const {
    // An open list covers whatever lies under its items.
    const glm::vec2 position = PointerPosition();
    // With no target here, UpdateHover sends an exit to whatever was hovered under the list.
    if (const Dropdown* list = m_openList.Get(); list && list->ItemAt(position) >= 0) return nullptr;
    Graphic* hit = Raycast(position);
    return hit ? HandlerObject(&hit->GetSceneObject()) : nullptr;
}

void EventSystem::Process(const Input& input) {
    for (const PointerEvent& e : input.PointerEvents()) {
        if (e.kind == PointerEvent::Kind::Leave) {
            Leave(e.pointer);
            continue;
        }
        Use(e.pointer);
        if (e.kind == PointerEvent::Kind::Move)
            Move(e.position);
        else
            Button(e.button, e.down);
    }
    // The ids are copied because handlers run by UpdateHover may clear m_pointers; the count check
    // then skips the pointers that are gone.
    std::vector<int> present;
    for (const auto& [id, pointer] : m_pointers) present.push_back(id);
    for (int id : present)
        if (m_pointers.count(id)) {
            m_current = id;
            UpdateHover();
        }
    // Between events the mouse is the pointer that counts (the open list's highlight follows it).
    if (m_pointers.count(0) || m_pointers.empty()) m_current = 0;
}

void EventSystem::UpdateHover() {
    auto it = m_pointers.find(m_current);
    if (it == m_pointers.end()) return;
    SceneObject* target = TargetAtPointer();
    // A hovered object that was destroyed reads as null, so moving from it to empty space sends
    // nothing.
    if (target == it->second.hovered.Get()) return;
    SceneObject* previous = it->second.hovered.Get();
    // Stored before the sends, so handlers see the new HoveredObject, and because the iterator may
    // be invalid once they have run.
    it->second.hovered = target;
    Send(previous, [](PointerHandler& h) { h.OnPointerExit(); });
    Send(target, [](PointerHandler& h) { h.OnPointerEnter(); });
}

void EventSystem::Move(glm::vec2 position) {
    Pointer& pointer = Use(m_current);
    pointer.position = position;
    // Comes before the drags, so enter and exit for the new position are sent first.
    UpdateHover();
    auto it = m_pointers.find(m_current);
    if (it == m_pointers.end()) return;
    // Over a copy: a handler may reset the event system.
    const auto pressed = it->second.pressed;
    for (auto& [button, target] : pressed) {
        const int b = button;
        // The drag goes to the object the button went down on, even when the pointer has moved off
        // it.
        Send(target.Get(), [b](PointerHandler& h) { h.OnPointerDrag(b); });
    }
}

void EventSystem::Leave(int id) {
    auto it = m_pointers.find(id);
    if (it == m_pointers.end()) return;
    m_current = id;
    // Input has let go of its buttons already; a press still kept here (a reset in between) just ends.
    Ref<SceneObject> hovered = it->second.hovered;
    // The entry is gone before the exit is sent, so the hovered reference has to be copied out
    // first.
    m_pointers.erase(it);
    Send(hovered.Get(), [](PointerHandler& h) { h.OnPointerExit(); });
}

void EventSystem::SetOpenList(Dropdown* dropdown) { m_openList = dropdown; }
const Dropdown* EventSystem::OpenList() const { return m_openList.Get(); }

bool EventSystem::ListButton(bool down) {
    Dropdown* list = m_openList.Get();
    // A list that was closed or disabled elsewhere is forgotten here, and the button change goes
    // on to the widgets.
    if (!list || !list->IsExpanded() || !list->IsActiveAndEnabled()) {
        m_openList = nullptr;
        m_listPress = -1;
        return false;
    }
    if (down) {
        m_listPress = list->ItemAt(PointerPosition());
        if (m_listPress >= 0) return true;
        const RectTransform* rt = list->GetComponent<RectTransform>();
        if (rt && rt->ScreenRect().Contains(PointerPosition())) return false;  // the dropdown itself: its click closes it
        // A press outside both the items and the dropdown closes the list and is used up, so the
        // widget under it gets no press.
        list->Hide();
        m_openList = nullptr;
        return true;
    }
    // The press did not land on an item, so the release takes the normal path; the dropdown's own
    // click depends on this.
    if (m_listPress < 0) return false;
    const int pressed = m_listPress;
    m_listPress = -1;
    // Pressing item 2 and releasing on it chooses it. Releasing on item 3 chooses nothing and
    // leaves the list open, but the release still counts as taken.
    if (list->ItemAt(PointerPosition()) == pressed) {
        if (Trace::Enabled())
            Trace::Emit("click", {{"object", ObjectPath(&list->GetSceneObject())}, {"button", 0}, {"item", pressed}});
        list->Choose(pressed);
        m_openList = nullptr;
    }
    return true;
}

void EventSystem::Button(int button, bool down) {
    Use(m_current);
    if (button == 0 && ListButton(down)) return;
    if (down) {
        // Sends enter before down. The target is then worked out again, since those handlers may
        // have moved or hidden things.
        UpdateHover();
        SceneObject* target = TargetAtPointer();
        // Recorded before OnPointerDown, so handlers can read PressedObject. A press on nothing is
        // stored as null and never ends in a click.
        Use(m_current).pressed[button] = target;
        Send(target, [button](PointerHandler& h) { h.OnPointerDown(button); });
        return;
    }
    auto& pressedByButton = Use(m_current).pressed;
    auto it = pressedByButton.find(button);
    if (it == pressedByButton.end()) return;
    Ref<SceneObject> pressed = it->second;
    // Removed before the handlers run, so PressedObject is already empty during up and click.
    pressedByButton.erase(it);
    Send(pressed.Get(), [button](PointerHandler& h) { h.OnPointerUp(button); });
    SceneObject* target = pressed.Get();
    // A click needs the pressed object to survive OnPointerUp and still be the target. Handler
    // objects are compared, not graphics: a press on a button's label released on its background
    // clicks, while a release off the button gives only the up.
    if (!target || TargetAtPointer() != target) return;
    if (Trace::Enabled()) Trace::Emit("click", {{"object", ObjectPath(target)}, {"button", button}});
    Send(target, [button](PointerHandler& h) { h.OnPointerClick(button); });
}

}  // namespace engine
