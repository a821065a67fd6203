// Filters for driving graphs in tests, built on the platform's filter base classes:
// a source that pushes scripted chunks (a PCM tone, or bytes at given positions) from its own
// thread, and a sink that collects what it receives, or blocks in Receive until stopped.
// Plus the capped waits every graph test uses, so a stalled graph fails instead of hanging.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BaseInputPin.h"
#include "platform/media/base/BaseOutputPin.h"
#include "platform/media/base/MediaType.h"
#include "platform/media/graph/WaitForCompletion.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct Chunk {
    std::vector<BYTE> bytes;
    std::optional<REFERENCE_TIME> start; // stamped when given
};

struct PcmLayout {
    DWORD rate = 44100;
    WORD channels = 2;
    WORD bits = 16;
};

MediaType PcmType(const PcmLayout& layout);
// `frames` frames of a 440 Hz sine at half scale, cut into chunks of `chunkFrames`.
std::vector<Chunk> ToneChunks(const PcmLayout& layout, long frames, long chunkFrames = 4410, double frequency = 440.0);

class TestSource final : public BaseFilter {
public:
    explicit TestSource(std::vector<MediaType> offered, std::vector<Chunk> chunks = {});
    ~TestSource() override;

    BaseOutputPin* Output() const { return m_output; }
    // Keeps end of stream back until ReleaseEndOfStream (or Stop).
    void HoldEndOfStream();
    void ReleaseEndOfStream();
    // Waits (at most `cap`) until every chunk was delivered and end of stream is held back.
    bool WaitUntilHolding(std::chrono::milliseconds cap);
    // What the last delivery answered; valid once the filter has stopped.
    FlowResult::Kind LastFlow() const { return m_lastFlow; }
    bool StreamingFinished() const { return m_finished; }

protected:
    HRESULT OnStart() override;
    void OnStopRequested() override;
    void OnStop() override;

private:
    void Stream();

    BaseOutputPin* m_output = nullptr;
    std::vector<Chunk> m_chunks;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_abort = false;
    bool m_holdEndOfStream = false;
    bool m_holding = false;
    FlowResult::Kind m_lastFlow = FlowResult::Kind::Ok;
    bool m_finished = false;
};

class TestSink final : public BaseFilter {
public:
    enum class Mode { Collect, BlockInReceive };
    using Acceptor = std::function<bool(const AM_MEDIA_TYPE&)>;

    explicit TestSink(Acceptor accept = nullptr, Mode mode = Mode::Collect);

    BaseInputPin* Input() const { return m_input; }
    std::vector<BYTE> Data();
    std::vector<std::optional<REFERENCE_TIME>> Starts();
    int EndOfStreams();
    // Waits (at most `cap`) until a Receive is blocked, for Mode::BlockInReceive.
    bool WaitUntilBlocked(std::chrono::milliseconds cap);
    // What the blocked Receive answered once released; valid after Stop.
    HRESULT BlockedResult();

    // Called by the input pin.
    FlowResult Take(IMediaSample* sample);
    FlowResult End();

protected:
    void OnStopRequested() override;

private:
    BaseInputPin* m_input = nullptr;
    const Mode m_mode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<BYTE> m_data;
    std::vector<std::optional<REFERENCE_TIME>> m_starts;
    int m_endOfStreams = 0;
    bool m_blocked = false;
    bool m_released = false;
};

// Takes events until one of EC_COMPLETE, EC_ERRORABORT or EC_USERABORT, waiting at most
// `cap` in all; returns its code and first parameter, or nothing on timeout.
using TakenEvent = FinalEvent;
std::optional<TakenEvent> WaitForEnd(IMediaEventEx* events, std::chrono::milliseconds cap = std::chrono::seconds(30));

// Runs `work` on another thread and waits at most `cap`. A stall cannot be recovered from
// (the thread is stuck), so it reports the failure and ends the test program.
void RunCapped(const std::function<void()>& work, std::chrono::milliseconds cap, const char* what);
