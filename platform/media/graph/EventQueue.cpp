/*
 * Keeps a deque of events and a latched first completion code under one mutex, with one condition
 * variable that Get and WaitForCompletion both wait on. Push appends, latches, wakes the waiters
 * and then posts to the notify window. Completion is tracked apart from the deque, so Get taking a
 * completion event, or Flush dropping it, leaves WaitForCompletion's answer in place until
 * ResetCompletion.
 */
#include "platform/media/graph/EventQueue.h"

#include "platform/media/GraphInterfaces.h"
#include "platform/system/NotificationTarget.h"

#include <chrono>

namespace {

template <typename Predicate>
bool WaitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, long timeoutMs,
               Predicate predicate)
{
    // A negative timeout waits without limit. With zero, wait_for returns the predicate's value at
    // once, which makes a poll.
    if (timeoutMs < 0) {
        condition.wait(lock, predicate);
        return true;
    }
    return condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
}

} // namespace

void EventQueue::Push(const Event& event)
{
    HWND window = nullptr;
    UINT message = 0;
    LONG_PTR instanceData = 0;
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
        // Only the first completion event after a reset is latched, so a later abort cannot
        // overwrite a completion already reported.
        if (!m_completed && (event.code == EC_COMPLETE || event.code == EC_USERABORT || event.code == EC_ERRORABORT)) {
            m_completed = true;
            m_completionCode = event.code;
        }
        // Copied under the lock so the post uses one consistent window, message and data even if
        // SetNotifyWindow runs at the same time.
        window = m_window;
        message = m_message;
        instanceData = m_instanceData;
    }
    m_changed.notify_all();
    // Posted outside the lock: posting takes the window system's own lock.
    if (window) {
        if (NotificationTarget* target = NotificationTarget::Installed()) {
            target->Post(window, message, 0, instanceData);
        }
    }
}

bool EventQueue::Get(Event& event, long timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (!WaitUntil(m_changed, lock, timeoutMs, [this] { return !m_events.empty(); })) {
        return false;
    }
    event = m_events.front();
    m_events.pop_front();
    return true;
}

void EventQueue::SetNotifyWindow(HWND window, UINT message, LONG_PTR instanceData)
{
    std::lock_guard lock(m_mutex);
    m_window = window;
    m_message = window ? message : 0;
    m_instanceData = window ? instanceData : 0;
}

bool EventQueue::WaitForCompletion(long timeoutMs, long& code)
{
    std::unique_lock lock(m_mutex);
    if (!WaitUntil(m_changed, lock, timeoutMs, [this] { return m_completed; })) {
        return false;
    }
    code = m_completionCode;
    return true;
}

void EventQueue::Flush()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
}

void EventQueue::ResetCompletion()
{
    std::lock_guard lock(m_mutex);
    m_completed = false;
    m_completionCode = 0;
}
