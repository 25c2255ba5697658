#include "engine/Scene.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"

namespace engine {

// ---- reading object files -----------------------------------------------------------------------------------

namespace {

class ObjectFileReader : public FieldReader {
public:
    ObjectFileReader(Assets& assets, std::string file) : m_assets(assets), m_file(std::move(file)) {}

    [[noreturn]] void Fail(const std::string& pointer, const std::string& what) const {
        throw AssetError(m_file + ": " + pointer + ": " + what);
    }

    std::vector<std::unique_ptr<SceneObject>> ReadAll(const nlohmann::json& objects, const std::string& pointer) {
        if (!objects.is_array()) Fail(pointer, "expected an array of objects, got " + JsonTypeName(objects));
        std::vector<std::unique_ptr<SceneObject>> roots;
        for (size_t i = 0; i < objects.size(); ++i) roots.push_back(ReadObject(objects[i], pointer + "/" + std::to_string(i)));
        ResolveReferences(roots);
        return roots;
    }

    std::unique_ptr<SceneObject> ReadOne(const nlohmann::json& object, const std::string& pointer) {
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(ReadObject(object, pointer));
        ResolveReferences(roots);
        return std::move(roots.front());
    }

    void DeferReference(const std::string& path, std::function<void(SceneObject*)> assign) override {
        m_deferred.push_back({path, m_currentPointer, std::move(assign)});
    }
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
    struct Deferred {
        std::string path, pointer;
        std::function<void(SceneObject*)> assign;
    };

    void ResolveReferences(const std::vector<std::unique_ptr<SceneObject>>& roots) {
        m_roots = &roots;
        for (auto& d : m_deferred) {
            SceneObject* target = Resolve(d.path);
            if (!target) Fail(d.pointer, "no object at path '" + d.path + "' in this file");
            try {
                d.assign(target);
            } catch (const FieldError& e) {
                Fail(d.pointer, "the object at path '" + d.path + "' does not fit: " + e.what());
            }
        }
    }

    SceneObject* Resolve(const std::string& path) const {
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto& r : *m_roots)
            if (r->Name() == first) return slash == std::string::npos ? r.get() : r->FindChild(path.substr(slash + 1));
        return nullptr;
    }

    template <class V>
    void ReadValue(const nlohmann::json& o, const char* key, V& out, const std::string& pointer) {
        if (!o.contains(key)) return;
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
            o = DeepCopy(*t);
        } else {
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
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
                o->SetLayer(l.get<int>());
            } else if (l.is_string()) {
                int id = Engine::TryGet() ? Engine::Get().NameToLayer(l.get<std::string>()) : (l == "Default" ? 0 : -1);
                if (id < 0) Fail(pointer + "/layer", "unknown layer '" + l.get<std::string>() + "'");
                o->SetLayer(id);
            } else {
                Fail(pointer + "/layer", "expected a layer name or an id from 0 to 31, got " + JsonTypeName(l));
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
            for (size_t i = 0; i < list.size(); ++i) ReadComponent(*o, list[i], lp + "/" + std::to_string(i));
        }
        if (j.contains("children")) {
            const auto& list = j["children"];
            std::string cp = pointer + "/children";
            if (!list.is_array()) Fail(cp, "expected an array of objects, got " + JsonTypeName(list));
            for (size_t i = 0; i < list.size(); ++i) {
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
        if (!type || !type->Creatable())
            Fail(pointer + "/type", "unknown component type '" + typeName + "'; expected a registered component type");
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
    std::string m_currentPointer;
    std::vector<Deferred> m_deferred;
    const std::vector<std::unique_ptr<SceneObject>>* m_roots = nullptr;
};

}  // namespace

std::vector<std::unique_ptr<SceneObject>> ReadObjectFile(Assets& assets, const std::string& file,
                                                         const nlohmann::json& objects, const std::string& pointer) {
    ObjectFileReader reader(assets, file);
    return reader.ReadAll(objects, pointer);
}

std::unique_ptr<SceneObject> ReadObjectTree(Assets& assets, const std::string& file, const nlohmann::json& object,
                                            const std::string& pointer) {
    ObjectFileReader reader(assets, file);
    return reader.ReadOne(object, pointer);
}

// ---- deep copies --------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<SceneObject> CopyObjects(const SceneObject& from, CloneMap& map,
                                         std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto o = std::make_unique<SceneObject>(from.Name());
    map.Add(&from, o.get());
    o->SetTag(from.Tag());
    o->SetLayer(from.Layer());
    o->SetActiveDetached(from.ActiveSelf());
    o->GetTransform().SetLocalPosition(from.GetTransform().LocalPosition());
    o->GetTransform().SetLocalRotation(from.GetTransform().LocalRotation());
    o->GetTransform().SetLocalScale(from.GetTransform().LocalScale());
    for (auto& c : from.Components()) {
        if (c->IsDestroying()) continue;
        if (!c->Type().Creatable()) {
            Log::Warning("Copy of '{0}' leaves out {1}: the type cannot be created by name", from.Name(), c->Type().Name());
            continue;
        }
        Component* copy = o->AddComponent(c->Type().Create(), c->Type());
        copy->SetEnabled(c->Enabled());
        map.Add(c.get(), copy);
        pairs.emplace_back(c.get(), copy);
    }
    for (auto& child : from.Children()) {
        if (child->IsDestroying()) continue;
        auto copy = CopyObjects(*child, map, pairs);
        o->AdoptChild(std::move(copy));
    }
    return o;
}
}  // namespace

