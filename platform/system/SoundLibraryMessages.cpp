#include "platform/system/SoundLibraryMessages.h"

#include <dlfcn.h>

namespace {

// ALSA's error hook: file, line, function, error number, then a printf format and arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) { }

bool Silence()
{
    // The same copy SDL loads later; kept loaded so the hook stays set for it. Without ALSA
    // there is nothing to silence.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!alsa) {
        return false;
    }
    if (auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        setHandler(&IgnoreAlsaError);
    }
    return true;
}

} // namespace

void SilenceSoundLibraryMessages()
{
    static const bool done = Silence();
    (void)done;
}
