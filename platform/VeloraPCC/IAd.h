#pragma once
// An advertisement unit a platform may use internally. Every operation takes the untyped arguments of its caller.
#include <any>
#include <vector>

namespace VeloraPCC {

class IAd {
public:
    virtual ~IAd() = default;
    virtual void Init(const std::vector<std::any>& args) = 0;
    virtual void ShowAd(const std::vector<std::any>& args) = 0;
    virtual void HideAd(const std::vector<std::any>& args) = 0;
};

}  // namespace VeloraPCC
