/*
 * Brings the resources in a writable directory in line with a version list. Control runs from the
 * list itself (CheckVersionList, UpdateVersionList) through VerifyResources, which hashes the
 * files on disk, and CheckResources, which fills m_toUpdate, to UpdateResources, which fetches it.
 * m_readWrite records the files in place and is written back only when dirty. Finished requests
 * return by serial number through OnDownloadSuccess and OnDownloadFailure, which refill the free
 * slots, while Update runs deferred callbacks and a slice of verification. CheckResources compares
 * records without hashing the downloads, so damage is caught only if VerifyResources has run
 * before it.
 */
#include "framework/ResourceUpdater.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "engine/Crc32.h"
#include "engine/Log.h"
#include "engine/Package.h"
#include "framework/ResourceEvents.h"

namespace framework {

namespace fs = std::filesystem;

namespace {

// How far back DownloadSpeed sums, and how long Update keeps a sample.
constexpr double kSpeedWindowSeconds = 1.0;
// Shortest gap between two saves of the list while downloads finish, so a burst of small files
// does not rewrite it once per file. Files placed within the gap by a run that then dies are on
// disk but unlisted; VerifyResources picks them up through the version list.
constexpr double kReadWriteSaveSeconds = 0.5;

// The length and CRC-32 of a file, read in pieces into one buffer kept for the purpose; false when it cannot be
// read.
bool HashFile(const fs::path& file, std::uint64_t& length, std::uint32_t& hash) {
    // 1 << 20 is 1048576 bytes, allocated once per thread and reused for every file.
    static thread_local std::vector<char> buffer(1 << 20);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    length = 0;
    hash = 0;
    bool ok = true;
    while (true) {
        // One read may return less than the buffer holds; only 0 means the end of the file.
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        // The previous result goes in as the starting value, so the pieces give the same CRC as
        // the whole file in one call. An empty file leaves length and hash at 0.
        hash = engine::Crc32(buffer.data(), static_cast<std::size_t>(n), hash);
        length += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    return ok;
}

// Writes bytes to file, flushed to the disk; false with the reason on any failure (the file is then removed).
bool WriteFlushed(const fs::path& file, const std::string& bytes, std::string& error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = file.string() + " cannot be written";
        return false;
    }
    // write may accept only part of the data, so the loop resumes at done. With empty bytes it is
    // skipped and an empty file is still created and flushed.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The flush comes before PlaceResource renames the file; otherwise a power cut could leave the
    // final name on incomplete contents.
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        std::error_code ec;
        fs::remove(file, ec);
        error = fmt::format("{0}: write error after {1} of {2} bytes (is the disk full?)", file.string(), done, bytes.size());
    }
    return ok;
}

}  // namespace

// Touches no file: the lists are read by the first operation that needs them. The order of
// shippedFolders is kept, as ShippedFile searches in it.
ResourceUpdater::ResourceUpdater(fs::path readWriteDir, std::vector<fs::path> shippedFolders, Services services)
    : m_readWriteDir(std::move(readWriteDir)), m_shipped(std::move(shippedFolders)), m_services(std::move(services)) {}

ResourceUpdater::~ResourceUpdater() { Stop(); }

// Hands the event over to the fire service. Without one it goes straight back to the pool that
// Create took it from, as nobody else would release it.
void ResourceUpdater::Fire(GameEventArgs* e) {
    if (m_services.fire) m_services.fire(e);
    else ReferencePool::Release(e);
}

double ResourceUpdater::Now() const { return m_services.realTime ? m_services.realTime() : 0.0; }

// Gives the prefix a form to which a served path can be appended directly: "host\res" becomes
// "host/res/". An empty prefix stays empty, because UpdateVersionList and UpdateResources test for
// that to refuse work.
void ResourceUpdater::SetUpdatePrefixUri(const std::string& uri) {
    m_updatePrefixUri = uri;
    std::replace(m_updatePrefixUri.begin(), m_updatePrefixUri.end(), '\\', '/');
    if (!m_updatePrefixUri.empty() && m_updatePrefixUri.back() != '/') m_updatePrefixUri += '/';
}

