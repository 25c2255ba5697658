#pragma once
// Sound groups, and the sounds played in them.
//
// A sound group ("Music", "Sound", "UISound") has a mute switch, a volume and a fixed number of agents; each
// agent plays one sound at a time on an engine voice. The scene names the groups (field soundGroups) and how
// many agents each gets (field agentCount, 8 by default).
//
// PlaySound hands out a serial id at once and asks the resource loader for the clip; the sound starts when
// the load completes (in the loader's Update), in a free agent of its group. When every agent is busy the new
// sound takes over the agent whose sound is fading out to a stop, else the one with the lowest priority,
// provided that is lower than the new sound's (larger Priority values matter more; equal ones keep playing);
// otherwise the new sound is not played.
//
// What a voice hears: group volume × the sound's volume in its group × its fade, or nothing while the group or
// the sound itself is muted. Fades go on real time, as the sound does, and hold while the sound is paused. A
// sound bound to an object follows that object's position and stops when the object is destroyed.
//
// Pitch and Doppler level are kept for the sounds that ask for them, but the engine plays every clip at its own
// rate. A serial id that names no sound (unknown, finished, stopped, or never played) is ignored everywhere;
// serial ids are never handed out twice in one process.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "framework/FrameworkComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/TextAssetReader.h"

namespace framework {

struct PlaySoundParams {
    float Time = 0.f;                // seconds into the clip to start at
    bool MuteInSoundGroup = false;   // silent even while its group is not muted
    bool Loop = false;
    int Priority = 0;                // 0..256, larger wins an agent
    float VolumeInSoundGroup = 1.f;  // 0..1, times the group's volume
    float FadeInSeconds = 0.f;       // ramps the volume from 0 to full over this much real time
    float Pitch = 1.f;
    float PanStereo = 0.f;           // -1 left .. 1 right
    float SpatialBlend = 0.f;        // 0 plain .. 1 placed in the world
    float MaxDistance = 100.f;
    float DopplerLevel = 1.f;
};

class SoundComponent;

class SoundGroup {
public:
    SoundGroup(std::string name, int agentCount);

    const std::string& Name() const { return m_name; }
    int AgentCount() const { return int(m_agents.size()); }
    // Agents busy with a sound, fading out ones included.
    int PlayingCount() const;

    bool Mute() const { return m_mute; }
    void SetMute(bool mute);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  // clamped to 0..1; a value that is not a number is ignored

private:
    friend class SoundComponent;
    struct Agent {
        int serialId = 0;  // 0: free
        engine::VoiceId voice = 0;
        int priority = 0;
        std::uint64_t order = 0;  // when it started, to pick the oldest of equals
        bool muteInGroup = false;
        float volumeInGroup = 1.f;
        float pitch = 1.f, dopplerLevel = 1.f;
        float fadeInSeconds = 0.f;
        double fadeInElapsed = 0;
        bool stopping = false;
        float fadeOutSeconds = 0.f;
        double fadeOutElapsed = 0;
        float fadeOutFrom = 1.f;
        bool bound = false;
        engine::Ref<engine::SceneObject> binding;
        double lastRealtime = 0;
    };
    float Fade(const Agent& a) const;
    void Apply(Agent& a) const;       // pushes the agent's level to its voice
    void Release(Agent& a);           // stops its voice and frees it
    Agent* Find(int serialId);
    const Agent* Find(int serialId) const;

    std::string m_name;
    bool m_mute = false;
    float m_volume = 1.f;
    std::vector<Agent> m_agents;
};

class SoundComponent : public FrameworkComponent {
public:
    std::vector<std::string> soundGroups;  // created when the component awakes
    int agentCount = 8;                    // agents per group

    ~SoundComponent() override;

    // A new group; false (with a warning) for an empty name or one that exists. agentCount 0 or less takes the
    // component's agentCount.
    bool AddSoundGroup(const std::string& name, int agentCount = 0);
    bool HasSoundGroup(const std::string& name) const;
    SoundGroup* GetSoundGroup(const std::string& name);  // nullptr if there is none
    std::vector<SoundGroup*> GetAllSoundGroups();
    int SoundGroupCount() const { return int(m_groups.size()); }

    // Loads the clip (priority is the load priority) and plays it in the group; bound to bindingObject when one
    // is given. Returns the sound's serial id, also when it cannot be played (that is logged).
    int PlaySound(const std::string& soundAssetName, const std::string& soundGroupName, AssetLoadType type,
                  int priority, const PlaySoundParams& params = {}, engine::SceneObject* bindingObject = nullptr,
                  void* userData = nullptr);

    bool IsLoadingSound(int serialId) const;
    std::vector<int> GetAllLoadingSoundSerialIds() const;
    // Playing, paused or fading out.
    bool IsPlayingSound(int serialId) const;
    // The engine voice of a playing sound (0 if none), for looking at what it sounds like.
    engine::VoiceId GetVoice(int serialId) const;

    // A loading sound is dropped; a playing one fades from its current level to nothing over fadeOutSeconds of
    // real time (at once for 0) and then stops. False if the id names no sound.
    bool StopSound(int serialId, float fadeOutSeconds = 0.f);
    void StopAllLoadedSounds(float fadeOutSeconds = 0.f);
    void StopAllLoadingSounds();
    void PauseSound(int serialId);
    void ResumeSound(int serialId);

    // Where the clips come from; empty (the default) is the registered resource loader.
    void SetLoadFunction(TextAssetReader::LoadFunction load) { m_load = std::move(load); }

    void Update() override;
    void OnDestroy() override;
    void Shutdown() override;

protected:
    void OnAwake() override;

private:
    struct Loading {
        std::string assetName;
        std::string groupName;
        PlaySoundParams params;
        bool bound = false;
        engine::Ref<engine::SceneObject> binding;
        void* userData = nullptr;
    };
    void Loaded(int serialId, const std::shared_ptr<const Asset>& asset);
    void Failed(int serialId, LoadResourceStatus status, const std::string& error);
    void Play(int serialId, const Loading& loading, std::shared_ptr<const engine::AudioClip> clip);
    SoundGroup::Agent* FindAgent(int serialId, SoundGroup** group = nullptr);
    const SoundGroup::Agent* FindAgent(int serialId) const;

    std::vector<std::unique_ptr<SoundGroup>> m_groups;
    std::map<int, Loading> m_loading;
    TextAssetReader::LoadFunction m_load;
    // Shared by every sound component of the process, so that an id kept across a restart names no new sound.
    static inline int s_serial = 0;
    std::uint64_t m_order = 0;
    // Load callbacks still in flight hold a weak reference to this: they do nothing once it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Adds "framework.SoundComponent" (fields soundGroups, agentCount) to the type registry.
void RegisterSoundTypes();

}  // namespace framework
