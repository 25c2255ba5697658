#pragma once
// An entity template: Id and AssetName.
#include "frame/DataTables/AssetNameRow.h"

namespace VeloraGame {

class DREntity : public AssetNameRow {};

}  // namespace VeloraGame
