/*
 * Builds detached SceneObject trees from parsed JSON in two passes. The first pass walks the JSON
 * depth first, creating an object from its name or from a copy of a template, then applying its
 * values, components and children. References to other objects met on the way are only queued,
 * because their targets may not have been read yet; the second pass looks them up by path among
 * the finished roots. The reader passes itself to the field codecs as their FieldReader, so they
 * can queue references and fetch assets through it. Codec errors arrive as FieldError without a
 * location and leave as AssetError with the file and JSON pointer added.
 */
#include "engine/ObjectFileReader.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/JsonNumber.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

class ObjectFileReader : public FieldReader {
public:
    ObjectFileReader(Assets& assets, std::string file) : m_assets(assets), m_file(std::move(file)) {}

    // Being marked noreturn lets callers use a value right after their check, for instance
    // dereferencing the template pointer once the catch block has failed.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw AssetError(m_file + ": " + pointer + ": " + what);
    }

    std::vector<std::unique_ptr<SceneObject>> ReadAll(const nlohmann::json& objects, const std::string& pointer) {
        if (!objects.is_array()) Fail(pointer, "expected an array of objects, got " + JsonTypeName(objects));
        std::vector<std::unique_ptr<SceneObject>> roots;
        for (size_t i = 0; i < objects.size(); ++i) roots.push_back(ReadObject(objects[i], pointer + "/" + std::to_string(i)));
        // This has to wait until the last root is read, since an object may refer to a root that
        // stands later in the array.
        ResolveReferences(roots);
        return roots;
    }

    // The object becomes the only root, so reference paths inside it must start with its own name.
    std::unique_ptr<SceneObject> ReadOne(const nlohmann::json& object, const std::string& pointer) {
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(ReadObject(object, pointer));
        ResolveReferences(roots);
        // Moving the unique_ptr hands over ownership without moving the object, so pointers just
        // given out by ResolveReferences stay valid.
        return std::move(roots.front());
    }

    // Runs while a field is being read, so m_currentPointer still names that field. It is copied
    // here because it will have moved on by the time the reference is resolved and may have to be
    // reported.
    void DeferReference(const std::string& path, std::function<void(SceneObject*)> assign) override {
        m_deferred.push_back({path, m_currentPointer, std::move(assign)});
    }
    // The AssetError becomes a FieldError so that the catch around the running codec picks it up
    // and adds the place of the field; an AssetError would pass that catch by and lose it.
    SceneObject* Template(const std::string& path) override {
        try {
            return m_assets.Template(path);
        } catch (const AssetError& e) {
            throw FieldError(std::string("template '") + path + "': " + e.what());
        }
    }
    std::shared_ptr<const TextAsset> Text(const std::string& path) override {
        try {
            return m_assets.Text(path);
        } catch (const AssetError& e) {
            throw FieldError(std::string("text asset '") + path + "': " + e.what());
        }
    }