// Reads the file again even when a list is already in memory. Any difference in version asks for
// an update, not only a higher number: with a kept 12, both 11 and 13 give NeedUpdate.
CheckVersionListResult ResourceUpdater::CheckVersionList(int latestInternalResourceVersion) {
    try {
        m_versionList = engine::VersionList::ReadFile(VersionListFile());
    } catch (const engine::VersionListError& e) {
        engine::Log::Warning("The kept version list is damaged and is downloaded again: {0}", e.what());
        m_versionList.reset();
    }
    if (!m_versionList) return CheckVersionListResult::NeedUpdate;
    return m_versionList->internalResourceVersion == latestInternalResourceVersion ? CheckVersionListResult::Updated
                                                                                   : CheckVersionListResult::NeedUpdate;
}

// Requests the compressed list and keeps the announced lengths and hashes for OnDownloadSuccess to
// check against. The address is built from the hash of the unpacked list. The hashes arrive as int
// and are compared as unsigned with the same bits, so -1 stands for 4294967295.
void ResourceUpdater::UpdateVersionList(int versionListLength, int versionListHashCode, int versionListCompressedLength,
                                        int versionListCompressedHashCode, UpdateVersionListCallbacks callbacks) {
    m_versionListCallbacks = std::move(callbacks);
    m_versionListLength = versionListLength;
    m_versionListHash = versionListHashCode;
    m_versionListCompressedLength = versionListCompressedLength;
    m_versionListCompressedHash = versionListCompressedHashCode;
    m_versionListUri = m_updatePrefixUri + engine::VersionListServedPath(static_cast<std::uint32_t>(versionListHashCode));
    // Failures found here are reported from the next Update, so the caller never gets its callback
    // before this call returns. Stop clears m_deferred, so the captured this is not used after
    // destruction.
    auto fail = [this](std::string why) {
        m_deferred.push_back([this, why = std::move(why)] {
            if (m_versionListCallbacks.failure) m_versionListCallbacks.failure(m_versionListUri, why);
        });
    };
    if (m_updatePrefixUri.empty()) return fail("no update prefix address is set");
    if (versionListLength <= 0 || versionListCompressedLength <= 0)
        return fail(fmt::format("the version server announces a version list of {0} bytes ({1} compressed)",
                                versionListLength, versionListCompressedLength));
    m_versionListSerial = m_services.download ? m_services.download(m_versionListUri, static_cast<std::size_t>(versionListCompressedLength)) : 0;
    // Serial 0 means no request: a refused download and a missing download service both end up
    // here.
    if (m_versionListSerial == 0) fail("the web request queue refused the download");
}

// Replaces the list in memory with the one on disk, dropping changes not yet saved. A list that is
// absent or damaged gives an empty one, and m_readWriteLoaded is set either way so that
// CheckResources does not read it again.
void ResourceUpdater::LoadReadWriteList() {
    m_readWriteLoaded = true;
    m_readWriteDirty = false;
    try {
        if (auto list = engine::VersionList::ReadFile(ReadWriteListFile())) {
            m_readWrite = std::move(*list);
            return;
        }
    } catch (const engine::VersionListError& e) {
        // Every file of Resources/ is then checked against the version list instead.
        engine::Log::Warning("The list of downloaded resources is damaged; each is checked against the version list: {0}", e.what());
    }
    m_readWrite = engine::VersionList();
}

// Does nothing and succeeds when nothing has changed. The dirty flag is cleared only after a
// successful write, so a failed save is tried again by the next call.
bool ResourceUpdater::SaveReadWriteList(std::string* error) {
    if (!m_readWriteDirty) return true;
    try {
        m_readWrite.WriteFile(ReadWriteListFile());
        m_readWriteDirty = false;
        m_readWriteSavedAt = Now();
        return true;
    } catch (const engine::VersionListError& e) {
        engine::Log::Error("The list of downloaded resources cannot be written: {0}", e.what());
        if (error) *error = e.what();
        return false;
    }
}

