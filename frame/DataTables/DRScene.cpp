/*
 * Reads one scene line by column position, so a column inserted into the table shifts what every
 * later field receives.
 */
#include "frame/DataTables/DRScene.h"

#include "frame/DataTableExtension.h"

namespace VeloraGame {

void DRScene::ParseDataRow(std::string_view line) {
    const framework::DataRowColumns columns(line, DataTableExtension::DataSplitSeparators, DataTableExtension::DataTrimSeparators);
    m_Id = columns.Int(1, "Id");
    m_AssetName = columns.String(3, "AssetName");
    m_BackgroundMusicId = columns.Int(4, "BackgroundMusicId");
}

}  // namespace VeloraGame
