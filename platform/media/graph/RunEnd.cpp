/*
 * Maps the three ending events to a RunEnd and every other event to nothing.
 */
#include "platform/media/graph/RunEnd.h"

std::optional<RunEnd> RunEndOf(long code, LONG_PTR param1)
{
    switch (code) {
    case EC_COMPLETE:
        return RunEnd{RunEndKind::Completed, S_OK};
    case EC_ERRORABORT: {
        const auto result = static_cast<HRESULT>(param1);
        // A failed run always carries a failing code: a param1 of S_OK or any success becomes
        // E_FAIL.
        return RunEnd{RunEndKind::Failed, FAILED(result) ? result : E_FAIL};
    }
    case EC_USERABORT:
        return RunEnd{RunEndKind::Stopped, S_OK};
    default:
        return std::nullopt;
    }
}