// Loads the kept list only if none is in memory. False comes with a reason in error, whether the
// file is damaged or simply not there.
bool ResourceUpdater::EnsureVersionList(std::string& error) {
    if (m_versionList) return true;
    try {
        m_versionList = engine::VersionList::ReadFile(VersionListFile());
    } catch (const engine::VersionListError& e) {
        error = e.what();
        return false;
    }
    if (!m_versionList) error = "there is no version list (" + VersionListFile().string() + ")";
    return m_versionList.has_value();
}

// Compares the recorded list with the files on disk and queues those to hash; the hashing itself
// is done by StepVerification over later Updates. The record is read from disk first, so it must
// be loaded before the directory walk is judged against it.
void ResourceUpdater::VerifyResources(std::function<void(bool)> complete) {
    LoadReadWriteList();
    std::error_code ec;
    // Whatever a download left behind is never trusted.
    fs::remove_all(DownloadsDir(), ec);
    // A missing version list does not stop verification: recorded files can still be checked
    // against m_readWrite.
    std::string ignored;
    EnsureVersionList(ignored);

    Verification v;
    v.complete = std::move(complete);
    std::set<std::string> onDisk;
    const fs::path resources = ResourcesDir();
    if (fs::is_directory(resources, ec)) {
        for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            // The path below Resources/, by its text: the iterator's paths all start with it.
            if (it->is_regular_file(fileEc))
                onDisk.insert(it->path().generic_string().substr(resources.generic_string().size() + 1));
        }
    }
    // Listed but gone.
    for (const auto& r : std::vector<engine::VersionListResource>(m_readWrite.Resources())) {
        // The loop runs over a copy of the list, since Remove changes the original while it is
        // being walked.
        if (onDisk.count(r.name)) continue;
        Fire(ResourceVerifyFailureEventArgs::Create()->SetName(r.name)->SetErrorMessage("the file is missing"));
        m_readWrite.Remove(r.name);
        m_readWriteDirty = true;
    }
    std::int64_t total = 0;
    for (const std::string& name : onDisk) {
        if (const auto* r = m_readWrite.Find(name)) {
            v.queue.push_back(*r);
            // Kept in step with queue: the same index tells StepVerification whether the entry
            // came from the record (true) or from the version list (false).
            v.listed.push_back(true);
        } else if (const auto* listed = m_versionList ? m_versionList->Find(name) : nullptr) {
            // Renamed into place by a run that ended before it could record it: trusted once its hash matches.
            v.queue.push_back(*listed);
            v.listed.push_back(false);
        } else {
            // Neither list knows this file, so there is no hash to check it against. Without a
            // version list this applies to every unrecorded file.
            fs::remove(resources / name, ec);
            continue;
        }
        total += v.queue.back().length;
    }
    Fire(ResourceVerifyStartEventArgs::Create()->SetCount(static_cast<int>(v.queue.size()))->SetTotalLength(total));
    m_verification = std::move(v);
}

// Hashes whole files until this frame's budget is used up, then completes once the queue is empty.
// A file is never split, so one larger than the budget is still hashed in a single frame.
void ResourceUpdater::StepVerification() {
    Verification& v = *m_verification;
    std::int64_t budget = verifyBytesPerFrame;
    while (v.next < v.queue.size() && budget > 0) {
        const engine::VersionListResource& r = v.queue[v.next];
        const bool listed = v.listed[v.next];
        ++v.next;
        const fs::path file = ResourcesDir() / r.name;
        std::uint64_t length = 0;
        std::uint32_t hash = 0;
        const bool read = HashFile(file, length, hash);
        // The extra 1 makes empty files cost something too. With a budget of 10 and three files of
        // 4 bytes, 10 drops to 5 and then to 0, so the third waits for the next frame.
        budget -= static_cast<std::int64_t>(length) + 1;
        std::string why;
        if (!read) why = "the file cannot be read";
        else if (length != r.length) why = fmt::format("{0} bytes where {1} were recorded", length, r.length);
        else if (hash != r.hash) why = fmt::format("its hash {0} is not the recorded {1}", engine::HashHex(hash), engine::HashHex(r.hash));
        if (why.empty()) {
            // An unrecorded file whose hash matches the version list enters the record now, so
            // CheckResources will not download it again.
            if (!listed) {
                m_readWrite.Set(r);
                m_readWriteDirty = true;
            }
            Fire(ResourceVerifySuccessEventArgs::Create()->SetName(r.name)->SetLength(r.length));
            continue;
        }
        std::error_code ec;
        fs::remove(file, ec);
        // An unlisted file was never in the record, so only the file has to go.
        if (listed) {
            m_readWrite.Remove(r.name);
            m_readWriteDirty = true;
        }
        engine::Log::Warning("Downloaded resource '{0}' is damaged and is removed: {1}", r.name, why);
        Fire(ResourceVerifyFailureEventArgs::Create()->SetName(r.name)->SetErrorMessage(why));
    }
    if (v.next < v.queue.size()) return;
    // v refers into m_verification, so the callback is moved out before the reset. Resetting first
    // means Busy no longer counts this verification when the callback runs.
    auto complete = std::move(v.complete);
    m_verification.reset();
    // The callback's flag tells whether the record could be saved, not whether every file was
    // intact; damaged files are reported by events.
    const bool saved = SaveReadWriteList();
    if (complete) complete(saved);
}

