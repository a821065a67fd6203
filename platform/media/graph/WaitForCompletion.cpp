/*
 * Loops on GetEvent, freeing each event's parameters, until RunEndOf names an ending event or the
 * cap runs out. The timeout of each wait shrinks to what is left of the cap, measured on the
 * steady clock.
 */
#include "platform/media/graph/WaitForCompletion.h"

#include "platform/media/graph/RunEnd.h"

std::optional<FinalEvent> WaitForCompletion(IMediaEvent* events, std::chrono::milliseconds cap)
{
    using Clock = std::chrono::steady_clock;
    // A cap of 0 is limited: one wait of 0 ms, then nullopt if nothing ended the run.
    const bool limited = cap.count() >= 0;
    const Clock::time_point deadline = Clock::now() + (limited ? cap : std::chrono::milliseconds(0));
    for (;;) {
        // -1 is passed when there is no cap.
        long timeoutMs = -1;
        if (limited) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() < 0) {
                return std::nullopt;
            }
            timeoutMs = static_cast<long>(left.count());
        }
        long code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        if (FAILED(events->GetEvent(&code, &param1, &param2, timeoutMs))) {
            // A failed GetEvent before the deadline is simply retried.
            if (limited && Clock::now() >= deadline) {
                return std::nullopt;
            }
            continue;
        }
        // Freed before deciding; only the code and param1 values are kept.
        events->FreeEventParams(code, param1, param2);
        if (RunEndOf(code, param1)) {
            return FinalEvent{code, param1};
        }
    }
}
