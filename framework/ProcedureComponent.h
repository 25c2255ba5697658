#pragma once
// The procedure state machine: the application's procedures are created by type name from the scene's list,
// and the entrance procedure is entered at the end of the first frame, once every object has started.
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "framework/Fsm.h"

namespace framework {

// A procedure is a state of the procedure machine.
class ProcedureBase : public FsmState {};

using ProcedureOwner = Fsm;

class ProcedureComponent : public FrameworkComponent {
public:
    // Scene-configured: registered type names of the procedures and of the entrance procedure.
    std::vector<std::string> availableProcedureTypeNames;
    std::string entranceProcedureTypeName;

    ProcedureBase* CurrentProcedure() const;
    float CurrentProcedureTime() const { return m_fsm ? m_fsm->CurrentStateTime() : 0.f; }
    template <class T>
    T* GetProcedure() const {
        return m_fsm ? m_fsm->GetState<T>() : nullptr;
    }
    template <class T>
    bool HasProcedure() const {
        return m_fsm && m_fsm->HasState<T>();
    }
    Fsm* Owner() const { return m_fsm.get(); }

    void Start() override;
    void Update() override;
    void Shutdown() override;
    void OnDestroy() override;

protected:
    void OnAwake() override;

private:
    engine::Routine EnterEntrance();
    std::unique_ptr<Fsm> m_fsm;
};

}  // namespace framework