// The first folder that has the file wins, even if a later one holds a different copy. An empty
// path means none has it.
fs::path ResourceUpdater::ShippedFile(const std::string& name) const {
    for (const fs::path& folder : m_shipped) {
        std::error_code ec;
        fs::path file = folder / name;
        if (fs::is_regular_file(file, ec)) return file;
    }
    return {};
}

// Sorts each entry of the version list into already downloaded, shipped as is, or to be
// downloaded, and then drops downloads the list no longer names. The result is delivered in a
// later Update; without a version list it carries only the error and no file is touched.
void ResourceUpdater::CheckResources(std::function<void(const CheckResourcesResult&)> complete) {
    CheckResourcesResult result;
    m_toUpdate.clear();
    if (!m_readWriteLoaded) LoadReadWriteList();
    if (!EnsureVersionList(result.error)) {
        m_deferred.push_back([complete = std::move(complete), result] { if (complete) complete(result); });
        return;
    }
    std::error_code ec;
    for (const engine::VersionListResource& r : m_versionList->Resources()) {
        const auto* have = m_readWrite.Find(r.name);
        // Only length and hash are compared, because FinishDownload records the compressed fields
        // as 0.
        if (have && have->length == r.length && have->hash == r.hash) continue;
        const fs::path shipped = ShippedFile(r.name);
        std::uint64_t length = 0;
        std::uint32_t hash = 0;
        // The length starts at 0 and is compared together with the hash, so a shipped file that is
        // unreadable or differs in either respect is downloaded instead.
        const bool shippedFits = !shipped.empty() && HashFile(shipped, length, hash) && length == r.length && hash == r.hash;
        if (shippedFits) {
            if (have) {
                // An older download would hide the shipped copy, which is the right one now.
                fs::remove(ResourcesDir() / r.name, ec);
                m_readWrite.Remove(r.name);
                m_readWriteDirty = true;
                ++result.removedCount;
            }
            continue;
        }
        // An outdated download stays in place and in the record until PlaceResource renames the
        // new file over it.
        m_toUpdate.push_back(r);
        ++result.updateCount;
        result.updateTotalLength += r.length;
        result.updateTotalCompressedLength += r.compressedLength;
    }
    for (const auto& r : std::vector<engine::VersionListResource>(m_readWrite.Resources())) {
        if (m_versionList->Find(r.name)) continue;
        fs::remove(ResourcesDir() / r.name, ec);
        m_readWrite.Remove(r.name);
        m_readWriteDirty = true;
        ++result.removedCount;
    }
    // If this fails the record stays dirty and a later save tries again; the check itself still
    // reports its result.
    SaveReadWriteList();
    m_deferred.push_back([complete = std::move(complete), result] { if (complete) complete(result); });
}

