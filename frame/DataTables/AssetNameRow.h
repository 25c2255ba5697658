#pragma once
// A row that names one asset: the shape of the Music and Entity tables.
// Columns (from 0): 1 Id; 3 AssetName (string). Columns 0 and 2 are notes for whoever edits the table.
#include <string>
#include <string_view>

#include "framework/DataRow.h"

namespace VeloraGame {

class AssetNameRow : public framework::DataRowBase {
public:
    int Id() const override { return m_Id; }
    const std::string& AssetName() const { return m_AssetName; }

    void ParseDataRow(std::string_view line) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
};

}  // namespace VeloraGame
