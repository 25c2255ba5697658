#pragma once
// A choice among a list of options. A primary click opens the list (or closes it when open); choosing an option
// sets the value and closes it. The open list is a state: Show, Hide, IsExpanded and Choose are what a click on
// the list's items does. While it is open the event system sends it the pointer first: a press and release on one
// of its items chooses that item, a press anywhere else but the dropdown closes the list and does nothing more.
// The items are rows as tall and wide as the dropdown, stacked below it (above it when they would leave the
// bottom of the screen), the first nearest the dropdown. The value is an index into the options, kept in range (0 with none);
// onValueChanged gets the new index whenever it changes. The optional caption text shows the chosen option.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UI/EventList.h"
#include "engine/UI/Rect.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/Text.h"

namespace engine {

void RegisterUiTypes();

class Dropdown : public Selectable {
public:
    IntEventList onValueChanged;
    Ref<Text> captionText;

    const std::vector<std::string>& Options() const { return m_options; }
    // Keeps the value where it is if it still fits, else moves it quietly to the last option.
    void SetOptions(std::vector<std::string> options);
    int Value() const { return m_value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // The chosen option's text ("" with no options).
    std::string CaptionText() const;

    bool IsExpanded() const { return m_expanded; }
    void Show();
    void Hide();
    // Picks an option from the open list (or a closed one): sets the value and closes the list. An index outside
    // the options is refused with a warning.
    void Choose(int index);
    // An item's row on the screen, and the item under a screen point (-1 for none or a closed list).
    Rect ItemRect(int index) const;
    int ItemAt(glm::vec2 point) const;

    void Awake() override;
    void OnPointerClick(int button) override;
    void OnDisable() override;

private:
    friend void RegisterUiTypes();
    int Fit(int index) const;
    void RefreshShownValue();
    std::vector<std::string> m_options;
    int m_value = 0;
    bool m_expanded = false;
};

}  // namespace engine
