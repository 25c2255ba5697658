#pragma once
// A game sound.
// Columns (from 0): 1 Id; 3 AssetName (string), 4 Priority (int), 5 Loop (bool), 6 Volume (float), 7 SpatialBlend
// (float), 8 MaxDistance (float). Columns 0 and 2 are notes for whoever edits the table.
#include <string>
#include <string_view>

#include "framework/DataRow.h"

namespace VeloraGame {

class DRSound : public framework::DataRowBase {
public:
    int Id() const override { return m_Id; }
    const std::string& AssetName() const { return m_AssetName; }
    int Priority() const { return m_Priority; }
    bool Loop() const { return m_Loop; }
    float Volume() const { return m_Volume; }
    float SpatialBlend() const { return m_SpatialBlend; }
    float MaxDistance() const { return m_MaxDistance; }

    void ParseDataRow(std::string_view line) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    int m_Priority = 0;
    bool m_Loop = false;
    float m_Volume = 0.f;
    float m_SpatialBlend = 0.f;
    float m_MaxDistance = 0.f;
};

}  // namespace VeloraGame
