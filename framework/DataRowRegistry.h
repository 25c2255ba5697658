#pragma once
// Row classes by their full name, so that a data table can be created from a table name found in data:
//   framework::DataRowRegistry::Register<DRUIForm>("VeloraGame.DRUIForm");
//   auto table = framework::DataRowRegistry::CreateTable("VeloraGame.DRUIForm", "");
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "framework/DataTable.h"

namespace framework {

class DataRowRegistry {
public:
    using TableCreator = std::function<std::unique_ptr<DataTableBase>(std::string name)>;

    template <class Row>
    static void Register(std::string fullName) {
        Add(std::move(fullName), typeid(Row), [](std::string name) -> std::unique_ptr<DataTableBase> {
            return std::make_unique<DataTable<Row>>(std::move(name));
        });
    }

    static bool Has(std::string_view fullName);
    static std::optional<std::type_index> TypeOf(std::string_view fullName);
    // The registered name of a row class; empty when it is not registered.
    static std::string NameOf(std::type_index rowType);
    // A new, empty table of that row class; nullptr when the name is not registered.
    static std::unique_ptr<DataTableBase> CreateTable(std::string_view fullName, std::string name);

private:
    static void Add(std::string fullName, std::type_index rowType, TableCreator creator);
};

}  // namespace framework
