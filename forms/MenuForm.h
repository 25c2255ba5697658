#pragma once
// The menu form of ProcedureMenu on the base game's route. No procedure of the start-up chain opens it and it
// has no id or template: the racing game's menus are scene objects.
#include "frame/UI/UGuiForm.h"

namespace VeloraGame {

class ProcedureMenu;

class MenuForm : public UGuiForm {
public:
    // The menu procedure that opened the form (its user data), or nullptr.
    ProcedureMenu* m_ProcedureMenu = nullptr;

    void OnOpen(void* userData) override;
    void OnClose(bool isShutdown, void* userData) override;
};

}  // namespace VeloraGame
