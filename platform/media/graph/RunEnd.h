// RunEnd: the one rule for what ends a graph run, decided from one of the graph's events. The
// join (JoinGraph::TakeEnd), the preview (CPreviewPlayer) and the tests' wait
// (WaitForCompletion) all ask it; each decides only what it does about the end it names.
// Plain function; any thread.
#pragma once

#include "platform/media/GraphInterfaces.h"

#include <optional>

enum class RunEndKind {
    Completed, // EC_COMPLETE: every renderer had its end of stream, the files are whole
    Failed,    // EC_ERRORABORT: streaming failed with the event's code
    Stopped,   // EC_USERABORT: the user closed the video window
};

struct RunEnd {
    RunEndKind kind = RunEndKind::Completed;
    // S_OK, or for a failure its code (E_FAIL when the event carried no failure code).
    HRESULT result = S_OK;
};

// The end the event `code` (with its first parameter) makes, or nothing for an event that
// does not end the run.
std::optional<RunEnd> RunEndOf(long code, LONG_PTR param1);
