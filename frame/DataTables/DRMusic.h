#pragma once
// A music track: Id and AssetName.
#include "frame/DataTables/AssetNameRow.h"

namespace VeloraGame {

class DRMusic : public AssetNameRow {};

}  // namespace VeloraGame
