/*
 * Opens, pools, updates and closes UI forms that live in named groups. OpenUIForm either revives a
 * pooled instance or records a loading entry, which Loaded later turns into a cloned instance;
 * both ways end in Open. Close takes the form out of its group and puts it in the pool, and
 * TrimPool passes the surplus to Release. m_Forms owns the records of all instances, while the
 * groups and the pool hold plain pointers to them. Form callbacks may open or close forms, so
 * loops run over copies, state is set before callbacks, and released records are freed only at the
 * next Update.
 */
#include "framework/UI/UIComponent.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/TypeRegistry.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"
#include "framework/AssetReaders.h"
#include "framework/TextAssetReader.h"
#include "framework/UI/UIGroupHelperBase.h"

namespace framework {

namespace {

constexpr const char* kInstanceRootName = "UI Form Instances";

// Leaves before the field list is built, so a disabled trace costs only the test.
void TraceForm(const std::string& assetName, const char* op, int serialId) {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Emit("form", {{"name", assetName}, {"op", op}, {"serialId", serialId}});
}

}  // namespace

UIComponent::UIComponent() = default;
UIComponent::~UIComponent() = default;

void UIComponent::OnAwake() {
    // TrimPool loops while the pool is larger than this number. A value of -1 would hold even for
    // an empty pool, whose front it would then read.
    if (instanceCapacity < 0) {
        engine::Log::Warning("UIComponent: instanceCapacity {0} taken as 0: expected a count of closed instances to keep",
                             instanceCapacity);
        instanceCapacity = 0;
    }
    if (!EnsureInstanceRoot()) return;
    for (const UIGroupSetting& group : uiGroups) AddUIGroup(group.name, group.depth);
}

// Runs its setup once and returns true at once afterwards. AddUIGroup calls it too, so a group can
// be added before OnAwake has run.
bool UIComponent::EnsureInstanceRoot() {
    if (m_InstanceRoot) return true;
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) return false;
    engine::SceneObject* root = instanceRoot.Get();
    if (!root) root = engine->CreateObject(kInstanceRootName, &GetSceneObject());
    // A negative result means there is no layer of that name; the root then keeps the layer it
    // has.
    if (int layer = engine->NameToLayer("UI"); layer >= 0) root->SetLayer(layer);
    // A root canvas over the whole screen; the groups sort inside it.
    auto* canvas = root->GetOrAddComponent<engine::Canvas>();
    // Also applies to a canvas that the scene's own root already carries, replacing its sorting
    // order.
    canvas->sortingOrder = instanceRootSortingOrder;
    root->GetOrAddComponent<engine::RectTransform>()->SetStretch();
    m_InstanceRoot = root;
    return true;
}

bool UIComponent::AddUIGroup(const std::string& uiGroupName, int depth) {
    if (uiGroupName.empty()) {
        engine::Log::Warning("A UI group needs a name");
        return false;
    }
    // Names must stay unique because GetUIGroup returns the first match, which would hide a second
    // group of the same name.
    if (HasUIGroup(uiGroupName)) {
        engine::Log::Warning("UI group '{0}' exists already", uiGroupName);
        return false;
    }
    if (!EnsureInstanceRoot()) {
        engine::Log::Error("UI group '{0}' cannot be made without a running engine", uiGroupName);
        return false;
    }
    engine::Engine& engine = engine::Engine::Get();
    engine::SceneObject* handle = engine.CreateObject("UI Group - " + uiGroupName, m_InstanceRoot.Get());
    handle->SetLayer(m_InstanceRoot->Layer());
    UIGroupHelperBase* helper = nullptr;
    if (engine::Component* c = handle->AddComponent(uiGroupHelperTypeName)) {
        helper = dynamic_cast<UIGroupHelperBase*>(c);
        // A component of the wrong type is destroyed again so that it does not stay on the group's
        // object.
        if (!helper) {
            engine::Log::Error("UI group '{0}' has no helper: type '{1}' is not a UI group helper", uiGroupName,
                               uiGroupHelperTypeName);
            engine.Destroy(c);
        }
    } else {
        engine::Log::Error("UI group '{0}' has no helper: type '{1}' is not registered", uiGroupName,
                           uiGroupHelperTypeName);
    }
    // The group is added even when no helper could be made; helper is then null, and the call
    // still returns true.
    m_Groups.push_back(std::make_unique<UIGroup>(uiGroupName, depth, handle, helper));
    return true;
}

UIGroup* UIComponent::GetUIGroup(const std::string& uiGroupName) const {
    for (auto& g : m_Groups)
        if (g->Name() == uiGroupName) return g.get();
    return nullptr;
}

