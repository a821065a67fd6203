// ItemLoudnessReader: measures one item's loudness in the very frames a join plays: its file
// read through AudioSpanReader in the join's PCM format (so through the same decoder,
// resampler and downmix), from its media start for its measured length. Any thread; each call
// is independent.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/loudness/ItemLoudness.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class ItemLoudnessReader {
public:
    // The item's figures; nothing when it cannot be read (the join itself then says why) or
    // when `stop` was set. Adds the frames read to `framesRead` as it goes.
    static std::optional<ItemLoudness> Measure(const std::string& path, const PcmFormat& format, std::int64_t frames,
                                               const std::atomic<bool>& stop, std::atomic<std::int64_t>& framesRead);
};
