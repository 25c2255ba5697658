/*
 * Turns a table name into a row class name, has the data table component create the table and
 * starts its read. RegisterDataRowTypes must run before the first load, because a class name
 * missing from the registry ends the load. The early exits log a warning and raise no event here;
 * a refused creation is answered with a failure event instead.
 */
#include "frame/DataTableExtension.h"

#include <vector>

#include <fmt/format.h>

#include "engine/Log.h"
#include "frame/Constant.h"
#include "frame/DataTables/DREntity.h"
#include "frame/DataTables/DRMusic.h"
#include "frame/DataTables/DRScene.h"
#include "frame/DataTables/DRSound.h"
#include "frame/DataTables/DRUIForm.h"
#include "frame/DataTables/DRUISound.h"
#include "framework/DataRowRegistry.h"
#include "framework/DataTableComponent.h"
#include "framework/LoadEvents.h"

namespace VeloraGame {

void DataTableExtension::LoadDataTable(framework::DataTableComponent* dataTableComponent, const std::string& dataTableName,
                                       const std::string& dataTableAssetName, framework::AssetLoadType assetLoadType,
                                       void* userData) {
    if (dataTableName.empty()) {
        engine::Log::Warning("Data table name is invalid.");
        return;
    }
    std::vector<std::string_view> parts;
    std::string_view rest = dataTableName;
    // Cuts at every underscore and keeps empty pieces: "Sound_Boss" gives "Sound" and "Boss",
    // while "A_B_C" gives three parts and is turned away below. The pieces are views into
    // dataTableName, so they copy nothing.
    for (std::size_t cut; (cut = rest.find('_')) != std::string_view::npos; rest.remove_prefix(cut + 1))
        parts.push_back(rest.substr(0, cut));
    parts.push_back(rest);
    if (parts.size() > 2) {
        engine::Log::Warning("Data table name '{0}' is invalid: expected a row class and at most one instance name.", dataTableName);
        return;
    }
    // "UIForm" becomes "VeloraGame.DRUIForm", which must match a registered name exactly.
    const std::string rowTypeName = fmt::format("{0}{1}", DataRowClassPrefixName, parts[0]);
    if (!framework::DataRowRegistry::Has(rowTypeName)) {
        engine::Log::Warning("Can not get data row type with class name '{0}'.", rowTypeName);
        return;
    }
    if (!dataTableComponent) {
        engine::Log::Warning("Data table '{0}' can not be loaded without a data table component.", dataTableName);
        return;
    }
    // "Sound" and "Sound_" both end up with an empty instance name, so they ask for the same
    // table.
    const std::string name = parts.size() > 1 ? std::string(parts[1]) : std::string();
    framework::DataTableBase* table = dataTableComponent->CreateDataTable(rowTypeName, name);
    if (!table) {
        // The table exists already (the component has said so): whoever waits for this read still hears back.
        framework::FireLoadEvent(dataTableComponent, framework::LoadDataTableFailureEventArgs::Create(
                                                         dataTableAssetName,
                                                         fmt::format("Can not read data table '{0}' from '{1}': the table exists already.",
                                                                     dataTableName, dataTableAssetName),
                                                         userData));
        return;
    }
    table->ReadData(dataTableAssetName, assetLoadType, Constant::AssetPriority::DataTableAsset, userData);
}

// Each string is DataRowClassPrefixName plus the part used in table names. A new row class needs
// its line here before LoadDataTable accepts it.
void RegisterDataRowTypes() {
    framework::DataRowRegistry::Register<DRUIForm>("VeloraGame.DRUIForm");
    framework::DataRowRegistry::Register<DRUISound>("VeloraGame.DRUISound");
    framework::DataRowRegistry::Register<DRSound>("VeloraGame.DRSound");
    framework::DataRowRegistry::Register<DRMusic>("VeloraGame.DRMusic");
    framework::DataRowRegistry::Register<DRScene>("VeloraGame.DRScene");
    framework::DataRowRegistry::Register<DREntity>("VeloraGame.DREntity");
}

}  // namespace VeloraGame
