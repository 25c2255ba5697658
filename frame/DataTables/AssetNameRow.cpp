/*
 * Fills the Id and asset name of music and entity rows from one tab-separated line, by fixed
 * column index.
 */
#include "frame/DataTables/AssetNameRow.h"

#include "frame/DataTableExtension.h"

namespace VeloraGame {

void AssetNameRow::ParseDataRow(std::string_view line) {
    const framework::DataRowColumns columns(line, DataTableExtension::DataSplitSeparators, DataTableExtension::DataTrimSeparators);
    m_Id = columns.Int(1, "Id");
    m_AssetName = columns.String(3, "AssetName");
}

}  // namespace VeloraGame
