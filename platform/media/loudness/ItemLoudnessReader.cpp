/*
 * Reads an item's span in 8192-frame chunks through AudioSpanReader and feeds each chunk to one
 * LoudnessMeter, returning the meter's result once the reader gives no more frames. A failure to
 * open or read, a meter failure, or a set stop flag ends the measure with nothing.
 */
#include "platform/media/loudness/ItemLoudnessReader.h"

#include "platform/media/decode/AudioSpanReader.h"
#include "platform/media/loudness/LoudnessMeter.h"

#include <vector>

namespace {

constexpr std::int64_t kFramesPerRead = 8192;

} // namespace

std::optional<ItemLoudness> ItemLoudnessReader::Measure(const std::string& path, const PcmFormat& format,
                                                        std::int64_t frames, const std::atomic<bool>& stop,
                                                        std::atomic<std::int64_t>& framesRead)
{
    HRESULT error = S_OK;
    const auto reader = AudioSpanReader::Open(path, format, frames, 0, &error);
    auto meter = LoudnessMeter::Create(format.channels, format.sampleRate);
    if (!reader || !meter) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kFramesPerRead * format.BytesPerFrame()));
    std::vector<std::int16_t> widened;
    for (;;) {
        if (stop.load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
        std::int64_t read = 0;
        if (FAILED(reader->Read(buffer.data(), kFramesPerRead, &read))) {
            return std::nullopt;
        }
        if (read == 0) {
            break;
        }
        const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(buffer.data());
        // The meter takes only 16-bit samples, so 8-bit unsigned samples are recentred and
        // widened: 0 becomes -32768, 128 becomes 0, and 255 becomes 32512.
        if (format.bitsPerSample == 8) {
            const std::size_t count = static_cast<std::size_t>(read * format.channels);
            widened.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                widened[i] = static_cast<std::int16_t>((buffer[i] - 0x80) * 256);
            }
            samples = widened.data();
        }
        if (!meter->Add(samples, read)) {
            return std::nullopt;
        }
        // Counted only after the meter has taken the chunk. It is relaxed because it only reports
        // progress.
        framesRead.fetch_add(read, std::memory_order_relaxed);
    }
    return meter->Result();
}
