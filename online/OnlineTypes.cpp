/*
 * Fills two registries at startup: PacketTypes, from which channel helpers take their packets and
 * handlers, and the engine's TypeRegistry, through which components are created and their members
 * reached by name. The name strings are therefore part of the contract with scenes, templates and
 * schedules.
 */
#include "online/OnlineTypes.h"

#include "engine/TypeRegistry.h"
#include "online/AppJsonHelper.h"
#include "online/DefaultHeartbeatHelper.h"
#include "online/DefaultSwitchHelper.h"
#include "online/HeartbeatComponent.h"
#include "online/NetworkTipsForm.h"
#include "online/Network/HeartBeatPackets.h"
#include "online/Network/PacketHandlers.h"
#include "online/Network/PacketTypes.h"
#include "online/SwitchComponent.h"

namespace VeloraGame {

void RegisterOnlineTypes() {
    AppJsonHelper::Register();
    // What every channel helper reads and handles.
    PacketTypes::AddServerPacket<SCHeartBeat>("VeloraGame.SCHeartBeat");
    // AddHandler appends without looking for duplicates, so running this function twice would list
    // the heartbeat handler twice.
    PacketTypes::AddHandler<SCHeartBeatHandler>("VeloraGame.SCHeartBeatHandler");
    auto& r = engine::TypeRegistry::Instance();
    SwitchComponent::RegisterType(r);
    // This name must equal the default of SwitchComponent::_helperTypeName; otherwise AddComponent
    // finds no such type and the switch stays off.
    r.Add<DefaultSwitchHelper>("VeloraGame.DefaultSwitchHelper");
    HeartbeatComponent::RegisterType(r);
    // The schedule calls ExecuteLogic by name.
    r.Add<DefaultHeartbeatHelper>("VeloraGame.DefaultHeartbeatHelper")
        .Method("ExecuteLogic", &DefaultHeartbeatHelper::ExecuteLogic)
        .Method("StartHeartbeat", &DefaultHeartbeatHelper::StartHeartbeat)
        .Method("StopHeartbeat", &DefaultHeartbeatHelper::StopHeartbeat)
        .Method("OnNetworkShowing", &DefaultHeartbeatHelper::OnNetworkShowing);
    // A member renamed here without its template loses its binding.
    r.Add<NetworkTipsForm>("VeloraGame.NetworkTipsForm")
        .Field("m_TipsBg", &NetworkTipsForm::m_TipsBg)
        .Field("m_LoadTips", &NetworkTipsForm::m_LoadTips)
        .Field("m_ButtonTry", &NetworkTipsForm::m_ButtonTry)
        .Field("m_ButtonQuit", &NetworkTipsForm::m_ButtonQuit)
        .Field("TipsText", &NetworkTipsForm::TipsText)
        .Field("_Rings", &NetworkTipsForm::_Rings)
        .Method("OnBtnTryClick", &NetworkTipsForm::OnBtnTryClick)
        .Method("OnBtnQuitClick", &NetworkTipsForm::OnBtnQuitClick);
}

}  // namespace VeloraGame
