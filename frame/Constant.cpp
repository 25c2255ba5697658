#include "frame/Constant.h"

#include "engine/Engine.h"

namespace VeloraGame {

namespace {
struct LayerIds {
    int defaultId, uiId, targetableId;
};
// Without an engine there is no layer table yet: every id is unknown (-1), and nothing is cached.
const LayerIds* Ids() {
    if (!engine::Engine::TryGet()) return nullptr;
    static const LayerIds ids = [] {
        engine::Engine& e = engine::Engine::Get();
        return LayerIds{e.NameToLayer(Constant::Layer::DefaultLayerName), e.NameToLayer(Constant::Layer::UILayerName),
                        e.NameToLayer(Constant::Layer::TargetableObjectLayerName)};
    }();
    return &ids;
}
}  // namespace

int Constant::Layer::DefaultLayerId() { return Ids() ? Ids()->defaultId : -1; }
int Constant::Layer::UILayerId() { return Ids() ? Ids()->uiId : -1; }
int Constant::Layer::TargetableObjectLayerId() { return Ids() ? Ids()->targetableId : -1; }

}  // namespace VeloraGame
