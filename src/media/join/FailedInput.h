// FailedInput: the input file a join failed at, as the render engine names it, and the
// sentences that tell the user. The engine is asked, never the timeline walked again or the
// graph searched by name. Plain value; the thread that runs the join.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include <optional>
#include <string>

struct FailedInput {
    std::string path;
    HRESULT code = S_OK;
    // The reader's own sentence (naming the file), when it could say more than the code.
    std::string reason;

    // The engine's answer; nothing when no input failed.
    static std::optional<FailedInput> Of(IRenderEngine& engine);

    // Before the graph ran (the file went away or cannot be read): "Cannot read <path>: <why>."
    std::string RefusalText() const;
    // While the graph streamed: the reader's own sentence, else "Join failed reading <path>: <the
    // code's text>".
    std::string StreamingText() const;
};
