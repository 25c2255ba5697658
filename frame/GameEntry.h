/*
 * Static getters over static weak references, so code anywhere reaches a component without holding
 * a GameEntry object. A getter reads its one slot and hands out a raw pointer, which is null until
 * Start has filled that slot and again once the component is gone. Awake and Start are the
 * object's part; the rest is shared state that belongs to the class.
 */
#pragma once
// The one static access point to every framework and custom component: GameEntry::Setting()->GetBool(...).
// GameEntry sits on the launch scene's root object. When it is created it records that object as the framework's
// root and keeps it across scene loads; when it starts it fills the properties below, in this order, from the
// framework's registry. A component missing from the root object leaves its property empty. The properties hold
// weak references, so after a restart they never point at destroyed components.
#include "engine/Component.h"
#include "engine/Object.h"

namespace framework {
// Declarations are enough here because the getters only pass pointers on. A caller that uses a
// component's members includes that component's own header, as ProcedureChangeScene.cpp does for
// sound, entities and scenes.
class BaseComponent;
class ConfigComponent;
class DataNodeComponent;
class DataTableComponent;
class DebuggerComponent;
class DownloadComponent;
class EntityComponent;
class EventComponent;
class FileSystemComponent;
class FsmComponent;
class LocalizationComponent;
class NetworkComponent;
class ObjectPoolComponent;
class ProcedureComponent;
class ResourceComponent;
class SceneComponent;
class SettingComponent;
class SoundComponent;
class UIComponent;
class WebRequestComponent;
}  // namespace framework

namespace VeloraGame {

class BuiltinDataComponent;
class HeartbeatComponent;
class SwitchComponent;
class AdComponent;

class GameEntry : public engine::Component {
public:
    // Callers test the result before use, usually by taking it into a local once: if
    // (SoundComponent* sound = GameEntry::Sound()). Ask again rather than keep the pointer in a
    // field, since a stored raw pointer is not cleared when the component is destroyed, while the
    // next getter call returns null.
    static framework::BaseComponent* Base() { return s_Base.Get(); }
    static framework::ConfigComponent* Config() { return s_Config.Get(); }
    static framework::DataNodeComponent* DataNode() { return s_DataNode.Get(); }
    static framework::DataTableComponent* DataTable() { return s_DataTable.Get(); }
    static framework::DebuggerComponent* Debugger() { return s_Debugger.Get(); }
    static framework::DownloadComponent* Download() { return s_Download.Get(); }
    static framework::EntityComponent* Entity() { return s_Entity.Get(); }
    static framework::EventComponent* Event() { return s_Event.Get(); }
    static framework::FileSystemComponent* FileSystem() { return s_FileSystem.Get(); }
    static framework::FsmComponent* Fsm() { return s_Fsm.Get(); }
    static framework::LocalizationComponent* Localization() { return s_Localization.Get(); }
    static framework::NetworkComponent* Network() { return s_Network.Get(); }
    static framework::ObjectPoolComponent* ObjectPool() { return s_ObjectPool.Get(); }
    static framework::ProcedureComponent* Procedure() { return s_Procedure.Get(); }
    static framework::ResourceComponent* Resource() { return s_Resource.Get(); }
    static framework::SceneComponent* Scene() { return s_Scene.Get(); }
    static framework::SettingComponent* Setting() { return s_Setting.Get(); }
    static framework::SoundComponent* Sound() { return s_Sound.Get(); }
    static framework::UIComponent* UI() { return s_UI.Get(); }
    static framework::WebRequestComponent* WebRequest() { return s_WebRequest.Get(); }
    // A non-null BuiltinData is not enough to read the build settings: its BuildInfo() can be null
    // as well, so the procedures test both before they read a field.
    static BuiltinDataComponent* BuiltinData() { return s_BuiltinData.Get(); }
    static HeartbeatComponent* Heartbeat() { return s_Heartbeat.Get(); }
    static SwitchComponent* Switch() { return s_Switch.Get(); }
    static AdComponent* Ad() { return s_Ad.Get(); }

    void Awake() override;
    // Code that runs before this has filled a slot gets null from its getter.
    void Start() override;

private:
    // Inline statics are defined here once for the whole program, so no source file has to define
    // them. A new component needs its declaration, a getter, a reference in this list and its line
    // in Start; without the last its getter keeps returning null.
    inline static engine::Ref<framework::BaseComponent> s_Base;
    inline static engine::Ref<framework::ConfigComponent> s_Config;
    inline static engine::Ref<framework::DataNodeComponent> s_DataNode;
    inline static engine::Ref<framework::DataTableComponent> s_DataTable;
    inline static engine::Ref<framework::DebuggerComponent> s_Debugger;
    inline static engine::Ref<framework::DownloadComponent> s_Download;
    inline static engine::Ref<framework::EntityComponent> s_Entity;
    inline static engine::Ref<framework::EventComponent> s_Event;
    inline static engine::Ref<framework::FileSystemComponent> s_FileSystem;
    inline static engine::Ref<framework::FsmComponent> s_Fsm;
    inline static engine::Ref<framework::LocalizationComponent> s_Localization;
    inline static engine::Ref<framework::NetworkComponent> s_Network;
    inline static engine::Ref<framework::ObjectPoolComponent> s_ObjectPool;
    inline static engine::Ref<framework::ProcedureComponent> s_Procedure;
    inline static engine::Ref<framework::ResourceComponent> s_Resource;
    inline static engine::Ref<framework::SceneComponent> s_Scene;
    inline static engine::Ref<framework::SettingComponent> s_Setting;
    inline static engine::Ref<framework::SoundComponent> s_Sound;
    inline static engine::Ref<framework::UIComponent> s_UI;
    inline static engine::Ref<framework::WebRequestComponent> s_WebRequest;
    inline static engine::Ref<BuiltinDataComponent> s_BuiltinData;
    inline static engine::Ref<HeartbeatComponent> s_Heartbeat;
    inline static engine::Ref<SwitchComponent> s_Switch;
    inline static engine::Ref<AdComponent> s_Ad;
};

}  // namespace VeloraGame