// Queues everything in m_toUpdate, so CheckResources has to fill it first; an empty list counts as
// success. Early refusals are reported in a later Update, but if every download is refused at
// once, the callback runs before this method returns.
void ResourceUpdater::UpdateResources(std::function<void(bool, const std::string&)> complete) {
    m_updateComplete = std::move(complete);
    m_failures.clear();
    m_queue.clear();
    auto finishLater = [this](bool ok, std::string why) {
        m_deferred.push_back([this, ok, why = std::move(why)] {
            auto done = std::move(m_updateComplete);
            m_updateComplete = nullptr;
            if (done) done(ok, why);
        });
    };
    if (m_toUpdate.empty()) return finishLater(true, {});
    if (m_updatePrefixUri.empty()) return finishLater(false, "no update prefix address is set");

    // Room for every new file, and for the largest temporary file beside them; nothing is touched without it.
    std::uintmax_t needed = 0, largest = 0;
    // Lengths are the unpacked ones, since the temporary file is written after unpacking. Files of
    // 10, 20 and 30 bytes need 60 + 30 = 90. Space held by older copies is not counted as free.
    for (const auto& r : m_toUpdate) {
        needed += r.length;
        largest = std::max<std::uintmax_t>(largest, r.length);
    }
    needed += largest;
    std::error_code ec;
    fs::create_directories(DownloadsDir(), ec);
    if (ec) return finishLater(false, DownloadsDir().string() + " cannot be made: " + ec.message());
    const std::uintmax_t free = m_services.freeSpace ? m_services.freeSpace(m_readWriteDir) : fs::space(m_readWriteDir, ec).available;
    if (free < needed)
        return finishLater(false, fmt::format("not enough free space in {0}: the update needs {1} bytes, {2} are free",
                                              m_readWriteDir.string(), needed, free));

    m_updating = true;
    for (const auto& r : m_toUpdate) m_queue.push_back(Download{r, m_updatePrefixUri + engine::ServedPath(r.name, r.hash), 0});
    LaunchDownloads();
}

// Fills the free slots from the front of the queue, with at least one slot even if
// concurrentDownloads is 0 or negative. The finish test belongs here because refused downloads can
// empty the queue without any request being in flight.
void ResourceUpdater::LaunchDownloads() {
    while (m_updating && !m_queue.empty() && static_cast<int>(m_inFlight.size()) < std::max(1, concurrentDownloads)) {
        Download d = std::move(m_queue.front());
        m_queue.pop_front();
        StartDownload(std::move(d));
    }
    MaybeFinishUpdate();
}

void ResourceUpdater::StartDownload(Download d) {
    Fire(ResourceUpdateStartEventArgs::Create()
             ->SetName(d.resource.name)
             ->SetDownloadUri(d.uri)
             ->SetCompressedLength(d.resource.compressedLength)
             ->SetRetryCount(d.attempt));
    const int serial = m_services.download ? m_services.download(d.uri, d.resource.compressedLength) : 0;
    // A refusal is final and is not retried. It takes no slot, so the loop in LaunchDownloads goes
    // on to the next file.
    if (serial == 0) {
        m_failures.push_back(d.resource.name + " (the web request queue refused it)");
        return;
    }
    m_inFlight.emplace(serial, std::move(d));
}

// Answers whether the serial belongs to this updater, so false marks a request made by someone
// else. The version list is handled apart from the resources; its callbacks run directly from
// here.
bool ResourceUpdater::OnDownloadSuccess(int serialId, const std::string& bytes) {
    if (serialId != 0 && serialId == m_versionListSerial) {
        // Cleared before the callbacks, so that Busy no longer counts this request while they run.
        m_versionListSerial = 0;
        std::string why;
        std::optional<engine::VersionList> list;
        std::optional<std::string> plain;
        if (bytes.size() != static_cast<std::size_t>(m_versionListCompressedLength))
            why = fmt::format("{0} bytes came where {1} were announced", bytes.size(), m_versionListCompressedLength);
        else if (engine::Crc32(bytes) != static_cast<std::uint32_t>(m_versionListCompressedHash))
            why = "the compressed list does not match its hash";
        else if (!(plain = engine::ZlibDecompress(bytes, static_cast<std::size_t>(m_versionListLength))))
            why = "the compressed list does not unpack to its announced length";
        else if (engine::Crc32(*plain) != static_cast<std::uint32_t>(m_versionListHash))
            why = "the list does not match its hash";
        if (why.empty()) {
            try {
                // Parsed before it is written, so a list that cannot be read never replaces the
                // kept file. The list in memory changes only after the write has succeeded.
                list = engine::VersionList::Parse(*plain, m_versionListUri);
                engine::WriteFileAtomically(VersionListFile(), *plain);
            } catch (const engine::VersionListError& e) {
                why = e.what();
            }
        }
        if (why.empty()) {
            m_versionList = std::move(list);
            if (m_versionListCallbacks.success) m_versionListCallbacks.success(VersionListFile().string(), m_versionListUri);
        } else if (m_versionListCallbacks.failure) {
            m_versionListCallbacks.failure(m_versionListUri, why);
        }
        return true;
    }
    auto it = m_inFlight.find(serialId);
    if (it == m_inFlight.end()) return false;
    Download d = std::move(it->second);
    // The entry leaves m_inFlight before the download is finished or put back in the queue, which
    // frees its slot for the LaunchDownloads call below.
    m_inFlight.erase(it);
    FinishDownload(d, bytes);
    LaunchDownloads();
    return true;
}

