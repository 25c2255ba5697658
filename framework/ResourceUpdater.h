#pragma once
// The resource loader's updatable mode: the version list, the resources downloaded into the data directory,
// their verification at start, the check against the list and the downloads. ResourceComponent owns one in
// Updatable mode and forwards to it; everything runs on the main thread.
//
// On disk, under the read-write folder (<data-dir>/Updatable):
//   VersionList.dat     the last version list downloaded and verified (engine/VersionList.h), plain
//   ReadWriteList.dat   what is in Resources/ and trusted: name, length, hash (same format)
//   Resources/<name>    the downloaded resources, at their names; the loader and the engine look here first
//   Downloads/          downloads under way, each a temporary file until it is verified; emptied at every start
// A file reaches Resources/ only once its compressed bytes and its bytes have both matched the list, written in
// full and flushed to the disk under Downloads/ and then renamed into place; a process killed at any moment leaves
// at most a temporary file, which the next verification deletes unseen. Every file in Resources/ is hashed
// again by the verification of the next start: one that does not match ReadWriteList.dat (or, when it is not
// listed there, the version list) is deleted and downloaded again.
//
// Resource names come from a downloaded list: a name engine::CheckPackagePath refuses ("..", an absolute path)
// fails the list as a whole, so no download is ever written outside Resources/.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/VersionList.h"

namespace framework {

class GameEventArgs;

enum class CheckVersionListResult { Updated = 0, NeedUpdate = 1 };

struct UpdateVersionListCallbacks {
    std::function<void(const std::string& downloadPath, const std::string& downloadUri)> success;
    std::function<void(const std::string& downloadUri, const std::string& errorMessage)> failure;
};

struct CheckResourcesResult {
    std::string error;      // not empty: the check could not be made (no version list), and why
    int removedCount = 0;   // downloaded copies removed: outdated where the shipped one is right, or not listed
    int updateCount = 0;
    std::int64_t updateTotalLength = 0;
    std::int64_t updateTotalCompressedLength = 0;
};

class ResourceUpdater {
public:
    // What it needs from the framework; ResourceComponent fills it in, tests may replace any part.
    struct Services {
        std::function<void(GameEventArgs*)> fire;                                // queued event
        std::function<int(const std::string& url, std::size_t maxBytes)> download;  // serial id; 0 when refused
        std::function<void(int serialId)> cancel;
        std::function<double()> realTime;                                        // seconds
        std::function<std::uintmax_t(const std::filesystem::path&)> freeSpace;   // bytes available there
    };

    ResourceUpdater(std::filesystem::path readWriteDir, std::vector<std::filesystem::path> shippedFolders, Services services);
    ~ResourceUpdater();

    int retryCount = 3;             // attempts after the first, per resource
    int concurrentDownloads = 8;    // downloads under way at once
    std::int64_t verifyBytesPerFrame = 64 << 20;  // hashing done per Update during verification

    const std::filesystem::path& ReadWriteDir() const { return m_readWriteDir; }
    std::filesystem::path ResourcesDir() const { return m_readWriteDir / "Resources"; }
    std::filesystem::path DownloadsDir() const { return m_readWriteDir / "Downloads"; }
    std::filesystem::path VersionListFile() const { return m_readWriteDir / "VersionList.dat"; }
    std::filesystem::path ReadWriteListFile() const { return m_readWriteDir / "ReadWriteList.dat"; }

    // Regularised: '\' becomes '/', and a '/' is added at the end when missing.
    void SetUpdatePrefixUri(const std::string& uri);
    const std::string& UpdatePrefixUri() const { return m_updatePrefixUri; }

    // Whether the kept version list belongs to that resource version; a missing or damaged one needs an update.
    CheckVersionListResult CheckVersionList(int latestInternalResourceVersion);
    // Downloads the compressed list at UpdatePrefixUri + VersionListServedPath(hash), checks both lengths and
    // hashes, reads it and keeps it. A callback comes in a later Update (or from the download's event).
    void UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                           int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks);
    // Hashes every file of Resources/ over the next Updates (verifyBytesPerFrame a frame), with the verify events;
    // complete(true) once done (false only when what it found cannot be recorded).
    void VerifyResources(std::function<void(bool)> complete);
    // What must be downloaded for the kept version list: a resource is up to date when the downloaded copy or the
    // shipped one has its length and hash. Delivered in the next Update.
    void CheckResources(std::function<void(const CheckResourcesResult&)> complete);
    // Downloads what the last check found, with the update events; complete(true, "") when every one is in place,
    // complete(false, why) when the disk has too little room (before anything is downloaded) or a resource still
    // failed after its retries (once every other one has finished).
    void UpdateResources(std::function<void(bool, const std::string&)> complete);
    // Bytes a second, over the last second.
    float DownloadSpeed() const;
    // Whether a verification, a check or an update is under way.
    bool Busy() const;

    // The download results of the web request queue; false when the serial id is not one of this updater's.
    bool OnDownloadSuccess(int serialId, const std::string& bytes);
    bool OnDownloadFailure(int serialId, const std::string& errorMessage);

    void Update();
    // Drops every download under way and every callback not delivered.
    void Stop();

    // Where a shipped resource of that name is (the first shipped folder holding it); empty when none does.
    std::filesystem::path ShippedFile(const std::string& name) const;

private:
    struct Download {
        engine::VersionListResource resource;
        std::string uri;
        int attempt = 0;  // 0 for the first
    };
    struct Verification {
        std::vector<engine::VersionListResource> queue;  // what each file must match
        std::vector<bool> listed;                       // in ReadWriteList.dat (else adopted from the version list)
        std::size_t next = 0;
        std::function<void(bool)> complete;
    };

    void Fire(GameEventArgs* e);
    double Now() const;
    void LoadReadWriteList();
    bool SaveReadWriteList(std::string* error = nullptr);
    bool EnsureVersionList(std::string& error);
    void StepVerification();
    void StartDownload(Download download);
    void FinishDownload(Download& download, const std::string& bytes);
    void FailDownload(Download download, const std::string& why);
    void LaunchDownloads();
    void MaybeFinishUpdate();
    std::string PlaceResource(const engine::VersionListResource& r, const std::string& bytes);

    std::filesystem::path m_readWriteDir;
    std::vector<std::filesystem::path> m_shipped;
    Services m_services;
    std::string m_updatePrefixUri;

    std::optional<engine::VersionList> m_versionList;
    engine::VersionList m_readWrite;
    bool m_readWriteLoaded = false;
    bool m_readWriteDirty = false;
    double m_readWriteSavedAt = 0;

    // The version list download.
    int m_versionListSerial = 0;
    std::string m_versionListUri;
    int m_versionListLength = 0, m_versionListHash = 0, m_versionListCompressedLength = 0, m_versionListCompressedHash = 0;
    UpdateVersionListCallbacks m_versionListCallbacks;

    std::optional<Verification> m_verification;
    std::vector<std::function<void()>> m_deferred;  // callbacks for the next Update

    std::vector<engine::VersionListResource> m_toUpdate;  // from the last check
    bool m_updating = false;
    std::deque<Download> m_queue;
    std::map<int, Download> m_inFlight;
    std::vector<std::string> m_failures;
    std::function<void(bool, const std::string&)> m_updateComplete;
    int m_downloadCounter = 0;

    std::deque<std::pair<double, std::size_t>> m_speedSamples;
};

}  // namespace framework
