/*
 * Owns the data tables in one list and finds them by the pair of row type and instance name. Calls
 * that name a row class by string first turn the name into a type through DataRowRegistry, then
 * share Find, Add and Remove with the typed calls in the header.
 */
#include "framework/DataTableComponent.h"

#include <algorithm>

#include "engine/Log.h"

namespace framework {

DataTableComponent::DataTableComponent() = default;

DataTableComponent::~DataTableComponent() = default;

// Takes ownership in every case: a table whose type and name are taken is destroyed on return.
DataTableBase* DataTableComponent::Add(std::unique_ptr<DataTableBase> table) {
    if (Find(table->RowType(), table->Name())) {
        engine::Log::Error("Data table '{0}' exists already.", table->FullName());
        return nullptr;
    }
    table->SetLoadFunction(m_load);
    table->SetEventSender(this);
    // The list holds pointers to tables, so the address returned here stays valid when the list
    // grows.
    m_tables.push_back(std::move(table));
    return m_tables.back().get();
}

DataTableBase* DataTableComponent::CreateDataTable(std::string_view rowTypeName, const std::string& name) {
    std::unique_ptr<DataTableBase> table = DataRowRegistry::CreateTable(rowTypeName, name);
    if (!table) {
        engine::Log::Error("Can not create data table '{0}': no row class '{0}' is registered.", rowTypeName);
        return nullptr;
    }
    return Add(std::move(table));
}

DataTableBase* DataTableComponent::Find(std::type_index rowType, const std::string& name) const {
    for (auto& t : m_tables)
        if (t->RowType() == rowType && t->Name() == name) return t.get();
    return nullptr;
}

bool DataTableComponent::HasDataTable(std::string_view rowTypeName, const std::string& name) const {
    return GetDataTable(rowTypeName, name) != nullptr;
}

DataTableBase* DataTableComponent::GetDataTable(std::string_view rowTypeName, const std::string& name) const {
    auto rowType = DataRowRegistry::TypeOf(rowTypeName);
    // An unregistered row class looks the same to the caller as a table that was never created.
    return rowType ? Find(*rowType, name) : nullptr;
}

std::vector<DataTableBase*> DataTableComponent::GetAllDataTables() const {
    std::vector<DataTableBase*> out;
    for (auto& t : m_tables) out.push_back(t.get());
    return out;
}

bool DataTableComponent::Remove(std::type_index rowType, const std::string& name) {
    auto it = std::find_if(m_tables.begin(), m_tables.end(),
                           [&](auto& t) { return t->RowType() == rowType && t->Name() == name; });
    if (it == m_tables.end()) return false;
    m_tables.erase(it);
    return true;
}

bool DataTableComponent::DestroyDataTable(std::string_view rowTypeName, const std::string& name) {
    auto rowType = DataRowRegistry::TypeOf(rowTypeName);
    return rowType && Remove(*rowType, name);
}

void DataTableComponent::SetLoadFunction(TextAssetReader::LoadFunction load) {
    m_load = std::move(load);
    // Each table keeps its own copy of the load function, so existing tables must be given the new
    // one; later ones get it in Add.
    for (auto& t : m_tables) t->SetLoadFunction(m_load);
}

void DataTableComponent::Shutdown() { m_tables.clear(); }

}  // namespace framework