bool ResourceUpdater::OnDownloadFailure(int serialId, const std::string& errorMessage) {
    if (serialId != 0 && serialId == m_versionListSerial) {
        m_versionListSerial = 0;
        if (m_versionListCallbacks.failure) m_versionListCallbacks.failure(m_versionListUri, errorMessage);
        return true;
    }
    auto it = m_inFlight.find(serialId);
    if (it == m_inFlight.end()) return false;
    Download d = std::move(it->second);
    m_inFlight.erase(it);
    FailDownload(std::move(d), errorMessage);
    LaunchDownloads();
    return true;
}

// Writes to a numbered temporary file and renames it to its final name, so a reader of Resources
// sees the old file or the complete new one. Returns an empty string on success, else the reason.
std::string ResourceUpdater::PlaceResource(const engine::VersionListResource& r, const std::string& bytes) {
    std::error_code ec;
    const fs::path temporary = DownloadsDir() / fmt::format("{0}.part", ++m_downloadCounter);
    // The error code is not looked at: if the directory could not be made, opening the temporary
    // file fails and reports it.
    fs::create_directories(DownloadsDir(), ec);
    std::string error;
    if (!WriteFlushed(temporary, bytes, error)) return error;
    const fs::path target = ResourcesDir() / r.name;
    fs::create_directories(target.parent_path(), ec);
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return target.string() + " cannot be put in place: " + ec.message();
    }
    return {};
}

// Checks the bytes in the order length, compressed hash, unpacking, final hash, stopping at the
// first mismatch, and places the file only if all hold. A failure to place it is retried like a
// failed transfer.
void ResourceUpdater::FinishDownload(Download& d, const std::string& bytes) {
    const auto& r = d.resource;
    Fire(ResourceUpdateChangedEventArgs::Create()
             ->SetName(r.name)
             ->SetDownloadUri(d.uri)
             ->SetCurrentLength(static_cast<std::int64_t>(bytes.size()))
             ->SetCompressedLength(r.compressedLength));
    // Counts the compressed bytes that arrived, even if they turn out not to verify.
    m_speedSamples.emplace_back(Now(), bytes.size());
    std::string why;
    std::optional<std::string> plain;
    if (bytes.size() != r.compressedLength)
        why = fmt::format("{0} bytes came where {1} were listed", bytes.size(), r.compressedLength);
    else if (engine::Crc32(bytes) != r.compressedHash)
        why = "the compressed file does not match its hash";
    else if (!(plain = engine::ZlibDecompress(bytes, r.length)))
        why = "the compressed file does not unpack to its listed length";
    else if (engine::Crc32(*plain) != r.hash)
        why = "the file does not match its hash";
    if (why.empty()) why = PlaceResource(r, *plain);
    if (!why.empty()) return FailDownload(std::move(d), why);
    // Recorded only after the rename, so the record never names a file that has not been put in
    // place.
    m_readWrite.Set(engine::VersionListResource{r.name, r.length, r.hash, 0, 0});
    m_readWriteDirty = true;
    if (Now() - m_readWriteSavedAt >= kReadWriteSaveSeconds) SaveReadWriteList();
    Fire(ResourceUpdateSuccessEventArgs::Create()
             ->SetName(r.name)
             ->SetDownloadUri(d.uri)
             ->SetLength(r.length)
             ->SetCompressedLength(r.compressedLength));
}

