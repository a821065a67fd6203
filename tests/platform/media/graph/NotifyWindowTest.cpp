// SetNotifyWindow: each queued event posts the notification message to the window, from
// whatever thread queued it, until the window is set back to none.
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegistry.h"
#include "tests/support/ScriptedUiSeam.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr UINT kGraphNotify = WM_USER + 13;

class MessageRecorder final : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kGraphNotify) {
            received.push_back({wParam, lParam});
        }
        return 0;
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

TEST(NotifyWindow, PostsOneMessagePerEventUntilSwitchedOff)
{
    MessageRecorder recorder; // outlives the window, which clears its handle when it goes
    QWidget widget;
    WindowRecord& record = WindowRegistry::Register(&widget, nullptr);
    record.target = &recorder;

    ComPtr<IMediaEventEx> events;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&events)), S_OK);
    ComPtr<IMediaEventSink> sink;
    ASSERT_EQ(events->QueryInterface(IID_PPV_ARGS(&sink)), S_OK);
    ASSERT_EQ(events->SetNotifyWindow(reinterpret_cast<OAHWND>(record.handle), kGraphNotify, 77), S_OK);

    std::thread streaming([&] {
        sink->Notify(0x50, 1, 0);
        sink->Notify(0x50, 2, 0);
    });
    streaming.join();
    ScriptedUiSeam::PumpUntil([&] { return recorder.received.size() >= 2; }, 10000);
    ASSERT_EQ(recorder.received.size(), 2u);
    EXPECT_EQ(recorder.received[0].first, 0u);
    EXPECT_EQ(recorder.received[0].second, 77);

    ASSERT_EQ(events->SetNotifyWindow(0, 0, 0), S_OK);
    sink->Notify(0x50, 3, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.received.size(), 2u);
    // The events themselves still wait in the queue.
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    for (LONG_PTR expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(events->GetEvent(&code, &param1, &param2, 0), S_OK);
        EXPECT_EQ(param1, expected);
    }
}

} // namespace
