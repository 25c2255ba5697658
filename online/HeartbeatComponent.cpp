/*
 * Turns web request results into a judgement on the network. A beat and its verify request go
 * through the same queue and come back to the same two event handlers; _isSecond tells the failure
 * handler which of the two stages it is in. _networkTipsFormId decides whether a result is
 * reported to an open form or a new form is opened. The manager is made in OnAwake and the
 * subscriptions in Start, and OnDestroy undoes both. Starting, stopping and timing only pass
 * through to the manager.
 */
#include "online/HeartbeatComponent.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"
#include "frame/BuiltinDataComponent.h"
#include "frame/Events/HeartbeatValidEventArgs.h"
#include "frame/GameEntry.h"
#include "frame/UI/UIExtension.h"
#include "frame/UI/UIFormId.h"
#include "framework/EventComponent.h"
#include "framework/ReferencePool.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"
#include "online/HeartbeatManager.h"
#include "online/SwitchComponent.h"

namespace VeloraGame {

namespace {
using framework::EventHandler;
using framework::WebRequestFailureEventArgs;
using framework::WebRequestSuccessEventArgs;

// Null when the builtin data component is absent, so callers test the result before reading an
// address.
const VeloraPCC::BuildInfo* Build() {
    BuiltinDataComponent* builtin = GameEntry::BuiltinData();
    return builtin ? builtin->BuildInfo() : nullptr;
}
}  // namespace

// Leaves the component with a manager in every case, but with a helper only if the scene set one
// or the named type could be created. Without a helper, the schedule calls still reach the manager
// and do nothing there.
void HeartbeatComponent::OnAwake() {
    _manager = std::make_unique<VeloraPCC::HeartbeatManager>();
    VeloraPCC::HeartbeatHelperBase* helper = _heartbeatHelper.Get();
    if (!helper) {
        engine::SceneObject* object = engine::Engine::Get().CreateObject(kHelperObjectName, &GetSceneObject());
        engine::Component* component = object->AddComponent(_helperTypeName);
        // The type is chosen by name at run time, so the cast is what proves that the new
        // component really is a heartbeat helper.
        helper = dynamic_cast<VeloraPCC::HeartbeatHelperBase*>(component);
        if (!helper) {
            engine::Log::Error("HeartbeatComponent: no heartbeat helper: type '{0}' is {1}; there is no heartbeat",
                               _helperTypeName, component ? "not a heartbeat helper" : "not registered");
            // A component of the wrong type is removed again so that it doesn't stay behind on the
            // child object.
            if (component) engine::Engine::Get().Destroy(component);
        }
    }
    if (helper) _manager->SetHeartbeatHelper(helper);
}

void HeartbeatComponent::Start() {
    framework::EventComponent* events = GameEntry::Event();
    if (!events) {
        engine::Log::Error("HeartbeatComponent: there is no event component, so no heartbeat answer can arrive");
        return;
    }
    events->Subscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &HeartbeatComponent::OnWebRequestSuccess));
    events->Subscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &HeartbeatComponent::OnWebRequestFailure));
    // Set only after both subscriptions, so OnDestroy has nothing to undo when there was no event
    // component.
    m_subscribed = true;
}

void HeartbeatComponent::OnDestroy() {
    if (m_subscribed) {
        if (framework::EventComponent* events = GameEntry::Event()) {
            // Each binding has to name the same object and method as in Start, since that pair
            // identifies the subscription to remove.
            events->Unsubscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &HeartbeatComponent::OnWebRequestSuccess));
            events->Unsubscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &HeartbeatComponent::OnWebRequestFailure));
        }
        m_subscribed = false;
    }
    _manager.reset();
}

void HeartbeatComponent::InitHeartbeatSetting(float heartbeatCdTime) { SetHeartbeatTime(heartbeatCdTime); }

void HeartbeatComponent::SetHeartbeatTime(float time) {
    if (_manager) _manager->SetHeartbeatTime(time);
}

void HeartbeatComponent::StartHeartbeat() {
    if (_manager) _manager->StartHeartbeat();
}

