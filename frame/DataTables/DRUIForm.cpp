/*
 * Reads one form line into its row by column position.
 */
#include "frame/DataTables/DRUIForm.h"

#include "frame/DataTableExtension.h"

namespace VeloraGame {

void DRUIForm::ParseDataRow(std::string_view line) {
    const framework::DataRowColumns columns(line, DataTableExtension::DataSplitSeparators, DataTableExtension::DataTrimSeparators);
    m_Id = columns.Int(1, "Id");
    m_AssetName = columns.String(3, "AssetName");
    m_UIGroupName = columns.String(4, "UIGroupName");
    // The two flags are neighbouring bool columns; swapping their indexes would still parse but
    // exchange their meaning.
    m_AllowMultiInstance = columns.Bool(5, "AllowMultiInstance");
    m_PauseCoveredUIForm = columns.Bool(6, "PauseCoveredUIForm");
}

}  // namespace VeloraGame
