/*
 * Hands out mesh ids from one shared table, where byId and ids grow together so that an id is also
 * an index into byId.
 */
#include "engine/Render/MeshNames.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct Names {
    std::vector<std::string> byId{"Box", "Plane", "Sphere", "Cylinder"};
    std::unordered_map<std::string, int> ids{{"Box", 0}, {"Plane", 1}, {"Sphere", 2}, {"Cylinder", 3}};
};

Names& N() {
    static Names names;  // drawing and loading happen on the main thread only
    return names;
}

}  // namespace

bool IsModelName(const std::string& name) {
    const std::string prefix = kModelPrefix;
    // The prefix alone is refused: at least one character must follow it.
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

int MeshIdOf(const std::string& name) {
    Names& n = N();
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    if (!IsModelName(name)) return -1;
    const int id = int(n.byId.size());
    n.byId.push_back(name);
    n.ids.emplace(name, id);
    return id;
}

// Adding a name can move the strings in byId, so don't hold the reference across a MeshIdOf call.
const std::string& MeshNameOf(int id) {
    static const std::string none;
    const Names& n = N();
    return id >= 0 && size_t(id) < n.byId.size() ? n.byId[size_t(id)] : none;
}

std::size_t MeshIdCount() { return N().byId.size(); }

}  // namespace engine
