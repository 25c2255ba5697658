#include "framework/ReferencePool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"

namespace framework {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !plain) return name;
    std::string result(plain);
    std::free(plain);
    return result;
}

// How many instances a thread keeps for itself before it hands a batch to the shared list, and how many it takes
// from there at once: threads that only acquire (event producers) and threads that only release (the main thread
// delivering their events) meet at the shared list once per batch instead of at every call.
constexpr std::size_t kBatch = 64;

struct Collection;

// A lock that is almost never waited for: a thread's own cache, which only Info, ClearAll and the thread's end
// look into from elsewhere.
class SpinLock {
public:
    void lock() {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

// One thread's instances of one type, and its share of the counters. Its owner locks it for every call.
struct ThreadCache {
    explicit ThreadCache(Collection& c) : collection(c) {}
    Collection& collection;
    SpinLock mutex;
    std::vector<IReference*> unused;
    std::uint64_t acquires = 0;
    std::uint64_t releases = 0;
    std::uint64_t inUseReleases = 0;  // releases of instances handed out by Acquire
};

// The pool of one concrete type. Collections live until the process ends, so instances and the Acquire fast
// path may keep plain pointers to them.
struct Collection {
    explicit Collection(std::type_index type) : typeName(Demangle(type.name())) {}
    std::mutex mutex;  // guards unused, caches and the retired counters
    std::vector<IReference*> unused;
    std::vector<ThreadCache*> caches;
    // What caches of threads that have ended counted.
    std::uint64_t acquires = 0, releases = 0, inUseReleases = 0;
    const std::string typeName;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::type_index, std::unique_ptr<Collection>> collections;
};

Registry& TheRegistry() {
    // Leaked on purpose: pooled instances may be released from static destructors of other units.
    static Registry* registry = new Registry();
    return *registry;
}

Collection* Find(std::type_index type) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto& slot = r.collections[type];
    if (!slot) slot = std::make_unique<Collection>(type);
    return slot.get();
}

// The calling thread's caches, one per collection it has used; when the thread ends they go back to their
// collections, instances and counts.
class ThreadCaches {
public:
    ~ThreadCaches() {
        for (auto& [collection, cache] : m_caches) {
            std::lock_guard lock(collection->mutex);
            std::lock_guard own(cache->mutex);
            collection->unused.insert(collection->unused.end(), cache->unused.begin(), cache->unused.end());
            collection->acquires += cache->acquires;
            collection->releases += cache->releases;
            collection->inUseReleases += cache->inUseReleases;
            std::erase(collection->caches, cache);
            delete cache;
        }
    }
    ThreadCache& For(Collection* collection) {
        if (m_last && &m_last->collection == collection) return *m_last;
        for (auto& [c, cache] : m_caches)
            if (c == collection) return *(m_last = cache);
        auto* cache = new ThreadCache(*collection);
        {
            std::lock_guard lock(collection->mutex);
            collection->caches.push_back(cache);
        }
        m_caches.emplace_back(collection, cache);
        return *(m_last = cache);
    }

private:
    std::vector<std::pair<Collection*, ThreadCache*>> m_caches;
    ThreadCache* m_last = nullptr;
};

ThreadCache& CacheFor(Collection* collection) {
    thread_local ThreadCaches caches;
    return caches.For(collection);
}

}  // namespace

void* ReferencePool::CollectionFor(std::type_index type) { return Find(type); }

