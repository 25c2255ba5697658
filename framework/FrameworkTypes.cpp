/*
 * Gives the engine's type registry a string name for the framework's component classes, and for
 * chosen members of them. Each Add ties a name to a class, and the Field and Method calls chained
 * to it tie member names to member pointers of that same class. Some classes are added here one by
 * one; the data, entity, scene, resource, sound and UI groups are left to functions from their own
 * headers, called at the end.
 */
#include "framework/FrameworkTypes.h"

#include "engine/TypeRegistry.h"
#include "framework/BaseComponent.h"
#include "framework/DataNodeComponent.h"
#include "framework/DataTypes.h"
#include "framework/DebuggerComponent.h"
#include "framework/DownloadComponent.h"
#include "framework/EntityComponent.h"
#include "framework/EventComponent.h"
#include "framework/FileSystemComponent.h"
#include "framework/Fsm.h"
#include "framework/ObjectPoolComponent.h"
#include "framework/ProcedureComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SceneComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"
#include "framework/UI/UIComponent.h"
#include "framework/WebRequestComponent.h"

namespace framework {

// The names are plain strings, so the compiler checks only the member pointers beside them.
// Renaming BaseComponent::frameRate stops this function from compiling, while a misspelt
// "frameRate" string compiles unnoticed.
void RegisterFrameworkTypes() {
    auto& r = engine::TypeRegistry::Instance();
    // Only the members listed in a chain are bound by this function; a new field or method of the
    // class needs its own entry here.
    r.Add<BaseComponent>("framework.BaseComponent")
        .Field("editorResourceMode", &BaseComponent::editorResourceMode)
        .Field("frameRate", &BaseComponent::frameRate)
        .Field("gameSpeed", &BaseComponent::gameSpeed)
        .Field("runInBackground", &BaseComponent::runInBackground)
        .Field("neverSleep", &BaseComponent::neverSleep)
        .Field("jsonHelperTypeName", &BaseComponent::jsonHelperTypeName)
        .Method("SetGameSpeed", &BaseComponent::SetGameSpeed)
        .Method("PauseGame", &BaseComponent::PauseGame)
        .Method("ResumeGame", &BaseComponent::ResumeGame)
        .Method("ResetNormalGameSpeed", &BaseComponent::ResetNormalGameSpeed);
    // With no Field or Method chained on, these two entries bind just the class name.
    r.Add<EventComponent>("framework.EventComponent");
    r.Add<FsmComponent>("framework.FsmComponent");
    r.Add<ProcedureComponent>("framework.ProcedureComponent")
        .Field("availableProcedureTypeNames", &ProcedureComponent::availableProcedureTypeNames)
        .Field("entranceProcedureTypeName", &ProcedureComponent::entranceProcedureTypeName);
    r.Add<SettingComponent>("framework.SettingComponent")
        .Method("Save", &SettingComponent::Save)
        .Method("RemoveAllSettings", &SettingComponent::RemoveAllSettings);
    r.Add<WebRequestComponent>("framework.WebRequestComponent")
        .Field("timeout", &WebRequestComponent::timeout)
        .Field("maxResponseBytes", &WebRequestComponent::maxResponseBytes)
        .Field("maxConnectionsPerHost", &WebRequestComponent::maxConnectionsPerHost)
        .Method("Get", &WebRequestComponent::Get)
        .Method("Post", &WebRequestComponent::Post)
        .Method("RemoveAllWebRequests", &WebRequestComponent::RemoveAllWebRequests);
    // Components nothing in this game uses yet; they only keep their GameEntry properties from being empty.
    r.Add<DataNodeComponent>("framework.DataNodeComponent");
    r.Add<DebuggerComponent>("framework.DebuggerComponent");
    r.Add<DownloadComponent>("framework.DownloadComponent");
    r.Add<FileSystemComponent>("framework.FileSystemComponent");
    r.Add<ObjectPoolComponent>("framework.ObjectPoolComponent");
    // A new type of one of these groups is added in the group's own function rather than here.
    RegisterDataTypes();
    RegisterEntityTypes();
    RegisterSceneTypes();
    RegisterResourceTypes();
    RegisterSoundTypes();
    RegisterUITypes();
}

}  // namespace framework
