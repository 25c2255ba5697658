/*
 * Loads sound clips on request and plays them on engine voices, with a fixed number of agents per
 * group. PlaySound files the request in m_loading under a new serial id; when the load ends,
 * Loaded takes the entry out, decodes the bytes and hands the clip to Play, which picks an agent.
 * Erasing the entry is therefore enough to cancel a sound that is still loading. Update then moves
 * bound sounds, advances fades and frees agents whose sound has ended. A non-zero serialId marks
 * an agent as busy, so whatever ends a sound must also reset its agent.
 */
#include "framework/SoundComponent.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace framework {

namespace {
engine::Audio& Audio() { return engine::Engine::Get().GetAudio(); }
double Now() { return engine::Engine::Get().GetTime().RealtimeSinceStartup(); }
// Has to run before std::clamp or std::max: NaN compares false with everything, so both would
// return it unchanged when it is their first argument.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

// ---- groups -------------------------------------------------------------------------------------------------

SoundGroup::SoundGroup(std::string name, int agentCount) : m_name(std::move(name)), m_agents(size_t(agentCount)) {}

int SoundGroup::PlayingCount() const {
    return int(std::count_if(m_agents.begin(), m_agents.end(), [](const Agent& a) { return a.serialId != 0; }));
}

void SoundGroup::SetMute(bool mute) {
    // Nothing to push when the switch does not move. Free agents are skipped below because they
    // have no voice.
    if (m_mute == mute) return;
    m_mute = mute;
    for (Agent& a : m_agents)
        if (a.serialId) Apply(a);
}

void SoundGroup::SetVolume(float volume) {
    // Infinity is refused as well, not clamped to 1, and the old volume stays.
    if (!std::isfinite(volume)) {
        engine::Log::Warning("Sound group '{0}': volume {1} ignored, it stays {2}", m_name, volume, m_volume);
        return;
    }
    m_volume = std::clamp(volume, 0.f, 1.f);
    for (Agent& a : m_agents)
        if (a.serialId) Apply(a);
}

// Gives the fade factor from the elapsed times without changing them. Fading out runs linearly
// from fadeOutFrom: from 0.5, 1 s into 4 s, it is 0.5 × 0.75 = 0.375. Fading in, 0.5 s into 2 s
// gives 0.25. Stopping is tested first, so a fade-out replaces an unfinished fade-in, and a zero
// length never reaches a division.
float SoundGroup::Fade(const Agent& a) const {
    if (a.stopping)
        return a.fadeOutSeconds > 0 ? a.fadeOutFrom * float(std::max(0.0, 1.0 - a.fadeOutElapsed / a.fadeOutSeconds)) : 0.f;
    if (a.fadeInSeconds > 0) return float(std::min(1.0, a.fadeInElapsed / a.fadeInSeconds));
    return 1.f;
}

void SoundGroup::Apply(Agent& a) const {
    // Group volume 0.5, sound volume 0.8 and fade 0.5 give 0.2. Muting changes only this level:
    // Update keeps the fade clocks running, so after unmuting a sound is where its fade would have
    // taken it.
    float level = (m_mute || a.muteInGroup) ? 0.f : m_volume * a.volumeInGroup * Fade(a);
    Audio().SetVolume(a.voice, level);
}

void SoundGroup::Release(Agent& a) {
    // Stop comes first because the reset wipes the voice id. The reset matters to Play, which does
    // not set stopping or fadeInElapsed and counts on finding their defaults.
    Audio().Stop(a.voice);
    a = Agent{};
}

SoundGroup::Agent* SoundGroup::Find(int serialId) {
    // Free agents carry id 0, so without this test a search for 0 would return one of them as a
    // sound.
    if (serialId == 0) return nullptr;
    for (Agent& a : m_agents)
        if (a.serialId == serialId) return &a;
    return nullptr;
}

const SoundGroup::Agent* SoundGroup::Find(int serialId) const {
    return const_cast<SoundGroup*>(this)->Find(serialId);
}

// ---- the component ------------------------------------------------------------------------------------------

SoundComponent::~SoundComponent() = default;

void SoundComponent::OnAwake() {
    // Passes no agent count, so each group gets the component's own. A bad or repeated name is
    // skipped with a warning and the rest are still created.
    for (const std::string& name : soundGroups) AddSoundGroup(name);
}

bool SoundComponent::AddSoundGroup(const std::string& name, int agents) {
    if (name.empty()) {
        engine::Log::Warning("A sound group needs a name");
        return false;
    }
    if (HasSoundGroup(name)) {
        engine::Log::Warning("Sound group '{0}' exists already", name);
        return false;
    }
    // Two steps: 0 or less takes the component's agentCount, and if that is no better, one agent
    // is used. With agents 0 and agentCount -2 the warning shows -2 and the group gets 1.
    if (agents <= 0) agents = agentCount;
    if (agents <= 0) {
        engine::Log::Warning("Sound group '{0}': agent count {1} taken as 1", name, agents);
        agents = 1;
    }
    // Groups live behind unique_ptr, so pointers handed out by GetSoundGroup stay valid when the
    // vector grows.
    m_groups.push_back(std::make_unique<SoundGroup>(name, agents));
    return true;
}

bool SoundComponent::HasSoundGroup(const std::string& name) const {
    return std::any_of(m_groups.begin(), m_groups.end(), [&](auto& g) { return g->Name() == name; });
}

SoundGroup* SoundComponent::GetSoundGroup(const std::string& name) {
    for (auto& g : m_groups)
        if (g->Name() == name) return g.get();
    return nullptr;
}

std::vector<SoundGroup*> SoundComponent::GetAllSoundGroups() {
    std::vector<SoundGroup*> out;
    for (auto& g : m_groups) out.push_back(g.get());
    return out;
}

int SoundComponent::PlaySound(const std::string& soundAssetName, const std::string& soundGroupName, AssetLoadType type,
                              int priority, const PlaySoundParams& params, engine::SceneObject* bindingObject,
                              void* userData) {
    // Incremented before use, so ids start at 1 and 0 stays free to mean no sound. A request
    // refused below still uses up its id.
    int serialId = ++s_serial;
    if (soundAssetName.empty()) {
        engine::Log::Warning("Sound {0} is not played: no asset name", serialId);
        return serialId;
    }
    if (!HasSoundGroup(soundGroupName)) {
        engine::Log::Warning("Sound '{0}' is not played: there is no sound group '{1}'", soundAssetName, soundGroupName);
        return serialId;
    }
    // Whether the sound was bound is noted apart from the reference, so Play can tell a sound
    // without an object from one whose object has since been destroyed.
    Loading loading{soundAssetName, soundGroupName, params, bindingObject != nullptr, bindingObject, userData};
    // Filed before the load is asked for: a load function that calls back before it returns must
    // already find the entry.
    m_loading.emplace(serialId, std::move(loading));
    std::weak_ptr<bool> alive = m_alive;
    LoadAssetCallbacks callbacks;
    // Carries the id and not the entry, which StopSound may erase meanwhile. The alive test comes
    // first because Loaded reaches the members through this.
    callbacks.success = [this, alive, serialId](const std::string&, std::shared_ptr<const Asset> asset, float, void*) {
        if (alive.lock()) Loaded(serialId, asset);
    };
    callbacks.failure = [this, alive, serialId](const std::string&, LoadResourceStatus status, const std::string& error, void*) {
        if (alive.lock()) Failed(serialId, status, error);
    };
    if (m_load) m_load(soundAssetName, type, priority, callbacks, userData);
    else TextAssetReader::LoadFromResourceLoader(soundAssetName, type, priority, callbacks, userData);
    return serialId;
}

void SoundComponent::Failed(int serialId, LoadResourceStatus status, const std::string& error) {
    auto it = m_loading.find(serialId);
    // Stopped while it loaded, so its failure is not worth a warning.
    if (it == m_loading.end()) return;
    engine::Log::Warning("Sound '{0}' is not played: it did not load ({1}: {2})", it->second.assetName,
                         TextAssetReader::StatusName(status), error);
    m_loading.erase(it);
}

void SoundComponent::Loaded(int serialId, const std::shared_ptr<const Asset>& asset) {
    auto it = m_loading.find(serialId);
    if (it == m_loading.end()) return;  // stopped while it loaded
    // Moved out before the erase, which destroys the entry. The id has then left m_loading, so the
    // early returns below leave no sound behind that seems to load for ever.
    Loading loading = std::move(it->second);
    m_loading.erase(it);
    if (!asset) {
        engine::Log::Warning("Sound '{0}' is not played: the loader gave no asset", loading.assetName);
        return;
    }
    std::shared_ptr<const engine::AudioClip> clip;
    try {
        clip = engine::AudioClip::Decode(loading.assetName, asset->bytes, asset);
    } catch (const engine::AudioError& e) {
        engine::Log::Warning("Sound '{0}' is not played: {1} ({2})", loading.assetName, e.what(), asset->file);
        return;
    }
    Play(serialId, loading, std::move(clip));
}

void SoundComponent::Play(int serialId, const Loading& loading, std::shared_ptr<const engine::AudioClip> clip) {
    SoundGroup* group = GetSoundGroup(loading.groupName);
    if (!group) return;
    engine::SceneObject* binding = loading.binding.Get();
    if (loading.bound && !binding) {
        engine::Log::Warning("Sound '{0}' is not played: the object it was bound to is gone", loading.assetName);
        return;
    }
    const PlaySoundParams& p = loading.params;
    // Brings the request into the range agents are ranked by: 300 counts as 256 and -5 as 0.
    int priority = std::clamp(p.Priority, 0, 256);

    // A free agent, else the one fading out, else the oldest of the lowest priority if that is lower.
    SoundGroup::Agent* agent = nullptr;
    for (auto& a : group->m_agents)
        if (!a.serialId) {
            agent = &a;
            break;
        }
    if (!agent) {
        // The smallest tuple is the first to go. False sorts before true, so agents that are
        // stopping come first, then lower priority, then the earlier start. Of (priority 5, order
        // 1), (2, 7) and (2, 3) the last is chosen; were the first one stopping, it would be
        // chosen instead.
        auto rank = [](const SoundGroup::Agent& a) { return std::make_tuple(!a.stopping, a.priority, a.order); };
        // AddSoundGroup gives each group at least one agent, so min_element has an element to
        // return and the dereference holds.
        SoundGroup::Agent* weakest = &*std::min_element(group->m_agents.begin(), group->m_agents.end(),
                                                        [&](auto& x, auto& y) { return rank(x) < rank(y); });
        // A stopping sound gives way whatever its priority. Otherwise the new one must rank
        // strictly higher: priority 3 replaces a 2 but not another 3.
        if (!weakest->stopping && weakest->priority >= priority) {
            engine::Log::Warning("Sound '{0}' is not played: every agent of sound group '{1}' plays a sound of "
                                 "priority {2} or more", loading.assetName, group->Name(), priority);
            return;
        }
        group->Release(*weakest);
        agent = weakest;
    }

    // The voice starts silent so that a muted or fading-in sound is not heard at full level before
    // Apply runs at the end.
    engine::VoiceSettings settings;
    settings.volume = 0.f;  // Apply sets the level
    settings.loop = p.Loop;
    settings.pan = Finite(p.PanStereo, 0.f);
    settings.spatialBlend = Finite(p.SpatialBlend, 0.f);
    settings.maxDistance = Finite(p.MaxDistance, 100.f);
    settings.startTime = Finite(p.Time, 0.f);
    if (binding) settings.position = binding->GetTransform().Position();
    agent->serialId = serialId;
    agent->voice = Audio().Play(std::move(clip), settings);
    agent->priority = priority;
    // One counter serves all groups of the component; ranking needs only that later sounds get
    // larger numbers.
    agent->order = ++m_order;
    agent->muteInGroup = p.MuteInSoundGroup;
    agent->volumeInGroup = std::clamp(Finite(p.VolumeInSoundGroup, 1.f), 0.f, 1.f);
    agent->pitch = p.Pitch;
    agent->dopplerLevel = p.DopplerLevel;
    agent->fadeInSeconds = std::max(Finite(p.FadeInSeconds, 0.f), 0.f);
    agent->bound = loading.bound;
    agent->binding = binding;
    // Without this the first Update would measure from 0: a sound started at 120 s would be taken
    // to have played 120 s, and its fade-in would be over at once.
    agent->lastRealtime = Now();
    group->Apply(*agent);
}

// Group is written only on success, so callers must check the returned agent before using it. Ids
// are unique, so the first match is the one.
SoundGroup::Agent* SoundComponent::FindAgent(int serialId, SoundGroup** group) {
    for (auto& g : m_groups)
        if (SoundGroup::Agent* a = g->Find(serialId)) {
            if (group) *group = g.get();
            return a;
        }
    return nullptr;
}

const SoundGroup::Agent* SoundComponent::FindAgent(int serialId) const {
    return const_cast<SoundComponent*>(this)->FindAgent(serialId);
}

bool SoundComponent::IsLoadingSound(int serialId) const { return m_loading.count(serialId) != 0; }

std::vector<int> SoundComponent::GetAllLoadingSoundSerialIds() const {
    std::vector<int> ids;
    for (auto& [id, loading] : m_loading) ids.push_back(id);
    return ids;
}

// False while the sound is still loading: its id reaches an agent only once Play has found one.
bool SoundComponent::IsPlayingSound(int serialId) const { return FindAgent(serialId) != nullptr; }

engine::VoiceId SoundComponent::GetVoice(int serialId) const {
    const SoundGroup::Agent* a = FindAgent(serialId);
    return a ? a->voice : 0;
}

bool SoundComponent::StopSound(int serialId, float fadeOutSeconds) {
    // The load itself runs on; its callback finds no entry and does nothing.
    if (m_loading.erase(serialId)) return true;
    SoundGroup* group = nullptr;
    SoundGroup::Agent* a = FindAgent(serialId, &group);
    if (!a) return false;
    // NaN and infinity become 0, which with 0 and negative lengths means stopping at once.
    fadeOutSeconds = Finite(fadeOutSeconds, 0.f);
    if (fadeOutSeconds <= 0) {
        group->Release(*a);
        return true;
    }
    // From the level it has now, also when it is fading out already.
    a->fadeOutFrom = group->Fade(*a);
    // Set only after the current level was read, since Fade changes branch on this flag. A sound
    // halfway through its fade-in thus fades out from 0.5 and does not jump to 1 first.
    a->stopping = true;
    a->fadeOutSeconds = fadeOutSeconds;
    a->fadeOutElapsed = 0;
    return true;
}

void SoundComponent::StopAllLoadedSounds(float fadeOutSeconds) {
    // StopSound changes agents in place and never resizes the vectors, so it can be called while
    // walking them. Sounds already fading out start a new fade from their present level.
    for (auto& g : m_groups)
        for (auto& a : g->m_agents)
            if (a.serialId) StopSound(a.serialId, fadeOutSeconds);
}

void SoundComponent::StopAllLoadingSounds() { m_loading.clear(); }

void SoundComponent::PauseSound(int serialId) {
    // The agent stays busy while paused, so the sound still counts as playing and its place can
    // still be taken.
    if (SoundGroup::Agent* a = FindAgent(serialId)) Audio().Pause(a->voice);
}

void SoundComponent::ResumeSound(int serialId) {
    if (SoundGroup::Agent* a = FindAgent(serialId)) {
        a->lastRealtime = Now();  // the time it was paused does not count towards its fades
        Audio().Resume(a->voice);
    }
}

void SoundComponent::Update() {
    engine::Audio& audio = Audio();
    double now = Now();
    for (auto& g : m_groups) {
        for (auto& a : g->m_agents) {
            if (!a.serialId) continue;
            if (!audio.Exists(a.voice)) {  // its clip ended
                // The voice no longer exists, so the agent is reset without a Stop.
                a = SoundGroup::Agent{};
                continue;
            }
            if (a.bound) {
                engine::SceneObject* o = a.binding.Get();
                if (!o) {
                    g->Release(a);
                    continue;
                }
                audio.SetPosition(a.voice, o->GetTransform().Position());
            }
            double dt = now - a.lastRealtime;
            // Moved on before the pause test, so paused time is dropped frame by frame and does
            // not build up into one large step.
            a.lastRealtime = now;
            if (audio.IsPaused(a.voice)) continue;
            if (a.stopping) {
                a.fadeOutElapsed += dt;
                // With a fade of 0.5 s and steps of 0.2 s the elapsed time goes 0.2, 0.4, 0.6, and
                // the third step frees the agent.
                if (a.fadeOutElapsed >= a.fadeOutSeconds) {
                    g->Release(a);
                    continue;
                }
            } else {
                a.fadeInElapsed += dt;
            }
            g->Apply(a);
        }
    }
}

void SoundComponent::OnDestroy() { Shutdown(); }

// Dropping the loads needs no engine and comes first; releasing agents does need it, as Release
// stops voices through it. A second call, as when OnDestroy follows a Shutdown, finds nothing left
// to stop. The groups themselves remain.
void SoundComponent::Shutdown() {
    StopAllLoadingSounds();
    if (!engine::Engine::TryGet()) return;
    for (auto& g : m_groups)
        for (auto& a : g->m_agents)
            if (a.serialId) g->Release(a);
}

// Field names are given as strings beside the member pointers, so renaming a member in C++ does
// not rename the registered field.
void RegisterSoundTypes() {
    engine::TypeRegistry::Instance()
        .Add<SoundComponent>("framework.SoundComponent")
        .Field("soundGroups", &SoundComponent::soundGroups)
        .Field("agentCount", &SoundComponent::agentCount);
}

}  // namespace framework
