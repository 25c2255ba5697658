#pragma once
// A request for the dialog form: what it shows and what its buttons do. Everything is empty (or 0) until the
// caller fills it in:
//
//   DialogParams params;
//   params.Mode = 2;
//   params.Title = "...";
//   params.Message = "...";
//   params.OnClickConfirm = [](void* userData) { ... };
//   UIExtension::OpenDialog(GameEntry::UI(), params);
//
// The dialog form gets it as its user data; while a procedure that uses the native dialog is current nothing is
// shown and only OnClickConfirm runs.
#include <functional>
#include <string>

namespace VeloraGame {

struct DialogParams {
    // What a button runs; it is handed UserData.
    using Action = std::function<void(void* userData)>;

    // How many buttons: 1 (confirm), 2 (confirm, cancel) or 3 (confirm, cancel, other); any other number shows
    // none.
    int Mode = 0;
    std::string Title;
    std::string Message;
    // Pauses the game while the dialog is open.
    bool PauseGame = false;
    // Button labels; an empty one shows the dictionary's "Dialog.ConfirmButton", "Dialog.CancelButton" or
    // "Dialog.OtherButton".
    std::string ConfirmText;
    Action OnClickConfirm;
    std::string CancelText;
    Action OnClickCancel;
    std::string OtherText;
    Action OnClickOther;
    // Handed to the button actions.
    void* UserData = nullptr;
};

}  // namespace VeloraGame