std::vector<UIGroup*> UIComponent::GetAllUIGroups() const {
    std::vector<UIGroup*> out;
    for (auto& g : m_Groups) out.push_back(g.get());
    return out;
}

// ---- opening ------------------------------------------------------------------------------------------------

int UIComponent::OpenUIForm(const std::string& uiFormAssetName, const std::string& uiGroupName, int priority,
                            bool pauseCoveredUIForm, AssetLoadType loadType, void* userData) {
    if (uiFormAssetName.empty()) {
        engine::Log::Error("A UI form is not opened: no asset name");
        return 0;
    }
    UIGroup* group = GetUIGroup(uiGroupName);
    if (!group) {
        engine::Log::Error("UI form '{0}' is not opened: there is no UI group '{1}'", uiFormAssetName, uiGroupName);
        return 0;
    }
    // Must come before the pool search: a pooled form whose object was destroyed has no logic, and
    // the reuse path below calls through that pointer.
    DropVanished();
    // Counted only after the checks above, so a refused open uses up no id and 0 stays free to
    // mean refusal.
    const int serialId = ++m_Serial;
    // The pool runs from oldest to newest closed, so this takes the instance of the asset that has
    // been closed longest. Its former group does not matter, since Open moves it.
    auto pooled = std::find_if(m_Pool.begin(), m_Pool.end(),
                               [&](UIForm* f) { return f->UIFormAssetName() == uiFormAssetName; });
    if (pooled != m_Pool.end()) {
        UIForm* form = *pooled;
        // Taken out before any callback runs, so that an open made from inside OnRecycle or OnOpen
        // code cannot pick the same instance.
        m_Pool.erase(pooled);
        form->Logic()->OnRecycle();
        Open(*form, serialId, *group, pauseCoveredUIForm, userData);
        return serialId;
    }

    // Entered before the load is asked for, because the loader may answer within the call and
    // Loaded and Failed act only on ids found here. The returned id can therefore already be open,
    // or already have failed.
    m_Loading.emplace(serialId, Loading{uiFormAssetName, uiGroupName, pauseCoveredUIForm, userData});
    std::weak_ptr<bool> alive = m_Alive;
    LoadAssetCallbacks callbacks;
    // The callbacks capture a plain this pointer, so each first checks alive, which expires
    // together with the component. The loader's userData argument is ignored because the loading
    // entry holds it.
    callbacks.success = [this, alive, serialId](const std::string&, std::shared_ptr<const Asset> asset, float, void*) {
        if (alive.lock()) Loaded(serialId, asset);
    };
    callbacks.failure = [this, alive, serialId](const std::string&, LoadResourceStatus status, const std::string& error, void*) {
        if (alive.lock()) Failed(serialId, status, error);
    };
    TextAssetReader::LoadFromResourceLoader(uiFormAssetName, loadType, priority, callbacks, userData);
    return serialId;
}

// The caller is not called back; after the error is logged, the id is simply no longer loading.
void UIComponent::Failed(int serialId, LoadResourceStatus status, const std::string& error) {
    auto it = m_Loading.find(serialId);
    if (it == m_Loading.end()) return;  // closed while it loaded
    engine::Log::Error("UI form '{0}' is not opened: its template did not load ({1}: {2})", it->second.assetName,
                       TextAssetReader::StatusName(status), error);
    m_Loading.erase(it);
}

