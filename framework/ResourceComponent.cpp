#include "framework/ResourceComponent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "engine/TypeRegistry.h"

namespace framework {

namespace fs = std::filesystem;

namespace {

const char* LoadTypeName(AssetLoadType type) { return type == AssetLoadType::Resources ? "Resources" : "AssetBundle"; }

// Where an extension stands when several files of one name share a folder; unknown ones come after all of these.
int ExtensionRank(const std::string& extension) {
    static const std::array<const char*, 10> order{".json", ".txt", ".xml", ".png", ".ttf", ".ttc", ".otf", ".wav", ".ogg", ".mp3"};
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

}  // namespace

ResourceComponent::ResourceComponent() = default;
ResourceComponent::~ResourceComponent() = default;

void ResourceComponent::OnAwake() {
    if (resourceMode != int(framework::ResourceMode::Package) && resourceMode != int(framework::ResourceMode::Updatable)) {
        engine::Log::Warning("ResourceComponent: resourceMode {0} is neither 0 (Package) nor 1 (Updatable); Package is used",
                             resourceMode);
        resourceMode = int(framework::ResourceMode::Package);
    }
}

std::vector<fs::path> ResourceComponent::ResourceFolders() const {
    const engine::EngineOptions& options = engine::Engine::Get().Options();
    if (!options.resourceDirs.empty()) return options.resourceDirs;
    return {options.assetsDir};
}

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
            init.package = std::make_shared<engine::PackageReader>(file);
        } catch (const engine::PackageError& e) {
            return refuse(std::string("the resource list cannot be read: ") + e.what());
        }
    }
    m_pendingInits.push_back(std::move(init));
    return true;
}

void ResourceComponent::LoadAsset(const std::string& assetName, AssetLoadType type, int priority,
                                  LoadAssetCallbacks callbacks, void* userData) {
    m_waiting.push_back(Request{assetName, type, priority, std::move(callbacks), userData, RealNow()});
}

bool ResourceComponent::HasAsset(const std::string& assetName, AssetLoadType type) const {
    if (!engine::CheckPackagePath(assetName).empty()) return false;
    if (type == AssetLoadType::AssetBundle) return m_package && m_package->Contains(assetName);
    std::string error;
    return !FindResource(assetName, error).empty();
}

fs::path ResourceComponent::FindResource(const std::string& assetName, std::string& error) const {
    const std::vector<fs::path> folders = ResourceFolders();
    const std::size_t slash = assetName.rfind('/');
    const std::string place = slash == std::string::npos ? std::string() : assetName.substr(0, slash);
    const std::string stem = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    for (const fs::path& folder : folders) {
        const fs::path dir = place.empty() ? folder : folder / place;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> candidates;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            if (it->is_regular_file(fileEc) && it->path().stem().string() == stem) candidates.push_back(it->path());
        }
        if (candidates.empty()) continue;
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

ResourceComponent::Outcome ResourceComponent::Load(const std::string& assetName, AssetLoadType type) const {
    Outcome out;
    auto fail = [&](LoadResourceStatus status, std::string error) {
        out.status = status;
        out.error = std::move(error);
        return out;
    };
    if (std::string why = engine::CheckPackagePath(assetName); !why.empty())
        return fail(LoadResourceStatus::NotExist,
                    "Asset name '" + assetName + "' is refused: " + why + "; expected a relative path inside the game's resources");
    auto asset = std::make_shared<Asset>();
    asset->name = assetName;
    if (type == AssetLoadType::AssetBundle) {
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
        asset->file = "package:" + assetName;
    } else {
        std::string error;
        fs::path file = FindResource(assetName, error);
        if (file.empty()) return fail(LoadResourceStatus::NotExist, error);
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
    try {
        if (outcome.status == LoadResourceStatus::Success) {
            if (request.callbacks.success)
                request.callbacks.success(request.assetName, outcome.asset, float(RealNow() - request.requestedAt),
                                          request.userData);
        } else {
            if (request.callbacks.failure) {
                request.callbacks.failure(request.assetName, outcome.status, outcome.error, request.userData);
            } else {
                engine::Log::Error("Load asset '{0}' ({1}) failed: {2}", request.assetName, LoadTypeName(request.type),
                                   outcome.error);
            }
        }
    } catch (const std::exception& e) {
        engine::Log::Error("Load asset '{0}': the callback failed: {1}", request.assetName, e.what());
    }
}

void ResourceComponent::Update() {
    const unsigned generation = m_generation;
    std::vector<PendingInit> inits = std::move(m_pendingInits);
    m_pendingInits.clear();
    for (auto& init : inits) {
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

    std::vector<Request> requests = std::move(m_waiting);
    m_waiting.clear();
    std::stable_sort(requests.begin(), requests.end(),
                     [](const Request& a, const Request& b) { return a.priority > b.priority; });
    for (auto& request : requests) {
        Complete(request);
        if (generation != m_generation) return;
    }
}

void ResourceComponent::Shutdown() {
    ++m_generation;
    m_pendingInits.clear();
    m_waiting.clear();
    m_package.reset();
}

void RegisterResourceTypes() {
    engine::TypeRegistry::Instance()
        .Add<ResourceComponent>("framework.ResourceComponent")
        .Field("resourceMode", &ResourceComponent::resourceMode);
}

}  // namespace framework
