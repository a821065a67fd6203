/*
 * Implements the test filters and helpers for graph tests. TestSource offers a fixed list of media
 * types on its output pin; once started, it delivers its chunks from its own thread and then end
 * of stream, which can be held back until released or aborted. TestSink's input pin checks types
 * with an optional predicate and passes each sample and end of stream to the sink. The sink either
 * copies bytes and start times under its mutex, or in blocking mode waits inside Receive until a
 * stop request releases it. Each filter's stop request sets a flag under its mutex and notifies
 * its condition variable, which wakes whatever its own thread is waiting on.
 */
#include "tests/platform/media/graph/TestFilters.h"

#include "tests/support/TonePcm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <numbers>

namespace {

constexpr CLSID kTestSourceId = PlatformGuid(0x7F0);
constexpr CLSID kTestSinkId = PlatformGuid(0x7F1);

class TestOutputPin final : public BaseOutputPin {
public:
    TestOutputPin(BaseFilter& filter, std::wstring name, std::vector<MediaType> offered)
        : BaseOutputPin(filter, std::move(name)), m_offered(std::move(offered))
    {
    }

    // Positions outside the offered list, negative ones included, answer VFW_S_NO_MORE_ITEMS,
    // which ends enumeration.
    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
    {
        if (position < 0 || static_cast<std::size_t>(position) >= m_offered.size()) {
            return VFW_S_NO_MORE_ITEMS;
        }
        return m_offered[static_cast<std::size_t>(position)].CopyTo(type);
    }

protected:
    // Only major type and subtype are compared, so a proposed PCM type with another rate or layout
    // is still accepted.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        for (const auto& offered : m_offered) {
            if (offered.Get().majortype == type.majortype && offered.Get().subtype == type.subtype) {
                return S_OK;
            }
        }
        return VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    std::vector<MediaType> m_offered;
};

class TestInputPin final : public BaseInputPin {
public:
    TestInputPin(BaseFilter& filter, std::wstring name, TestSink& sink, TestSink::Acceptor accept)
        : BaseInputPin(filter, std::move(name)), m_sink(sink), m_accept(std::move(accept))
    {
    }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        // With no acceptor set, every type is accepted.
        return !m_accept || m_accept(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    FlowResult OnReceive(IMediaSample* sample) override { return m_sink.Take(sample); }
    FlowResult OnEndOfStream() override { return m_sink.End(); }

private:
    TestSink& m_sink;
    TestSink::Acceptor m_accept;
};

} // namespace

MediaType PcmType(const PcmLayout& layout)
{
    AM_MEDIA_TYPE type = MakePcmMediaType(layout.rate, layout.channels, layout.bits);
    return MediaType::Adopt(type);
}

// Frames are cut into pieces of chunkFrames, with a shorter last piece: 10000 frames at 4410 gives
// 4410, 4410 and 1180. Each piece is made with its first frame passed to TonePcm, and none gets a
// start time.
std::vector<Chunk> ToneChunks(const PcmLayout& layout, long frames, long chunkFrames, double frequency)
{
    std::vector<Chunk> chunks;
    for (long first = 0; first < frames; first += chunkFrames) {
        const long count = std::min(chunkFrames, frames - first);
        const PcmTone tone{static_cast<int>(layout.rate), layout.channels, layout.bits, frequency, frequency};
        chunks.push_back({TonePcm(tone, first, count), std::nullopt});
    }
    return chunks;
}

TestSource::TestSource(std::vector<MediaType> offered, std::vector<Chunk> chunks)
    : BaseFilter(kTestSourceId), m_chunks(std::move(chunks))
{
    m_output = AddPin<TestOutputPin>(L"Out", std::move(offered));
}

// Stopping here lets OnStop join the streaming thread before the members it uses are destroyed; a
// joinable std::thread that is destroyed ends the program.
TestSource::~TestSource()
{
    Stop();
}

void TestSource::HoldEndOfStream()
{
    std::lock_guard lock(m_mutex);
    m_holdEndOfStream = true;
}

void TestSource::ReleaseEndOfStream()
{
    std::lock_guard lock(m_mutex);
    m_holdEndOfStream = false;
    m_wake.notify_all();
}

// Returns false if cap passes before the streaming thread reaches the hold.
bool TestSource::WaitUntilHolding(std::chrono::milliseconds cap)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, cap, [this] { return m_holding; });
}

HRESULT TestSource::OnStart()
{
    {
        // The flags are cleared before the thread starts, so a restart does not see the previous
        // run's abort or finished state.
        std::lock_guard lock(m_mutex);
        m_abort = false;
        m_finished = false;
    }
    m_thread = std::thread([this] { Stream(); });
    return S_OK;
}

