/*
 * Loads assets by name from loose folders or a package file, and in updatable mode hands version
 * checks and downloads to a ResourceUpdater. LoadAsset and InitResources queue their work; Update
 * then runs the updater, the pending initialisations and the waiting loads, in that order, so a
 * load can use a package made ready in the same frame. The updater reaches the event and web
 * request components through callbacks, and download results return as events. Shutdown raises
 * m_generation, which tells an Update still on the stack to stop.
 */
#include "framework/ResourceComponent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/TypeRegistry.h"
#include "framework/EventComponent.h"
#include "framework/EventPool.h"
#include "framework/WebRequestComponent.h"
#include "framework/WebRequestEvents.h"

namespace framework {

namespace fs = std::filesystem;

namespace {

const char* LoadTypeName(AssetLoadType type) { return type == AssetLoadType::Resources ? "Resources" : "AssetBundle"; }

// Where an extension stands when several files of one name share a folder; unknown ones come after all of these.
int ExtensionRank(const std::string& extension) {
    static const std::array<const char*, 10> order{".json", ".txt", ".xml", ".png", ".ttf", ".ttc", ".otf", ".wav", ".ogg", ".mp3"};
    // Compared in lower case, so ".PNG" gets the rank of ".png", 3; an extension not in the list
    // gets 10.
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::size_t i = 0; i < order.size(); ++i)
        if (lower == order[i]) return int(i);
    return int(order.size());
}

std::string FolderList(const std::vector<fs::path>& folders) {
    std::string out;
    for (auto& f : folders) out += (out.empty() ? "" : ", ") + f.string();
    return out;
}

double RealNow() { return engine::Engine::Get().GetTime().RealtimeSinceStartup(); }

// Shared by all components of the process and constructed on first use. While it is empty, each
// component keeps its own configured mode.
std::optional<int>& ResourceModeOverride() {
    static std::optional<int> mode;
    return mode;
}

// Configured resource folders replace the assets folder; they are not added to it.
std::vector<fs::path> ShippedFolders() {
    const engine::EngineOptions& options = engine::Engine::Get().Options();
    if (!options.resourceDirs.empty()) return options.resourceDirs;
    return {options.assetsDir};
}

}  // namespace

ResourceComponent::ResourceComponent() = default;
// The event handlers are bound to this object, so they must be removed before it goes, even if
// Shutdown never ran.
ResourceComponent::~ResourceComponent() {
    UnsubscribeWebRequests();
    if (m_updater) m_updater->Stop();
}

// Read only in OnAwake, so it affects components that awake after the call.
void ResourceComponent::OverrideResourceMode(std::optional<int> mode) { ResourceModeOverride() = mode; }

void ResourceComponent::OnAwake() {
    // The override is applied before the range check, so an unknown value from either source, such
    // as 7, ends up as Package.
    if (ResourceModeOverride()) resourceMode = *ResourceModeOverride();
    if (resourceMode != int(framework::ResourceMode::Package) && resourceMode != int(framework::ResourceMode::Updatable)) {
        engine::Log::Warning("ResourceComponent: resourceMode {0} is neither 0 (Package) nor 1 (Updatable); Package is used",
                             resourceMode);
        resourceMode = int(framework::ResourceMode::Package);
    }
    // In Package mode m_updater stays null, which the methods that use the updater test for.
    if (ResourceMode() != framework::ResourceMode::Updatable) return;
    const fs::path& dataDir = engine::Engine::Get().Options().dataDir;
    // The mode remains Updatable here although there is no updater, so InitResources still refuses
    // the AssetBundle type.
    if (dataDir.empty()) {
        engine::Log::Error("ResourceComponent: updatable resources need a data directory to download into; none is set");
        return;
    }
    m_updater = std::make_unique<ResourceUpdater>(dataDir / "Updatable", ShippedFolders(), UpdaterServices());
    // Copied once; changing the component's fields after OnAwake does not reach the updater.
    m_updater->retryCount = updateRetryCount;
    m_updater->concurrentDownloads = concurrentDownloads;
}

