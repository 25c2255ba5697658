#pragma once
// Event pool: events are fired from any thread into one queue and delivered on the main thread in a later
// frame, to every handler subscribed to the event's id, in subscription order.
//
// The queue (EventQueue.h) takes firing threads without a lock, so that many threads fire at once without
// waiting for each other or for the main thread delivering.
//
//   pool.Subscribe(PrivacyEventArgs::EventId, EventHandler::Bind(this, &PrivacyForm::OnPrivacy));
//   auto* e = ReferencePool::Acquire<PrivacyEventArgs>();
//   e->Fill(true);
//   pool.Fire(this, e);   // the pool owns e now and releases it after delivery
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/EventQueue.h"
#include "framework/GameEventArgs.h"

namespace framework {

// A comparable event handler: a free function, or a method bound to its object. Two handlers are equal when
// they call the same method on the same object (or the same free function).
class EventHandler {
public:
    using Function = void (*)(void* sender, const GameEventArgs& e);

    EventHandler() = default;

    // A null target gives an empty handler, which the pool refuses.
    template <class T>
    static EventHandler Bind(T* target, std::type_identity_t<void (T::*)(void* sender, const GameEventArgs& e)> method) {
        using Method = decltype(method);
        static_assert(sizeof(Method) <= kStorage, "member function pointer does not fit the handler");
        EventHandler h;
        if (!target || !method) return h;
        h.m_target = target;
        h.m_invoke = &InvokeMethod<T>;
        std::memcpy(h.m_storage, &method, sizeof(Method));
        return h;
    }

    static EventHandler Of(Function function) {
        EventHandler h;
        if (!function) return h;
        h.m_invoke = &InvokeFunction;
        std::memcpy(h.m_storage, &function, sizeof(Function));
        return h;
    }

    void operator()(void* sender, const GameEventArgs& e) const { m_invoke(*this, sender, e); }
    explicit operator bool() const { return m_invoke != nullptr; }

    // Same target, same calling thunk (so the same target type) and the same method bytes.
    bool operator==(const EventHandler&) const = default;

private:
    using Invoker = void (*)(const EventHandler& self, void* sender, const GameEventArgs& e);
    static constexpr std::size_t kStorage = 3 * sizeof(void*);

    template <class T>
    static void InvokeMethod(const EventHandler& self, void* sender, const GameEventArgs& e) {
        void (T::*method)(void*, const GameEventArgs&);
        std::memcpy(&method, self.m_storage, sizeof(method));
        (static_cast<T*>(self.m_target)->*method)(sender, e);
    }
    static void InvokeFunction(const EventHandler& self, void* sender, const GameEventArgs& e) {
        Function function;
        std::memcpy(&function, self.m_storage, sizeof(function));
        function(sender, e);
    }

    void* m_target = nullptr;
    Invoker m_invoke = nullptr;
    unsigned char m_storage[kStorage] = {};
};

class EventPool {
public:
    using Observer = std::function<void(void* sender, const GameEventArgs& e)>;

    // frameCounter is the engine's frame number; it must outlive the pool.
    explicit EventPool(const std::atomic<std::uint64_t>& frameCounter);
    ~EventPool();
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;

    // Subscriptions are main-thread only. Subscribing a handler twice to one id, or unsubscribing one that
    // is not subscribed, logs a warning and changes nothing.
    void Subscribe(int id, const EventHandler& handler);
    void Unsubscribe(int id, const EventHandler& handler);
    bool Check(int id, const EventHandler& handler) const;
    int Count(int id) const;

    // Queues e, stamped with the current frame number, and returns at once; safe from any thread. The pool
    // owns e from here on and releases it to the reference pool after delivery. An event already queued is
    // refused with an error (it is delivered once).
    void Fire(void* sender, GameEventArgs* e);
    // Delivers e at once, then releases it. Main thread only.
    void FireNow(void* sender, GameEventArgs* e);

    // Main thread, once per frame: delivers, in firing order, every queued event fired in an earlier frame.
    // Events fired during this delivery wait for the next frame, and so does everything fired after one that
    // waits (a thread that read the frame number just before it moved on may fire after a newer event).
    void Update();

    // Called once for every event the pool dispatches (subscribed or not), before its handlers.
    void SetObserver(Observer observer);

    // Releases every queued event and drops all subscriptions. Main thread only.
    void Shutdown();

    // Events queued and not yet delivered. Main thread only.
    std::size_t QueuedCount() const;

private:
    struct Entry {
        EventHandler handler;
        bool removed = false;  // unsubscribed while a delivery was running; erased once it ends
    };
    struct HandlerList {
        std::vector<Entry> entries;
        int live = 0;
    };
    void Deliver(void* sender, GameEventArgs* e);
    void EraseRemoved();
    // The event leaves the pool: it may be fired again once it is acquired again.
    static void Leave(GameEventArgs* e);
    void ReleaseQueued();

    const std::atomic<std::uint64_t>* m_frameCounter;
    std::unordered_map<int, HandlerList> m_handlers;
    Observer m_observer;

    EventQueue m_queue;
    int m_lastId = 0;                     // the id of the last event delivered,
    HandlerList* m_lastList = nullptr;    // and its list (null: look it up)
    std::vector<GameEventArgs*> m_delivering;  // taken out of the queue by the running Update

    int m_depth = 0;            // handler calls in progress (FireNow from a handler nests)
    bool m_hasRemoved = false;  // some entry is marked removed
    bool m_updating = false;
    bool m_stopDelivery = false;  // Shutdown during Update: release the rest without delivering
};

}  // namespace framework
