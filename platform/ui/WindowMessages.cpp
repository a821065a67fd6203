#include "platform/ui/WindowMessages.h"

#include "platform/system/FileApi.h"
#include "platform/system/NotificationTarget.h"
#include "platform/ui/WindowRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cassert>

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;

// Graphs post their event notifications through this once the dialog framework is loaded.
class WindowNotificationTarget final : public NotificationTarget {
public:
    WindowNotificationTarget() { Install(this); }
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return PostMessageA(window, message, wParam, lParam) != FALSE;
    }
};

const WindowNotificationTarget g_windowNotificationTarget;

} // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !WindowRegistry::IsLive(window)) {
        SetLastError(kErrorInvalidWindowHandle);
        return FALSE;
    }
    // Queued to the user-interface thread; the window is looked up again on delivery, so a
    // message to a window destroyed meanwhile is dropped.
    QMetaObject::invokeMethod(
        application, [window, message, wParam, lParam] { WindowRegistry::Deliver(window, message, wParam, lParam); },
        Qt::QueuedConnection);
    return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Waiting for the user-interface thread from a worker deadlocks as soon as that thread
    // waits for the worker (a stopping graph joins its threads), so workers post instead.
    assert(WindowRegistry::IsUserInterfaceThread() && "other threads post; they never send");
    if (!WindowRegistry::IsUserInterfaceThread()) {
        SetLastError(kErrorInvalidWindowHandle);
        return 0;
    }
    return WindowRegistry::Deliver(window, message, wParam, lParam);
}

BOOL IsWindow(HWND window)
{
    return WindowRegistry::IsLive(window) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode)
{
    // Qt ends all nested event loops of the thread and lets no new one start, as a quit
    // message makes each modal loop of the system end and pass it on.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->exit(exitCode);
    }
}