void UIComponent::Loaded(int serialId, const std::shared_ptr<const Asset>& asset) {
    auto it = m_Loading.find(serialId);
    if (it == m_Loading.end()) return;  // closed while it loaded: dropped
    // Moved out and erased before OnInit can run, so from then on the form no longer counts as
    // loading.
    Loading loading = std::move(it->second);
    m_Loading.erase(it);
    // Looked up again by name, as the group or its object may have changed since the request was
    // made.
    UIGroup* group = GetUIGroup(loading.groupName);
    if (!asset || !group || !group->Handle()) {
        engine::Log::Error("UI form '{0}' is not opened: {1}", loading.assetName,
                           asset ? "its group's object is gone" : "the loader gave no asset");
        return;
    }
    std::unique_ptr<engine::SceneObject> tree;
    try {
        tree = AssetReaders::Template(*asset);
    } catch (const FrameworkException& e) {
        engine::Log::Error("UI form '{0}' is not opened: {1}", loading.assetName, e.what());
        return;
    }
    // Checked on the template rather than on the clone, so a template without logic leaves nothing
    // behind in the scene.
    if (!tree->GetComponent<UIFormLogic>()) {
        engine::Log::Error("UI form '{0}' is not opened: the root object '{1}' of its template ({2}) has no UI form "
                           "logic component", loading.assetName, tree->Name(), asset->file);
        return;
    }
    engine::SceneObject* instance = engine::Engine::Get().Clone(*tree, group->Handle());
    auto record = std::make_unique<UIForm>();
    // The reference stays valid when the record moves into m_Forms below, because only the owning
    // pointer moves and not the form.
    UIForm& form = *record;
    // The record says what the form is opened as from OnInit on.
    form.m_SerialId = serialId;
    form.m_UIFormAssetName = loading.assetName;
    form.m_UIGroup = group;
    form.m_PauseCoveredUIForm = loading.pauseCoveredUIForm;
    form.m_UserData = loading.userData;
    form.m_Logic = instance->GetComponent<UIFormLogic>();
    form.m_Logic->m_UIForm = &form;
    // Stored before OnInit, so that if OnInit destroys the object, the record is still owned and
    // DropVanished can find it later.
    m_Forms.push_back(std::move(record));
    form.m_Logic->OnInit(loading.userData);
    if (!form.Logic()) return;  // destroyed by its own OnInit
    Open(form, serialId, *group, loading.pauseCoveredUIForm, loading.userData);
}

void UIComponent::Open(UIForm& form, int serialId, UIGroup& group, bool pauseCoveredUIForm, void* userData) {
    UIFormLogic* logic = form.Logic();
    engine::SceneObject* object = &logic->GetSceneObject();
    // A pooled instance may be reopened in a different group from the one it was closed in.
    if (object->Parent() != group.Handle()) object->SetParent(group.Handle(), false);
    // Loaded has set these already for a new instance; a pooled one still carries the values of
    // its previous opening.
    form.m_SerialId = serialId;
    form.m_UIGroup = &group;
    form.m_PauseCoveredUIForm = pauseCoveredUIForm;
    form.m_UserData = userData;
    // Set, and the form added to its group, before InternalOpen, so code run from there finds the
    // form open and can look it up or close it.
    form.m_Open = true;
    group.AddUIForm(&form);
    logic->InternalOpen(userData);
    // Uses the parameter and not the record, whose id changes if a callback closes the form and
    // opens it again.
    TraceForm(form.m_UIFormAssetName, "open", serialId);
    group.Refresh();
}

// ---- looking up ---------------------------------------------------------------------------------------------

bool UIComponent::IsLoadingUIForm(int serialId) const { return m_Loading.count(serialId) != 0; }

bool UIComponent::IsLoadingUIForm(const std::string& uiFormAssetName) const {
    return std::any_of(m_Loading.begin(), m_Loading.end(), [&](auto& l) { return l.second.assetName == uiFormAssetName; });
}

std::vector<int> UIComponent::GetAllLoadingUIFormSerialIds() const {
    // The map is ordered by serial id, so the ids come out in the order the opens were asked for.
    std::vector<int> out;
    for (auto& [id, loading] : m_Loading) out.push_back(id);
    return out;
}

// Searches the groups and not m_Forms, because m_Forms also owns pooled instances, which must not
// be found as open.
UIForm* UIComponent::GetUIForm(int serialId) const {
    for (auto& g : m_Groups)
        if (UIForm* f = g->GetUIForm(serialId)) return f;
    return nullptr;
}

UIForm* UIComponent::GetUIForm(const std::string& uiFormAssetName) const {
    // With several open forms of one asset, the first group in order of creation that has one
    // decides.
    for (auto& g : m_Groups)
        if (UIForm* f = g->GetUIForm(uiFormAssetName)) return f;
    return nullptr;
}

std::vector<UIForm*> UIComponent::GetUIForms(const std::string& uiFormAssetName) const {
    std::vector<UIForm*> out;
    for (auto& g : m_Groups)
        for (UIForm* f : g->GetUIForms(uiFormAssetName)) out.push_back(f);
    return out;
}

std::vector<UIForm*> UIComponent::GetAllLoadedUIForms() const {
    // Returns a copy, which lets callers run callbacks that change the groups while they loop over
    // it.
    std::vector<UIForm*> out;
    for (auto& g : m_Groups)
        for (UIForm* f : g->UIForms()) out.push_back(f);
    return out;
}

// ---- closing ------------------------------------------------------------------------------------------------

