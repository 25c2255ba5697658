#pragma once
// The remote switch (GameEntry::Switch()): whether the developer's online features, the heartbeat above all, are
// on for this run (SwitchEnable). On a native platform that is the platform's own answer; on a mini-game platform it
// is what the switch sequence decides, which the login procedure starts once with Init. The component owns a plain
// manager, and the manager an exchangeable helper: m_CustomSwitchHelper when the scene sets one, otherwise a
// behaviour of the type named _helperTypeName on a child object "Switch Helper", made when this component's object
// is created.
//
// The component also keeps the test-device ids of the game-info record: with MiniGameInfo.IsUseTestDev, a device
// that a platform reports through CheckTestDevice gets the online features whatever the sequence decided.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/FrameworkComponent.h"
#include "online/ISwitchManager.h"
#include "online/SwitchHelperBase.h"
#include "platform/VeloraPCC/MiniGameInfo.h"

namespace engine {
class TypeRegistry;
}

namespace VeloraGame {

class SwitchComponent : public framework::FrameworkComponent {
public:
    static constexpr const char* kHelperObjectName = "Switch Helper";

    // Scene-configured.
    engine::Ref<VeloraPCC::SwitchHelperBase> m_CustomSwitchHelper;
    std::string _helperTypeName = "VeloraGame.DefaultSwitchHelper";
    bool _useTestDevOnMiniGame = false;

    // Native platform: the platform's answer. Mini-game platform: true for a test device (with IsUseTestDev),
    // else the sequence's value (false without a manager).
    bool SwitchEnable();
    bool IsTestDevice() const { return _isTestDevice; }
    const std::vector<std::string>& DeviceIdses() const { return m_DeviceIds; }

    // Takes IsUseTestDev, then starts the sequence through the manager. False when there is no helper to run it.
    bool Init(const VeloraPCC::MiniGameInfo& miniGameInfo);
    // Init with the build's MiniGameInfo (GameEntry::BuiltinData()), for scripts and a developer's run; false with a
    // warning when the record is not read.
    bool InitFromBuiltinData();
    // A missing list is stored as an empty one.
    void SetDeviceIds(std::optional<std::vector<std::string>> deviceIds);
    // With _useTestDevOnMiniGame: whether m_DeviceIds holds exactly this id. Without: nothing.
    void CheckTestDevice(const std::string& deviceId);

    VeloraPCC::ISwitchManager* Manager() const { return _switchManager.get(); }

    void OnDestroy() override;

    static void RegisterType(engine::TypeRegistry& registry);

protected:
    void OnAwake() override;

private:
    std::unique_ptr<VeloraPCC::ISwitchManager> _switchManager;
    bool _isTestDevice = false;
    std::vector<std::string> m_DeviceIds;
};

}  // namespace VeloraGame
