#pragma once
// The progress view of the resource update: a full-screen canvas with a progress bar and one line of text, made
// from BuiltinDataComponent::m_UpdateResourceFormTemplate by ProcedureUpdateResources and destroyed when the
// update ends. Not a UI form of the form manager: it shows before the form tables are read.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"

namespace VeloraGame {

class UpdateResourceForm : public engine::Component {
public:
    // Set in the template.
    engine::Ref<engine::Text> m_DescriptionText;
    engine::Ref<engine::Slider> m_ProgressSlider;

    // progress from 0 to 1 (clamped); description replaces the line.
    void SetProgress(float progress, const std::string& description);
    float Progress() const;
    std::string Description() const;
};

}  // namespace VeloraGame
