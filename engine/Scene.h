#pragma once
// Scenes: files of object trees under assets/Scenes, loaded by name or by build index, replacing the loaded
// scenes or added to them. Objects marked to survive loads live in the persistent scene. A scene holds its root
// objects; deep copies of object trees (clones, template copies) are made here.
//
// Loading is the scene manager's (SceneManager.h) and reading the files the object-file reader's
// (ObjectFileReader.h); both are included here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ObjectFileReader.h"
#include "engine/SceneManager.h"

namespace engine {

class SceneManager;
class SceneObject;

class Scene {
public:
    const std::string& Name() const { return m_name; }
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_live; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_roots; }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Engine;
    friend class ObjectIndex;
    std::string m_name;
    int m_buildIndex = -1;
    bool m_live = false;
    const SceneManager* m_manager = nullptr;  // whose scene it is: finding goes by one engine's scenes
    std::uint64_t m_order = 0;  // the order of LiveScenes (ObjectIndex.h)
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

// A detached deep copy of an object tree: the same names, tags, layers, active flags, transforms, components and
// field values; references into the tree point to the copies, references outside it stay.
std::unique_ptr<SceneObject> DeepCopy(const SceneObject& original);

}  // namespace engine
