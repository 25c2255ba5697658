/*
 * Finds and caches audio clips by resource path, and keeps one component's voices in step with its
 * fields. Starting a sound resolves the path through a process-wide cache, turns the fields into
 * voice settings and keeps the returned voice id; one-shots keep their own ids with a volume
 * scale. After that the fields are the source of truth: the setters and the per-frame update both
 * end in Sync, which forgets finished voices and pushes differences to the live ones. Id 0 stands
 * for no voice. Paths that can run without an engine ask for it with TryGet and do nothing when it
 * is gone.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/TypeRegistry.h"

namespace engine {

// Folders are the outer loop and extensions the inner one, so an .mp3 in an earlier folder wins
// over a .wav in a later one. An empty path gives nullptr without an error.
std::shared_ptr<const AudioClip> LoadAudioClip(Engine& engine, const std::string& path) {
    static std::mutex mutex;
    // Keyed by the full file path, not the resource path, so the same clip name in two folders
    // gets two entries. Entries stay for the life of the process, so a file changed on disk after
    // its first load is not read again.
    static std::map<std::filesystem::path, std::shared_ptr<const AudioClip>> cache;
    static const char* const kExtensions[] = {".wav", ".ogg", ".mp3"};
    if (path.empty()) return nullptr;
    std::vector<std::filesystem::path> folders = engine.Options().resourceDirs;
    if (folders.empty()) folders.push_back(engine.Options().assetsDir);
    // The overlay goes in front so that its files hide those of the same name in the regular
    // folders.
    if (const auto& overlay = engine.GetAssets().OverlayFolder(); !overlay.empty()) folders.insert(folders.begin(), overlay);
    std::string searched;
    for (const auto& folder : folders) {
        for (const char* ext : kExtensions) {
            // The extension is appended, not replaced: "Sounds/hit.2" looks for
            // "Sounds/hit.2.wav".
            std::filesystem::path file = folder / (path + ext);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            // Held through reading and decoding, so two threads asking for the same new file
            // decode it once.
            std::lock_guard lock(mutex);
            if (auto it = cache.find(file); it != cache.end()) return it->second;
            std::ifstream in(file, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                auto decoded = AudioClip::Decode(path, bytes);
                cache[file] = decoded;
                return decoded;
            } catch (const AudioError& e) {
                Log::Error("Sound {0} ({1}) cannot be played: {2}", path, file.string(), e.what());
                // The failure is cached too: later calls find the null entry and return it without
                // decoding or logging again. The search does not go on to another extension or
                // folder.
                cache[file] = nullptr;
                return nullptr;
            }
        }
        searched += (searched.empty() ? "" : ", ") + folder.string();
    }
    // Said once per path and folders: a missing clip is played again and again.
    static std::set<std::string> reported;
    // The lock in the loop cannot still be held here, since each path that takes it returns; the
    // mutex is not recursive.
    std::lock_guard lock(mutex);
    if (reported.insert(searched + "|" + path).second)
        Log::Error("Sound {0}: no {0}.wav, .ogg or .mp3 in {1}", path, searched);
    return nullptr;
}

// The product is clamped, not its factors: volume 0.8 at scale 1.5 gives 1.2 and plays at 1, while
// 0.5 at scale 0.5 plays at 0.25.
VoiceSettings AudioSource::Settings(float scale) const {
    VoiceSettings s;
    s.volume = mute ? 0.f : std::clamp(volume * scale, 0.f, 1.f);
    s.loop = loop;
    s.spatialBlend = spatialBlend;
    s.maxDistance = maxDistance;
    s.position = GetTransform().Position();
    return s;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

// Does not touch the transform, and uses TryGet because a source may be destroyed when no engine
// is current.
AudioSource::~AudioSource() {
    if (Engine* e = Engine::TryGet()) {
        if (m_voice) e->GetAudio().Stop(m_voice);
        for (auto& [v, s] : m_shots) e->GetAudio().Stop(v);
    }
}

void AudioSource::Play() {
    Audio& audio = Engine::Get().GetAudio();
    // Only the main voice is replaced; one-shots already sounding go on.
    if (m_voice) audio.Stop(m_voice);
    m_voice = audio.Play(LoadAudioClip(Engine::Get(), clip), Settings(1.f));
}

void AudioSource::Stop() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    if (m_voice) e->GetAudio().Stop(m_voice);
    m_voice = 0;
    for (auto& [v, s] : m_shots) e->GetAudio().Stop(v);
    m_shots.clear();
}

bool AudioSource::IsPlaying() const {
    Engine* e = Engine::TryGet();
    return e && m_voice && e->GetAudio().IsPlaying(m_voice);
}

void AudioSource::PlayOneShot(std::string clipPath, float volumeScale) {
    VoiceSettings s = Settings(volumeScale);
    // A one-shot ignores the source's loop flag; looping, it would stay in m_shots until Stop.
    s.loop = false;
    VoiceId v = Engine::Get().GetAudio().Play(LoadAudioClip(Engine::Get(), clipPath), s);
    if (v) m_shots.emplace_back(v, volumeScale);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    Sync();
}
void AudioSource::SetMute(bool value) {
    mute = value;
    Sync();
}
void AudioSource::SetLoop(bool value) {
    loop = value;
    Sync();
}

void AudioSource::Sync() {
    Engine* e = Engine::TryGet();
    if (!e) return;
    Audio& audio = e->GetAudio();
    // Voices that ended by themselves are dropped first, so the calls below reach only voices the
    // audio still knows and m_shots does not grow without end.
    if (m_voice && !audio.Exists(m_voice)) m_voice = 0;
    std::erase_if(m_shots, [&](auto& shot) { return !audio.Exists(shot.first); });
    const glm::vec3 position = GetTransform().Position();
    if (m_voice) {
        const VoiceSettings s = Settings(1.f);
        // Compared before setting, so an unchanged source sends no volume or loop calls each
        // frame.
        if (audio.Volume(m_voice) != s.volume) audio.SetVolume(m_voice, s.volume);
        if (audio.Loop(m_voice) != s.loop) audio.SetLoop(m_voice, s.loop);
        if (spatialBlend > 0.f) audio.SetPosition(m_voice, position);
    }
    for (auto& [v, scale] : m_shots) {
        // Must stay the same formula as in Settings, or a one-shot would change loudness at the
        // first Sync after it starts.
        const float want = mute ? 0.f : std::clamp(volume * scale, 0.f, 1.f);
        if (audio.Volume(v) != want) audio.SetVolume(v, want);
        if (spatialBlend > 0.f) audio.SetPosition(v, position);
    }
}

// Fields changed directly (a file, a tween, game code) reach the voices once a frame.
void AudioSource::Update() { Sync(); }

void RegisterAudioSourceType() {
    // The static initialiser runs the registration once, however many engines are created in the
    // process.
    static const bool done = [] {
        TypeRegistry::Instance()
            .Add<AudioSource>("engine.AudioSource")
            .Field("clip", &AudioSource::clip)
            .Field("volume", &AudioSource::volume)
            .Field("loop", &AudioSource::loop)
            .Field("playOnAwake", &AudioSource::playOnAwake)
            .Field("mute", &AudioSource::mute)
            .Field("spatialBlend", &AudioSource::spatialBlend)
            .Field("maxDistance", &AudioSource::maxDistance)
            .Method("Play", &AudioSource::Play)
            .Method("Stop", &AudioSource::Stop)
            .Method("PlayOneShot", &AudioSource::PlayOneShot)
            .Method("SetVolume", &AudioSource::SetVolume)
            .Method("SetMute", &AudioSource::SetMute);
        return true;
    }();
    (void)done;
}

}  // namespace engine
