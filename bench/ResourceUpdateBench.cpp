// The resource loader's updatable mode on the game's own path.
//
// BM_VerifyAndCheck1000Resources: 1,000 resources of 64 KiB (62.5 MiB), half of them downloaded copies in the data
// folder and half shipped: the loader's VerifyResources and CheckResources over them (every byte read from its file
// and hashed), timed against zlib's crc32 over the same bytes already in memory, the two interleaved in every
// iteration. verify_check_MB_s, crc32_MB_s and ratio (goal: at least 0.8). The loader hashes with zlib's crc32
// itself, so what the ratio measures is the cost of reading the files and of the bookkeeping around the hash.
//
// BM_Download100MB: 100 resources of 1 MiB of incompressible bytes (100 MiB) served by the developer server on
// loopback, downloaded through the web request queue by the loader (each checked, unpacked, hashed, written to a
// temporary file, flushed to the disk and renamed into place), headless frames of 1/60 s stepped until the update
// completes; against the same 100 files written, flushed and renamed by a plain loop (the disk's pace), the two
// interleaved. download_MB_s, disk_MB_s and ratio (goal: limited by the disk, a ratio near 1).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ApplicationTypes.h"
#include "engine/Crc32.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/VersionList.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponent.h"
#include "framework/ReferencePool.h"
#include "framework/ResourceComponent.h"
#include "framework/ResourceUpdater.h"
#include "framework/WebRequestComponent.h"
#include "support/DevServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path ScratchDir(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_VerifyAndCheck1000Resources(benchmark::State& state) {
    constexpr int kCount = 1000;
    constexpr std::size_t kSize = 64 * 1024;
    const fs::path dir = ScratchDir("velora_bench_verify");
    std::vector<std::string> bytes;
    engine::VersionList list;
    list.internalResourceVersion = 1;
    engine::VersionList record;
    for (int i = 0; i < kCount; ++i) {
        bytes.push_back(RandomBytes(kSize, static_cast<std::uint32_t>(i)));
        const std::string name = "Res/" + std::to_string(i) + ".bin";
        const std::uint32_t hash = engine::Crc32(bytes.back());
        list.Set({name, static_cast<std::uint32_t>(kSize), hash, 1, 1});
        if (i % 2) {
            WriteFile(dir / "data/Updatable/Resources" / name, bytes.back());
            record.Set({name, static_cast<std::uint32_t>(kSize), hash, 0, 0});
        } else {
            WriteFile(dir / "shipped" / name, bytes.back());
        }
    }
    list.WriteFile(dir / "data/Updatable/VersionList.dat");
    record.WriteFile(dir / "data/Updatable/ReadWriteList.dat");
    const double megabytes = double(kCount) * double(kSize) / (1024.0 * 1024.0);

    double gameSeconds = 0, crcSeconds = 0;
    std::uint32_t sink = 0;
    for (auto _ : state) {
        framework::ResourceUpdater::Services s;
        s.fire = [](framework::GameEventArgs* e) { framework::ReferencePool::Release(e); };
        framework::ResourceUpdater updater(dir / "data/Updatable", {dir / "shipped"}, s);
        updater.verifyBytesPerFrame = 1ll << 40;
        auto t = Clock::now();
        bool verified = false;
        framework::CheckResourcesResult result;
        updater.VerifyResources([&](bool) { verified = true; });
        updater.Update();
        updater.CheckResources([&](const framework::CheckResourcesResult& r) { result = r; });
        updater.Update();
        const double game = SecondsSince(t);
        if (!verified || result.updateCount != 0 || !result.error.empty()) {
            state.SkipWithError("the verification or the check did not find everything in place");
            return;
        }
        t = Clock::now();
        for (const std::string& b : bytes) sink ^= engine::Crc32(b);
        const double crc = SecondsSince(t);
        gameSeconds += game;
        crcSeconds += crc;
        state.SetIterationTime(game);
    }
    benchmark::DoNotOptimize(sink);
    const double n = double(state.iterations());
    state.counters["verify_check_MB_s"] = megabytes * n / gameSeconds;
    state.counters["crc32_MB_s"] = megabytes * n / crcSeconds;
    state.counters["ratio"] = crcSeconds / gameSeconds;
    fs::remove_all(dir);
}
BENCHMARK(BM_VerifyAndCheck1000Resources)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Corvane with what the loader's downloads need.
struct Corvane {
    explicit Corvane(engine::Engine& engine) {
        framework::FrameworkRegistry::Clear();
        framework::ResourceComponent::OverrideResourceMode(1);
        root = engine.CreateObject("Corvane");
        engine.DontDestroyOnLoad(root);
        root->AddComponent<framework::EventComponent>();
        web = root->AddComponent<framework::WebRequestComponent>();
        resource = root->AddComponent<framework::ResourceComponent>();
    }
    ~Corvane() {
        framework::ResourceComponent::OverrideResourceMode(std::nullopt);
        framework::FrameworkRegistry::Clear();
    }
    engine::SceneObject* root = nullptr;
    framework::WebRequestComponent* web = nullptr;
    framework::ResourceComponent* resource = nullptr;
};

