/*
 * Builds a state machine from configured type names, starts it and passes each frame's times on to
 * it. OnAwake must run before Start, which uses m_fsm without a null check. Start only validates
 * the entrance; the EnterEntrance routine enters it later.
 */
#include "framework/ProcedureComponent.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"

namespace framework {

void ProcedureComponent::OnAwake() {
    std::vector<std::unique_ptr<FsmState>> states;
    for (auto& name : availableProcedureTypeNames) {
        std::unique_ptr<ProcedureBase> p = engine::Factory<ProcedureBase>::Create(name);
        // An unknown name costs only its own state; the machine is still built from the rest, even
        // if none remain.
        if (!p) {
            engine::Log::Error("Procedure type '{0}' is not registered; it is left out", name);
            continue;
        }
        p->SetStateName(name);
        states.push_back(std::move(p));
    }
    m_fsm = std::make_unique<Fsm>("Procedure", std::move(states));
    m_fsm->SetEnterObserver([](const FsmState& s) {
        if (engine::Trace::Enabled()) engine::Trace::Emit("procedure", {{"name", s.StateName()}});
    });
}

void ProcedureComponent::Start() {
    // Neither list nor entrance configured is accepted silently; a list without an entrance is an
    // error.
    if (entranceProcedureTypeName.empty()) {
        if (!availableProcedureTypeNames.empty()) engine::Log::Error("Entrance procedure is not set");
        return;
    }
    if (!m_fsm->GetState(entranceProcedureTypeName)) {
        engine::Log::Error("Entrance procedure '{0}' is not among the available procedures", entranceProcedureTypeName);
        return;
    }
    StartRoutine(EnterEntrance(), "EnterEntrance");
}

engine::Routine ProcedureComponent::EnterEntrance() {
    co_await engine::WaitFrameEnd{};
    // Shutdown or OnDestroy may have ended the machine while the routine waited, so its state is
    // checked again.
    if (m_fsm && !m_fsm->IsDestroyed()) m_fsm->Start(entranceProcedureTypeName);
}

ProcedureBase* ProcedureComponent::CurrentProcedure() const {
    return m_fsm ? static_cast<ProcedureBase*>(m_fsm->CurrentState()) : nullptr;
}

void ProcedureComponent::Update() {
    auto& time = engine::Engine::Get().GetTime();
    if (m_fsm) m_fsm->Update(time.DeltaTime(), time.UnscaledDeltaTime());
}

void ProcedureComponent::Shutdown() {
    if (m_fsm) m_fsm->Shutdown();
}

void ProcedureComponent::OnDestroy() {
    if (m_fsm) m_fsm->Shutdown();
}

}  // namespace framework
