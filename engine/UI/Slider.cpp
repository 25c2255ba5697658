/*
 * Keeps a slider's value inside its range and its fill and handle rects in step with it. Value
 * setters, range changes and pointer input all end in Set, which fits the value, stores it, moves
 * the rects and then notifies. Pointer input first becomes a fraction of the slider's screen rect.
 */
#include "engine/UI/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UI/EventSystem.h"

namespace engine {

float Slider::Fit(float value) const {
    // The range may be given backwards, and std::clamp needs its bounds in order.
    const float low = std::min(m_minValue, m_maxValue), high = std::max(m_minValue, m_maxValue);
    value = std::clamp(value, low, high);
    // Rounding stays within the whole numbers of the range: for 0.5 to 2.5 they are 1 and 2, so
    // 2.5 rounds to 3 and comes back to 2. A range without one, such as 0.2 to 0.8, keeps the
    // fraction.
    if (const float lo = std::ceil(low), hi = std::floor(high); m_wholeNumbers && lo <= hi)
        value = std::clamp(std::round(value), lo, hi);
    return value;
}

float Slider::NormalizedValue() const {
    if (m_maxValue == m_minValue) return 0.f;
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.f, 1.f);
}

void Slider::Set(float value, bool notify) {
    // A NaN would pass through the clamp and then differ from every value, itself included, so
    // each call would notify.
    if (std::isnan(value)) return;
    const float fitted = Fit(value);
    const bool changed = fitted != m_value;
    m_value = fitted;
    // Needed even for an unchanged value: when the maximum of a range from 0 goes from 10 to 20, a
    // value of 5 moves from 0.5 to 0.25.
    ShowValue();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetNormalizedValue(float fraction) {
    if (std::isnan(fraction)) return;
    SetValue(m_minValue + std::clamp(fraction, 0.f, 1.f) * (m_maxValue - m_minValue));
}

void Slider::SetMinValue(float value) {
    if (std::isnan(value)) return;
    m_minValue = value;
    SetValue(m_value);
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value)) return;
    m_maxValue = value;
    SetValue(m_value);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    SetValue(m_value);
}

void Slider::ShowValue() {
    const float f = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = f;
    if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = f;
}

void Slider::Awake() {
    // Values from a file are brought into the range quietly.
    SetValueWithoutNotify(m_value);
}

void Slider::SetFromPointer() {
    const RectTransform* rt = GetComponent<RectTransform>();
    Engine* engine = Engine::TryGet();
    if (!rt || !engine) return;
    const engine::Rect r = rt->ScreenRect();
    if (r.width <= 0.f) return;
    SetNormalizedValue((engine->GetEventSystem().PointerPosition().x - r.x) / r.width);
}

void Slider::OnPointerDown(int button) {
    Selectable::OnPointerDown(button);
    if (button == 0 && IsInteractable()) SetFromPointer();
}

void Slider::OnPointerDrag(int button) {
    // Requires a press accepted by OnPointerDown, so one begun while the slider was not
    // interactable does not start dragging later.
    if (button == 0 && IsPressed() && IsInteractable()) SetFromPointer();
}

}  // namespace engine
