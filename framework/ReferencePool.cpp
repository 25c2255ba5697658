#include "framework/ReferencePool.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <atomic>
#include <mutex>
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

// One thread's instances of one type, and its share of the counters. Only its owner touches the instances; the
// counters are written by the owner alone and read by Info from anywhere; ClearAll from another thread asks the
// owner to free its instances at its next call.
struct ThreadCache {
    explicit ThreadCache(Collection& c) : collection(c) {}
    Collection& collection;
    std::vector<IReference*> unused;
    std::atomic<std::uint64_t> acquires{0};
    std::atomic<std::uint64_t> releases{0};
    std::atomic<std::uint64_t> inUseReleases{0};  // releases of instances handed out by Acquire
    std::atomic<std::size_t> unusedCount{0};
    std::atomic<bool> clearRequested{false};
};

// A counter written by one thread only: no locked instruction needed.
void Bump(std::atomic<std::uint64_t>& counter, std::int64_t by = 1) {
    counter.store(counter.load(std::memory_order_relaxed) + std::uint64_t(by), std::memory_order_relaxed);
}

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
            std::vector<IReference*> doomed;
            {
                std::lock_guard lock(collection->mutex);
                if (cache->clearRequested.load(std::memory_order_acquire))
                    doomed.swap(cache->unused);
                else
                    collection->unused.insert(collection->unused.end(), cache->unused.begin(), cache->unused.end());
                collection->acquires += cache->acquires.load(std::memory_order_relaxed);
                collection->releases += cache->releases.load(std::memory_order_relaxed);
                collection->inUseReleases += cache->inUseReleases.load(std::memory_order_relaxed);
                std::erase(collection->caches, cache);
            }
            delete cache;
            for (IReference* reference : doomed) delete reference;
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
    bool Owns(const ThreadCache* cache) const {
        for (auto& [c, mine] : m_caches)
            if (mine == cache) return true;
        return false;
    }

private:
    std::vector<std::pair<Collection*, ThreadCache*>> m_caches;
    ThreadCache* m_last = nullptr;
};

thread_local ThreadCaches t_caches;

// The calling thread's cache of the collection, with what ClearAll asked of it done.
ThreadCache& CacheFor(Collection* collection) {
    ThreadCache& cache = t_caches.For(collection);
    if (cache.clearRequested.load(std::memory_order_relaxed)) {
        cache.clearRequested.store(false, std::memory_order_relaxed);
        std::vector<IReference*> doomed;
        doomed.swap(cache.unused);
        cache.unusedCount.store(0, std::memory_order_relaxed);
        for (IReference* reference : doomed) delete reference;
    }
    return cache;
}

}  // namespace

void* ReferencePool::CollectionFor(std::type_index type) { return Find(type); }

// Locks are taken collection first, then a cache (Info, ClearAll, a thread's end), so a thread never holds its
// cache's lock while it waits for its collection's.
IReference* ReferencePool::TakeUnused(void* collection) {
    auto* c = static_cast<Collection*>(collection);
    ThreadCache& cache = CacheFor(c);
    Bump(cache.acquires);
    if (cache.unused.empty()) {
        // A batch from the shared list; the newest of it is handed out first.
        std::lock_guard lock(c->mutex);
        const std::size_t take = std::min(kBatch, c->unused.size());
        cache.unused.assign(c->unused.end() - std::ptrdiff_t(take), c->unused.end());
        c->unused.resize(c->unused.size() - take);
    }
    if (cache.unused.empty()) return nullptr;
    IReference* reference = cache.unused.back();
    cache.unused.pop_back();
    cache.unusedCount.store(cache.unused.size(), std::memory_order_relaxed);
    reference->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
    return reference;
}

void ReferencePool::Adopt(void* collection, IReference* created) {
    created->m_collection = collection;
    created->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
}

void ReferencePool::Forfeit(void* collection) { Bump(CacheFor(static_cast<Collection*>(collection)).acquires, -1); }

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
    Bump(cache.releases);
    if (state == IReference::InUse) Bump(cache.inUseReleases);
    cache.unused.push_back(reference);
    if (cache.unused.size() >= 2 * kBatch) {
        // The oldest batch goes to the shared list, for threads that acquire more than they release.
        std::lock_guard lock(c->mutex);
        c->unused.insert(c->unused.end(), cache.unused.begin(), cache.unused.begin() + std::ptrdiff_t(kBatch));
        cache.unused.erase(cache.unused.begin(), cache.unused.begin() + std::ptrdiff_t(kBatch));
    }
    cache.unusedCount.store(cache.unused.size(), std::memory_order_relaxed);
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
        info.unusedCount += cache->unusedCount.load(std::memory_order_relaxed);
        info.acquireCount += cache->acquires.load(std::memory_order_relaxed);
        info.releaseCount += cache->releases.load(std::memory_order_relaxed);
        inUseReleases += cache->inUseReleases.load(std::memory_order_relaxed);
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
                if (t_caches.Owns(cache)) {
                    doomed.insert(doomed.end(), cache->unused.begin(), cache->unused.end());
                    cache->unused.clear();
                    cache->unusedCount.store(0, std::memory_order_relaxed);
                } else {
                    // Another thread's: it frees them itself at its next call (or when it ends).
                    cache->clearRequested.store(true, std::memory_order_release);
                }
            }
        }
    }
    // Destructors run without any pool lock held.
    for (IReference* reference : doomed) delete reference;
}

}  // namespace framework
