/*
 * Supplies empty bodies for a form's callbacks and keeps the flags behind Available and Visible in
 * step with the object's active state. InternalOpen and InternalClose bracket one open of the
 * form, and SetVisible takes effect only between them.
 */
#include "framework/UI/UIFormLogic.h"

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "framework/UI/UIForm.h"

namespace framework {

void UIFormLogic::OnInit(void*) {}
void UIFormLogic::OnRecycle() {}
void UIFormLogic::OnOpen(void*) {}
void UIFormLogic::OnClose(bool, void*) {}
void UIFormLogic::OnPause() {}
void UIFormLogic::OnResume() {}
void UIFormLogic::OnCover() {}
void UIFormLogic::OnReveal() {}
void UIFormLogic::OnRefocus(void*) {}
void UIFormLogic::OnUpdate(float, float) {}
void UIFormLogic::OnDepthChanged(int, int) {}

const std::string& UIFormLogic::Name() const { return GetSceneObject().Name(); }

void UIFormLogic::SetVisible(bool visible) {
    if (!m_Available) {
        engine::Log::Warning("UI form '{0}' is not open: it cannot be shown or hidden", Name());
        return;
    }
    if (m_Visible == visible) return;
    m_Visible = visible;
    GetSceneObject().SetActive(visible);
}

// The flags and the object are set before OnOpen, so an override can already hide the form there
// and it stays hidden.
void UIFormLogic::InternalOpen(void* userData) {
    m_Available = true;
    m_Visible = true;
    GetSceneObject().SetActive(true);
    OnOpen(userData);
}

// OnClose runs first, while the form still counts as available and SetVisible still works.
void UIFormLogic::InternalClose(bool isShutdown, void* userData) {
    OnClose(isShutdown, userData);
    m_Visible = false;
    m_Available = false;
    // An object already being destroyed is not deactivated.
    if (!GetSceneObject().IsDestroying()) GetSceneObject().SetActive(false);
}

engine::SceneObject* UIForm::Handle() const {
    UIFormLogic* logic = m_Logic.Get();
    return logic ? &logic->GetSceneObject() : nullptr;
}

}  // namespace framework