std::unique_ptr<SceneObject> DeepCopy(const SceneObject& original) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto root = CopyObjects(original, map, pairs);
    for (auto& [from, to] : pairs)
        for (auto& f : from->Type().Fields()) f.copy(*from, *to, map);
    return root;
}

// ---- async operations ---------------------------------------------------------------------------------------

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (m_done)
        callback(*this);
    else
        m_callbacks.push_back(std::move(callback));
}

void AsyncOperation::Finish() {
    m_done = true;
    if (!Failed()) m_progress = 1.f;
    auto callbacks = std::move(m_callbacks);
    for (auto& cb : callbacks) cb(*this);
}

// ---- scene manager ------------------------------------------------------------------------------------------

struct SceneManager::Pending {
    enum class Kind { Load, Unload } kind;
    std::string name;
    int index;
    LoadMode mode;
};

struct SceneManager::AsyncLoad {
    std::shared_ptr<AsyncOperation> op;
    std::string name;
    int index;
    LoadMode mode;
    int stage = 0;  // 0: read and build; 1: built, progress shown for a frame; 2: switch at the end of the frame
    std::vector<std::unique_ptr<SceneObject>> built;
};

SceneManager::SceneManager(Engine& engine) : m_engine(engine) {
    m_persistent = std::make_unique<Scene>();
    m_persistent->m_name = "DontDestroyOnLoad";
    m_persistent->m_live = true;
    auto untitled = std::make_unique<Scene>();
    untitled->m_name = "Untitled";
    untitled->m_live = true;
    m_active = untitled.get();
    m_scenes.push_back(std::move(untitled));
}

SceneManager::~SceneManager() = default;

int SceneManager::SceneCount() const { return int(m_engine.GetAssets().Project().scenes.size()); }

std::string SceneManager::SceneNameAt(int buildIndex) const {
    auto& scenes = m_engine.GetAssets().Project().scenes;
    return buildIndex >= 0 && buildIndex < int(scenes.size()) ? scenes[size_t(buildIndex)] : std::string{};
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    auto& scenes = m_engine.GetAssets().Project().scenes;
    auto it = std::find(scenes.begin(), scenes.end(), name);
    return it == scenes.end() ? -1 : int(it - scenes.begin());
}

bool SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        return false;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    m_pending.push_back({Pending::Kind::Load, std::string(name), index, mode});
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("Scene index {0} cannot be loaded: the build list has {1} scenes", buildIndex, SceneCount());
        return false;
    }
    return LoadScene(name, mode);
}

std::vector<std::unique_ptr<SceneObject>> SceneManager::Build(const std::string& name) {
    Assets& assets = m_engine.GetAssets();
    std::string file = "Scenes/" + name + ".json";
    nlohmann::json doc = assets.ReadJson(file);
    std::string label = assets.Resolve(file).string();
    if (!doc.is_object() || !doc.contains("objects"))
        throw AssetError(label + ": expected an object with member \"objects\" (the scene's root objects)");
    return ReadObjectFile(assets, label, doc["objects"], "/objects");
}

bool SceneManager::LoadSceneNow(std::string_view name, LoadMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        return false;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    return Perform(std::string(name), index, mode, nullptr);
}

