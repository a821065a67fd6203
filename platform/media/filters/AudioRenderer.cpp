#include "platform/media/filters/AudioRenderer.h"

#include "platform/media/base/BaseInputPin.h"
#include "platform/media/filters/SdlAudioLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// How far the renderer lets the sender run ahead of what has been heard.
constexpr std::chrono::milliseconds kLead{250};
// How often the clock takes what has been "heard" when there is no device.
constexpr std::chrono::milliseconds kClockTick{10};
// Frames a device callback asks for: about 23 ms at 44 100 Hz.
constexpr Uint16 kDeviceFrames = 1024;
constexpr long kSilentVolume = -10'000;

class AudioInputPin final : public BaseInputPin {
public:
    AudioInputPin(BaseFilter& filter, std::wstring name, AudioRenderer& renderer)
        : BaseInputPin(filter, std::move(name)), m_renderer(renderer)
    {
    }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        const WAVEFORMATEX* wave = WaveFormatOf(type);
        if (!wave || (wave->wBitsPerSample != 8 && wave->wBitsPerSample != 16) || wave->nChannels < 1 ||
            wave->nChannels > 8 || wave->nSamplesPerSec < 1000 || wave->nSamplesPerSec > 384000) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return S_OK;
    }
    FlowResult OnReceive(IMediaSample* sample) override { return m_renderer.Render(sample); }
    FlowResult OnEndOfStream() override
    {
        const FlowResult drained = m_renderer.Drain();
        if (drained.IsOk()) {
            Filter().NotifyComplete();
        }
        return drained;
    }

private:
    AudioRenderer& m_renderer;
};

} // namespace

// The SDL audio subsystem and one opened output device whose callback pulls from the
// renderer. Closing joins SDL's audio thread, so no callback runs after the device goes.
// Opened paused: nothing is pulled until the graph runs.
class AudioRenderer::Device {
public:
    static std::unique_ptr<Device> Open(const WAVEFORMATEX& wave, AudioRenderer& renderer)
    {
        const SdlAudioLibrary* sdl = SdlAudioLibrary::Get();
        if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return nullptr;
        }
        auto device = std::unique_ptr<Device>(new Device(*sdl));
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(wave.nSamplesPerSec);
        wanted.format = wave.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(wave.nChannels);
        wanted.samples = kDeviceFrames;
        wanted.callback = [](void* user, Uint8* out, int size) { static_cast<AudioRenderer*>(user)->Fill(out, size); };
        wanted.userdata = &renderer;
        // No changes allowed: SDL converts to the device, so the callback sees our own format.
        device->m_id = sdl->OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device->m_id == 0) {
            return nullptr;
        }
        return device;
    }
    ~Device()
    {
        if (m_id != 0) {
            m_sdl.CloseAudioDevice(m_id);
        }
        m_sdl.QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    void SetPlaying(bool playing) { m_sdl.PauseAudioDevice(m_id, playing ? 0 : 1); }

private:
    explicit Device(const SdlAudioLibrary& sdl) : m_sdl(sdl) { }
    const SdlAudioLibrary& m_sdl;
    SDL_AudioDeviceID m_id = 0;
};

// Without a device: takes the sound from the queue as fast as it would have played, while
// running, and drops it.
class AudioRenderer::Clock {
public:
    Clock(PlaybackQueue& queue, const WAVEFORMATEX& wave)
        : m_queue(queue), m_bytesPerSecond(wave.nAvgBytesPerSec), m_blockAlign(std::max<WORD>(wave.nBlockAlign, 1)),
          m_thread([this] { Run(); })
    {
    }
    ~Clock()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    void SetPlaying(bool playing)
    {
        std::lock_guard lock(m_mutex);
        if (playing == m_playing) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (playing) {
            m_resumed = now;
        } else {
            m_playedBefore += now - m_resumed;
        }
        m_playing = playing;
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            m_wake.wait_for(lock, kClockTick);
            if (!m_playing) {
                continue;
            }
            const auto played = m_playedBefore + (std::chrono::steady_clock::now() - m_resumed);
            const auto microseconds = std::chrono::duration_cast<std::chrono::microseconds>(played).count();
            const auto due =
                static_cast<std::uint64_t>(microseconds) * m_bytesPerSecond / 1'000'000 / m_blockAlign * m_blockAlign;
            // Sound that was not there in time is not made up later, as a device would not.
            m_taken += m_queue.Discard(static_cast<std::size_t>(due - std::min(due, m_taken)));
            m_taken = std::max(m_taken, due);
        }
    }

    PlaybackQueue& m_queue;
    const std::uint64_t m_bytesPerSecond;
    const WORD m_blockAlign;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_playing = false;
    std::chrono::steady_clock::time_point m_resumed;
    std::chrono::steady_clock::duration m_playedBefore{};
    std::uint64_t m_taken = 0;
    std::thread m_thread;
};

