#pragma once
// A group of UI forms stacked by opening order: the newest form is on top and covers the ones below it.
//
// Refresh walks the forms from the top down and tells each what changed: its depth in the group (counted from
// the bottom), whether a newer form covers it, and whether a newer form that pauses covered forms is above it.
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace framework {

class UIComponent;
class UIForm;
class UIGroupHelperBase;

class UIGroup {
public:
    UIGroup(std::string name, int depth, engine::SceneObject* handle, UIGroupHelperBase* helper);
    UIGroup(const UIGroup&) = delete;
    UIGroup& operator=(const UIGroup&) = delete;

    const std::string& Name() const { return m_Name; }
    int Depth() const { return m_Depth; }
    // Hands the depth to the helper and tells every form of the group its new place.
    void SetDepth(int depth);
    // The group's object under the form instance root; the forms of the group are its children.
    engine::SceneObject* Handle() const { return m_Handle.Get(); }
    // nullptr when the configured helper type could not be created.
    UIGroupHelperBase* Helper() const { return m_Helper.Get(); }

    int UIFormCount() const { return int(m_Forms.size()); }
    // The top form, or nullptr.
    UIForm* CurrentUIForm() const { return m_Forms.empty() ? nullptr : m_Forms.front(); }
    // The open forms, top (newest) first.
    const std::vector<UIForm*>& UIForms() const { return m_Forms; }
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(const std::string& uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }
    UIForm* GetUIForm(int serialId) const;
    UIForm* GetUIForm(const std::string& uiFormAssetName) const;
    std::vector<UIForm*> GetUIForms(const std::string& uiFormAssetName) const;

private:
    friend class UIComponent;
    void AddUIForm(UIForm* form);      // on top
    void RemoveUIForm(UIForm* form);
    void MoveToTop(UIForm* form);
    void Refresh();

    std::string m_Name;
    int m_Depth = 0;
    engine::Ref<engine::SceneObject> m_Handle;
    engine::Ref<UIGroupHelperBase> m_Helper;
    std::vector<UIForm*> m_Forms;
    unsigned m_Changes = 0;  // counts additions, removals and moves, so a refresh sees when a callback made one
};

}  // namespace framework
