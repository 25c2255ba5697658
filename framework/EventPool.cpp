/*
 * Keeps handlers by event id and carries events from firing to release. Fire marks and stamps an
 * event and queues it; Update takes out what is due and passes it to Deliver, which FireNow calls
 * directly. Deliver runs the observer, then the handlers, then releases the event. Handlers may
 * subscribe, unsubscribe, fire or shut down while it runs, so removals are only marked until the
 * outermost delivery ends.
 */
#include "framework/EventPool.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace framework {

EventPool::EventPool(const std::atomic<std::uint64_t>& frameCounter) : m_frameCounter(&frameCounter) {}

EventPool::~EventPool() { Shutdown(); }

void EventPool::Subscribe(int id, const EventHandler& handler) {
    if (!handler) {
        engine::Log::Error("EventPool: cannot subscribe an empty handler to event {}", id);
        return;
    }
    HandlerList& list = m_handlers[id];
    if (m_lastId == id) m_lastList = &list;
    for (const Entry& entry : list.entries) {
        // Marked entries are skipped, so a handler that unsubscribed during a delivery can
        // subscribe again within it and gets a new entry at the end.
        if (!entry.removed && entry.handler == handler) {
            engine::Log::Warning("EventPool: handler is already subscribed to event {}", id);
            return;
        }
    }
    // Appended behind the entries a running delivery iterates over, so it joins with the next event.
    list.entries.push_back(Entry{handler, false});
    // Counts the unmarked entries only: with three entries and one unsubscribed in mid-delivery,
    // live is 2 while entries still holds 3.
    ++list.live;
}

void EventPool::Unsubscribe(int id, const EventHandler& handler) {
    auto it = m_handlers.find(id);
    if (it != m_handlers.end()) {
        auto& entries = it->second.entries;
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& entry) { return !entry.removed && entry.handler == handler; });
        if (found != entries.end()) {
            --it->second.live;
            if (m_depth > 0) {
                // A delivery is walking these entries by index: mark now, erase when it is over.
                found->removed = true;
                m_hasRemoved = true;
            } else {
                entries.erase(found);
                if (entries.empty()) {
                    m_handlers.erase(it);
                    // The cached list may be the one just erased, so the next delivery has to look
                    // it up.
                    m_lastList = nullptr;
                }
            }
            return;
        }
    }
    engine::Log::Warning("EventPool: handler is not subscribed to event {}", id);
}

bool EventPool::Check(int id, const EventHandler& handler) const {
    auto it = m_handlers.find(id);
    if (it == m_handlers.end()) return false;
    return std::any_of(it->second.entries.begin(), it->second.entries.end(),
                       [&](const Entry& entry) { return !entry.removed && entry.handler == handler; });
}

int EventPool::Count(int id) const {
    auto it = m_handlers.find(id);
    return it == m_handlers.end() ? 0 : it->second.live;
}

void EventPool::Fire(void* sender, GameEventArgs* e) {
    if (!e) {
        engine::Log::Error("EventPool: cannot fire a null event");
        return;
    }
    // Owned by one firing thread at a time, so a plain look and mark do (two threads firing one event at once
    // is beyond saving).
    if (e->m_queued.load(std::memory_order_acquire)) {
        engine::Log::Error("EventPool: {} fired while it is queued already; it is delivered once", e->Name());
        return;
    }
    // Mark, sender and frame must all be written before Push, because the main thread may take the
    // event out as soon as it is published there. Relaxed order is enough as Push publishes with a
    // release store.
    e->m_queued.store(true, std::memory_order_relaxed);
    e->m_sender = sender;
    // An event stamped 10 stays queued through an Update at frame 10 and is due at 11, as TakeDue
    // wants a frame below the current one.
    e->m_frame = m_frameCounter->load(std::memory_order_acquire);
    m_queue.Push(e);
}

void EventPool::FireNow(void* sender, GameEventArgs* e) {
    if (!e) {
        engine::Log::Error("EventPool: cannot fire a null event");
        return;
    }
    // Delivering here would release an event the queue still points to.
    if (e->m_queued.load(std::memory_order_acquire)) {
        engine::Log::Error("EventPool: {} fired at once while it is queued; it is delivered once, from the queue", e->Name());
        return;
    }
    Deliver(sender, e);
}

void EventPool::Leave(GameEventArgs* e) { e->m_queued.store(false, std::memory_order_release); }

void EventPool::ReleaseQueued() {
    std::vector<GameEventArgs*> queued;
    m_queue.TakeAll(queued);
    for (GameEventArgs* e : queued) {
        Leave(e);
        ReferencePool::Release(e);
    }
}

