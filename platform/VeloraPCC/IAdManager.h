#pragma once
// Marks a manager of advertisement units; it has no operations of its own.

namespace VeloraPCC {

class IAdManager {
public:
    virtual ~IAdManager() = default;
};

}  // namespace VeloraPCC
