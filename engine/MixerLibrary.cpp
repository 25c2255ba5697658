/*
 * Opens SDL2_mixer at run time and fills a table of its functions for callers to use in place of
 * linked ones. The work is done once, at the first Load, and its outcome is kept: later calls get
 * the same table, or the same error without another try. The table is handed out only when every
 * function was found.
 */
#include "engine/MixerLibrary.h"

#include <dlfcn.h>

namespace engine {

namespace {

#ifndef VELORA_SDL2_MIXER_LIBRARY
#ifdef __ANDROID__
#define VELORA_SDL2_MIXER_LIBRARY "libSDL2_mixer.so"  // as the APK carries it, beside libSDL2.so
#else
// The versioned name is the one a runtime package installs; the name without a version often comes
// with the development package alone. A build can define another name, but it must be a string
// literal, since Find joins it to its message.
#define VELORA_SDL2_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif
#endif

// library may be used only when ok is true; after a failed lookup its pointers can lead into a
// closed library.
struct Loaded {
    MixerLibrary library{};
    bool ok = false;
    std::string error;
};

// F comes from the field passed in, so the cast follows the type declared in SDL_mixer.h. Only one
// missing name is kept in error, as in "libSDL2_mixer-2.0.so.0 has no Mix_Pause".
template <class F>
bool Find(void* handle, const char* name, F& into, std::string& error) {
    into = reinterpret_cast<F>(dlsym(handle, name));
    if (!into && error.empty()) error = std::string(VELORA_SDL2_MIXER_LIBRARY " has no ") + name;
    return into != nullptr;
}

Loaded LoadOnce() {
    Loaded out;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps
    // the mixer's symbols out of the lookups of other libraries.
    void* handle = dlopen(VELORA_SDL2_MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        out.error = std::string("SDL2_mixer cannot be loaded: ") + (why ? why : VELORA_SDL2_MIXER_LIBRARY);
        return out;
    }
    MixerLibrary& m = out.library;
    std::string& e = out.error;
    // & rather than &&, so every lookup runs even after one has failed.
    out.ok = Find(handle, "Mix_Init", m.Init, e) & Find(handle, "Mix_Quit", m.Quit, e) &
             Find(handle, "Mix_OpenAudio", m.OpenAudio, e) & Find(handle, "Mix_CloseAudio", m.CloseAudio, e) &
             Find(handle, "Mix_QuerySpec", m.QuerySpec, e) & Find(handle, "Mix_AllocateChannels", m.AllocateChannels, e) &
             Find(handle, "Mix_LoadWAV_RW", m.LoadWAV_RW, e) & Find(handle, "Mix_LoadMUS_RW", m.LoadMUS_RW, e) &
             Find(handle, "Mix_QuickLoad_RAW", m.QuickLoad_RAW, e) & Find(handle, "Mix_FreeChunk", m.FreeChunk, e) &
             Find(handle, "Mix_FreeMusic", m.FreeMusic, e) & Find(handle, "Mix_Playing", m.Playing, e) &
             Find(handle, "Mix_HaltChannel", m.HaltChannel, e) & Find(handle, "Mix_HaltMusic", m.HaltMusic, e) &
             Find(handle, "Mix_Volume", m.Volume, e) & Find(handle, "Mix_VolumeMusic", m.VolumeMusic, e) &
             Find(handle, "Mix_SetPanning", m.SetPanning, e) & Find(handle, "Mix_PlayChannel", m.PlayChannel, e) &
             Find(handle, "Mix_PlayMusic", m.PlayMusic, e) & Find(handle, "Mix_SetMusicPosition", m.SetMusicPosition, e) &
             Find(handle, "Mix_Pause", m.Pause, e) & Find(handle, "Mix_Resume", m.Resume, e) &
             Find(handle, "Mix_PauseMusic", m.PauseMusic, e) & Find(handle, "Mix_ResumeMusic", m.ResumeMusic, e);
    // On success the handle stays open for good, because the table's pointers need the library
    // loaded.
    if (!out.ok) dlclose(handle);
    return out;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string& error) {
    static const Loaded loaded = LoadOnce();  // made once, whichever thread comes first
    // error is left as it was on success.
    if (!loaded.ok) error = loaded.error;
    return loaded.ok ? &loaded.library : nullptr;
}

}  // namespace engine