void UIComponent::CloseUIForm(int serialId, void* userData) {
    if (m_Loading.erase(serialId)) return;  // its template is dropped when it arrives
    if (UIForm* form = GetUIForm(serialId)) {
        Close(*form, false, userData);
        return;
    }
    engine::Log::Warning("UI form {0} is not closed: no open or loading form has that serial id", serialId);
}

void UIComponent::CloseUIForm(UIForm* uiForm, void* userData) {
    if (!uiForm || !uiForm->IsOpen() || !uiForm->Logic()) {
        engine::Log::Warning("A UI form is not closed: {0}", uiForm ? "it is not open" : "no form given");
        return;
    }
    Close(*uiForm, false, userData);
}

void UIComponent::CloseAllLoadedUIForms(void* userData) {
    // Closing one form can close others from its callback, so each is tested again just before its
    // turn. Records released meanwhile are still readable in m_Released.
    for (UIForm* form : GetAllLoadedUIForms())
        if (form->IsOpen() && form->Logic()) Close(*form, false, userData);
}

void UIComponent::CloseAllLoadingUIForms() { m_Loading.clear(); }

void UIComponent::Close(UIForm& form, bool isShutdown, void* userData) {
    UIGroup* group = form.m_UIGroup;
    // Leaves the group before InternalClose, so a lookup from the closing callback no longer finds
    // the form.
    if (group) group->RemoveUIForm(&form);
    form.m_Open = false;
    // Kept aside because a callback may reopen the form under a new id, and the trace must name
    // the one that was closed.
    const int serialId = form.m_SerialId;
    if (UIFormLogic* logic = form.Logic()) logic->InternalClose(isShutdown, userData);
    TraceForm(form.m_UIFormAssetName, "close", serialId);
    // Shutdown releases every instance itself, so neither the group's order nor the pool matters
    // any more.
    if (isShutdown) return;
    if (group) group->Refresh();
    // The form may have been opened again from inside a callback: then it is not the pool's.
    if (!form.m_Open && form.Logic() && std::find(m_Pool.begin(), m_Pool.end(), &form) == m_Pool.end()) {
        // Appended at the end, which keeps the pool ordered by closing time. With instanceCapacity
        // 0, TrimPool releases the form again right away.
        m_Pool.push_back(&form);
        TrimPool();
    }
}

void UIComponent::RefocusUIForm(UIForm* uiForm, void* userData) {
    if (!uiForm || !uiForm->IsOpen() || !uiForm->m_UIGroup || !uiForm->Logic()) {
        engine::Log::Warning("A UI form is not refocused: {0}", uiForm ? "it is not open" : "no form given");
        return;
    }
    UIGroup& group = *uiForm->m_UIGroup;
    group.MoveToTop(uiForm);
    group.Refresh();
    // Refresh can run form code that closes this form or destroys its object, so both are tested
    // again.
    if (UIFormLogic* logic = uiForm->Logic(); logic && uiForm->IsOpen()) logic->OnRefocus(userData);
}

// ---- instances ----------------------------------------------------------------------------------------------

void UIComponent::TrimPool() {
    // With instanceCapacity 2 and a pool of A, B, C, A is released and B, C remain.
    while (int(m_Pool.size()) > instanceCapacity) {
        UIForm* oldest = m_Pool.front();
        m_Pool.erase(m_Pool.begin());
        Release(*oldest, true);
    }
}

void UIComponent::Release(UIForm& form, bool destroyObject) {
    if (UIFormLogic* logic = form.Logic()) {
        logic->OnRecycle();
        // The logic object may outlive the record, so its pointer back is cleared before the
        // record is freed.
        logic->m_UIForm = nullptr;
        engine::SceneObject& object = logic->GetSceneObject();
        if (destroyObject && !object.IsDestroying())
            if (engine::Engine* engine = engine::Engine::TryGet()) engine->Destroy(&object);
    }
    // TrimPool has removed the form already, but DropVanished and Shutdown rely on this to leave
    // no stale pointer in the pool.
    std::erase(m_Pool, &form);
    // Records are freed at the next update, outside every loop that may still hold one.
    auto it = std::find_if(m_Forms.begin(), m_Forms.end(), [&](auto& f) { return f.get() == &form; });
    if (it != m_Forms.end()) {
        // Moving the owner keeps the record at its address, so callers may go on reading form
        // after this call.
        m_Released.push_back(std::move(*it));
        m_Forms.erase(it);
    }
}

