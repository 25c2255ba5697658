#pragma once
// A host system a platform may use internally. Every operation takes the untyped arguments of its caller.
#include <any>
#include <vector>

namespace VeloraPCC {

class IGameSystem {
public:
    virtual ~IGameSystem() = default;
    virtual void Init(const std::vector<std::any>& args) = 0;
    virtual void ShowApp(const std::vector<std::any>& args) = 0;
    virtual void HideApp(const std::vector<std::any>& args) = 0;
    virtual void ShowToast(const std::vector<std::any>& args) = 0;
    virtual void QuitGame(const std::vector<std::any>& args) = 0;
};

}  // namespace VeloraPCC
