// The transition values a newly added item receives from the main dialog's defaults: an effect
// index chosen by the transition mode, and the default transition length.
// Pure functions; the random mode draws from the C library's generator (seeded at start-up).
#pragma once

#include "platform/system/WinTypes.h"

inline constexpr int kTransitionEffectCount = 47;

// How new items get their effect; the values are those stored in the settings.
enum class TransitionMode : int { Random = 0, Sequence = 1, Same = 2 };

// The effect for the item that will sit at `index`. A mode the settings should never hold
// gives effect 0, the first effect, so the item still carries a valid index.
int DefaultTransitionEffect(int mode, int index, int fixedEffect);

// `seconds` as a REFERENCE_TIME.
REFERENCE_TIME DefaultTransitionDuration(int seconds);
