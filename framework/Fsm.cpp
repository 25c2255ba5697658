/*
 * Runs state machines whose states may call back into the machine that is running them. A machine
 * initialises its states when built, enters one through StartWith, moves on through ChangeTo and
 * Update, and ends for good in Shutdown. As a callback may end its own machine, freeing is put
 * off: Fsm counts the callbacks in progress before it frees states, and FsmComponent holds
 * machines destroyed during its Update until the loop is over.
 */
#include "framework/Fsm.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace framework {

Fsm::Fsm(std::string name, std::vector<std::unique_ptr<FsmState>> states) : m_name(std::move(name)) {
    for (auto& s : states) {
        if (!s) continue;
        const FsmState& state = *s;
        if (s->m_name.empty()) s->m_name = typeid(state).name();
        // The exact class is a state's key, so of two states of one class the first is kept and
        // the second never gets OnInit.
        if (Find(typeid(state))) {
            engine::Log::Error("FSM '{0}' already has a state of type {1}; the second one is dropped", m_name, s->m_name);
            continue;
        }
        m_states.push_back(std::move(s));
    }
    CallbackScope scope(*this);
    // Runs after all states are stored, so OnInit can look up any other state whatever their
    // order.
    for (auto& s : m_states) s->OnInit(*this);
}

Fsm::CallbackScope::~CallbackScope() {
    // Scopes nest: a ChangeState from OnUpdate raises the depth to 1 in Update, 2 in ChangeTo and
    // 3 in Enter. Retired states are freed only when it is back at 0.
    if (--m_fsm.m_callbackDepth == 0) m_fsm.m_retired.clear();
}

Fsm::~Fsm() { Shutdown(); }

// Matches the dynamic type exactly, which makes the static_cast in GetState valid; asking for a
// base class does not find a derived state.
FsmState* Fsm::Find(const std::type_info& type) const {
    for (auto& s : m_states) {
        const FsmState& state = *s;
        if (typeid(state) == type) return s.get();
    }
    return nullptr;
}

FsmState* Fsm::GetState(std::string_view name) const {
    for (auto& s : m_states)
        if (s->m_name == name) return s.get();
    return nullptr;
}

void Fsm::Enter(FsmState* state) {
    CallbackScope scope(*this);
    // Set before the callbacks, so OnEnter already sees itself as current with a time of 0 and may
    // change state again at once.
    m_current = state;
    m_currentTime = 0.f;
    if (m_onEnter) m_onEnter(*state);
    state->OnEnter(*this);
}

void Fsm::StartWith(FsmState* state) {
    if (m_destroyed) return;
    if (m_current) {
        engine::Log::Error("FSM '{0}' is already running", m_name);
        return;
    }
    if (!state) {
        engine::Log::Error("FSM '{0}' cannot start: no such state", m_name);
        return;
    }
    Enter(state);
}

// The current state is an accepted target: it is left and entered again, and its time restarts at
// 0.
void Fsm::ChangeTo(FsmState* state) {
    if (m_destroyed) return;
    if (!m_current) {
        engine::Log::Error("FSM '{0}' cannot change state before it has started", m_name);
        return;
    }
    if (!state) {
        engine::Log::Error("FSM '{0}' cannot change state: no such state", m_name);
        return;
    }
    CallbackScope scope(*this);
    m_current->OnLeave(*this, false);
    if (m_destroyed) return;  // the machine was shut down from OnLeave
    Enter(state);
}

void Fsm::Update(float elapseSeconds, float realElapseSeconds) {
    if (!m_current || m_destroyed) return;
    m_currentTime += elapseSeconds;
    CallbackScope scope(*this);
    m_current->OnUpdate(*this, elapseSeconds, realElapseSeconds);
}

void Fsm::Shutdown() {
    if (m_destroyed) return;
    // Set first, so that a ChangeState or a second Shutdown made from OnLeave or OnDestroy returns
    // without effect.
    m_destroyed = true;
    CallbackScope scope(*this);
    if (m_current) m_current->OnLeave(*this, true);
    m_current = nullptr;
    for (auto& s : m_states) s->OnDestroy(*this);
    // A state may have called this from its own callback (a procedure restarting the game): keep the states
    // alive until every callback on the stack has returned.
    for (auto& s : m_states) m_retired.push_back(std::move(s));
    m_states.clear();
    m_data.clear();
}

Fsm* FsmComponent::CreateFsm(std::string name, std::vector<std::unique_ptr<FsmState>> states) {
    if (GetFsm(name)) {
        engine::Log::Error("An FSM named '{0}' already exists", name);
        return nullptr;
    }
    m_fsms.push_back(std::make_unique<Fsm>(std::move(name), std::move(states)));
    return m_fsms.back().get();
}

Fsm* FsmComponent::GetFsm(std::string_view name) const {
    for (auto& f : m_fsms)
        if (f->Name() == name) return f.get();
    return nullptr;
}

bool FsmComponent::DestroyFsm(std::string_view name) {
    auto it = std::find_if(m_fsms.begin(), m_fsms.end(), [&](auto& f) { return f->Name() == name; });
    if (it == m_fsms.end()) return false;
    std::unique_ptr<Fsm> fsm = std::move(*it);
    // Taken off the list before Shutdown, so the machine's last callbacks no longer find it by
    // name and may create another under that name.
    m_fsms.erase(it);
    fsm->Shutdown();
    Retire(std::move(fsm));
    return true;
}

void FsmComponent::Retire(std::unique_ptr<Fsm> fsm) {
    // Update still holds raw pointers to the machines; outside it, the machine is freed when this
    // function's parameter goes away.
    if (m_updating) m_retired.push_back(std::move(fsm));
}

void FsmComponent::Update() {
    auto& time = engine::Engine::Get().GetTime();
    // Over a copy: a state may create or destroy machines, or shut the framework down, while it updates.
    std::vector<Fsm*> fsms;
    for (auto& f : m_fsms) fsms.push_back(f.get());
    m_updating = true;
    for (Fsm* f : fsms)
        if (!f->IsDestroyed()) f->Update(time.DeltaTime(), time.UnscaledDeltaTime());
    m_updating = false;
    m_retired.clear();
}

void FsmComponent::Shutdown() {
    // Emptying the member first means a DestroyFsm call from a state's last callback finds nothing
    // and cannot disturb this loop.
    auto fsms = std::move(m_fsms);
    m_fsms.clear();
    for (auto& f : fsms) {
        f->Shutdown();
        Retire(std::move(f));
    }
}

}  // namespace framework
