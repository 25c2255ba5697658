#include "frame/Constant.h"

#include "engine/Engine.h"

namespace VeloraGame {

namespace {
struct LayerIds {
    int defaultId, uiId, targetableId;
};
const LayerIds& Ids() {
    static const LayerIds ids = [] {
        engine::Engine& e = engine::Engine::Get();
        return LayerIds{e.NameToLayer(Constant::Layer::DefaultLayerName), e.NameToLayer(Constant::Layer::UILayerName),
                        e.NameToLayer(Constant::Layer::TargetableObjectLayerName)};
    }();
    return ids;
}
}  // namespace

int Constant::Layer::DefaultLayerId() { return Ids().defaultId; }
int Constant::Layer::UILayerId() { return Ids().uiId; }
int Constant::Layer::TargetableObjectLayerId() { return Ids().targetableId; }

}  // namespace VeloraGame
