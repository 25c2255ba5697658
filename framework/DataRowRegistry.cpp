/*
 * Maps a name found in data to a creator of empty tables for the matching row class, and a row
 * type back to its name. All calls share one registry guarded by its mutex. Add keeps the relation
 * one to one, which NameOf relies on.
 */
#include "framework/DataRowRegistry.h"

#include <map>
#include <mutex>

namespace framework {

namespace {

struct Entry {
    std::type_index rowType;
    DataRowRegistry::TableCreator creator;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> byName;
};

Registry& Instance() {
    // Built on first use, so registering from another file's static initialiser works too.
    static Registry registry;
    return registry;
}

}  // namespace

void DataRowRegistry::Add(std::string fullName, std::type_index rowType, TableCreator creator) {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    // One name per row class: registering it again under a new name drops the old one.
    std::erase_if(r.byName, [&](const auto& e) { return e.second.rowType == rowType; });
    // A name already held by another row class passes to the new one, and the old class is then
    // unregistered.
    r.byName.insert_or_assign(std::move(fullName), Entry{rowType, std::move(creator)});
}

bool DataRowRegistry::Has(std::string_view fullName) { return TypeOf(fullName).has_value(); }

std::optional<std::type_index> DataRowRegistry::TypeOf(std::string_view fullName) {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(fullName);
    if (it == r.byName.end()) return std::nullopt;
    return it->second.rowType;
}

std::string DataRowRegistry::NameOf(std::type_index rowType) {
    Registry& r = Instance();
    std::lock_guard lock(r.mutex);
    // The map is ordered by name, so a search by type has to walk it.
    for (auto& [name, entry] : r.byName)
        if (entry.rowType == rowType) return name;
    return {};
}

std::unique_ptr<DataTableBase> DataRowRegistry::CreateTable(std::string_view fullName, std::string name) {
    TableCreator creator;
    {
        Registry& r = Instance();
        std::lock_guard lock(r.mutex);
        auto it = r.byName.find(fullName);
        if (it == r.byName.end()) return nullptr;
        // The creator is copied so that it can run after the lock is released. The mutex is not
        // recursive, so a creator that called back into the registry under the lock would block on
        // itself.
        creator = it->second.creator;
    }
    return creator(std::move(name));
}

}  // namespace framework
