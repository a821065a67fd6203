// ItemLoudness: what measuring one item's sound found: its gated integrated loudness (EBU
// R128, -infinity when nothing passes the gates, as for silence), its true peak (linear, 1.0
// is full scale) and its gating blocks, from which the loudness of several items together is
// found. Plain value; any thread.
#pragma once

#include "platform/media/loudness/BlockHistogram.h"

struct ItemLoudness {
    double integrated = 0.0; // LUFS
    double truePeak = 0.0;   // linear
    BlockHistogram blocks;
    bool operator==(const ItemLoudness&) const = default;
};