void BM_Download100MB(benchmark::State& state) {
    constexpr int kCount = 100;
    constexpr std::size_t kSize = 1 << 20;
    const fs::path dir = ScratchDir("velora_bench_download");
    std::vector<std::string> files;
    for (int i = 0; i < kCount; ++i) {
        files.push_back(RandomBytes(kSize, 1000u + static_cast<std::uint32_t>(i)));
        WriteFile(dir / "newer/Big" / (std::to_string(i) + ".bin"), files.back());
    }
    const engine::VersionList list = engine::VersionList::FromFolders({dir / "newer"}, 1, dir / "served");
    const std::string plain = list.Serialize();
    const std::string compressed = engine::ZlibCompress(plain);
    WriteFile(dir / "served" / engine::VersionListServedPath(engine::Crc32(plain)), compressed);
    devtest::DevServerProcess server({"--resource-dir", (dir / "served").string()});
    fs::create_directories(dir / "shipped");
    const double megabytes = double(kCount) * double(kSize) / (1024.0 * 1024.0);

    double gameSeconds = 0, diskSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        fs::remove_all(dir / "disk");
        double game = 0;
        {
            VeloraGame::RegisterApplicationTypes();
            engine::EngineOptions o;
            o.assetsDir = dir / "shipped";
            o.dataDir = dir / "data";
            engine::Engine engine(o);
            Corvane corvane(engine);
            engine.Frame(1.0 / 60);
            framework::ResourceComponent& r = *corvane.resource;
            const auto t = Clock::now();
            r.SetUpdatePrefixUri(server.Url("res/Android/"));
            bool listed = false, failed = false, verified = false, checked = false, done = false;
            r.UpdateVersionList(int(plain.size()), int(engine::Crc32(plain)), int(compressed.size()), int(engine::Crc32(compressed)),
                                {[&](const std::string&, const std::string&) { listed = true; },
                                 [&](const std::string&, const std::string&) { failed = true; }});
            auto until = [&](const bool& flag) {
                while (!flag && !failed && SecondsSince(t) < 120) {
                    engine.Frame(1.0 / 60);
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            };
            until(listed);
            r.VerifyResources([&](bool) { verified = true; });
            until(verified);
            r.CheckResources([&](const framework::CheckResourcesResult& c) { checked = true; failed = c.updateCount != kCount; });
            until(checked);
            r.UpdateResources([&](bool ok, const std::string&) {
                done = true;
                failed = !ok;
            });
            until(done);
            game = SecondsSince(t);
            if (failed || !done) {
                state.SkipWithError("the update did not complete");
                return;
            }
        }
        // The disk's pace: the same files written, flushed and renamed into place one by one.
        const auto t = Clock::now();
        fs::create_directories(dir / "disk/tmp");
        for (int i = 0; i < kCount; ++i) {
            const fs::path temporary = dir / "disk/tmp" / (std::to_string(i) + ".part");
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, files[i].data(), files[i].size()) != static_cast<ssize_t>(files[i].size()) || ::fsync(fd) != 0) {
                state.SkipWithError("the disk yardstick could not write");
                return;
            }
            ::close(fd);
            fs::rename(temporary, dir / "disk" / (std::to_string(i) + ".bin"));
        }
        const double disk = SecondsSince(t);
        gameSeconds += game;
        diskSeconds += disk;
        state.SetIterationTime(game);
    }
    const double n = double(state.iterations());
    state.counters["download_MB_s"] = megabytes * n / gameSeconds;
    state.counters["disk_MB_s"] = megabytes * n / diskSeconds;
    state.counters["ratio"] = diskSeconds / gameSeconds;
    fs::remove_all(dir);
}
BENCHMARK(BM_Download100MB)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
