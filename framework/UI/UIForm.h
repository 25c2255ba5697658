#pragma once
// The UI component's record of one form instance: what it was opened as, and where it stands in its group.
// A record lives as long as its instance, open or kept closed for reuse; every open gives it a new serial id.
#include <string>

#include "engine/Object.h"
#include "engine/SceneObject.h"

namespace framework {

class UIFormLogic;
class UIGroup;

class UIForm {
public:
    int SerialId() const { return m_SerialId; }
    const std::string& UIFormAssetName() const { return m_UIFormAssetName; }
    UIGroup* GetUIGroup() const { return m_UIGroup; }
    // Its place in its group counted from the bottom (the oldest form is 0); -1 before its group has placed it.
    int DepthInUIGroup() const { return m_DepthInUIGroup; }
    bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }
    // The user data of the open.
    void* UserData() const { return m_UserData; }
    // The instance's root object and its logic; nullptr once the instance is gone.
    engine::SceneObject* Handle() const;
    UIFormLogic* Logic() const { return m_Logic.Get(); }

    bool IsOpen() const { return m_Open; }
    bool Paused() const { return m_Paused; }
    bool Covered() const { return m_Covered; }

private:
    friend class UIComponent;
    friend class UIGroup;

    int m_SerialId = 0;
    std::string m_UIFormAssetName;
    UIGroup* m_UIGroup = nullptr;
    int m_DepthInUIGroup = -1;
    int m_NotifiedGroupDepth = 0;
    bool m_PauseCoveredUIForm = false;
    void* m_UserData = nullptr;
    engine::Ref<UIFormLogic> m_Logic;
    bool m_Open = false;
    bool m_Paused = false;
    bool m_Covered = false;
};

}  // namespace framework