AudioRenderer::AudioRenderer() : BaseFilter(kClassId)
{
    AddPin<AudioInputPin>(L"Audio Input pin (rendered)", *this);
}

AudioRenderer::~AudioRenderer()
{
    Stop();
    // No callback may run once the members it reads start to go.
    m_device.reset();
}

bool AudioRenderer::QueryExtraInterface(REFIID iid, void** object)
{
    if (iid == IBasicAudio::Iid) {
        *object = static_cast<IBasicAudio*>(this);
        return true;
    }
    return false;
}

HRESULT AudioRenderer::put_Volume(long volume)
{
    if (volume > 0 || volume < kSilentVolume) {
        return E_INVALIDARG;
    }
    m_volume = volume;
    return S_OK;
}

HRESULT AudioRenderer::get_Volume(long* volume)
{
    if (!volume) {
        return E_POINTER;
    }
    *volume = m_volume;
    return S_OK;
}

HRESULT AudioRenderer::OnStart()
{
    const WAVEFORMATEX* wave = PinAt(0)->ConnectedType().Wave();
    if (!wave || wave->nAvgBytesPerSec == 0) {
        return S_OK; // not connected: nothing will arrive
    }
    m_bitsPerSample = wave->wBitsPerSample;
    m_silence = m_bitsPerSample == 8 ? 0x80 : 0;
    const std::size_t blockAlign = std::max<WORD>(wave->nBlockAlign, 1);
    const std::size_t lead = wave->nAvgBytesPerSec * static_cast<std::size_t>(kLead.count()) / 1000;
    m_queue.Reset(std::max(lead / blockAlign, std::size_t{1}) * blockAlign);
    // The device stays open from one run to the next (a reopened output starts a new
    // stream, and a disk output a new file); only another format needs another device.
    const DeviceFormat format{wave->nSamplesPerSec, wave->nChannels, wave->wBitsPerSample};
    if (!m_device || !(m_deviceFormat == format)) {
        m_device.reset();
        m_device = Device::Open(*wave, *this);
        m_deviceFormat = format;
    }
    if (!m_device) {
        m_clock = std::make_unique<Clock>(m_queue, *wave);
    }
    return S_OK;
}

void AudioRenderer::OnRunStateChanged(FILTER_STATE state)
{
    const bool playing = state == State_Running;
    if (m_device) {
        m_device->SetPlaying(playing);
    } else if (m_clock) {
        m_clock->SetPlaying(playing);
    }
}

void AudioRenderer::OnStopRequested()
{
    m_queue.Abort();
}

void AudioRenderer::OnStop()
{
    if (m_device) {
        m_device->SetPlaying(false);
    }
    m_clock.reset();
    // Anything a consumer left behind must not play when the filter runs again.
    m_queue.Abort();
}

void AudioRenderer::Fill(BYTE* out, int size)
{
    const auto wanted = static_cast<std::size_t>(std::max(size, 0));
    const std::size_t taken = m_queue.Pull(out, wanted);
    ApplyVolume(out, taken);
    std::memset(out + taken, m_silence, wanted - taken);
}

void AudioRenderer::ApplyVolume(BYTE* data, std::size_t size) const
{
    const long volume = m_volume;
    if (volume == 0) {
        return;
    }
    // Hundredths of a decibel: a level of 10^(volume / 2000); the lowest setting is silence.
    const double gain = volume <= kSilentVolume ? 0.0 : std::pow(10.0, static_cast<double>(volume) / 2000.0);
    if (m_bitsPerSample == 8) {
        for (std::size_t i = 0; i < size; ++i) {
            data[i] = static_cast<BYTE>(std::lround((data[i] - 128) * gain) + 128);
        }
        return;
    }
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto sample = static_cast<std::int16_t>(data[i] | (data[i + 1] << 8));
        const auto scaled = static_cast<std::int16_t>(std::lround(sample * gain));
        data[i] = static_cast<BYTE>(scaled & 0xFF);
        data[i + 1] = static_cast<BYTE>((scaled >> 8) & 0xFF);
    }
}

FlowResult AudioRenderer::Render(IMediaSample* sample)
{
    BYTE* data = nullptr;
    const long length = sample->GetActualDataLength();
    if (FAILED(sample->GetPointer(&data)) || length <= 0) {
        return FlowResult::Ok();
    }
    return m_queue.Push(data, static_cast<std::size_t>(length)) ? FlowResult::Ok() : FlowResult::Flushing();
}

FlowResult AudioRenderer::Drain()
{
    // A device plays what one callback took while SDL asks for the next buffer: wait for that
    // callback, so the last piece has really left. The clock drops what it takes at once.
    const int laterPulls = m_device ? 1 : 0;
    return m_queue.WaitDrained(laterPulls) ? FlowResult::Ok() : FlowResult::Flushing();
}
