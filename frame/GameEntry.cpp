/*
 * Publishes the framework's and the application's components through shared slots. Awake makes
 * this object the registry's root and keeps it across scene loads; Start then looks up each
 * component by type and stores it. The lookups run once per Start, so a slot does not follow later
 * changes in the registry.
 */
#include "frame/GameEntry.h"

#include "engine/Engine.h"
#include "frame/BuiltinDataComponent.h"
#include "framework/BaseComponent.h"
#include "framework/ConfigComponent.h"
#include "framework/DataNodeComponent.h"
#include "framework/DataTableComponent.h"
#include "framework/DebuggerComponent.h"
#include "framework/DownloadComponent.h"
#include "framework/EntityComponent.h"
#include "framework/EventComponent.h"
#include "framework/FileSystemComponent.h"
#include "framework/FrameworkComponent.h"
#include "framework/Fsm.h"
#include "framework/LocalizationComponent.h"
#include "framework/ObjectPoolComponent.h"
#include "framework/ProcedureComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SceneComponent.h"
#include "framework/SettingComponent.h"
#include "framework/SoundComponent.h"
#include "framework/UI/UIComponent.h"
#include "framework/WebRequestComponent.h"
#include "online/HeartbeatComponent.h"
#include "online/SwitchComponent.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

namespace {
// T is deduced from the slot, so the slot's declared type alone decides which component is looked
// up.
template <class T>
void Fill(engine::Ref<T>& slot) {
    slot = framework::FrameworkRegistry::Get<T>();
}
// For a component type this build does not have yet: the property stays empty.
template <class T>
void Empty(engine::Ref<T>& slot) {
    slot = nullptr;
}
}  // namespace

void GameEntry::Awake() {
    framework::FrameworkRegistry::SetRoot(&GetSceneObject());
    engine::Engine::Get().DontDestroyOnLoad(&GetSceneObject());
}

void GameEntry::Start() {
    // The framework's twenty, in table order.
    Fill(s_Base);
    Fill(s_Config);
    Fill(s_DataNode);
    Fill(s_DataTable);
    Fill(s_Debugger);
    Fill(s_Download);
    Fill(s_Entity);
    Fill(s_Event);
    Fill(s_FileSystem);
    Fill(s_Fsm);
    Fill(s_Localization);
    // Keeps the network slot in its place in the table, but null: code that reads it has to check
    // before use.
    Empty(s_Network);
    Fill(s_ObjectPool);
    Fill(s_Procedure);
    Fill(s_Resource);
    Fill(s_Scene);
    Fill(s_Setting);
    Fill(s_Sound);
    Fill(s_UI);
    Fill(s_WebRequest);
    // Then the application's four.
    Fill(s_BuiltinData);
    // These slots are filled after the framework's, so nothing above may rely on them.
    Fill(s_Heartbeat);
    Fill(s_Switch);
    Fill(s_Ad);
}

}  // namespace VeloraGame
