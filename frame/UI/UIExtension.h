#pragma once
// The game's way of opening forms: by UIFormId through the UIForm data table (GameEntry::DataTable()), dialogs
// as the current procedure wants them, and the fades and smooth values the forms use.
//
// Forms are opened under the asset name of the Resources load type ("UI/UIForms/NAME"), whatever load type is
// handed to the loader; a row that does not allow several instances opens nothing while a form of that asset is
// loading or open.
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "frame/UI/DialogParams.h"
#include "frame/UI/UIFormId.h"
#include "framework/ResourceComponent.h"

namespace engine {
class CanvasGroup;
class Slider;
}  // namespace engine
namespace framework {
class UIComponent;
class UIForm;
}  // namespace framework

namespace VeloraGame {

class UGuiForm;

class UIExtension {
public:
    // Routines: from the current value to the target over duration seconds of game time, set at the end of every
    // frame; the target is set at the end (at once for a duration of 0).
    static engine::Routine FadeToAlpha(engine::CanvasGroup* canvasGroup, float alpha, float duration);
    static engine::Routine SmoothValue(engine::Slider* slider, float value, float duration);

    // The row's form, open, in that group (any group for an empty name).
    static bool HasUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId,
                          framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                          const std::string& uiGroupName = "");
    static framework::UIForm* GetUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId,
                                        framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                                        const std::string& uiGroupName = "");
    static void CloseUIForm(framework::UIComponent* uiComponent, UGuiForm* uiForm);

    // A dialog: the native one when the current procedure uses it, else the dialog form with a copy of the
    // params as its user data (valid while that dialog is loading or open). While the UIForm table has no rows (early
    // in the start-up, or when it could not be read) the dialog form opens from its built-in template
    // ("UI/UIForms/DialogForm") in the first UI group.
    static void OpenDialog(framework::UIComponent* uiComponent, const DialogParams& dialogParams,
                           framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources);
    // The dialog form, whatever the current procedure would do with a dialog.
    static void OpenDialogForm(framework::UIComponent* uiComponent, const DialogParams& dialogParams,
                               framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources);
    // Shows nothing: confirms at once, with the params' user data, when there is a confirm action.
    static void OpenNativeDialog(const DialogParams& dialogParams);

    // The serial id of the form, or nothing when the id has no row, the row's single form is loading or open,
    // or the UI component refuses it.
    static std::optional<int> OpenUIForm(framework::UIComponent* uiComponent, UIFormId uiFormId,
                                         framework::AssetLoadType assetLoadType = framework::AssetLoadType::Resources,
                                         void* userData = nullptr);
};

}  // namespace VeloraGame
