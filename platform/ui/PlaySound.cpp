#include "platform/ui/PlaySound.h"

#include "platform/system/SoundLibraryMessages.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ResourceCatalog.h"

#include <SDL.h>

#include <memory>

namespace {

struct WaveDeleter {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};
using WaveBuffer = std::unique_ptr<Uint8, WaveDeleter>;

// The one output of the process, opened on the first sound in that sound's format and kept.
class SoundOutput {
public:
    ~SoundOutput() { Close(); }

    bool Play(SDL_RWops* source, bool wait, bool giveUpWhenBusy)
    {
        if (!source) {
            return false;
        }
        SDL_AudioSpec format{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(source, 1, &format, &samples, &length)) {
            return false;
        }
        WaveBuffer buffer(samples);
        if (m_device != 0 && Busy() && giveUpWhenBusy) {
            return false;
        }
        if (m_device != 0 && !SameFormat(format)) {
            Close();
        }
        // Without a device every sound stays silent: asking the system again at each hover
        // would cost the same failure every time.
        if (m_device == 0 && (m_unavailable || !Open(format))) {
            m_unavailable = true;
            return false;
        }
        SDL_ClearQueuedAudio(m_device);
        if (SDL_QueueAudio(m_device, buffer.get(), length) != 0) {
            return false;
        }
        SDL_PauseAudioDevice(m_device, 0);
        if (wait) {
            // Bounded by the sound's own length and a second to spare.
            const Uint64 bytesPerSecond =
                static_cast<Uint64>(format.freq) * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
            const Uint64 deadline = SDL_GetTicks64() + 1000 + (bytesPerSecond ? length * 1000ull / bytesPerSecond : 0);
            while (Busy() && SDL_GetTicks64() < deadline) {
                SDL_Delay(2);
            }
        }
        return true;
    }

    void Stop()
    {
        if (m_device != 0) {
            SDL_ClearQueuedAudio(m_device);
        }
    }

private:
    bool Busy() const { return SDL_GetQueuedAudioSize(m_device) > 0; }

    bool SameFormat(const SDL_AudioSpec& format) const
    {
        return format.freq == m_format.freq && format.format == m_format.format && format.channels == m_format.channels;
    }

    bool Open(const SDL_AudioSpec& format)
    {
        if (!m_initialised) {
            // SDL would otherwise take SIGINT and SIGTERM for events nobody reads, and the
            // program could no longer be ended by a signal once it has played a sound.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            SilenceSoundLibraryMessages();
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                return false;
            }
            m_initialised = true;
        }
        SDL_AudioSpec wanted = format;
        wanted.callback = nullptr;
        wanted.samples = 1024;
        // SDL converts to what the device takes; no device means no sound, quietly.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        m_format = format;
        return m_device != 0;
    }

    void Close()
    {
        if (m_device != 0) {
            SDL_CloseAudioDevice(m_device);
            m_device = 0;
        }
        if (m_initialised) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_initialised = false;
        }
    }

    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_format{};
    bool m_initialised = false;
    bool m_unavailable = false;
};

SoundOutput& Output()
{
    static SoundOutput output;
    return output;
}

} // namespace

BOOL PlaySoundA(LPCSTR name, HINSTANCE module, DWORD flags)
{
    if (!name) {
        Output().Stop();
        return TRUE;
    }
    SDL_RWops* source = nullptr;
    if ((flags & SND_RESOURCE) == SND_RESOURCE) {
        if (!module || !IS_INTRESOURCE(name)) {
            return FALSE;
        }
        const auto wave = ResourceCatalog::FindSound(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)));
        if (wave.empty()) {
            return FALSE;
        }
        source = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    } else {
        source = SDL_RWFromFile(name, "rb");
    }
    const bool played = Output().Play(source, !(flags & SND_ASYNC), (flags & SND_NOWAIT) != 0);
    return played ? TRUE : FALSE;
}