// Gives the updater its access to events, downloads and the clock. The other components are looked
// up at each call, so none of them has to exist yet when OnAwake runs.
ResourceUpdater::Services ResourceComponent::UpdaterServices() {
    ResourceUpdater::Services s;
    // With no event component to take the arguments, they go back to the reference pool here.
    s.fire = [this](GameEventArgs* e) {
        if (auto* events = FrameworkRegistry::Get<EventComponent>()) events->Fire(this, e);
        else ReferencePool::Release(e);
    };
    // Returns the request's serial id, or 0 when no web request component exists and nothing was
    // started.
    s.download = [this](const std::string& url, std::size_t maxBytes) {
        auto* web = FrameworkRegistry::Get<WebRequestComponent>();
        if (!web) {
            engine::Log::Error("ResourceComponent: downloads need the web request component, which the root object lacks");
            return 0;
        }
        // Subscribed before the request is added, so its result cannot be missed; a component that
        // never downloads never subscribes.
        SubscribeWebRequests();
        // The updater's address tags the request as its own. It is read at call time, because
        // m_updater is not yet assigned while the services are being built.
        return web->AddDownloadRequest(url, maxBytes, m_updater.get());
    };
    s.cancel = [](int serialId) {
        if (auto* web = FrameworkRegistry::Get<WebRequestComponent>()) web->RemoveWebRequest(serialId);
    };
    s.realTime = [] { return RealNow(); };
    return s;
}

void ResourceComponent::SubscribeWebRequests() {
    if (m_subscribed) return;
    auto* events = FrameworkRegistry::Get<EventComponent>();
    // m_subscribed stays false, so the next download tries again.
    if (!events) return;
    events->Subscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &ResourceComponent::OnWebRequestSuccess));
    events->Subscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &ResourceComponent::OnWebRequestFailure));
    m_subscribed = true;
}

// Called from both Shutdown and the destructor; clearing the flag makes the second call do
// nothing.
void ResourceComponent::UnsubscribeWebRequests() {
    if (!m_subscribed) return;
    m_subscribed = false;
    auto* events = FrameworkRegistry::Get<EventComponent>();
    if (!events) return;
    events->Unsubscribe(WebRequestSuccessEventArgs::EventId, EventHandler::Bind(this, &ResourceComponent::OnWebRequestSuccess));
    events->Unsubscribe(WebRequestFailureEventArgs::EventId, EventHandler::Bind(this, &ResourceComponent::OnWebRequestFailure));
}

// The cast relies on the handler being subscribed under this event type's id only. Other users'
// web requests raise the same event, so results whose user data is not this updater are ignored.
void ResourceComponent::OnWebRequestSuccess(void*, const GameEventArgs& e) {
    const auto& ne = static_cast<const WebRequestSuccessEventArgs&>(e);
    if (!m_updater || ne.UserData() != m_updater.get()) return;
    m_updater->OnDownloadSuccess(ne.SerialId(), ne.GetWebResponseBytes());
}

void ResourceComponent::OnWebRequestFailure(void*, const GameEventArgs& e) {
    const auto& ne = static_cast<const WebRequestFailureEventArgs&>(e);
    if (!m_updater || ne.UserData() != m_updater.get()) return;
    m_updater->OnDownloadFailure(ne.SerialId(), ne.ErrorMessage());
}

namespace {
const char* kNoUpdater = "updatable resources are not available (resource mode Package, or no data directory)";
}

// Without an updater the address is dropped, and UpdatePrefixUri answers with an empty string.
void ResourceComponent::SetUpdatePrefixUri(const std::string& uri) {
    if (m_updater) m_updater->SetUpdatePrefixUri(uri);
}

std::string ResourceComponent::UpdatePrefixUri() const { return m_updater ? m_updater->UpdatePrefixUri() : std::string(); }

// Without an updater the answer is NeedUpdate; a caller that goes on to UpdateVersionList gets the
// reason through its failure callback.
CheckVersionListResult ResourceComponent::CheckVersionList(int latestInternalResourceVersion) {
    return m_updater ? m_updater->CheckVersionList(latestInternalResourceVersion) : CheckVersionListResult::NeedUpdate;
}

