#pragma once
// A scene and the music that plays in it.
// Columns (from 0): 1 Id; 3 AssetName (string), 4 BackgroundMusicId (int). Columns 0 and 2 are notes for whoever
// edits the table.
#include <string>
#include <string_view>

#include "framework/DataRow.h"

namespace VeloraGame {

class DRScene : public framework::DataRowBase {
public:
    int Id() const override { return m_Id; }
    const std::string& AssetName() const { return m_AssetName; }
    int BackgroundMusicId() const { return m_BackgroundMusicId; }

    void ParseDataRow(std::string_view line) override;

private:
    int m_Id = 0;
    std::string m_AssetName;
    int m_BackgroundMusicId = 0;
};

}  // namespace VeloraGame
