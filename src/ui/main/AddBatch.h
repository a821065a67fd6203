// AddBatch: the files of one add on the main dialog, measured ahead on worker threads and
// taken back in list order, each with the probe's own messages shown first, so the user sees
// what measuring one file after another shows. For its whole life the busy cursor shows, the
// window keeps painting while a measurement is awaited, user input waits for the end of the
// add, and the window takes no drop (the dialog takes drops again when the batch ends).
// Created for one add after the Open dialog has closed; user-interface thread only.
#pragma once

#include "src/media/list/ParallelDurationProbe.h"

#include "platform/system/WinTypes.h"
#include "platform/ui/CWaitCursor.h"

#include <chrono>
#include <string>
#include <vector>

class CWnd;

class AddBatch {
public:
    // `paths`: every file the add may measure, in list order. Repaints `owner` at once, so
    // nothing of a closed dialog stays on it.
    AddBatch(CWnd& owner, std::vector<std::string> paths);
    ~AddBatch();
    AddBatch(const AddBatch&) = delete;
    AddBatch& operator=(const AddBatch&) = delete;

    // The next file's duration: `path` is that file (the batch's files are measured in their
    // order). Shows the probe's messages; true with `duration` set, or false.
    bool MeasureNext(const char* path, REFERENCE_TIME& duration);

private:
    void PumpWhenDue();

    CWnd& m_owner;
    CWaitCursor m_waitCursor;
    ParallelDurationProbe m_probe;
    std::size_t m_next = 0;
    std::chrono::steady_clock::time_point m_lastPump;
};
