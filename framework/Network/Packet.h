#pragma once
// The base of every packet a network channel carries: an id that names its kind, and a place in the reference pool
// (packets are taken from it and given back once handled or sent).
#include "framework/ReferencePool.h"

namespace framework {

class Packet : public IReference {
public:
    virtual int Id() const = 0;
};

}  // namespace framework