void TestSource::OnStopRequested()
{
    std::lock_guard lock(m_mutex);
    m_abort = true;
    m_wake.notify_all();
}

void TestSource::OnStop()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TestSource::Stream()
{
    // Records the last flow and the finished mark together under the mutex.
    const auto finish = [this](FlowResult::Kind flow) {
        std::lock_guard lock(m_mutex);
        m_lastFlow = flow;
        m_finished = true;
    };
    for (const Chunk& chunk : m_chunks) {
        // Each sample is sized exactly to its chunk, and its data length is set to the same count.
        ComPtr<IMediaSample> sample = BaseOutputPin::NewSample(static_cast<long>(chunk.bytes.size()));
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        std::copy(chunk.bytes.begin(), chunk.bytes.end(), buffer);
        sample->SetActualDataLength(static_cast<long>(chunk.bytes.size()));
        if (chunk.start) {
            REFERENCE_TIME start = *chunk.start;
            // The stop time is the start plus the byte count: a 4-byte chunk stamped 100 gets 100
            // to 104.
            REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(chunk.bytes.size());
            sample->SetTime(&start, &stop);
        }
        const FlowResult flow = m_output->Deliver(sample.Get());
        // The first delivery that is not Ok ends streaming without end of stream, and its flow is
        // kept as the last one.
        if (!flow.IsOk()) {
            finish(flow.GetKind());
            return;
        }
    }
    {
        std::unique_lock lock(m_mutex);
        // m_holding is published and notified so WaitUntilHolding can return. With no hold asked,
        // the wait passes at once. An abort wins over a release, recording Flushing and skipping
        // end of stream.
        m_holding = m_holdEndOfStream;
        m_wake.notify_all();
        m_wake.wait(lock, [this] { return m_abort || !m_holdEndOfStream; });
        m_holding = false;
        if (m_abort) {
            m_lastFlow = FlowResult::Kind::Flushing;
            m_finished = true;
            return;
        }
    }
    // finish is called after the block's lock is gone because it takes the same non-recursive
    // mutex itself.
    finish(m_output->DeliverEndOfStream().GetKind());
}

TestSink::TestSink(Acceptor accept, Mode mode) : BaseFilter(kTestSinkId), m_mode(mode)
{
    m_input = AddPin<TestInputPin>(L"In", *this, std::move(accept));
}

std::vector<BYTE> TestSink::Data()
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

std::vector<std::optional<REFERENCE_TIME>> TestSink::Starts()
{
    std::lock_guard lock(m_mutex);
    return m_starts;
}

int TestSink::EndOfStreams()
{
    std::lock_guard lock(m_mutex);
    return m_endOfStreams;
}

bool TestSink::WaitUntilBlocked(std::chrono::milliseconds cap)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, cap, [this] { return m_blocked; });
}

FlowResult TestSink::Take(IMediaSample* sample)
{
    std::unique_lock lock(m_mutex);
    // In blocking mode the sample is never read. The sink marks itself blocked and wakes
    // WaitUntilBlocked, then waits for OnStopRequested and answers Flushing. Once released, later
    // Receives in this mode return at once.
    if (m_mode == Mode::BlockInReceive) {
        m_blocked = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        return FlowResult::Flushing();
    }
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    // Only the sample's actual data length is copied, not its whole buffer.
    m_data.insert(m_data.end(), data, data + sample->GetActualDataLength());
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // A sample without a time is recorded as nullopt, so Starts keeps one entry per received
    // sample in order.
    m_starts.push_back(SUCCEEDED(sample->GetTime(&start, &stop)) ? std::optional(start) : std::nullopt);
    return FlowResult::Ok();
}

FlowResult TestSink::End()
{
    {
        // The count is raised under the mutex, which is released before NotifyComplete is called.
        std::lock_guard lock(m_mutex);
        ++m_endOfStreams;
    }
    NotifyComplete();
    return FlowResult::Ok();
}

void TestSink::OnStopRequested()
{
    std::lock_guard lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
}

std::optional<TakenEvent> WaitForEnd(IMediaEventEx* events, std::chrono::milliseconds cap)
{
    return WaitForCompletion(events, cap);
}

void RunCapped(const std::function<void()>& work, std::chrono::milliseconds cap, const char* what)
{
    // The promise and the work are held by the thread itself, because the detached thread can
    // outlive this call.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread([work, done] {
        work();
        done->set_value();
    }).detach();
    // A thread that is stuck cannot be stopped, so the message is flushed to stderr before abort
    // ends the whole test program.
    if (finished.wait_for(cap) != std::future_status::ready) {
        std::fprintf(stderr, "Stalled: %s did not return within %lld ms\n", what, static_cast<long long>(cap.count()));
        std::fflush(stderr);
        std::abort();
    }
}
