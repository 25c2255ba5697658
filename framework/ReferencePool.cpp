#include "framework/ReferencePool.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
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

// The pool of one concrete type. Collections live until the process ends, so instances and the Acquire
// fast path may keep plain pointers to them.
struct Collection {
    explicit Collection(std::type_index type) : typeName(Demangle(type.name())) {}
    std::mutex mutex;
    std::vector<IReference*> unused;
    std::size_t usingCount = 0;
    std::uint64_t acquireCount = 0;
    std::uint64_t releaseCount = 0;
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

}  // namespace

void* ReferencePool::CollectionFor(std::type_index type) { return Find(type); }

IReference* ReferencePool::TakeUnused(void* collection) {
    auto* c = static_cast<Collection*>(collection);
    std::lock_guard lock(c->mutex);
    ++c->acquireCount;
    ++c->usingCount;
    if (c->unused.empty()) return nullptr;
    IReference* reference = c->unused.back();
    c->unused.pop_back();
    reference->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
    return reference;
}

void ReferencePool::Adopt(void* collection, IReference* created) {
    created->m_collection = collection;
    created->m_poolState.store(IReference::InUse, std::memory_order_relaxed);
}

void ReferencePool::Forfeit(void* collection) {
    auto* c = static_cast<Collection*>(collection);
    std::lock_guard lock(c->mutex);
    --c->acquireCount;
    --c->usingCount;
}

void ReferencePool::Release(IReference* reference) {
    if (!reference) {
        engine::Log::Error("ReferencePool: cannot release a null reference");
        return;
    }
    if (reference->m_poolState.load(std::memory_order_acquire) == IReference::Pooled) {
        engine::Log::Error("ReferencePool: {} instance is already released", Demangle(typeid(*reference).name()));
        return;
    }
    auto* c = static_cast<Collection*>(reference->m_collection);
    if (!c) c = Find(typeid(*reference));  // created outside the pool: it joins the pool of its type

    // Clear runs outside the lock so that it may release references of its own type.
    reference->Clear();

    bool twice = false;
    {
        std::lock_guard lock(c->mutex);
        auto state = reference->m_poolState.load(std::memory_order_relaxed);
        if (state == IReference::Pooled) {
            twice = true;  // released by another thread meanwhile
        } else {
            if (state == IReference::InUse && c->usingCount > 0) --c->usingCount;
            ++c->releaseCount;
            reference->m_collection = c;
            reference->m_poolState.store(IReference::Pooled, std::memory_order_release);
            c->unused.push_back(reference);
        }
    }
    if (twice) engine::Log::Error("ReferencePool: {} instance is already released", c->typeName);
}

ReferencePoolInfo ReferencePool::InfoOf(std::type_index type) {
    Collection* c = Find(type);
    std::lock_guard lock(c->mutex);
    ReferencePoolInfo info;
    info.typeName = c->typeName;
    info.unusedCount = c->unused.size();
    info.usingCount = c->usingCount;
    info.acquireCount = c->acquireCount;
    info.releaseCount = c->releaseCount;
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
        }
    }
    // Destructors run without any pool lock held.
    for (IReference* reference : doomed) delete reference;
}

}  // namespace framework
