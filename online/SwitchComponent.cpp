/*
 * Connects the switch manager to a helper and answers whether online features are on. OnAwake
 * creates the manager and gives it the scene's helper or one made by type name; Init then hands
 * the build's record to that helper through the manager. SwitchEnable combines the platform, the
 * test-device result and the manager's value, so its answer can change as the sequence and
 * CheckTestDevice proceed.
 */
#include "online/SwitchComponent.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/GameEntry.h"
#include "online/SwitchManager.h"
#include "platform/AdComponent.h"

namespace VeloraGame {

void SwitchComponent::OnAwake() {
    _switchManager = std::make_unique<VeloraPCC::SwitchManager>();
    // A helper set in the scene wins, and then no child object is made.
    VeloraPCC::SwitchHelperBase* helper = m_CustomSwitchHelper.Get();
    if (!helper) {
        engine::SceneObject* object = engine::Engine::Get().CreateObject(kHelperObjectName, &GetSceneObject());
        engine::Component* component = object->AddComponent(_helperTypeName);
        // Casting a null component gives null too, so the one test below covers both an
        // unregistered type and a type that is no switch helper; the message tells them apart.
        helper = dynamic_cast<VeloraPCC::SwitchHelperBase*>(component);
        if (!helper) {
            engine::Log::Error("SwitchComponent: no switch helper: type '{0}' is {1}; the switch stays off", _helperTypeName,
                               component ? "not a switch helper" : "not registered");
            if (component) engine::Engine::Get().Destroy(component);
        }
    }
    if (helper) _switchManager->SetSwitchHelper(helper);
}

void SwitchComponent::OnDestroy() { _switchManager.reset(); }

bool SwitchComponent::SwitchEnable() {
    AdComponent* ad = GameEntry::Ad();
    // Off a mini-game platform the ad component alone decides, and without one the switch is off.
    // Neither the test-device flag nor the manager is asked.
    if (!ad || !ad->IsMiniGame()) return ad && ad->SwitchEnable();
    // A test device is let through before the manager is asked, so it need not wait for the
    // sequence.
    if (_useTestDevOnMiniGame && _isTestDevice) return true;
    return _switchManager && _switchManager->SwitchEnable();
}

bool SwitchComponent::Init(const VeloraPCC::MiniGameInfo& miniGameInfo) {
    // Stored before the sequence starts, because CheckTestDevice ignores ids while this is false.
    // It replaces the value configured in the scene.
    _useTestDevOnMiniGame = miniGameInfo.IsUseTestDev;
    return _switchManager && _switchManager->Init(miniGameInfo);
}

bool SwitchComponent::InitFromBuiltinData() {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    const VeloraPCC::MiniGameInfo* info = builtin ? builtin->MiniGameInfo() : nullptr;
    if (!info) {
        engine::Log::Warning("SwitchComponent: the switch sequence needs the build's MiniGameInfo, which is not read ({0})",
                             builtin ? builtin->MiniGameInfoProblem() : "there is no BuiltinDataComponent");
        return false;
    }
    return Init(*info);
}

void SwitchComponent::SetDeviceIds(std::optional<std::vector<std::string>> deviceIds) {
    m_DeviceIds = deviceIds ? std::move(*deviceIds) : std::vector<std::string>{};
}

void SwitchComponent::CheckTestDevice(const std::string& deviceId) {
    if (!_useTestDevOnMiniGame) return;
    // The match is exact, case included: with ids "a1" and "b2", "b2" matches and "B2" does not.
    // The result is not recomputed when SetDeviceIds changes the list, so the ids must be set
    // first.
    _isTestDevice = std::find(m_DeviceIds.begin(), m_DeviceIds.end(), deviceId) != m_DeviceIds.end();
}

void SwitchComponent::RegisterType(engine::TypeRegistry& registry) {
    registry.Add<SwitchComponent>("VeloraGame.SwitchComponent")
        .Field("m_CustomSwitchHelper", &SwitchComponent::m_CustomSwitchHelper)
        .Field("_helperTypeName", &SwitchComponent::_helperTypeName)
        .Field("_useTestDevOnMiniGame", &SwitchComponent::_useTestDevOnMiniGame)
        .Method("InitFromBuiltinData", &SwitchComponent::InitFromBuiltinData)
        .Method("CheckTestDevice", &SwitchComponent::CheckTestDevice);
}

}  // namespace VeloraGame
