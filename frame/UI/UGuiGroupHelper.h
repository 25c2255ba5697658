#pragma once
// The group helper of the game's UI: each group's object carries a canvas of its own sorting, DepthFactor apart
// per group depth, stretched over the form instance root, and takes pointer input.
#include "engine/Object.h"
#include "engine/UI/Canvas.h"
#include "framework/UI/UIGroupHelperBase.h"

namespace VeloraGame {

class UGuiGroupHelper : public framework::UIGroupHelperBase {
public:
    static constexpr int DepthFactor = 10000;

    void Awake() override;
    void Start() override;
    void SetDepth(int depth) override;

private:
    int m_Depth = 0;
    engine::Ref<engine::Canvas> m_CachedCanvas;
};

}  // namespace VeloraGame
