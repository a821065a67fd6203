// EventQueue: the graph's events on their way to the application. Filters' streaming threads
// Push; the application's thread takes them with Get (waiting up to a timeout) or waits for
// the end of the run. Each Push also posts the notification message to the window named with
// SetNotifyWindow, through the NotificationTarget the dialog framework installs. Any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <condition_variable>
#include <deque>
#include <mutex>

class EventQueue {
public:
    struct Event {
        long code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
    };

    void Push(const Event& event);
    // False when no event came within `timeoutMs` (negative: wait without limit).
    bool Get(Event& event, long timeoutMs);
    // A null window stops the notifications.
    void SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData);

    // The code of the first completion event (complete, user or error abort) since the last
    // ResetCompletion, waiting up to `timeoutMs`; false on timeout.
    bool WaitForCompletion(long timeoutMs, long& code);
    void ResetCompletion();
    // Drops every event not yet taken, as a stopped run's news is stale.
    void Flush();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Event> m_events;
    HWND m_window = nullptr;
    UINT m_message = 0;
    LONG_PTR m_instanceData = 0;
    bool m_completed = false;
    long m_completionCode = 0;
};
