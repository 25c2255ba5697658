#pragma once
// SDL2_mixer, loaded when the sound card is first opened (dlopen) rather than with the game: the mixer's decoders
// bring some forty libraries with them (FluidSynth, GLib, PulseAudio, JACK, ...), and loading those with the game
// would come before its first frame. Internal to SdlAudio.cpp. The entries are SDL_mixer.h's functions of the
// same name without "Mix_".
#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerLibrary {
    decltype(&Mix_Init) Init;
    decltype(&Mix_Quit) Quit;
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_SetPanning) SetPanning;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_SetMusicPosition) SetMusicPosition;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;

    // The library, loaded the first time from any thread and kept to the end of the run; nullptr when it cannot
    // be loaded, with why in error.
    static const MixerLibrary* Load(std::string& error);
};

}  // namespace engine
