#pragma once
// Base of every event the event pool carries. Each concrete event class owns one id, allocated once at
// start-up, and a name; GameEventArgsOf gives it both:
//
//   class PrivacyEventArgs : public framework::GameEventArgsOf<PrivacyEventArgs> {
//   public:
//       static constexpr std::string_view kName = "PrivacyEventArgs";  // Name(); PrivacyEventArgs::EventId is Id()
#include <atomic>
#include <cstdint>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "framework/ReferencePool.h"

namespace framework {

// A new id on every call, from any thread. Ids start at 1.
int AllocateEventId();

// What the event pool (EventPool.h, EventQueue.h) keeps in a queued event: its place in the firing order, who
// fired it and in which frame. It belongs to the instance, never to a copy of its values.
class EventQueueEntry {
public:
    EventQueueEntry() = default;
    EventQueueEntry(const EventQueueEntry&) noexcept {}
    EventQueueEntry& operator=(const EventQueueEntry&) noexcept { return *this; }

private:
    friend class EventPool;
    friend class EventQueue;
    std::uint64_t m_ticket = 0;
    void* m_sender = nullptr;
    std::uint64_t m_frame = 0;
    std::atomic<bool> m_queued{false};
};

class GameEventArgs : public IReference, public EventQueueEntry {
public:
    virtual int Id() const = 0;
    // The event class name, e.g. "PrivacyEventArgs".
    virtual std::string_view Name() const = 0;
    // The payload as one JSON object keyed by payload name; the headless trace writes it. Empty by default.
    virtual nlohmann::json Fields() const;
};

// The id and name of the event class Derived: its own EventId, and Derived::kName.
template <class Derived>
class GameEventArgsOf : public GameEventArgs {
public:
    inline static const int EventId = AllocateEventId();

    int Id() const override { return EventId; }
    std::string_view Name() const override { return Derived::kName; }
};

}  // namespace framework
