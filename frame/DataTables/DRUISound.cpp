/*
 * Reads one UI sound line into its row by column position.
 */
#include "frame/DataTables/DRUISound.h"

#include "frame/DataTableExtension.h"

namespace VeloraGame {

void DRUISound::ParseDataRow(std::string_view line) {
    const framework::DataRowColumns columns(line, DataTableExtension::DataSplitSeparators, DataTableExtension::DataTrimSeparators);
    m_Id = columns.Int(1, "Id");
    m_AssetName = columns.String(3, "AssetName");
    m_Priority = columns.Int(4, "Priority");
    // Volume is column 5 here but 6 in DRSound, where Loop takes column 5.
    m_Volume = columns.Float(5, "Volume");
}

}  // namespace VeloraGame
