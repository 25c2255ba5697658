#pragma once
// A sound played by the UI (button clicks, logo landings).
// Columns (from 0): 1 Id; 3 AssetName (string), 4 Priority (int), 5 Volume (float). Columns 0 and 2 are notes for
// whoever edits the table.
#include <string>
#include <string_view>

#include "framework/DataRow.h"

namespace VeloraGame {

class DRUISound : public framework::DataRowBase {
public:
    int Id() const override { return m_Id; }
    const std::string& AssetName() const { return m_AssetName; }
    int Priority() const { return m_Priority; }
    float Volume() const { return m_Volume; }

    void ParseDataRow(std::string_view line) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    int m_Priority = 0;
    float m_Volume = 0.f;
};

}  // namespace VeloraGame