void ResourceComponent::UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                                          int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks) {
    if (!m_updater) {
        // Called before UpdateVersionList returns, so the caller must be ready for its callback at
        // once.
        if (callbacks.failure) callbacks.failure("", kNoUpdater);
        return;
    }
    m_updater->UpdateVersionList(versionListLength, versionListHashCode, versionListCompressedLength,
                                 versionListCompressedHashCode, std::move(callbacks));
}

void ResourceComponent::VerifyResources(std::function<void(bool)> complete) {
    if (!m_updater) {
        // The callback carries only a bool, so the reason goes to the log.
        engine::Log::Error("VerifyResources: {0}", kNoUpdater);
        if (complete) complete(false);
        return;
    }
    m_updater->VerifyResources([this, complete = std::move(complete)](bool ok) {
        // From now on the verified downloads come before the shipped copies.
        m_downloadsInUse = true;
        // Set before complete runs, so loads made from that callback already find the downloads.
        // This happens whatever the value of ok.
        engine::Engine::Get().GetAssets().SetOverlayFolder(m_updater->ResourcesDir());
        if (complete) complete(ok);
    });
}

void ResourceComponent::CheckResources(std::function<void(const CheckResourcesResult&)> complete) {
    if (!m_updater) {
        CheckResourcesResult r;
        r.error = kNoUpdater;
        if (complete) complete(r);
        return;
    }
    m_updater->CheckResources(std::move(complete));
}

void ResourceComponent::UpdateResources(std::function<void(bool, const std::string&)> complete) {
    if (!m_updater) {
        if (complete) complete(false, kNoUpdater);
        return;
    }
    m_updater->UpdateResources(std::move(complete));
}

float ResourceComponent::DownloadSpeed() const { return m_updater ? m_updater->DownloadSpeed() : 0.f; }

// Order is precedence, since FindResource stops at the first folder that has the name. With
// shipped folders A and B and downloads in use, the result is the download folder, A, B.
std::vector<fs::path> ResourceComponent::ResourceFolders() const {
    std::vector<fs::path> folders = ShippedFolders();
    if (m_downloadsInUse && m_updater) folders.insert(folders.begin(), m_updater->ResourcesDir());
    return folders;
}

// Checks the request now but applies it in the next Update. A refusal returns false, keeps the
// reason in m_initError and never calls onComplete; the Resources type has nothing to check and is
// accepted.
bool ResourceComponent::InitResources(AssetLoadType type, std::function<void()> onComplete) {
    PendingInit init{type, std::move(onComplete), nullptr};
    m_initError.clear();
    auto refuse = [this](std::string why) {
        m_initError = std::move(why);
        engine::Log::Error("InitResources(AssetBundle): {0}; resources are not initialised", m_initError);
        return false;
    };
    if (type == AssetLoadType::AssetBundle) {
        if (ResourceMode() != framework::ResourceMode::Package)
            return refuse("the packaged load type needs resource mode Package, but this component is in Updatable mode");
        const fs::path& file = engine::Engine::Get().Options().packageFile;
        if (file.empty()) return refuse("no package file is set");
        try {
            // The reader waits in the pending entry, so loads keep using the current m_package
            // until Update swaps it.
            init.package = std::make_shared<engine::PackageReader>(file);
        } catch (const engine::PackageError& e) {
            return refuse(std::string("the resource list cannot be read: ") + e.what());
        }
    }
    m_pendingInits.push_back(std::move(init));
    return true;
}

// Nothing is read or checked here; even a malformed name is reported from Update. The time is
// noted now, so the duration given to the success callback includes the wait in the queue.
void ResourceComponent::LoadAsset(const std::string& assetName, AssetLoadType type, int priority,
                                  LoadAssetCallbacks callbacks, void* userData) {
    m_waiting.push_back(Request{assetName, type, priority, std::move(callbacks), userData, RealNow()});
}