// Locks are taken collection first, then a cache (Info, ClearAll, a thread's end), so a thread never holds its
// cache's lock while it waits for its collection's.
IReference* ReferencePool::TakeUnused(void* collection) {
    auto* c = static_cast<Collection*>(collection);
    ThreadCache& cache = CacheFor(c);
    {
        std::lock_guard own(cache.mutex);
        ++cache.acquires;
        if (!cache.unused.empty()) {
            IReference* reference = cache.unused.back();
            cache.unused.pop_back();
            reference->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
            return reference;
        }
    }
    // A batch from the shared list; the newest of it is handed out, the rest kept for the next calls.
    std::vector<IReference*> batch;
    {
        std::lock_guard lock(c->mutex);
        const std::size_t take = std::min(kBatch, c->unused.size());
        batch.assign(c->unused.end() - std::ptrdiff_t(take), c->unused.end());
        c->unused.resize(c->unused.size() - take);
    }
    if (batch.empty()) return nullptr;
    IReference* reference = batch.back();
    batch.pop_back();
    reference->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
    std::lock_guard own(cache.mutex);
    cache.unused.insert(cache.unused.begin(), batch.begin(), batch.end());
    return reference;
}

void ReferencePool::Adopt(void* collection, IReference* created) {
    created->m_collection = collection;
    created->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
}

void ReferencePool::Forfeit(void* collection) {
    ThreadCache& cache = CacheFor(static_cast<Collection*>(collection));
    std::lock_guard own(cache.mutex);
    --cache.acquires;
}

void ReferencePool::Release(IReference* reference) {
    if (!reference) {
        engine::Log::Error("ReferencePool: cannot release a null reference");
        return;
    }
    // Only one release takes it, whatever other threads do meanwhile; it is handed out again only once it is in a
    // cache, after it is cleared.
    const auto state = reference->m_poolState.exchange(IReference::Pooled, std::memory_order_acq_rel);
    if (state == IReference::Pooled) {
        engine::Log::Error("ReferencePool: {} instance is already released", Demangle(typeid(*reference).name()));
        return;
    }
    auto* c = static_cast<Collection*>(reference->m_collection);
    if (!c) c = Find(typeid(*reference));  // created outside the pool: it joins the pool of its type
    // Clear runs outside every lock so that it may release references of its own type.
    reference->Clear();
    reference->m_collection = c;
    ThreadCache& cache = CacheFor(c);
    std::vector<IReference*> batch;
    {
        std::lock_guard own(cache.mutex);
        ++cache.releases;
        if (state == IReference::InUse) ++cache.inUseReleases;
        cache.unused.push_back(reference);
        if (cache.unused.size() < 2 * kBatch) return;
        // The oldest batch goes to the shared list, for threads that acquire more than they release.
        batch.assign(cache.unused.begin(), cache.unused.begin() + std::ptrdiff_t(kBatch));
        cache.unused.erase(cache.unused.begin(), cache.unused.begin() + std::ptrdiff_t(kBatch));
    }
    std::lock_guard lock(c->mutex);
    c->unused.insert(c->unused.end(), batch.begin(), batch.end());
}

ReferencePoolInfo ReferencePool::InfoOf(std::type_index type) {
    Collection* c = Find(type);
    std::lock_guard lock(c->mutex);
    ReferencePoolInfo info;
    info.typeName = c->typeName;
    info.unusedCount = c->unused.size();
    std::uint64_t inUseReleases = c->inUseReleases;
    info.acquireCount = c->acquires;
    info.releaseCount = c->releases;
    for (ThreadCache* cache : c->caches) {
        std::lock_guard own(cache->mutex);
        info.unusedCount += cache->unused.size();
        info.acquireCount += cache->acquires;
        info.releaseCount += cache->releases;
        inUseReleases += cache->inUseReleases;
    }
    info.usingCount = info.acquireCount > inUseReleases ? std::size_t(info.acquireCount - inUseReleases) : 0;
    return info;
}

void ReferencePool::ClearAll() {
    std::vector<IReference*> doomed;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        for (auto& [type, c] : r.collections) {
            std::lock_guard inner(c->mutex);
            doomed.insert(doomed.end(), c->unused.begin(), c->unused.end());
            c->unused.clear();
            for (ThreadCache* cache : c->caches) {
                std::lock_guard own(cache->mutex);
                doomed.insert(doomed.end(), cache->unused.begin(), cache->unused.end());
                cache->unused.clear();
            }
        }
    }
    // Destructors run without any pool lock held.
    for (IReference* reference : doomed) delete reference;
}

}  // namespace framework
