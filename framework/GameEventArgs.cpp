/*
 * Supplies event ids from one atomic counter, and the empty default payload.
 */
#include "framework/GameEventArgs.h"

#include <atomic>

#include <nlohmann/json.hpp>

namespace framework {

int AllocateEventId() {
    static std::atomic<int> next{1};
    // Relaxed order is enough, since callers need only distinct numbers.
    return next.fetch_add(1, std::memory_order_relaxed);
}

nlohmann::json GameEventArgs::Fields() const { return nlohmann::json::object(); }

}  // namespace framework
