#pragma once
// A form the UI opens by its id.
// Columns (from 0): 1 Id; 3 AssetName (string), 4 UIGroupName (string), 5 AllowMultiInstance (bool), 6
// PauseCoveredUIForm (bool). Columns 0 and 2 are notes for whoever edits the table.
#include <string>
#include <string_view>

#include "framework/DataRow.h"

namespace VeloraGame {

class DRUIForm : public framework::DataRowBase {
public:
    int Id() const override { return m_Id; }
    const std::string& AssetName() const { return m_AssetName; }
    const std::string& UIGroupName() const { return m_UIGroupName; }
    bool AllowMultiInstance() const { return m_AllowMultiInstance; }
    bool PauseCoveredUIForm() const { return m_PauseCoveredUIForm; }

    void ParseDataRow(std::string_view line) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    std::string m_UIGroupName;
    bool m_AllowMultiInstance = false;
    bool m_PauseCoveredUIForm = false;
};

}  // namespace VeloraGame
