/*
 * Builds an event pool on the engine's frame counter, drains it in Update and, while tracing is
 * on, records every event the pool dispatches.
 */
#include "framework/EventComponent.h"

#include "engine/Engine.h"
#include "engine/Trace.h"

namespace framework {

EventComponent::EventComponent()
    : m_pool(std::make_unique<EventPool>(engine::Engine::Get().GetTime().FrameCounter())) {}

EventComponent::~EventComponent() { m_pool->Shutdown(); }

void EventComponent::OnAwake() {
    m_pool->SetObserver([](void*, const GameEventArgs& e) {
        // Checked first because Fields builds a JSON object per event.
        if (engine::Trace::Enabled()) engine::Trace::Emit("event", {{"class", std::string(e.Name())}, {"fields", e.Fields()}});
    });
}

void EventComponent::Update() { m_pool->Update(); }

void EventComponent::Shutdown() { m_pool->Shutdown(); }

}  // namespace framework
