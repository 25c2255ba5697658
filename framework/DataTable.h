#pragma once
// A data table: rows of one row class, keyed by Id, read from a text asset.
//
// Text format: UTF-8 lines; a line whose first character is '#' is a comment, blank lines are skipped, every
// other line is one row, parsed by the row class (see DataRow.h). A read is all or nothing: a row that does not
// parse, or an Id that is already taken, fails the whole read with a message naming the asset, the line (from
// 1) and the column (from 0), and the table keeps the rows it had.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/DataRow.h"
#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

class DataTableBase {
public:
    DataTableBase(std::type_index rowType, std::string name);
    virtual ~DataTableBase();
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;

    // The instance name ("" for the table of a row class that has only one).
    const std::string& Name() const { return m_name; }
    std::type_index RowType() const { return m_rowType; }
    // The row class's registered name ("VeloraGame.DRUIForm"), or its C++ name when it is not registered.
    std::string RowTypeName() const;
    // The row type name, then "." and the instance name when there is one.
    std::string FullName() const;

    std::size_t Count() const { return m_rows.size(); }
    bool HasDataRow(int id) const { return m_index.count(id) != 0; }
    const DataRowBase* GetDataRowBase(int id) const;
    bool RemoveDataRow(int id);
    void RemoveAllDataRows();

    // Loads the asset through the load function (the resource loader by default), then parses it. Success
    // fires LoadDataTableSuccessEventArgs, anything else logs an error and fires LoadDataTableFailureEventArgs;
    // both carry userData.
    void ReadData(const std::string& dataTableAssetName, AssetLoadType type = AssetLoadType::Resources, int priority = 0,
                  void* userData = nullptr);
    // Parses a whole text into this table. source names it in the message ("'DataTables/UIForm'").
    bool ParseData(std::string_view text, std::string_view source, std::string* errorMessage = nullptr);

    void SetLoadFunction(TextAssetReader::LoadFunction load) { m_load = std::move(load); }
    // What the load events carry as their sender (the owning component).
    void SetEventSender(void* sender) { m_sender = sender; }

protected:
    virtual std::unique_ptr<DataRowBase> CreateRow() const = 0;
    const std::vector<std::unique_ptr<DataRowBase>>& Rows() const { return m_rows; }

private:
    std::type_index m_rowType;
    std::string m_name;
    std::vector<std::unique_ptr<DataRowBase>> m_rows;  // in the order they were read
    std::unordered_map<int, std::size_t> m_index;       // Id -> position in m_rows
    TextAssetReader::LoadFunction m_load;
    void* m_sender = nullptr;
    // Reads still in flight hold a weak reference to this: it expires with the table.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <class Row>
class DataTable final : public DataTableBase {
    static_assert(std::is_base_of_v<DataRowBase, Row>, "a data row class derives from framework::DataRowBase");

public:
    explicit DataTable(std::string name = {}) : DataTableBase(typeid(Row), std::move(name)) {}

    // nullptr when no row has this Id.
    const Row* GetDataRow(int id) const { return static_cast<const Row*>(GetDataRowBase(id)); }
    // In the order they were read.
    std::vector<const Row*> GetAllDataRows() const {
        std::vector<const Row*> rows;
        rows.reserve(Rows().size());
        for (auto& r : Rows()) rows.push_back(static_cast<const Row*>(r.get()));
        return rows;
    }

protected:
    std::unique_ptr<DataRowBase> CreateRow() const override { return std::make_unique<Row>(); }
};

}  // namespace framework
