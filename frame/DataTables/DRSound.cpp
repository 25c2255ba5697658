/*
 * Reads one sound line into its row by column position.
 */
#include "frame/DataTables/DRSound.h"

#include "frame/DataTableExtension.h"

namespace VeloraGame {

void DRSound::ParseDataRow(std::string_view line) {
    const framework::DataRowColumns columns(line, DataTableExtension::DataSplitSeparators, DataTableExtension::DataTrimSeparators);
    m_Id = columns.Int(1, "Id");
    m_AssetName = columns.String(3, "AssetName");
    // Columns 4 to 8 follow the table's order; Volume and the two after it are all floats, so
    // swapped indexes could still parse.
    m_Priority = columns.Int(4, "Priority");
    m_Loop = columns.Bool(5, "Loop");
    m_Volume = columns.Float(6, "Volume");
    m_SpatialBlend = columns.Float(7, "SpatialBlend");
    m_MaxDistance = columns.Float(8, "MaxDistance");
}

}  // namespace VeloraGame
