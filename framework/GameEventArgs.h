#pragma once
// Base of every event the event pool carries. Each concrete event class owns one id, allocated once at
// start-up, and a name; GameEventArgsOf gives it both:
//
//   class PrivacyEventArgs : public framework::GameEventArgsOf<PrivacyEventArgs> {
//   public:
//       static constexpr std::string_view kName = "PrivacyEventArgs";  // Name(); PrivacyEventArgs::EventId is Id()
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "framework/ReferencePool.h"

namespace framework {

// A new id on every call, from any thread. Ids start at 1.
int AllocateEventId();

class GameEventArgs : public IReference {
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
