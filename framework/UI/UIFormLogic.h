#pragma once
// The logic of a UI form: the component on the root of a form template that the UI component drives.
//
// The UI component calls these, in this order over an instance's life:
//   OnInit        once, before the instance's first open, with the user data of that open;
//   OnOpen        on every open, once the object is active and Visible;
//   OnDepthChanged whenever the form's depth in its group (or the group's depth) has changed, and once after every
//                 open;
//   OnCover/OnReveal when a newer form of its group covers it and when that cover goes;
//   OnPause/OnResume when a newer form that pauses the forms it covers comes over it, and when it goes;
//   OnRefocus     when the form is brought back to the top of its group;
//   OnUpdate      every frame while it is open and not paused;
//   OnClose       on close (isShutdown when the UI component shuts down); the object is deactivated after it and
//                 the instance is kept for reuse;
//   OnRecycle     when a closed instance is taken for a new open (its record still tells of the last open), or
//                 released for good.
// The bodies here do nothing; forms override what they need and call the base first.
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace framework {

class UIComponent;
class UIForm;
class UIGroup;

class UIFormLogic : public engine::Component {
public:
    virtual void OnInit(void* userData);
    virtual void OnRecycle();
    virtual void OnOpen(void* userData);
    virtual void OnClose(bool isShutdown, void* userData);
    virtual void OnPause();
    virtual void OnResume();
    virtual void OnCover();
    virtual void OnReveal();
    virtual void OnRefocus(void* userData);
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds);
    virtual void OnDepthChanged(int uiGroupDepth, int depthInUIGroup);

    // The UI component's record of this instance; nullptr for a logic the UI component does not hold (a template).
    framework::UIForm* UIForm() const { return m_UIForm; }
    // The name of the form's object.
    const std::string& Name() const;
    // Open: between OnOpen and OnClose.
    bool Available() const { return m_Available; }
    bool Visible() const { return m_Available && m_Visible; }
    // Shows or hides an open form by activating or deactivating its object; ignored with a warning while the
    // form is not open.
    void SetVisible(bool visible);
    engine::Transform& CachedTransform() const { return GetSceneObject().GetTransform(); }

private:
    friend class UIComponent;
    void InternalOpen(void* userData);
    void InternalClose(bool isShutdown, void* userData);

    framework::UIForm* m_UIForm = nullptr;
    bool m_Available = false;
    bool m_Visible = false;
};

}  // namespace framework