bool ResourceComponent::HasAsset(const std::string& assetName, AssetLoadType type) const {
    // The name is checked first because FindResource joins it to folder paths.
    if (!engine::CheckPackagePath(assetName).empty()) return false;
    if (type == AssetLoadType::AssetBundle) return m_package && m_package->Contains(assetName);
    std::string error;
    return !FindResource(assetName, error).empty();
}

// Finds the file for a name given without extension. "ui/icons/star" splits into the place
// "ui/icons" and the stem "star", which matches star.png as well as star.json; the latter wins by
// rank. Returns an empty path and fills error if no folder has a match.
fs::path ResourceComponent::FindResource(const std::string& assetName, std::string& error) const {
    const std::vector<fs::path> folders = ResourceFolders();
    const std::size_t slash = assetName.rfind('/');
    const std::string place = slash == std::string::npos ? std::string() : assetName.substr(0, slash);
    const std::string stem = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    for (const fs::path& folder : folders) {
        const fs::path dir = place.empty() ? folder : folder / place;
        // The error_code forms keep a missing or unreadable folder from throwing; the search moves
        // on to the next one.
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> candidates;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            // A separate code, so that one unreadable entry does not end the scan of the folder.
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) && it->path().stem().string() == stem) candidates.push_back(it->path());
        }
        // The folder counts before the extension: an .mp3 in the first folder beats a .json in the
        // second.
        if (candidates.empty()) continue;
        // Directory order is unspecified, so sorting makes the choice repeatable. Equal ranks fall
        // back to the extension text: ".bin" comes before ".dat", both ranked 10.
        std::sort(candidates.begin(), candidates.end(), [](const fs::path& a, const fs::path& b) {
            const std::string ea = a.extension().string(), eb = b.extension().string();
            const int ra = ExtensionRank(ea), rb = ExtensionRank(eb);
            return ra != rb ? ra < rb : ea < eb;
        });
        return candidates.front();
    }
    error = "Asset '" + assetName + "' does not exist: no file named '" + stem + "' (with any extension) in '" +
            (place.empty() ? std::string(".") : place) + "' of the resources folders " + FolderList(folders);
    return {};
}

// Reads the whole asset synchronously. Only fail sets a status, so success rests on the default of
// Outcome, and the asset is set only at the end, leaving it null on every failure.
ResourceComponent::Outcome ResourceComponent::Load(const std::string& assetName, AssetLoadType type) const {
    Outcome out;
    auto fail = [&](LoadResourceStatus status, std::string error) {
        out.status = status;
        out.error = std::move(error);
        return out;
    };
    // Guards both sources, before the name is used for a package lookup or a path.
    if (std::string why = engine::CheckPackagePath(assetName); !why.empty())
        return fail(LoadResourceStatus::NotExist,
                    "Asset name '" + assetName + "' is refused: " + why + "; expected a relative path inside the game's resources");
    auto asset = std::make_shared<Asset>();
    asset->name = assetName;
    if (type == AssetLoadType::AssetBundle) {
        // NotReady differs from NotExist: the same request may succeed once a package
        // initialisation has been applied.
        if (!m_package)
            return fail(LoadResourceStatus::NotReady,
                        "Asset '" + assetName + "' cannot be loaded from the package yet: resources are not initialised "
                        "with the AssetBundle load type");
        if (!m_package->Contains(assetName))
            return fail(LoadResourceStatus::NotExist,
                        "Asset '" + assetName + "' is not in the resource list of " + m_package->File().string());
        try {
            asset->bytes = m_package->Read(assetName);
        } catch (const engine::PackageError& e) {
            return fail(LoadResourceStatus::AssetError, "Asset '" + assetName + "' cannot be read: " + e.what());
        }
        // A label for messages, such as "package:ui/star", not a path that can be opened.
        asset->file = "package:" + assetName;
    } else {
        std::string error;
        fs::path file = FindResource(assetName, error);
        if (file.empty()) return fail(LoadResourceStatus::NotExist, error);
        // Binary mode keeps line endings untranslated, so the bytes equal those on disk.
        std::ifstream in(file, std::ios::binary);
        if (!in) return fail(LoadResourceStatus::AssetError, "Asset '" + assetName + "': " + file.string() + " cannot be read");
        asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return fail(LoadResourceStatus::AssetError, "Asset '" + assetName + "': read error in " + file.string());
        asset->file = file.string();
    }
    out.asset = std::move(asset);
    return out;
}

