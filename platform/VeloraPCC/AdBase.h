#pragma once
// The abstract base of Ad implementations; every operation is left to the implementation.
#include "platform/VeloraPCC/IAd.h"

namespace VeloraPCC {

class AdBase : public IAd {
public:
    void Init(const std::vector<std::any>& args) override = 0;
    void ShowAd(const std::vector<std::any>& args) override = 0;
    void HideAd(const std::vector<std::any>& args) override = 0;
};

}  // namespace VeloraPCC
