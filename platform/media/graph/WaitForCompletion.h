// WaitForCompletion: the tests' wait for the end of a graph run. It takes the graph's events
// until the final one (as RunEndOf decides: complete, or an error or user abort), so whoever
// waits this way also drains what came before it. Called on the thread that controls the
// graph; the graph streams meanwhile on its own threads.
#pragma once

#include "platform/media/GraphInterfaces.h"

#include <chrono>
#include <optional>

struct FinalEvent {
    long code = 0;       // EC_COMPLETE, EC_ERRORABORT or EC_USERABORT
    LONG_PTR param1 = 0; // the failure's code for an abort
};

// The final event, or nothing when `cap` passed first. A negative cap waits without limit.
std::optional<FinalEvent> WaitForCompletion(IMediaEvent* events, std::chrono::milliseconds cap);
