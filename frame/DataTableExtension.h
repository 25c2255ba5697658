#pragma once
// Creates and fills the game's data tables from their table names.
//
// A table name is a row class part, optionally followed by "_" and an instance name: "UIForm" is the table of
// VeloraGame.DRUIForm, "Sound_Boss" a second table of VeloraGame.DRSound named "Boss". The rows themselves split
// their lines with DataSplitSeparators and trim each column of DataTrimSeparators.
#include <array>
#include <string>
#include <string_view>

#include "framework/ResourceComponent.h"

namespace framework {
class DataTableComponent;
}

namespace VeloraGame {

class DataTableExtension {
public:
    // The namespace of the row classes followed by "DR".
    static constexpr std::string_view DataRowClassPrefixName = "VeloraGame.DR";
    static constexpr std::array<char, 1> DataSplitSeparators{'\t'};
    static constexpr std::array<char, 1> DataTrimSeparators{'"'};

    // Creates the table for dataTableName and asks it to read dataTableAssetName at the data table priority;
    // the result comes back as the data table component's load events, with userData. An empty name, a name of
    // more than two parts or one whose row class is not registered does nothing; a table that exists already is
    // not read again and gets the failure event.
    static void LoadDataTable(framework::DataTableComponent* dataTableComponent, const std::string& dataTableName,
                              const std::string& dataTableAssetName, framework::AssetLoadType assetLoadType,
                              void* userData);
};

// Registers the row classes (VeloraGame.DRUIForm, ...) with the framework's row registry.
void RegisterDataRowTypes();

}  // namespace VeloraGame