void EventPool::Update() {
    // A nested Update would append to m_delivering while the loop below iterates over it.
    if (m_updating) {
        engine::Log::Warning("EventPool: Update called while events are being delivered; ignored");
        return;
    }
    const std::uint64_t now = m_frameCounter->load(std::memory_order_acquire);
    m_queue.TakeDue(now, m_delivering);
    m_updating = true;
    for (GameEventArgs* e : m_delivering) {
        // Set by a Shutdown in mid-batch: if the second of five events triggers it, the last three
        // are released undelivered.
        if (m_stopDelivery) {
            Leave(e);
            ReferencePool::Release(e);
            continue;
        }
        void* sender = e->m_sender;
        // Unmarked before Deliver releases it, as Fire refuses any event that still carries the
        // mark.
        Leave(e);
        Deliver(sender, e);
    }
    m_delivering.clear();
    m_updating = false;
    m_stopDelivery = false;
}

void EventPool::Deliver(void* sender, GameEventArgs* e) {
    if (m_observer) {
        // An exception stops here, so the handlers still run and the event is still released.
        try {
            m_observer(sender, *e);
        } catch (const std::exception& ex) {
            engine::Log::Error("EventPool: the observer of {} threw: {}", e->Name(), ex.what());
        } catch (...) {
            engine::Log::Error("EventPool: the observer of {} threw an unknown exception", e->Name());
        }
    }

    // The list of the last id delivered, kept until a list goes from the map: most events in a row share an id.
    const int id = e->Id();
    if (!m_lastList || m_lastId != id) {
        auto it = m_handlers.find(id);
        m_lastList = it == m_handlers.end() ? nullptr : &it->second;
        m_lastId = id;
    }
    if (m_lastList && m_lastList->live > 0) {
        // Map nodes stay put while handlers subscribe to other ids, and entries are only appended or marked
        // while m_depth > 0, so the list and the first `count` indices remain valid throughout.
        HandlerList& list = *m_lastList;
        // Fixed before the first call: if the first of two handlers subscribes a third, the third
        // misses this event.
        const std::size_t count = list.entries.size();
        ++m_depth;
        for (std::size_t i = 0; i < count; ++i) {
            // Looked at on each step, so a handler unsubscribed by an earlier one is not called
            // for this event.
            if (list.entries[i].removed) continue;
            // A copy: the handler may subscribe and so move the entries.
            const EventHandler handler = list.entries[i].handler;
            try {
                handler(sender, *e);
            } catch (const std::exception& ex) {
                engine::Log::Error("EventPool: a handler of {} threw: {}", e->Name(), ex.what());
            } catch (...) {
                engine::Log::Error("EventPool: a handler of {} threw an unknown exception", e->Name());
            }
        }
        --m_depth;
        // A nested FireNow brings the depth from 2 to 1 and must leave the marks alone, since the
        // outer loop still relies on its indices; only the step to 0 erases.
        if (m_depth == 0 && m_hasRemoved) EraseRemoved();
    }
    // Reached with or without handlers. A handler that needs the event's data later must copy it.
    ReferencePool::Release(e);
}

void EventPool::EraseRemoved() {
    // Erasing lists below may free the cached one.
    m_lastList = nullptr;
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        std::erase_if(it->second.entries, [](const Entry& entry) { return entry.removed; });
        if (it->second.entries.empty())
            it = m_handlers.erase(it);
        else
            ++it;
    }
    m_hasRemoved = false;
}

void EventPool::SetObserver(Observer observer) { m_observer = std::move(observer); }

void EventPool::Shutdown() {
    ReleaseQueued();
    // The batch Update is delivering has already left the queue, so ReleaseQueued misses it; the
    // flag makes Update release the rest.
    if (m_updating) m_stopDelivery = true;

    // Deliver is still walking a list, so nothing may be erased yet. The marks silence the
    // handlers still to come, and a live count of 0 makes nested deliveries skip the list.
    if (m_depth > 0) {
        for (auto& [id, list] : m_handlers) {
            for (Entry& entry : list.entries) entry.removed = true;
            list.live = 0;
        }
        m_hasRemoved = true;
    } else {
        m_handlers.clear();
        m_lastList = nullptr;
        m_hasRemoved = false;
    }
}

// Leaves out the batch a running Update has already taken.
std::size_t EventPool::QueuedCount() const { return m_queue.Count(); }

}  // namespace framework