void ResourceComponent::Complete(Request& request) {
    Outcome outcome = Load(request.assetName, request.type);
    // An exception from one callback is logged here, so it does not keep the remaining requests of
    // the batch from being served.
    try {
        if (outcome.status == LoadResourceStatus::Success) {
            if (request.callbacks.success)
                request.callbacks.success(request.assetName, outcome.asset, float(RealNow() - request.requestedAt),
                                          request.userData);
        } else {
            if (request.callbacks.failure) {
                request.callbacks.failure(request.assetName, outcome.status, outcome.error, request.userData);
            } else {
                // A failure nobody listens for is logged; a success without a callback passes
                // silently.
                engine::Log::Error("Load asset '{0}' ({1}) failed: {2}", request.assetName, LoadTypeName(request.type),
                                   outcome.error);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error("Load asset '{0}': the callback failed: {1}", request.assetName, e.what());
    }
}

void ResourceComponent::Update() {
    // Callbacks below may call Shutdown. Comparing this copy after each of them shows it, and the
    // rest of the work is then dropped.
    const unsigned generation = m_generation;
    if (m_updater) {
        m_updater->Update();
        if (generation != m_generation) return;
    }
    // Taken out of the member first, because a callback may call InitResources again and grow the
    // list; such an entry waits for the next Update. The clear is needed as a moved-from vector
    // has no guaranteed content.
    std::vector<PendingInit> inits = std::move(m_pendingInits);
    m_pendingInits.clear();
    for (auto& init : inits) {
        // The new state is in place before the callback runs. A Resources entry leaves an already
        // opened package as it is.
        m_currentLoadType = init.type;
        if (init.type == AssetLoadType::AssetBundle) m_package = init.package;
        if (!init.onComplete) continue;
        try {
            init.onComplete();
        } catch (const std::exception& e) {
            engine::Log::Error("InitResources({0}): the completion callback failed: {1}", LoadTypeName(init.type), e.what());
        }
        if (generation != m_generation) return;
    }

    // Taken after the initialisations, so loads queued by their callbacks are served in this same
    // Update, while those queued by load callbacks wait for the next.
    std::vector<Request> requests = std::move(m_waiting);
    m_waiting.clear();
    // Higher priority first, and stable so that equals keep their request order: A, B, C with
    // priorities 0, 5, 0 run as B, A, C.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const Request& a, const Request& b) { return a.priority > b.priority; });
    for (auto& request : requests) {
        Complete(request);
        if (generation != m_generation) return;
    }
}

void ResourceComponent::Shutdown() {
    // Raised so that an Update whose callback led here stops instead of going on with its local
    // lists.
    ++m_generation;
    UnsubscribeWebRequests();
    if (m_updater) m_updater->Stop();
    // The overlay is removed only if this component set it.
    if (m_downloadsInUse) engine::Engine::Get().GetAssets().SetOverlayFolder({});
    m_downloadsInUse = false;
    // Queued initialisations and loads are dropped without their callbacks being called.
    m_pendingInits.clear();
    m_waiting.clear();
    m_package.reset();
}

// Must run before anything looks the component up by its registered name; the three fields are
// those OnAwake reads.
void RegisterResourceTypes() {
    engine::TypeRegistry::Instance()
        .Add<ResourceComponent>("framework.ResourceComponent")
        .Field("resourceMode", &ResourceComponent::resourceMode)
        .Field("updateRetryCount", &ResourceComponent::updateRetryCount)
        .Field("concurrentDownloads", &ResourceComponent::concurrentDownloads);
}

}  // namespace framework
