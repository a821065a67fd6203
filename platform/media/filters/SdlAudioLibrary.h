// SdlAudioLibrary: the few SDL2 audio calls the audio renderer makes, from SDL2 loaded the first
// time a renderer opens a device. Only playing needs SDL, and SDL brings the sound servers' and
// display systems' libraries with it; loading it then keeps them out of processes that never
// play, such as the command-line join, whose duration probe builds a playback graph without
// running it. Any thread; the library stays loaded until the process ends.
#pragma once

#include <SDL2/SDL.h>

class SdlAudioLibrary {
public:
    // The calls, or nullptr when SDL2 cannot be loaded (then there is no device to play on).
    static const SdlAudioLibrary* Get();

    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
};