private:
    // A reference waiting for its target: the path to look up, the JSON place to blame, and the
    // callback that stores the object found.
    struct Deferred {
        std::string path, pointer;
        std::function<void(SceneObject*)> assign;
    };

    void ResolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots) {
        // The roots belong to the caller, so Resolve may use this pointer only while this call
        // runs.
        m_roots = &roots;
        for (auto& d : m_deferred) {
            SceneObject* target = Resolve(d.path);
            if (!target) Fail(d.pointer, "no object at path '" + d.path + "' in this file");
            try {
                // The callback refuses a target that does not suit the field by throwing
                // FieldError, which is reported at the place of the reference, not of the target.
                d.assign(target);
            } catch (const FieldError& e) {
                Fail(d.pointer, "the object at path '" + d.path + "' does not fit: " + e.what());
            }
        }
    }

    // The part before the first slash picks a root and the rest is left to FindChild: "Player/Arm"
    // looks for the root "Player", then for "Arm" below it. A path without a slash names the root
    // itself. The first root with the name decides, so a later root of the same name is not
    // searched.
    SceneObject* Resolve(const std::string& path) const {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto& r : *m_roots)
            if (r->Name() == first) return slash == std::string::npos ? r.get() : r->FindChild(path.substr(slash + 1));
        return nullptr;
    }

    // Leaves out untouched when the key is absent. Callers therefore load it with the present
    // value first, which is how values copied from a template survive unless the JSON overrides
    // them.
    template <class V>
    void ReadValue(const nlohmann::json& o, const char* key, V& out, const std::string& pointer) {
        if (!o.contains(key)) return;
        // Set before the codec runs, because both DeferReference and the catch below take the
        // place from it.
        m_currentPointer = pointer + "/" + key;
        try {
            FieldCodec<V>::Read(o[key], out, *this);
        } catch (const FieldError& e) {
            Fail(m_currentPointer, e.what());
        }
    }

    std::unique_ptr<SceneObject> ReadObject(const nlohmann::json& j, const std::string& pointer) {
        static const std::vector<std::string> kKeys{"name", "tag", "layer", "active", "position", "rotation",
                                                    "scale", "components", "children", "template"};
        if (!j.is_object()) Fail(pointer, "expected an object, got " + JsonTypeName(j));
        // Unknown members are errors, so a misspelt key is reported instead of being skipped. A
        // new member has to be added both to kKeys and to the message.
        for (auto& [k, v] : j.items())
            if (std::find(kKeys.begin(), kKeys.end(), k) == kKeys.end())
                Fail(pointer + "/" + k, "unknown member; expected one of name, tag, layer, active, position, rotation, scale, components, children, template");

        std::unique_ptr<SceneObject> o;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(pointer + "/template", "expected a template path, got " + JsonTypeName(j["template"]));
            std::string path = j["template"].get<std::string>();
            SceneObject* t = nullptr;
            try {
                t = m_assets.Template(path);
            } catch (const AssetError& e) {
                Fail(pointer + "/template", std::string("template '") + path + "': " + e.what());
            }
            // The adjustments below go to a copy, so the template can serve further objects
            // unchanged.
            o = DeepCopy(*t);
        } else {
            // Only an object without a template needs a name; with one, the name is optional and
            // the copied name stands in for it.
            if (!j.contains("name") || !j["name"].is_string())
                Fail(pointer + "/name", "expected the object's name as a string");
            o = std::make_unique<SceneObject>(j["name"].get<std::string>());
        }
        std::string name = o->Name();
        ReadValue(j, "name", name, pointer);
        o->SetName(name);
        std::string tag = o->Tag();
        ReadValue(j, "tag", tag, pointer);
        o->SetTag(tag);
        if (j.contains("layer")) {
            const auto& l = j["layer"];
            const auto id = JsonNumber<int>(l);
            // A number outside the range falls through to the last branch: 31 is accepted, while
            // 32 is no string either and fails with "got 32".
            if (id && *id >= 0 && *id < 32) {
                o->SetLayer(*id);
            } else if (l.is_string()) {
                // Without a running engine there is no table of layer names to ask, so only
                // "Default" is known, as layer 0; other names give -1 and fail.
                int id = Engine::TryGet() ? Engine::Get().NameToLayer(l.get<std::string>()) : (l == "Default" ? 0 : -1);
                if (id < 0) Fail(pointer + "/layer", "unknown layer '" + l.get<std::string>() + "'");
                o->SetLayer(id);
            } else {
                Fail(pointer + "/layer", "expected a layer name or an id from 0 to 31, got " +
                                             (l.is_number() ? l.dump() : JsonTypeName(l)));
            }
        }
        bool active = o->ActiveSelf();
        ReadValue(j, "active", active, pointer);
        o->SetActiveDetached(active);

        glm::vec3 position = o->GetTransform().LocalPosition(), scale = o->GetTransform().LocalScale();
        glm::quat rotation = o->GetTransform().LocalRotation();
        ReadValue(j, "position", position, pointer);
        ReadValue(j, "rotation", rotation, pointer);
        ReadValue(j, "scale", scale, pointer);
        o->GetTransform().SetLocalPosition(position);
        o->GetTransform().SetLocalRotation(rotation);
        o->GetTransform().SetLocalScale(scale);

        if (j.contains("components")) {
            const auto& list = j["components"];
            std::string lp = pointer + "/components";
            if (!list.is_array()) Fail(lp, "expected an array of components, got " + JsonTypeName(list));
            // Each entry creates a new component on the object; it does not edit one that is
            // already there.
            for (size_t i = 0; i < list.size(); ++i) ReadComponent(*o, list[i], lp + "/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const auto& list = j["children"];
            std::string cp = pointer + "/children";
            if (!list.is_array()) Fail(cp, "expected an array of objects, got " + JsonTypeName(list));
            for (size_t i = 0; i < list.size(); ++i) {
                // The child is complete, with its own descendants, before it is adopted. The
                // pointer grows with the recursion, so the third child of "/objects/0" reports
                // errors under "/objects/0/children/2".
                auto child = ReadObject(list[i], cp + "/" + std::to_string(i));
                o->AdoptChild(std::move(child));
            }
        }
        return o;
    }

    void ReadComponent(SceneObject& o, const nlohmann::json& j, const std::string& pointer) {
        if (!j.is_object()) Fail(pointer, "expected a component object, got " + JsonTypeName(j));
        for (auto& [k, v] : j.items())
            if (k != "type" && k != "enabled" && k != "fields") Fail(pointer + "/" + k, "unknown member; expected type, enabled or fields");
        if (!j.contains("type") || !j["type"].is_string()) Fail(pointer + "/type", "expected the component type name as a string");
        std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        // A type that is registered but cannot be created gets the same error as an unknown name.
        if (!type || !type->Creatable())
            Fail(pointer + "/type", "unknown component type '" + typeName + "'; expected a registered component type");
        // The component is attached before its values are read. If one of them fails, the
        // exception leaves ReadObject, whose unique_ptr frees the unfinished object.
        Component* c = o.AddComponent(type->Create(), *type);
        bool enabled = true;
        ReadValue(j, "enabled", enabled, pointer);
        c->SetEnabled(enabled);
        if (!j.contains("fields")) return;
        const auto& fields = j["fields"];
        if (!fields.is_object()) Fail(pointer + "/fields", "expected an object of field values, got " + JsonTypeName(fields));
        for (auto& [name, value] : fields.items()) {
            m_currentPointer = pointer + "/fields/" + name;
            const FieldInfo* f = type->FindField(name);
            if (!f) {
                // The list of known fields is put together only for the error message.
                std::string known;
                for (auto& field : type->Fields()) known += (known.empty() ? "" : ", ") + field.name;
                Fail(m_currentPointer, "unknown field of " + typeName +
                                           (known.empty() ? "; it has no fields" : "; expected one of " + known));
            }
            try {
                f->read(*c, value, *this);
            } catch (const FieldError& e) {
                Fail(m_currentPointer, e.what());
            }
        }
    }

    Assets& m_assets;
    std::string m_file;
    // The JSON place of the value being read, shared by the value readers, DeferReference and the
    // error reports.
    std::string m_currentPointer;
    std::vector<Deferred> m_deferred;
    const std::vector<std::unique_ptr<SceneObject>>* m_roots = nullptr;
};

}  // namespace

std::vector<std::unique_ptr<SceneObject>> ReadObjectFile(Assets& assets, const std::string& file,
                                                         const nlohmann::json& objects, const std::string& pointer) {
    // A fresh reader for each call keeps queued references and roots from reaching into another
    // file.
    ObjectFileReader reader(assets, file);
    return reader.ReadAll(objects, pointer);
}

std::unique_ptr<SceneObject> ReadObjectTree(Assets& assets, const std::string& file, const nlohmann::json& object,
                                            const std::string& pointer) {
    ObjectFileReader reader(assets, file);
    return reader.ReadOne(object, pointer);
}

}  // namespace engine
