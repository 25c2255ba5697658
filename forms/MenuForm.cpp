/*
 * Keeps the procedure pointer only while the form is open: OnOpen takes it from the user data,
 * OnClose clears it.
 */
#include "forms/MenuForm.h"

namespace VeloraGame {

void MenuForm::OnOpen(void* userData) {
    UGuiForm::OnOpen(userData);
    m_ProcedureMenu = static_cast<ProcedureMenu*>(userData);
}

void MenuForm::OnClose(bool isShutdown, void* userData) {
    m_ProcedureMenu = nullptr;
    UGuiForm::OnClose(isShutdown, userData);
}

}  // namespace VeloraGame
