/*
 * Chooses a new item's transition effect by mode, and converts whole seconds into REFERENCE_TIME
 * units.
 */
#include "src/media/list/TransitionDefaults.h"

#include <cstdlib>

int DefaultTransitionEffect(int mode, int index, int fixedEffect)
{
    switch (static_cast<TransitionMode>(mode)) {
    case TransitionMode::Random:
        // Always a value from 0 to 46.
        return std::rand() % kTransitionEffectCount;
    case TransitionMode::Sequence:
        // Past the last effect the sequence starts again at 1, not 0: 47 -> 1, 92 -> 46, 93 -> 1.
        if (index < kTransitionEffectCount) {
            return index;
        }
        return (index - 1) % (kTransitionEffectCount - 1) + 1;
    case TransitionMode::Same:
        return fixedEffect;
    }
    // Reached only for a mode value outside the enum, since the switch covers all three
    // enumerators.
    return 0;
}

REFERENCE_TIME DefaultTransitionDuration(int seconds)
{
    // Widened before multiplying, so the product is computed in REFERENCE_TIME rather than int.
    return static_cast<REFERENCE_TIME>(seconds) * kUnitsPerSecond;
}
