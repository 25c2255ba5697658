#pragma once
// The abstract base of GameSystem implementations; every operation is left to the implementation.
#include "platform/VeloraPCC/IGameSystem.h"

namespace VeloraPCC {

class GameSystemBase : public IGameSystem {
public:
    void Init(const std::vector<std::any>& args) override = 0;
    void ShowApp(const std::vector<std::any>& args) override = 0;
    void HideApp(const std::vector<std::any>& args) override = 0;
    void ShowToast(const std::vector<std::any>& args) override = 0;
    void QuitGame(const std::vector<std::any>& args) override = 0;
};

}  // namespace VeloraPCC
