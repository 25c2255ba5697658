#pragma once
// The event pool's queue (EventPool.h): many threads put events in, the main thread takes them out in firing
// order, and nobody waits for a lock.
//
// Every thread that fires into the queue gets a buffer of its own, chunks of slots it fills and publishes one by
// one, which only the main thread reads; so threads firing at once touch no memory in common but the ticket
// counter, one atomic add per event, whose tickets give the firing order across threads. The main thread reads
// the ticket count, takes out of every buffer what is published and delivers, by ticket, what was ticketed before
// the count it read: an event whose firing ended before another's began (on whatever threads) has the smaller
// ticket and is published by then, so it comes first. Events fired at the same moment on different threads come
// in either order. The buffer of a thread that has ended goes once it is empty.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/GameEventArgs.h"

namespace framework {

class EventQueue {
public:
    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Any thread.
    void Push(GameEventArgs* e);

    // The main thread only. Appends to `batch`, in firing order, the events fired in a frame before `now`, up to
    // the first one that is not (which waits with everything fired after it).
    void TakeDue(std::uint64_t now, std::vector<GameEventArgs*>& batch);
    // Appends every event there is, in firing order.
    void TakeAll(std::vector<GameEventArgs*>& batch);
    // How many events are in the queue.
    std::size_t Count() const;

    struct Producer;

private:
    Producer& ThreadProducer();
    // The buffers to read, as of now; those of ended threads that are empty go.
    void RefreshReaders();
    // Takes out of every buffer what is published, onto each buffer's run.
    void Collect();
    // TakeDue, of the events ticketed below `tickets`.
    void TakeBelow(std::uint64_t now, std::uint64_t tickets, std::vector<GameEventArgs*>& batch);

    const std::uint64_t m_id;  // told apart from a later queue at the same address
    alignas(64) std::atomic<std::uint64_t> m_tickets{0};
    alignas(64) std::mutex m_producersMutex;  // taken when a thread first fires, and when the buffers change
    std::vector<std::shared_ptr<Producer>> m_producers;
    std::atomic<std::uint64_t> m_producersVersion{0};
    // The main thread's: the buffers as of the last change, what the looks of a take took out of each, and what
    // was taken out before and is not delivered yet, in firing order.
    std::vector<Producer*> m_readers;
    std::uint64_t m_readersVersion = 0;
    std::vector<std::vector<GameEventArgs*>> m_runs;
    std::vector<std::size_t> m_at;
    std::vector<GameEventArgs*> m_taken, m_merged;
};

}  // namespace framework
