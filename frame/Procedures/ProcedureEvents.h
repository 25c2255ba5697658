#pragma once
// Subscribing and unsubscribing a procedure's handlers on the application's event pool (GameEntry::Event());
// without an event component both do nothing.
#include "frame/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"

namespace VeloraGame::ProcedureEvents {

inline void Subscribe(int eventId, const framework::EventHandler& handler) {
    if (framework::EventComponent* events = GameEntry::Event()) events->Subscribe(eventId, handler);
}

inline void Unsubscribe(int eventId, const framework::EventHandler& handler) {
    if (framework::EventComponent* events = GameEntry::Event()) events->Unsubscribe(eventId, handler);
}

}  // namespace VeloraGame::ProcedureEvents
