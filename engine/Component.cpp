/*
 * Gives a component its enabled state and its timed work, holding little logic itself. Enabling
 * and disabling are passed to the running engine, which delivers the callbacks; routines and
 * delayed calls go to the engine's scheduler with this component as their owner. The methods need
 * the component attached to an object, and those that reach the engine need one running.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/TypeInfo.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The flag is stored even when no callback is due. When the object is activated later, the
    // engine reads it and delivers OnEnable then.
    if (!m_object->IsLive() || !m_object->ActiveInHierarchy() || m_destroying) return;
    if (enabled)
        Engine::Get().OnComponentEnabled(*this);
    else
        Engine::Get().OnComponentDisabled(*this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroying && m_object->ActiveInHierarchy() && m_object->IsLive();
}

RoutineId Component::StartRoutine(Routine routine, std::string name) {
    // Refusal hands back id 0, which StopRoutine ignores, so callers may keep and stop the result
    // without checking it.
    if (m_destroying || !m_object->IsLive() || !m_object->ActiveInHierarchy()) {
        Log::Warning("Routine {0} not started: '{1}' is {2}", name.empty() ? "(unnamed)" : name, m_object->Name(),
                     m_destroying ? "being destroyed" : !m_object->IsLive() ? "not in a loaded scene" : "inactive");
        return 0;
    }
    return Engine::Get().GetScheduler().Start(*this, std::move(routine), std::move(name));
}

RoutineId Component::StartRoutine(std::string_view registeredName) {
    auto* factory = m_type->FindRoutine(registeredName);
    if (!factory) {
        Log::Error("{0} has no routine named '{1}'", m_type->Name(), registeredName);
        return 0;
    }
    // The factory builds the routine for this instance; the registered name goes along so that the
    // routine can be stopped or queried by it.
    return StartRoutine((*factory)(*this), std::string(registeredName));
}

void Component::StopRoutine(RoutineId id) {
    if (id) Engine::Get().GetScheduler().Stop(id);
}

void Component::StopRoutine(std::string_view name) { Engine::Get().GetScheduler().Stop(*this, name); }

void Component::StopAllRoutines() { Engine::Get().GetScheduler().StopAll(*this); }

bool Component::IsRoutineRunning(std::string_view name) const { return Engine::Get().GetScheduler().IsRunning(*this, name); }

// A rate of 0 marks a single call, which is why CallRepeating refuses a rate of 0 or less.
void Component::CallLater(std::string_view method, float delay) { Engine::Get().GetScheduler().Call(*this, method, delay, 0.f); }

void Component::CallRepeating(std::string_view method, float delay, float rate) {
    if (rate <= 0.f) {
        Log::Error("CallRepeating of {0}.{1} needs a rate above 0, got {2}", m_type->Name(), method, rate);
        return;
    }
    Engine::Get().GetScheduler().Call(*this, method, delay, rate);
}

void Component::CancelCalls() { Engine::Get().GetScheduler().Cancel(*this); }

void Component::CancelCalls(std::string_view method) { Engine::Get().GetScheduler().Cancel(*this, method); }

bool Component::IsCalling(std::string_view method) const { return Engine::Get().GetScheduler().IsCalling(*this, method); }

}  // namespace engine
