#pragma once
// The UI form manager: groups of forms with a depth, and forms opened from templates by asset name.
//
//   int id = ui->OpenUIForm("UI/UIForms/SplashForm", "Default", 50, true);
//   ... once the template has loaded, the form is open:  ui->GetUIForm(id)->Logic()
//   ui->CloseUIForm(id);
//
// Objects: the component makes a form instance root under its own object ("UI Form Instances", a canvas stretched
// over the screen, unless the scene names one in instanceRoot), and under it one object per group, "UI Group -
// NAME", with a group helper created by type name (uiGroupHelperTypeName). Form instances are children of their
// group's object.
//
// Opening: every open gets the next serial id (from 1). A closed instance of the same asset is reused at once;
// otherwise the template is loaded through the resource loader and the form opens when it arrives (in the
// loader's Update). The template's root must carry a UIFormLogic component. Closed instances are kept for reuse,
// instanceCapacity of them at most (the oldest closed goes first).
//
// Each open and close writes a trace line {"type": "form", "name": ASSET, "op": "open"|"close", "serialId": ID}.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/FieldCodec.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/UI/UIForm.h"
#include "framework/UI/UIFormLogic.h"
#include "framework/UI/UIGroup.h"

namespace framework {

// One group as the scene lists it: {"name": "Default", "depth": 0}.
struct UIGroupSetting {
    std::string name;
    int depth = 0;
};

class UIComponent : public FrameworkComponent {
public:
    // Scene-configured.
    std::vector<UIGroupSetting> uiGroups;
    // The parent of the groups' objects; none: one is made under this component's object.
    engine::Ref<engine::SceneObject> instanceRoot;
    // The component type created on each group's object; it must derive from UIGroupHelperBase.
    std::string uiGroupHelperTypeName = "VeloraGame.UGuiGroupHelper";
    // Closed instances kept for reuse.
    int instanceCapacity = 16;
    // The sorting order of the instance root's canvas, under which every group sorts.
    int instanceRootSortingOrder = 0;

    UIComponent();
    ~UIComponent() override;

    engine::SceneObject* InstanceRoot() const { return m_InstanceRoot.Get(); }

    // False (with a warning) for an empty name or one that exists.
    bool AddUIGroup(const std::string& uiGroupName, int depth = 0);
    bool HasUIGroup(const std::string& uiGroupName) const { return GetUIGroup(uiGroupName) != nullptr; }
    UIGroup* GetUIGroup(const std::string& uiGroupName) const;
    std::vector<UIGroup*> GetAllUIGroups() const;
    int UIGroupCount() const { return int(m_Groups.size()); }

    // The serial id of the new form, or 0 (and an error) when there is no such group or no asset name.
    int OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority = 0,
                   bool pauseCoveredUIForm = false, AssetLoadType loadType = AssetLoadType::Resources,
                   void* userData = nullptr);

    bool IsLoadingUIForm(int serialId) const;
    bool IsLoadingUIForm(const std::string& uiFormAssetName) const;
    std::vector<int> GetAllLoadingUIFormSerialIds() const;
    // Open forms only.
    bool HasUIForm(int serialId) const { return GetUIForm(serialId) != nullptr; }
    bool HasUIForm(const std::string& uiFormAssetName) const { return GetUIForm(uiFormAssetName) != nullptr; }
    UIForm* GetUIForm(int serialId) const;
    UIForm* GetUIForm(const std::string& uiFormAssetName) const;
    std::vector<UIForm*> GetUIForms(const std::string& uiFormAssetName) const;
    std::vector<UIForm*> GetAllLoadedUIForms() const;

    // Closing a form that is still loading cancels it: it is dropped when it arrives. An id or form that names
    // no open or loading form is ignored with a warning.
    void CloseUIForm(int serialId, void* userData = nullptr);
    void CloseUIForm(UIForm* uiForm, void* userData = nullptr);
    void CloseAllLoadedUIForms(void* userData = nullptr);
    void CloseAllLoadingUIForms();
    // Brings an open form back to the top of its group.
    void RefocusUIForm(UIForm* uiForm, void* userData = nullptr);

    // Closed instances kept for reuse.
    int PooledInstanceCount() const { return int(m_Pool.size()); }

    void Update() override;
    void OnDestroy() override;
    // Closes every open form (isShutdown), drops the loading ones and releases every instance.
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    struct Loading {
        std::string assetName;
        std::string groupName;
        bool pauseCoveredUIForm = false;
        void* userData = nullptr;
    };
    bool EnsureInstanceRoot();
    void Loaded(int serialId, const std::shared_ptr<const Asset>& asset);
    void Failed(int serialId, LoadResourceStatus status, const std::string& error);
    void Open(UIForm& form, int serialId, UIGroup& group, bool pauseCoveredUIForm, void* userData);
    void Close(UIForm& form, bool isShutdown, void* userData);
    void Release(UIForm& form, bool destroyObject);
    void TrimPool();
    void DropVanished();

    std::vector<std::unique_ptr<UIGroup>> m_Groups;
    std::vector<std::unique_ptr<UIForm>> m_Forms;  // every instance, open or pooled
    std::vector<UIForm*> m_Pool;                   // closed instances, oldest closed first
    std::vector<std::unique_ptr<UIForm>> m_Released;  // released records, freed at the next update
    std::map<int, Loading> m_Loading;
    engine::Ref<engine::SceneObject> m_InstanceRoot;
    int m_Serial = 0;
    bool m_ShuttingDown = false;
    // Load callbacks still in flight hold a weak reference to this: they do nothing once it is gone.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// Adds "framework.UIComponent" (fields uiGroups, instanceRoot, uiGroupHelperTypeName, instanceCapacity,
// instanceRootSortingOrder) to the type registry.
void RegisterUITypes();

}  // namespace framework

namespace engine {

// {"name": "Default", "depth": 0}; depth may be left out (0).
template <>
struct FieldCodec<framework::UIGroupSetting> {
    static void Read(const nlohmann::json& j, framework::UIGroupSetting& v, FieldReader& r);
    static nlohmann::json Write(const framework::UIGroupSetting& v);
    static void Copy(const framework::UIGroupSetting& s, framework::UIGroupSetting& d, const CloneMap&) { d = s; }
};

}  // namespace engine
