#include "platform/media/filters/AudioRenderer.h"

#include "platform/media/base/BaseInputPin.h"

#include <SDL2/SDL.h>

namespace {

constexpr CLSID kAudioRendererClassId = PlatformGuid(0x721);
// How far the renderer lets the sender run ahead of what has been heard.
constexpr std::chrono::milliseconds kLead{250};
// The poll period while waiting on the device, whose progress signals nothing.
constexpr std::chrono::milliseconds kPoll{10};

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

// The SDL audio subsystem and one opened output device, closed and released together.
class AudioRenderer::Device {
public:
    static std::unique_ptr<Device> Open(const WAVEFORMATEX& wave)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return nullptr;
        }
        auto device = std::unique_ptr<Device>(new Device());
        SDL_AudioSpec wanted{};
        wanted.freq = static_cast<int>(wave.nSamplesPerSec);
        wanted.format = wave.wBitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(wave.nChannels);
        wanted.samples = 1024;
        device->m_id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device->m_id == 0) {
            return nullptr;
        }
        return device;
    }
    ~Device()
    {
        if (m_id != 0) {
            SDL_CloseAudioDevice(m_id);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    SDL_AudioDeviceID Id() const { return m_id; }

private:
    Device() = default;
    SDL_AudioDeviceID m_id = 0;
};

AudioRenderer::AudioRenderer() : BaseFilter(kAudioRendererClassId)
{
    AddPin<AudioInputPin>(L"Audio Input pin (rendered)", *this);
}

AudioRenderer::~AudioRenderer()
{
    Stop();
}

HRESULT AudioRenderer::OnStart()
{
    const WAVEFORMATEX* wave = PinAt(0)->ConnectedType().Wave();
    {
        std::lock_guard lock(m_waitMutex);
        m_abort = false;
    }
    m_bytesRendered = 0;
    m_bytesPerSecond = wave ? static_cast<int>(wave->nAvgBytesPerSec) : 0;
    m_clockStart = std::chrono::steady_clock::now();
    if (wave) {
        m_device = Device::Open(*wave);
    }
    return S_OK;
}

void AudioRenderer::OnRunStateChanged(FILTER_STATE state)
{
    if (m_device) {
        SDL_PauseAudioDevice(m_device->Id(), state == State_Running ? 0 : 1);
    }
}

void AudioRenderer::OnStopRequested()
{
    std::lock_guard lock(m_waitMutex);
    m_abort = true;
    m_wake.notify_all();
}

void AudioRenderer::OnStop()
{
    m_device.reset();
}

template <typename Predicate>
bool AudioRenderer::WaitFor(Predicate done)
{
    std::unique_lock lock(m_waitMutex);
    while (!m_abort && !done()) {
        m_wake.wait_for(lock, kPoll);
    }
    return !m_abort;
}

FlowResult AudioRenderer::Render(IMediaSample* sample)
{
    BYTE* data = nullptr;
    const long length = sample->GetActualDataLength();
    if (FAILED(sample->GetPointer(&data)) || length <= 0 || m_bytesPerSecond <= 0) {
        return FlowResult::Ok();
    }
    m_bytesRendered += length;
    bool running = true;
    if (m_device) {
        SDL_QueueAudio(m_device->Id(), data, static_cast<Uint32>(length));
        const auto limit = static_cast<Uint32>(m_bytesPerSecond * kLead.count() / 1000);
        running = WaitFor([&] { return SDL_GetQueuedAudioSize(m_device->Id()) <= limit; });
    } else {
        const auto heard = std::chrono::microseconds(m_bytesRendered * 1'000'000 / m_bytesPerSecond);
        running = WaitFor([&] { return std::chrono::steady_clock::now() + kLead >= m_clockStart + heard; });
    }
    return running ? FlowResult::Ok() : FlowResult::Flushing();
}

FlowResult AudioRenderer::Drain()
{
    bool running = true;
    if (m_device) {
        running = WaitFor([&] { return SDL_GetQueuedAudioSize(m_device->Id()) == 0; });
    } else if (m_bytesPerSecond > 0) {
        const auto heard = std::chrono::microseconds(m_bytesRendered * 1'000'000 / m_bytesPerSecond);
        running = WaitFor([&] { return std::chrono::steady_clock::now() >= m_clockStart + heard; });
    }
    return running ? FlowResult::Ok() : FlowResult::Flushing();
}
