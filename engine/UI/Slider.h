#pragma once
// A value between minValue and maxValue (whole numbers only if asked), set in code or by pressing and dragging
// the primary button over it: the pointer's x across the slider's screen rect maps onto the range, left to right.
// onValueChanged gets the new value whenever it changes. The optional fill and handle rects follow the value
// (the fill's right anchor and the handle's anchors sit at the value's fraction of the range).
#include "engine/Object.h"
#include "engine/UI/EventList.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Selectable.h"

namespace engine {

void RegisterUiTypes();

class Slider : public Selectable {
public:
    FloatEventList onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float MinValue() const { return m_minValue; }
    float MaxValue() const { return m_maxValue; }
    bool WholeNumbers() const { return m_wholeNumbers; }
    float Value() const { return m_value; }
    // The value's place in the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;

    // The value is clamped to the range (and rounded for whole numbers); a NaN is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float fraction);
    // Changing the range or the rounding clamps the value again, telling onValueChanged if it moves.
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);

    void Awake() override;
    void OnPointerDown(int button) override;
    void OnPointerDrag(int button) override;

private:
    friend void RegisterUiTypes();
    float Fit(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer();
    void ShowValue();

    float m_minValue = 0.f;
    float m_maxValue = 1.f;
    bool m_wholeNumbers = false;
    float m_value = 0.f;
};

}  // namespace engine
