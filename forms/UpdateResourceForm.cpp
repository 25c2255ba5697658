/*
 * Passes progress and a line of text to the slider and text widgets and reads them back from
 * there, keeping no copy of its own; a missing widget is skipped.
 */
#include "forms/UpdateResourceForm.h"

#include <algorithm>
#include <cmath>


namespace VeloraGame {

void UpdateResourceForm::SetProgress(float progress, const std::string& description) {
    // Comes before the clamp, which would let NaN through. Positive infinity therefore shows as 0,
    // not 1.
    if (!std::isfinite(progress)) progress = 0.f;
    progress = std::clamp(progress, 0.f, 1.f);
    if (engine::Slider* slider = m_ProgressSlider.Get()) slider->SetNormalizedValue(progress);
    if (engine::Text* text = m_DescriptionText.Get()) text->SetText(description);
}

float UpdateResourceForm::Progress() const {
    engine::Slider* slider = m_ProgressSlider.Get();
    return slider ? slider->NormalizedValue() : 0.f;
}

std::string UpdateResourceForm::Description() const {
    engine::Text* text = m_DescriptionText.Get();
    return text ? text->text : std::string();
}

}  // namespace VeloraGame
