// AudioRenderer: plays PCM (8 or 16 bits, any rate and channel count SDL takes) on the
// default output through SDL2. Receive only queues the sound (a quarter second at most, so
// the upstream thread runs at playing pace); SDL's audio callback pulls it from the queue and
// plays silence when the queue runs dry. Where no output device can be opened (a machine
// without a sound card), a clock thread takes the sound from the queue at the same pace and
// discards it, so playback still ends in real time.
// Pause holds the sound where it is; Stop drops everything queued, so running again (after a
// seek to the start) never plays a stale piece. The device, once opened, stays open until the
// renderer goes, paused while the graph is not running. The volume (IBasicAudio, hundredths of a
// decibel) is applied to every sample as it is played.
// End of stream reports EC_COMPLETE once everything queued has been played.
// Controlled on the graph's thread; Receive runs on the upstream streaming thread; the
// callback on SDL's audio thread.
#pragma once

#include "platform/media/GraphInterfaces.h"
#include "platform/media/RendererIds.h"
#include "platform/media/base/BaseFilter.h"
#include "platform/media/filters/PlaybackQueue.h"

#include <atomic>
#include <memory>

class AudioRenderer final : public BaseFilter, public IBasicAudio {
public:
    static constexpr CLSID kClassId = CLSID_AudioRenderer;

    AudioRenderer();
    ~AudioRenderer() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // IBasicAudio: 0 is full level, -10 000 silence.
    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;

    // Whether the last start found an output device (otherwise it paces against the clock).
    bool HasDevice() const { return static_cast<bool>(m_device); }

    // Called by the input pin on the streaming thread.
    FlowResult Render(IMediaSample* sample);
    FlowResult Drain();

protected:
    bool QueryExtraInterface(REFIID iid, void** object) override;
    HRESULT OnStart() override;
    void OnRunStateChanged(FILTER_STATE state) override;
    void OnStopRequested() override;
    void OnStop() override;

private:
    class Device;
    class Clock;

    // SDL's audio thread: fills `out` from the queue, silence for what is missing.
    void Fill(BYTE* out, int size);
    void ApplyVolume(BYTE* data, std::size_t size) const;

    struct DeviceFormat {
        DWORD rate = 0;
        WORD channels = 0;
        WORD bits = 0;
        bool operator==(const DeviceFormat&) const = default;
    };

    PlaybackQueue m_queue;
    std::unique_ptr<Device> m_device;
    DeviceFormat m_deviceFormat;
    std::unique_ptr<Clock> m_clock;
    WORD m_bitsPerSample = 16;
    BYTE m_silence = 0;
    std::atomic<long> m_volume{0};
};
