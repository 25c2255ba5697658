#pragma once
// Reference pool: recycles small, frequently created objects (event arguments, request payloads) so that
// the hot paths allocate only while a pool warms up. One pool per concrete type; every call is thread-safe.
// Each thread keeps released instances of its own and hands them out first (the last released first); threads
// that release more than they acquire pass batches on to those that acquire more, so that producers on other
// threads and the main thread consuming their events seldom wait for each other.
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace framework {

class ReferencePool;

// Anything the reference pool can recycle. Clear() resets the instance to the state of a fresh one; it is
// called every time the instance goes back to its pool.
class IReference {
public:
    IReference() = default;
    // The pool bookkeeping belongs to the instance, never to a copy of its values.
    IReference(const IReference&) noexcept {}
    IReference& operator=(const IReference&) noexcept { return *this; }
    virtual ~IReference() = default;

    virtual void Clear() = 0;

private:
    friend class ReferencePool;
    // Outside: never handed out by the pool; InUse: acquired; Pooled: released and waiting for reuse.
    enum PoolState : std::uint8_t { Outside, InUse, Pooled };
    std::atomic<std::uint8_t> m_poolState{Outside};
    void* m_collection = nullptr;  // the per-type pool this instance belongs to, once known
};

// Counters of one type's pool.
struct ReferencePoolInfo {
    std::string typeName;
    std::size_t unusedCount = 0;    // instances waiting in the pool
    std::size_t usingCount = 0;     // instances handed out by Acquire and not yet released
    std::uint64_t acquireCount = 0; // Acquire calls
    std::uint64_t releaseCount = 0; // accepted Release calls
};

class ReferencePool {
public:
    ReferencePool() = delete;

    // Reuses a released instance of T, or creates one with new T().
    template <class T>
    static T* Acquire() {
        static_assert(std::is_base_of_v<IReference, T>, "T must derive from framework::IReference");
        static void* const collection = CollectionFor(typeid(T));
        IReference* reused = TakeUnused(collection);
        if (reused) return static_cast<T*>(reused);
        T* created = nullptr;
        try {
            created = new T();
        } catch (...) {
            Forfeit(collection);
            throw;
        }
        Adopt(collection, created);
        return created;
    }

    // Clears the instance and keeps it for reuse. Null or an instance that is already in its pool is
    // reported as an error and ignored.
    static void Release(IReference* reference);

    template <class T>
    static ReferencePoolInfo Info() {
        return InfoOf(typeid(T));
    }
    static ReferencePoolInfo InfoOf(std::type_index type);

    // Frees every pooled (unused) instance of every type: those kept by the calling thread and shared at once,
    // those another thread keeps at that thread's next call (or its end). Instances in use stay valid and may
    // still be released afterwards; the acquire and release counters keep counting.
    static void ClearAll();

private:
    static void* CollectionFor(std::type_index type);
    static IReference* TakeUnused(void* collection);
    static void Adopt(void* collection, IReference* created);
    static void Forfeit(void* collection);
};

}  // namespace framework
