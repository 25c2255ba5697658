#pragma once
// What reading, writing and copying a scene-configured field works with, without the JSON library: the error a
// value that does not fit throws (FieldError), what the file being read offers (FieldReader), the copies of a
// cloned tree (CloneMap), and FieldCodec, which a field type of its own specializes next to its class. The codecs
// of the built-in field types (booleans, numbers, enums, strings, vectors, references, text assets, lists) and
// the JSON library come with engine/TypeRegistry.h, which the files that register fields include.
//
//   template <>
//   struct engine::FieldCodec<Alignment> {   // Read and Write defined in the class's .cpp
//       static void Read(const nlohmann::json& j, Alignment& v, FieldReader& r);
//       static nlohmann::json Write(const Alignment& v);
//       static void Copy(const Alignment& s, Alignment& d, const CloneMap&) { d = s; }
//   };
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/Object.h"

namespace engine {

class SceneObject;
struct TextAsset;

// A field value that does not fit; the scene loader adds the file and the field's place.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a field needs from whoever is reading a file: references to objects of the same file (resolved once the
// whole file is built), templates and text assets.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual void DeferReference(const std::string& path, std::function<void(SceneObject*)> assign) = 0;
    virtual SceneObject* Template(const std::string& path) = 0;
    virtual std::shared_ptr<const TextAsset> Text(const std::string& path) = 0;
};

// Maps objects and components of a cloned tree to their copies.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { m_map[from] = to; }
    template <class T>
    T* Remap(T* p) const {
        if (!p) return nullptr;
        auto it = m_map.find(p);
        return it == m_map.end() ? p : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

// Reads a field of type V from JSON, writes it back and copies it into a clone:
//   static void Read(const nlohmann::json& j, V& v, FieldReader& r);   // throws FieldError
//   static nlohmann::json Write(const V& v);
//   static void Copy(const V& source, V& destination, const CloneMap& map);
template <class V, class Enable = void>
struct FieldCodec;

}  // namespace engine