bool SceneManager::Perform(const std::string& name, int index, LoadMode mode,
                           std::vector<std::unique_ptr<SceneObject>>* prebuilt) {
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (prebuilt) {
        roots = std::move(*prebuilt);
    } else {
        try {
            roots = Build(name);
        } catch (const AssetError& e) {
            Log::Error("Scene '{0}' failed to load: {1}", name, e.what());
            return false;
        }
    }
    if (mode == LoadMode::Single) {
        // Unload everything but the persistent scene, newest first.
        while (!m_scenes.empty()) Unload(*m_scenes.back());
    }
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_buildIndex = index;
    Scene* s = scene.get();
    m_scenes.push_back(std::move(scene));
    for (auto& r : roots) r->m_scene = s;
    s->m_roots = std::move(roots);
    if (mode == LoadMode::Single || !m_active) m_active = s;
    s->m_live = true;
    // Roots may be added (or this scene unloaded) by the callbacks; go by index over the ones built.
    std::vector<Ref<SceneObject>> built;
    for (auto& r : s->m_roots) built.emplace_back(r.get());
    for (auto& r : built)
        if (r && r->ActiveSelf()) m_engine.ActivateTree(*r);
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", name}, {"op", "loaded"}});
    return true;
}

void SceneManager::Unload(Scene& scene) {
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == m_scenes.end()) return;
    std::string name = scene.m_name;
    // Destroy roots newest first; callbacks may touch other roots, so take them one at a time.
    while (!scene.m_roots.empty()) m_engine.DestroyTreeNow(*scene.m_roots.back());
    scene.m_live = false;
    it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](auto& p) { return p.get() == &scene; });
    std::unique_ptr<Scene> gone = std::move(*it);
    m_scenes.erase(it);
    if (m_active == gone.get()) m_active = m_scenes.empty() ? nullptr : m_scenes.back().get();
    if (Trace::Enabled() && name != "Untitled") Trace::Emit("scene", {{"name", name}, {"op", "unload"}});
}

void SceneManager::UnloadScene(std::string_view name) {
    m_pending.push_back({Pending::Kind::Unload, std::string(name), -1, LoadMode::Additive});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->m_scene = std::string(name);
    int index = BuildIndexOf(name);
    if (index < 0) {
        op->m_error = "scene '" + std::string(name) + "' is not in the build list";
        Log::Error("Scene '{0}' cannot be loaded: it is not in the build list of {1}", name,
                   m_engine.GetAssets().Resolve("Project.json").string());
        op->Finish();
        return op;
    }
    if (Trace::Enabled()) Trace::Emit("scene", {{"name", std::string(name)}, {"op", "load"}});
    auto load = std::make_unique<AsyncLoad>();
    load->op = op;
    load->name = std::string(name);
    load->index = index;
    load->mode = mode;
    m_async.push_back(std::move(load));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        auto op = std::make_shared<AsyncOperation>();
        op->m_error = "scene index " + std::to_string(buildIndex) + " is not in the build list";
        Log::Error("Scene index {0} cannot be loaded: the build list has {1} scenes", buildIndex, SceneCount());
        op->Finish();
        return op;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::StepAsync() {
    // One load at a time, in request order: the first frame reads and builds, the next one switches.
    if (m_async.empty()) return;
    AsyncLoad& load = *m_async.front();
    if (load.stage == 1) {
        load.stage = 2;
    } else if (load.stage == 0) {
        try {
            load.built = Build(load.name);
            load.op->m_progress = 0.9f;
            load.stage = 1;
        } catch (const AssetError& e) {
            Log::Error("Scene '{0}' failed to load: {1}", load.name, e.what());
            load.op->m_error = e.what();
            auto op = load.op;
            m_async.erase(m_async.begin());
            op->Finish();
        }
    }
}

void SceneManager::ProcessPending() {
    // Synchronous requests first, in request order, then an async load whose objects are ready.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& p : pending) {
        if (p.kind == Pending::Kind::Load) {
            Perform(p.name, p.index, p.mode, nullptr);
        } else if (Scene* s = GetScene(p.name)) {
            Unload(*s);
        }
    }
    if (!m_async.empty() && m_async.front()->stage == 2) {
        auto load = std::move(m_async.front());
        m_async.erase(m_async.begin());
        Perform(load->name, load->index, load->mode, &load->built);
        load->op->Finish();
    }
}

void SceneManager::UnloadAll() {
    m_pending.clear();
    m_async.clear();
    while (!m_scenes.empty()) Unload(*m_scenes.back());
    while (!m_persistent->m_roots.empty()) m_engine.DestroyTreeNow(*m_persistent->m_roots.back());
}

Scene* SceneManager::GetScene(std::string_view name) const {
    for (auto& s : m_scenes)
        if (s->m_name == name) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes) out.push_back(s.get());
    return out;
}

std::vector<Scene*> SceneManager::LiveScenes() const {
    std::vector<Scene*> out = LoadedScenes();
    out.push_back(m_persistent.get());
    return out;
}

}  // namespace engine
