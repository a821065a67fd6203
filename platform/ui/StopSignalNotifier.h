// StopSignalNotifier: brings a stop signal (see StopSignals) to a window on the user-interface
// thread. It watches the signals' wake pipe with the event loop and, when a signal came, posts
// `message` to `window` with the signal's number as wParam; the window does the stopping.
// Made, used and destroyed on the user-interface thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <memory>

class StopSignalNotifier {
public:
    StopSignalNotifier(HWND window, UINT message);
    ~StopSignalNotifier();
    StopSignalNotifier(const StopSignalNotifier&) = delete;
    StopSignalNotifier& operator=(const StopSignalNotifier&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
