/*
 * Keeps a group's open forms in a vector, newest at the front, and derives each form's depth,
 * cover and pause state from that order. AddUIForm, RemoveUIForm and MoveToTop only alter the
 * order and count the change in m_Changes; they call nothing on the forms. The callbacks come from
 * Refresh, which has to run after such a change, while SetDepth runs it itself.
 */
#include "framework/UI/UIGroup.h"

#include <algorithm>

#include "framework/UI/UIForm.h"
#include "framework/UI/UIFormLogic.h"
#include "framework/UI/UIGroupHelperBase.h"

namespace framework {

UIGroup::UIGroup(std::string name, int depth, engine::SceneObject* handle, UIGroupHelperBase* helper)
    : m_Name(std::move(name)), m_Depth(depth), m_Handle(handle), m_Helper(helper) {
    if (helper) helper->SetDepth(depth);
}

void UIGroup::SetDepth(int depth) {
    if (depth == m_Depth) return;
    m_Depth = depth;
    if (UIGroupHelperBase* helper = m_Helper.Get()) helper->SetDepth(depth);
    Refresh();
}

UIForm* UIGroup::GetUIForm(int serialId) const {
    for (UIForm* f : m_Forms)
        if (f->SerialId() == serialId) return f;
    return nullptr;
}

UIForm* UIGroup::GetUIForm(const std::string& uiFormAssetName) const {
    for (UIForm* f : m_Forms)
        if (f->UIFormAssetName() == uiFormAssetName) return f;
    return nullptr;
}

std::vector<UIForm*> UIGroup::GetUIForms(const std::string& uiFormAssetName) const {
    std::vector<UIForm*> out;
    for (UIForm* f : m_Forms)
        if (f->UIFormAssetName() == uiFormAssetName) out.push_back(f);
    return out;
}

// Depth -1 matches no real place, so the next Refresh calls OnDepthChanged even when a reused
// record lands at its former depth.
void UIGroup::AddUIForm(UIForm* form) {
    form->m_Paused = false;
    form->m_Covered = false;
    form->m_DepthInUIGroup = -1;
    m_Forms.insert(m_Forms.begin(), form);
    ++m_Changes;
}

void UIGroup::RemoveUIForm(UIForm* form) {
    auto it = std::find(m_Forms.begin(), m_Forms.end(), form);
    if (it == m_Forms.end()) return;
    m_Forms.erase(it);
    ++m_Changes;
}

// A form already on top leaves m_Changes alone, so a Refresh in progress is not cut short.
void UIGroup::MoveToTop(UIForm* form) {
    auto it = std::find(m_Forms.begin(), m_Forms.end(), form);
    if (it == m_Forms.end() || it == m_Forms.begin()) return;
    m_Forms.erase(it);
    m_Forms.insert(m_Forms.begin(), form);
    ++m_Changes;
}

void UIGroup::Refresh() {
    // A callback that opens, closes or moves a form of this group refreshes it again from the top; this pass then
    // has nothing more to say.
    const unsigned changes = m_Changes;
    // Walks a copy, because a callback that adds or removes a form would invalidate iterators into
    // m_Forms.
    const std::vector<UIForm*> forms = m_Forms;
    bool pause = false;  // a form above pauses what it covers
    bool cover = false;  // a form above covers
    // With three forms the top one gets 2, the next 1 and the bottom one 0.
    int depth = int(forms.size());
    for (UIForm* form : forms) {
        --depth;
        UIFormLogic* logic = form->Logic();
        // A form whose logic is gone still takes up a depth, but it neither covers nor pauses the
        // forms below.
        if (!logic) continue;
        if (form->m_DepthInUIGroup != depth || form->m_NotifiedGroupDepth != m_Depth) {
            // Here and below the new state is stored before the callback, so a Refresh nested in
            // it does not report the same change twice.
            form->m_DepthInUIGroup = depth;
            form->m_NotifiedGroupDepth = m_Depth;
            logic->OnDepthChanged(m_Depth, depth);
            if (m_Changes != changes) return;
        }
        if (pause) {
            if (!form->m_Covered) {
                form->m_Covered = true;
                logic->OnCover();
                if (m_Changes != changes) return;
            }
            if (!form->m_Paused) {
                form->m_Paused = true;
                logic->OnPause();
                if (m_Changes != changes) return;
            }
            continue;
        }
        if (form->m_Paused) {
            form->m_Paused = false;
            logic->OnResume();
            if (m_Changes != changes) return;
        }
        // Set only after the form's own pause check, so a pausing form does not pause itself. With
        // A on top, then a pausing B, then C: A is uncovered, B is covered but runs on, C is
        // covered and paused.
        if (form->m_PauseCoveredUIForm) pause = true;
        if (cover) {
            if (!form->m_Covered) {
                form->m_Covered = true;
                logic->OnCover();
                if (m_Changes != changes) return;
            }
        } else {
            if (form->m_Covered) {
                form->m_Covered = false;
                logic->OnReveal();
                if (m_Changes != changes) return;
            }
            cover = true;
        }
    }
}

}  // namespace framework
