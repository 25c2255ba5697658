#pragma once
// The heartbeat (GameEntry::Heartbeat()): while the remote switch is on, a request to the switch server at a fixed
// interval notices when the network has gone. A failed beat is followed at once by a verify request to another
// address (BuildInfo.HeartbeatVerifyURL; on a mini-game platform the switch sets it to its region service); when
// that fails too the schedule stops and the network tips form opens. While the form shows, every heartbeat result
// reaches it as HeartbeatValidEventArgs, and a success lets it close itself and start the schedule again.
//
// The component owns a plain manager, and the manager an exchangeable helper that owns the schedule:
// _heartbeatHelper when the scene sets one, otherwise a behaviour of the type named _helperTypeName on a child
// object "Heartbeat Helper", made when this component's object is created. Answers are not examined: any success
// counts. Requests carry this component as their user data; other requesters' results are ignored.
#include <memory>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "framework/FrameworkComponent.h"
#include "framework/GameEventArgs.h"
#include "online/HeartbeatHelperBase.h"
#include "online/IHeartbeatManager.h"

namespace engine {
class TypeRegistry;
}

namespace VeloraGame {

class HeartbeatComponent : public framework::FrameworkComponent {
public:
    static constexpr const char* kHelperObjectName = "Heartbeat Helper";

    // Scene-configured.
    std::string _heartbeatCmd = "custom/infoEn?info=";
    std::string _helperTypeName = "VeloraGame.DefaultHeartbeatHelper";
    engine::Ref<VeloraPCC::HeartbeatHelperBase> _heartbeatHelper;

    // The same as SetHeartbeatTime.
    void InitHeartbeatSetting(float heartbeatCdTime);
    // The helper's interval (seconds); a running schedule keeps its own.
    void SetHeartbeatTime(float time);
    void StartHeartbeat();
    void StopHeartbeat();
    // One beat: GET SwUrl + _heartbeatCmd + "0", while the switch is on.
    void SendHeartbeat();
    // The second chance: GET BuildInfo.HeartbeatVerifyURL as it is, while the switch is on.
    void HeartbeatVerify();

    // The request in flight is the verify request.
    bool IsSecond() const { return _isSecond; }
    // The tips form this component opened shows (its serial id is 0 or more).
    bool IsTipsShow() const { return _networkTipsFormId && *_networkTipsFormId >= 0; }
    const std::optional<int>& NetworkTipsFormId() const { return _networkTipsFormId; }

    VeloraPCC::IHeartbeatManager* Manager() const { return _manager.get(); }

    void Start() override;
    void OnDestroy() override;

    static void RegisterType(engine::TypeRegistry& registry);

protected:
    void OnAwake() override;

private:
    void OnWebRequestSuccess(void* sender, const framework::GameEventArgs& e);
    void OnWebRequestFailure(void* sender, const framework::GameEventArgs& e);
    void SendHeartbeatValidEvent(bool valid);
    void RestFormID() { _networkTipsFormId = -1; }
    bool SwitchOn() const;
    void Request(const std::string& url);

    std::unique_ptr<VeloraPCC::IHeartbeatManager> _manager;
    bool _isSecond = false;
    std::optional<int> _networkTipsFormId = -1;
    bool m_subscribed = false;
};

}  // namespace VeloraGame
