/*
 * Keeps a dropdown's options, chosen index, caption and open state consistent. The setters pass
 * the index through Fit, and SetValue adds the notification to what SetValueWithoutNotify does.
 * Show hands the list to the event system, while item positions are computed on demand from the
 * dropdown's own rectangle.
 */
#include "engine/UI/Dropdown.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"
#include "engine/SceneObject.h"

namespace engine {

// With no options the upper bound would be -1, below the lower one, which std::clamp does not
// allow.
int Dropdown::Fit(int index) const { return m_options.empty() ? 0 : std::clamp(index, 0, int(m_options.size()) - 1); }

std::string Dropdown::CaptionText() const {
    return m_options.empty() ? std::string() : m_options[size_t(Fit(m_value))];
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = captionText.Get()) caption->text = CaptionText();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    m_options = std::move(options);
    m_value = Fit(m_value);
    RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int index) {
    m_value = Fit(index);
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    const int before = m_value;
    SetValueWithoutNotify(index);
    // Compares after clamping: with 3 options and value 2, SetValue(9) stays at 2 and notifies
    // nobody.
    if (m_value != before) onValueChanged.Invoke(m_value);
}

void Dropdown::Show() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    m_expanded = true;
    if (Engine* e = Engine::TryGet()) e->GetEventSystem().SetOpenList(this);
}

Rect Dropdown::ItemRect(int index) const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const Rect r = rt->ScreenRect();
    const float n = float(m_options.size());
    // y grows upward. With height 30 and 3 options, y = 100 leaves 10 below the list, so item 0
    // sits at y = 70; y = 50 would end at -40, so the list goes above, with item 0 at 140 and item
    // 2 at 80.
    if (r.y - n * r.height >= 0.f) return {r.x, r.y - float(index + 1) * r.height, r.width, r.height};
    return {r.x, r.y + r.height + (n - 1.f - float(index)) * r.height, r.width, r.height};
}

int Dropdown::ItemAt(glm::vec2 point) const {
    if (!m_expanded) return -1;
    for (int i = 0; i < int(m_options.size()); ++i)
        if (ItemRect(i).Contains(point)) return i;
    return -1;
}

void Dropdown::Hide() { m_expanded = false; }

void Dropdown::Choose(int index) {
    if (index < 0 || size_t(index) >= m_options.size()) {
        Log::Warning("Dropdown '{0}': no option {1} to choose (it has {2})", ObjectPath(&GetSceneObject()), index, m_options.size());
        return;
    }
    // Closed before notifying, so a listener that reopens the list is not overruled.
    Hide();
    SetValue(index);
}

// Brings the starting value into range and fills the caption without notifying.
void Dropdown::Awake() { SetValueWithoutNotify(m_value); }

void Dropdown::OnPointerClick(int button) {
    if (button != 0 || !IsActiveAndEnabled() || !IsInteractable()) return;
    if (m_expanded)
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // A dropdown that is enabled again comes back closed.
    m_expanded = false;
}

}  // namespace engine