// Puts the download back at the end of the queue or, with its retries used up, notes it as failed.
// With retryCount 3, attempts 0, 1 and 2 are queued again and attempt 3 is the last, four in all.
// A negative count acts as 0.
void ResourceUpdater::FailDownload(Download d, const std::string& why) {
    const int total = std::max(0, retryCount);
    Fire(ResourceUpdateFailureEventArgs::Create()
             ->SetName(d.resource.name)
             ->SetDownloadUri(d.uri)
             ->SetRetryCount(d.attempt)
             ->SetTotalRetryCount(total)
             ->SetErrorMessage(why));
    if (d.attempt < total) {
        engine::Log::Warning("Download of resource '{0}' failed ({1}); trying again ({2} of {3})", d.resource.name, why,
                             d.attempt + 1, total);
        ++d.attempt;
        m_queue.push_back(std::move(d));
        return;
    }
    engine::Log::Error("Download of resource '{0}' failed after {1} retries: {2}", d.resource.name, total, why);
    m_failures.push_back(d.resource.name + " (" + why + ")");
}

// Ends the update once nothing is queued or in flight. Files that did arrive are saved even if
// others failed, and a save error is reported only when no download failed.
void ResourceUpdater::MaybeFinishUpdate() {
    if (!m_updating || !m_queue.empty() || !m_inFlight.empty()) return;
    m_updating = false;
    std::string saveError;
    SaveReadWriteList(&saveError);
    std::string why;
    if (!m_failures.empty()) {
        why = fmt::format("{0} resource{1} could not be downloaded: ", m_failures.size(), m_failures.size() == 1 ? "" : "s");
        for (std::size_t i = 0; i < m_failures.size(); ++i) why += (i ? "; " : "") + m_failures[i];
    } else if (!saveError.empty()) {
        why = saveError;
    }
    // After a failure the list is kept, so another UpdateResources without a new check queues all
    // of it again.
    if (why.empty()) m_toUpdate.clear();
    // Moved out first, so a callback that starts another update does not have its new callback
    // overwritten.
    auto done = std::move(m_updateComplete);
    m_updateComplete = nullptr;
    if (done) done(why.empty(), why);
}

// Sums the samples again by age, as Update may not have dropped the old ones yet. With 300 bytes
// finished 0.4 s ago and 500 finished 1.2 s ago, the answer is 300.
float ResourceUpdater::DownloadSpeed() const {
    const double now = Now();
    std::size_t bytes = 0;
    for (const auto& [at, n] : m_speedSamples)
        if (now - at <= kSpeedWindowSeconds) bytes += n;
    return static_cast<float>(bytes / kSpeedWindowSeconds);
}

// Results still waiting in m_deferred do not count as work.
bool ResourceUpdater::Busy() const { return m_verification.has_value() || m_updating || m_versionListSerial != 0; }

void ResourceUpdater::Update() {
    const double now = Now();
    while (!m_speedSamples.empty() && now - m_speedSamples.front().first > kSpeedWindowSeconds) m_speedSamples.pop_front();
    if (!m_deferred.empty()) {
        std::vector<std::function<void()>> calls;
        // Swapped out before the calls, so a callback may queue further ones; those run in the
        // next Update.
        calls.swap(m_deferred);
        for (auto& call : calls) call();
    }
    if (m_verification) StepVerification();
}

// Abandons all work without calling any completion callback. Downloads already placed are kept,
// which is why the record is saved at the end.
void ResourceUpdater::Stop() {
    if (m_services.cancel) {
        for (const auto& [serial, d] : m_inFlight) m_services.cancel(serial);
        if (m_versionListSerial) m_services.cancel(m_versionListSerial);
    }
    m_inFlight.clear();
    m_queue.clear();
    m_versionListSerial = 0;
    m_updating = false;
    m_verification.reset();
    m_deferred.clear();
    m_updateComplete = nullptr;
    m_versionListCallbacks = {};
    SaveReadWriteList();
}

}  // namespace framework
