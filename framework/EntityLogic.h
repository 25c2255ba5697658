#pragma once
// The logic of an entity: the component on the root of an entity template that the entity manager
// (EntityComponent) drives.
//
// The entity manager calls these, in this order over an instance's life:
//   OnInit     once, before the instance is first shown, with the user data of that show;
//   OnShow     on every show, once the object is active;
//   OnUpdate   every frame while it is shown;
//   OnHide     on hide (isShutdown when the entity manager shuts down); the object is deactivated after it and
//              the instance is kept for reuse;
//   OnRecycle  when a hidden instance is taken for a new show, or released for good.
// The bodies here do nothing; entities override what they need and call the base first.
#include <string>

#include "engine/Component.h"

namespace framework {

class EntityLogic : public engine::Component {
public:
    virtual void OnInit(void* userData);
    virtual void OnShow(void* userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);
    virtual void OnHide(bool isShutdown, void* userData);
    virtual void OnRecycle();

    // What it is shown as (0 and empty while it is not shown).
    int Id() const { return m_Id; }
    const std::string& EntityAssetName() const { return m_AssetName; }
    const std::string& EntityGroupName() const { return m_GroupName; }
    // Shown: between OnShow and OnHide.
    bool Available() const { return m_Available; }

private:
    friend class EntityComponent;
    int m_Id = 0;
    std::string m_AssetName;
    std::string m_GroupName;
    bool m_Available = false;
    bool m_Initialized = false;
};

}  // namespace framework