void HeartbeatComponent::StopHeartbeat() {
    if (_manager) _manager->StopHeartbeat();
}

// A missing switch component counts as off, so no request is sent.
bool HeartbeatComponent::SwitchOn() const {
    SwitchComponent* switchComponent = GameEntry::Switch();
    return switchComponent && switchComponent->SwitchEnable();
}

void HeartbeatComponent::Request(const std::string& url) {
    framework::WebRequestComponent* web = GameEntry::WebRequest();
    if (!web) {
        engine::Log::Error("HeartbeatComponent: there is no web request queue to send the heartbeat through");
        return;
    }
    // Passing this as user data is what lets the result handlers recognise their own requests.
    web->AddWebRequest(url, this);
}

void HeartbeatComponent::SendHeartbeat() {
    if (!SwitchOn()) return;
    // Marks the first stage, so a failure of this request leads to the verify request and not
    // straight to the tips form.
    _isSecond = false;
    const VeloraPCC::BuildInfo* build = Build();
    // With the default command the address is SwUrl followed by "custom/infoEn?info=0".
    Request(fmt::format("{0}{1}{2}", build ? build->SwUrl : std::string(), _heartbeatCmd, 0));
}

void HeartbeatComponent::HeartbeatVerify() {
    if (!SwitchOn()) return;
    _isSecond = true;
    const VeloraPCC::BuildInfo* build = Build();
    Request(build ? build->HeartbeatVerifyURL : std::string());
}

void HeartbeatComponent::OnWebRequestSuccess(void*, const framework::GameEventArgs& e) {
    if (static_cast<const WebRequestSuccessEventArgs&>(e).UserData() != this) return;
    if (IsTipsShow()) {
        // The event goes out before the id is reset; from then on the form counts as closed, and
        // later successes send nothing.
        SendHeartbeatValidEvent(true);
        RestFormID();
    }
}

void HeartbeatComponent::OnWebRequestFailure(void*, const framework::GameEventArgs& e) {
    if (static_cast<const WebRequestFailureEventArgs&>(e).UserData() != this) return;
    // A first failure only moves on to the second stage. If the switch has gone off meanwhile,
    // HeartbeatVerify returns without a request and the sequence ends here.
    if (!_isSecond) {
        HeartbeatVerify();
        return;
    }
    StopHeartbeat();
    if (IsTipsShow()) {
        SendHeartbeatValidEvent(false);
    } else {
        // Keeping the id makes IsTipsShow true when it is 0 or more, so the next double failure
        // reports to this form and doesn't open another.
        _networkTipsFormId = UIExtension::OpenUIForm(GameEntry::UI(), UIFormId::NetworkTipsForm);
    }
}

void HeartbeatComponent::SendHeartbeatValidEvent(bool valid) {
    framework::EventComponent* events = GameEntry::Event();
    if (!events) return;
    // The arguments come from the pool and are handed to Fire; this method doesn't release them.
    auto* e = framework::ReferencePool::Acquire<HeartbeatValidEventArgs>();
    e->SetValid(valid);
    events->Fire(this, e);
}

void HeartbeatComponent::RegisterType(engine::TypeRegistry& registry) {
    registry.Add<HeartbeatComponent>("VeloraGame.HeartbeatComponent")
        .Field("_heartbeatCmd", &HeartbeatComponent::_heartbeatCmd)
        .Field("_helperTypeName", &HeartbeatComponent::_helperTypeName)
        .Field("_heartbeatHelper", &HeartbeatComponent::_heartbeatHelper)
        .Method("SetHeartbeatTime", &HeartbeatComponent::SetHeartbeatTime)
        .Method("StartHeartbeat", &HeartbeatComponent::StartHeartbeat)
        .Method("StopHeartbeat", &HeartbeatComponent::StopHeartbeat)
        .Method("SendHeartbeat", &HeartbeatComponent::SendHeartbeat)
        .Method("HeartbeatVerify", &HeartbeatComponent::HeartbeatVerify);
}

}  // namespace VeloraGame
