// Posting is the one way other threads reach a window: messages arrive on the user-interface
// thread, in order, and a message to a window that is gone is dropped. Timers deliver WM_TIMER
// with their id until they are killed.
#include "tests/platform/ui/ProbeDialog.h"

#include "tests/support/ScriptedUiSeam.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class MessagePostingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProbeResources();
        ASSERT_TRUE(m_dialog.Create());
    }

    ScriptedUiSeam m_seam;
    ProbeDialog m_dialog;
};

TEST_F(MessagePostingTest, MessagesPostedFromAnotherThreadArriveOnTheUserInterfaceThread)
{
    constexpr int kCount = 200;
    const HWND window = m_dialog.m_hWnd;
    std::thread poster([window] {
        for (int i = 0; i < kCount; ++i) {
            EXPECT_TRUE(PostMessageA(window, kProbeMessage, static_cast<WPARAM>(i), 0));
        }
    });
    poster.join();
    EXPECT_EQ(m_dialog.m_posted, 0) << "posting must not deliver on the caller's thread";
    EXPECT_TRUE(ScriptedUiSeam::PumpUntil([this] { return m_dialog.m_posted == kCount; }));
    EXPECT_FALSE(m_dialog.m_postedOffThread);
}

TEST_F(MessagePostingTest, MessageToAWindowThatIsGoneIsDropped)
{
    const HWND window = m_dialog.m_hWnd;
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(m_dialog.PostMessage(kProbeMessage));
    m_dialog.DestroyWindow();
    EXPECT_FALSE(IsWindow(window));
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(m_dialog.m_posted, 0);
    EXPECT_FALSE(PostMessageA(window, kProbeMessage, 0, 0));
    EXPECT_EQ(SendMessageA(window, kProbeMessage, 1, 2), 0);
}

TEST_F(MessagePostingTest, TimerDeliversItsIdUntilKilled)
{
    EXPECT_EQ(m_dialog.SetTimer(1112, 1), 1112u);
    EXPECT_TRUE(ScriptedUiSeam::PumpUntil([this] { return m_dialog.m_timerIds.size() >= 2; }));
    for (UINT_PTR id : m_dialog.m_timerIds) {
        EXPECT_EQ(id, 1112u);
    }
    EXPECT_TRUE(m_dialog.KillTimer(1112));
    EXPECT_FALSE(m_dialog.KillTimer(1112));
    EXPECT_FALSE(m_dialog.KillTimer(7));
    const std::size_t ticks = m_dialog.m_timerIds.size();
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(m_dialog.m_timerIds.size(), ticks);
}

} // namespace
