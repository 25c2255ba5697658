/*
 * Describes the UI components to the type registry: a name for each type, its base where one is
 * given, its fields and its methods. Fields are bound as pointers to the members themselves, so a
 * value written through one bypasses the setters with their clamping and notifications. Slider and
 * Toggle make up for this in Awake, which brings the value or the graphic into line.
 */
#include "engine/UI/UiTypes.h"

#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Dropdown.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/GraphicRaycaster.h"
#include "engine/UI/HoldButton.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/Slider.h"
#include "engine/UI/Text.h"
#include "engine/UI/Toggle.h"

namespace engine {

void RegisterUiTypes() {
    // A function-local static is initialised once, even with several threads calling, so later
    // calls skip the whole block. If a registration threw, the next call would run the block again
    // from the start.
    static const bool done = [] {
        auto& r = TypeRegistry::Instance();
        // The names are strings separate from the C++ identifiers, so renaming a member leaves its
        // registered name alone, and changing a string changes what the registry knows it by.
        r.Add<RectTransform>("UI.RectTransform")
            .Field("anchorMin", &RectTransform::anchorMin)
            .Field("anchorMax", &RectTransform::anchorMax)
            .Field("anchoredPosition", &RectTransform::anchoredPosition)
            .Field("sizeDelta", &RectTransform::sizeDelta)
            .Field("pivot", &RectTransform::pivot)
            .Method("SetStretch", &RectTransform::SetStretch);
        r.Add<Canvas>("UI.Canvas")
            .Field("overrideSorting", &Canvas::overrideSorting)
            .Field("sortingOrder", &Canvas::sortingOrder);
        r.Add<CanvasGroup>("UI.CanvasGroup")
            .Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        r.Add<GraphicRaycaster>("UI.GraphicRaycaster");

        // Text and Image name this type as their base below, and leave color and raycastTarget to
        // this entry.
        r.Add<Graphic>("UI.Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
        r.Add<Text>("UI.Text")
            .Base<Graphic>()
            .Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Method("SetText", &Text::SetText);
        // The sprite field goes through the codec for shared sprites, which reads only null. The
        // private member is reachable because Image declares this function a friend.
        r.Add<Image>("UI.Image")
            .Base<Graphic>()
            .Field("spritePath", &Image::spritePath)
            .Field("sprite", &Image::m_sprite)
            .Method("SetNativeSize", &Image::SetNativeSize);

        // The widgets below name this as their base and do not list interactable themselves.
        r.Add<Selectable>("UI.Selectable")
            .Field("interactable", &Selectable::interactable)
            .Method("SetInteractable", &Selectable::SetInteractable);
        r.Add<Button>("UI.Button").Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
        r.Add<HoldButton>("UI.HoldButton")
            .Base<Selectable>()
            .Field("onPress", &HoldButton::onPress)
            .Field("onHold", &HoldButton::onHold)
            .Field("onRelease", &HoldButton::onRelease)
            .Field("releaseEveryFrame", &HoldButton::releaseEveryFrame)
            .Field("group", &HoldButton::group);
        // Writing isOn this way neither moves the graphic nor calls onValueChanged; the listed
        // SetIsOn does both when the state changes.
        r.Add<Toggle>("UI.Toggle")
            .Base<Selectable>()
            .Field("isOn", &Toggle::m_isOn)
            .Field("graphic", &Toggle::graphic)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Method("SetIsOn", &Toggle::SetIsOn);
        // Binding the raw members keeps the result independent of field order. Through the
        // setters, a value of 50 arriving before a maxValue of 100 would be cut to the default
        // maximum of 1; here Awake fits it afterwards.
        r.Add<Slider>("UI.Slider")
            .Base<Selectable>()
            .Field("minValue", &Slider::m_minValue)
            .Field("maxValue", &Slider::m_maxValue)
            .Field("wholeNumbers", &Slider::m_wholeNumbers)
            .Field("value", &Slider::m_value)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect)
            .Field("onValueChanged", &Slider::onValueChanged)
            .Method("SetValue", &Slider::SetValue);
        // The value field is the stored member, while SetValue and Choose are registered as
        // methods beside it.
        r.Add<Dropdown>("UI.Dropdown")
            .Base<Selectable>()
            .Field("options", &Dropdown::m_options)
            .Field("value", &Dropdown::m_value)
            .Field("captionText", &Dropdown::captionText)
            .Field("onValueChanged", &Dropdown::onValueChanged)
            .Method("Show", &Dropdown::Show)
            .Method("Hide", &Dropdown::Hide)
            .Method("Choose", &Dropdown::Choose)
            .Method("SetValue", &Dropdown::SetValue);
        // The result only gives the static something to hold; the registrations are the point.
        return true;
    }();
    (void)done;
}

}  // namespace engine
