/*
 * Keeps the rows in reading order in m_rows and finds them through m_index, which maps an Id to a
 * position in m_rows; the two must change together. ParseData adds all rows of a text or none.
 * ReadData loads an asset, passes its text to ParseData and reports the outcome as a load event.
 * Its callbacks watch m_alive, because the table may be destroyed before the asset arrives.
 */
#include "framework/DataTable.h"

#include <exception>
#include <map>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "framework/DataRowRegistry.h"
#include "framework/LoadEvents.h"

namespace framework {

DataTableBase::DataTableBase(std::type_index rowType, std::string name) : m_rowType(rowType), m_name(std::move(name)) {}

DataTableBase::~DataTableBase() = default;

std::string DataTableBase::RowTypeName() const {
    std::string name = DataRowRegistry::NameOf(m_rowType);
    // An unregistered row class falls back to the compiler's own type name, whose form differs
    // between compilers.
    return name.empty() ? std::string(m_rowType.name()) : name;
}

std::string DataTableBase::FullName() const {
    // A table named "A" of "VeloraGame.DRUIForm" gives "VeloraGame.DRUIForm.A".
    return m_name.empty() ? RowTypeName() : fmt::format("{0}.{1}", RowTypeName(), m_name);
}

const DataRowBase* DataTableBase::GetDataRowBase(int id) const {
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : m_rows[it->second].get();
}

bool DataTableBase::RemoveDataRow(int id) {
    auto it = m_index.find(id);
    if (it == m_index.end()) return false;
    // Destroys the row, so pointers to it end here. Later rows move down by one, which is why the
    // index is rebuilt: with Ids 5, 7, 9, removing 7 moves 9 from position 2 to 1.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(it->second));
    m_index.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) m_index[m_rows[i]->Id()] = i;
    return true;
}

void DataTableBase::RemoveAllDataRows() {
    m_rows.clear();
    m_index.clear();
}

bool DataTableBase::ParseData(std::string_view text, std::string_view source, std::string* errorMessage) {
    auto fail = [&](std::size_t line, const std::string& what) {
        if (errorMessage) *errorMessage = fmt::format("Data table {0}, line {1}, {2}", source, line, what);
        return false;
    };
    std::vector<std::unique_ptr<DataRowBase>> rows;
    std::map<int, std::size_t> lineOfId;  // the rows read so far; 0 for those the table had already
    // Seeding with the present Ids makes a clash with them an error, so parsing the same rows
    // twice fails instead of replacing them. Line numbers start at 1, which leaves 0 free as the
    // mark.
    for (auto& [id, position] : m_index) lineOfId[id] = 0;

    const std::vector<std::string_view> lines = TextAssetReader::Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t number = i + 1;
        // Comment lines are checked too, as this comes before they are skipped.
        if (std::size_t bad = engine::Utf8::FirstInvalid(line); bad != std::string_view::npos)
            return fail(number, fmt::format("byte {0}: expected UTF-8 text", bad + 1));
        if (line.starts_with('#') || TextAssetReader::IsBlank(line)) continue;

        std::unique_ptr<DataRowBase> row = CreateRow();
        try {
            row->ParseDataRow(line);
        } catch (const DataRowError& e) {
            // DataRowError derives from std::exception, so its handler has to stand first. Its
            // message already names the column and is passed on as it is.
            return fail(number, e.what());
        } catch (const std::exception& e) {
            return fail(number, fmt::format("the row does not parse: {0}", e.what()));
        }
        auto [it, added] = lineOfId.emplace(row->Id(), number);
        if (!added)
            return fail(number, fmt::format("column {0} (Id): expected an Id not used before, got {1}, {2}",
                                            DataRowBase::IdColumn, row->Id(),
                                            it->second == 0 ? std::string("which the table already has")
                                                            : fmt::format("already on line {0}", it->second)));
        rows.push_back(std::move(row));
    }
    for (auto& row : rows) {
        // No line can be refused any more. The index is set before the push, while size() is still
        // the position the row will take: with 2 rows present, the next gets 2. The Id must also
        // be read before the row is moved away.
        m_index[row->Id()] = m_rows.size();
        m_rows.push_back(std::move(row));
    }
    return true;
}

void DataTableBase::ReadData(const std::string& dataTableAssetName, AssetLoadType type, int priority, void* userData) {
    // The weak pointer lets the callbacks see that the table is gone without keeping it alive.
    std::weak_ptr<bool> alive = m_alive;
    const std::string tableName = FullName();
    void* const sender = m_sender;
    // Captures copies and not this, so it can still run after the table is destroyed. The raw
    // sender pointer is passed on only while the table lives.
    auto failed = [alive, tableName, sender, dataTableAssetName](const std::string& message, void* data) {
        // A table destroyed while its read was in flight still answers its caller, without a sender.
        const bool live = !alive.expired();
        const std::string text = fmt::format("Can not read data table '{0}' from '{1}': {2}", tableName, dataTableAssetName, message);
        engine::Log::Error(text);
        FireLoadEvent(live ? sender : nullptr, LoadDataTableFailureEventArgs::Create(dataTableAssetName, text, data));
    };
    TextAssetReader::Read(
        m_load, dataTableAssetName, type, priority, userData,
        [this, alive, failed, dataTableAssetName](const Asset& asset, float duration, void* data) {
            // Has to come before any use of a member, since this may dangle by now.
            if (alive.expired()) {
                failed("the table was destroyed before its asset was loaded", data);
                return;
            }
            std::string error;
            // The parse error already names the asset and the line, so it is reported directly
            // instead of through failed, which would put its own text in front.
            if (!ParseData(asset.Text(), TextAssetReader::Describe(dataTableAssetName, asset.file), &error)) {
                engine::Log::Error(error);
                FireLoadEvent(m_sender, LoadDataTableFailureEventArgs::Create(dataTableAssetName, error, data));
                return;
            }
            FireLoadEvent(m_sender, LoadDataTableSuccessEventArgs::Create(dataTableAssetName, duration, data));
        },
        failed);
}

}  // namespace framework