// Instances whose objects were destroyed by someone else leave their groups and the pool.
void UIComponent::DropVanished() {
    // Collected first because Release erases from m_Forms, which would upset a loop over it.
    std::vector<UIForm*> gone;
    for (auto& f : m_Forms)
        if (!f->Logic()) gone.push_back(f.get());
    for (UIForm* form : gone) {
        engine::Log::Warning("UI form '{0}' ({1}) is dropped: its object was destroyed outside the UI component",
                             form->m_UIFormAssetName, form->m_SerialId);
        form->m_Open = false;
        if (UIGroup* group = form->m_UIGroup) {
            group->RemoveUIForm(form);
            // The remaining forms of the group are refreshed now that one has gone from among
            // them.
            group->Refresh();
        }
        Release(*form, false);
    }
}

void UIComponent::Update() {
    // Done first, before this update takes new form pointers; a record released below then lasts
    // until the next call.
    m_Released.clear();
    DropVanished();
    engine::Time& time = engine::Engine::Get().GetTime();
    const float elapse = time.DeltaTime(), realElapse = time.UnscaledDeltaTime();
    for (UIForm* form : GetAllLoadedUIForms()) {
        // Callbacks may close forms; a closed record stays readable until the next update.
        if (!form->IsOpen() || form->Paused()) continue;
        if (UIFormLogic* logic = form->Logic()) logic->OnUpdate(elapse, realElapse);
    }
}

void UIComponent::OnDestroy() { Shutdown(); }

void UIComponent::Shutdown() {
    // Stops a form callback run from here from starting a second shutdown inside the first. The
    // flag is reset at the end, so a later call, such as the one from OnDestroy, runs again and
    // finds the lists empty.
    if (m_ShuttingDown) return;
    m_ShuttingDown = true;
    // Cleared before the forms close, so a load that answers later finds no entry and is dropped.
    m_Loading.clear();
    // Without an engine no close or recycle callbacks run; the lists below are just emptied.
    if (engine::Engine::TryGet()) {
        for (UIForm* form : GetAllLoadedUIForms())
            if (form->IsOpen()) Close(*form, true, nullptr);
        // Copied because Release moves each record out of m_Forms.
        std::vector<UIForm*> all;
        for (auto& f : m_Forms) all.push_back(f.get());
        for (UIForm* form : all) Release(*form, true);
    }
    m_Pool.clear();
    m_Forms.clear();
    // The groups survive a shutdown, so the pointers they may still hold to freed records have to
    // go.
    for (auto& g : m_Groups) g->m_Forms.clear();
    m_ShuttingDown = false;
}

// ---- registration -------------------------------------------------------------------------------------------

void RegisterUITypes() {
    engine::TypeRegistry::Instance()
        .Add<UIComponent>("framework.UIComponent")
        .Field("uiGroups", &UIComponent::uiGroups)
        .Field("instanceRoot", &UIComponent::instanceRoot)
        .Field("uiGroupHelperTypeName", &UIComponent::uiGroupHelperTypeName)
        .Field("instanceCapacity", &UIComponent::instanceCapacity)
        .Field("instanceRootSortingOrder", &UIComponent::instanceRootSortingOrder);
}

}  // namespace framework

namespace engine {

void FieldCodec<framework::UIGroupSetting>::Read(const nlohmann::json& j, framework::UIGroupSetting& v, FieldReader&) {
    if (!j.is_object()) throw FieldError("expected a UI group {\"name\": ..., \"depth\": ...}, got " + JsonTypeName(j));
    // Filled in place of v, so v is untouched when any member turns out to be wrong.
    framework::UIGroupSetting out;
    for (auto& [key, value] : j.items()) {
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                throw FieldError("UI group member \"name\": expected a name, got " +
                                 (value.is_string() ? std::string("an empty string") : JsonTypeName(value)));
            out.name = value.get<std::string>();
        } else if (key == "depth") {
            try {
                out.depth = NumberFromJson<int>(value);
            } catch (const FieldError& e) {
                // Thrown again with the member's name in front, since the number reader does not
                // know which member it was given.
                throw FieldError(std::string("UI group member \"depth\": ") + e.what());
            }
        } else {
            throw FieldError("unknown UI group member \"" + key + "\": expected \"name\" and \"depth\"");
        }
    }
    // An empty name was refused above, so this catches an object without one, such as {"depth":
    // 2}. A missing depth stays 0.
    if (out.name.empty()) throw FieldError("expected a UI group with a \"name\"");
    v = std::move(out);
}

nlohmann::json FieldCodec<framework::UIGroupSetting>::Write(const framework::UIGroupSetting& v) {
    // Writes depth even when it is 0, though Read would accept its absence.
    return {{"name", v.name}, {"depth", v.depth}};
}

}  // namespace engine
