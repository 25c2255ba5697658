#pragma once
// The data table manager: data tables by row class and instance name.
//
//   auto* forms = dataTables->CreateDataTable<DRUIForm>();
//   forms->ReadData("DataTables/UIForm", framework::AssetLoadType::Resources, 100, this);
//   ... after LoadDataTableSuccessEventArgs:  const DRUIForm* row = forms->GetDataRow(100);
//
// A row class created by name must be registered with DataRowRegistry; the typed calls work for any row class.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/DataRowRegistry.h"
#include "framework/DataTable.h"
#include "framework/FrameworkComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

class DataTableComponent : public FrameworkComponent {
public:
    DataTableComponent();
    ~DataTableComponent() override;

    // A new empty table; nullptr (and an error) when one of that row class and name exists already.
    template <class Row>
    DataTable<Row>* CreateDataTable(const std::string& name = "") {
        return static_cast<DataTable<Row>*>(Add(std::make_unique<DataTable<Row>>(name)));
    }
    // By the row class's registered name; nullptr when it is not registered or the table exists already.
    DataTableBase* CreateDataTable(std::string_view rowTypeName, const std::string& name = "");

    template <class Row>
    bool HasDataTable(const std::string& name = "") const {
        return Find(typeid(Row), name) != nullptr;
    }
    bool HasDataTable(std::string_view rowTypeName, const std::string& name = "") const;

    template <class Row>
    DataTable<Row>* GetDataTable(const std::string& name = "") const {
        return static_cast<DataTable<Row>*>(Find(typeid(Row), name));
    }
    DataTableBase* GetDataTable(std::string_view rowTypeName, const std::string& name = "") const;
    std::vector<DataTableBase*> GetAllDataTables() const;
    int Count() const { return static_cast<int>(m_tables.size()); }

    // A table's reads still in flight end with a failure event.
    template <class Row>
    bool DestroyDataTable(const std::string& name = "") {
        return Remove(typeid(Row), name);
    }
    bool DestroyDataTable(std::string_view rowTypeName, const std::string& name = "");

    // Where the tables' reads get their bytes; empty (the default) is the registered resource loader.
    void SetLoadFunction(TextAssetReader::LoadFunction load);

    void Shutdown() override;

private:
    DataTableBase* Add(std::unique_ptr<DataTableBase> table);
    DataTableBase* Find(std::type_index rowType, const std::string& name) const;
    bool Remove(std::type_index rowType, const std::string& name);

    std::vector<std::unique_ptr<DataTableBase>> m_tables;
    TextAssetReader::LoadFunction m_load;
};

}  // namespace framework
