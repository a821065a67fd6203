// NotificationTarget: where the media library's worker threads post their news for the
// application's windows. The media library knows windows only as handles; the dialog
// framework installs the target that delivers to them when it loads, so a program without
// windows (the command-line join) never loads the window system. Post is called from any
// thread; installing happens once, before any window exists.
#pragma once

#include "platform/system/WinTypes.h"

class NotificationTarget {
public:
    // Queues `message` for `window` on the thread that owns it; false when it is gone.
    virtual bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The installed target, or nullptr when no window system is loaded.
    static NotificationTarget* Installed();
    static void Install(NotificationTarget* target);

protected:
    ~NotificationTarget() = default;
};
