#include "platform/media/filters/SdlAudioLibrary.h"

#include "platform/system/SoundLibraryMessages.h"

#include <dlfcn.h>

namespace {

// SDL2's stable library name; a process that links SDL2 already gets the copy it has loaded.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

template <typename Function>
bool Resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

SdlAudioLibrary Load()
{
    SdlAudioLibrary calls;
    SilenceSoundLibraryMessages();
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        return calls;
    }
    if (!Resolve(library, "SDL_InitSubSystem", calls.InitSubSystem) ||
        !Resolve(library, "SDL_QuitSubSystem", calls.QuitSubSystem) ||
        !Resolve(library, "SDL_OpenAudioDevice", calls.OpenAudioDevice) ||
        !Resolve(library, "SDL_CloseAudioDevice", calls.CloseAudioDevice) ||
        !Resolve(library, "SDL_PauseAudioDevice", calls.PauseAudioDevice)) {
        calls.InitSubSystem = nullptr;
        return calls;
    }
    // SDL would otherwise take SIGINT and SIGTERM for events nobody reads while it plays, and a
    // signal could no longer end the program.
    decltype(&SDL_SetHint) setHint = nullptr;
    if (Resolve(library, "SDL_SetHint", setHint)) {
        setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    return calls;
}

} // namespace

const SdlAudioLibrary* SdlAudioLibrary::Get()
{
    static const SdlAudioLibrary calls = Load();
    return calls.InitSubSystem ? &calls : nullptr;
}
