// Plain windows of a registered class: creation messages, the procedure receiving sent and
// posted messages, the default close, user data, and the window manager's close request.
#include "platform/ui/WindowClass.h"
#include "platform/system/FileApi.h"
#include "platform/ui/CWnd.h"
#include "tests/support/ScriptedUiSeam.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry per call of RecordingProcedure, in call order; createParameter holds the
// lpCreateParams of the CREATESTRUCTA for WM_NCCREATE and WM_CREATE, and null for every other
// message.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPVOID createParameter;
};

// Global because the procedure is a plain function with no object to write to; SetUp empties it
// before each test, and tests clear it again mid-way so a comparison sees only the messages of the
// step under test.
std::vector<Received> g_received;
// When true, RecordingProcedure answers WM_CLOSE itself with 0 and skips DefWindowProcA, so the
// window survives the close; when false the default handling destroys it.
bool g_answerClose = false;

LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LPVOID parameter = nullptr;
    if (message == WM_NCCREATE || message == WM_CREATE) {
        // Only these two messages carry a CREATESTRUCTA in lParam; for any other message lParam is
        // not read as a pointer.
        parameter = reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams;
    }
    g_received.push_back({window, message, wParam, parameter});
    if (message == WM_CLOSE && g_answerClose) {
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Procedure for a class whose windows refuse creation: returning -1 from WM_CREATE makes
// CreateWindowExA fail and return null.
LRESULT RefusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        return -1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowClassTest : public ::testing::Test {
protected:
    // Registers the class once for the whole suite, so every test's windows share it; the test
    // that registers the same name in another case relies on this registration being in place.
    static void SetUpTestSuite()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &RecordingProcedure;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = "RecordingWindow";
        ASSERT_NE(RegisterClassExA(&windowClass), 0);
    }
    static void TearDownTestSuite() { UnregisterClassA("RecordingWindow", nullptr); }
    void SetUp() override
    {
        g_received.clear();
        g_answerClose = false;
    }

    // Reduces the records to their message ids so a test can compare the whole sequence with one
    // vector, e.g. {WM_NCCREATE, WM_CREATE}.
    static std::vector<UINT> Messages()
    {
        std::vector<UINT> messages;
        for (const Received& received : g_received) {
            messages.push_back(received.message);
        }
        return messages;
    }

    ScriptedUiSeam m_seam;
};

TEST_F(WindowClassTest, ClassNamesAreTakenOnceAndFoundWithoutRegardToCase)
{
    WNDCLASSEXA again{};
    again.cbSize = sizeof again;
    again.lpfnWndProc = &RefusingProcedure;
    again.lpszClassName = "recordingwindow";
    // Cleared first so the error read next can only come from this registration.
    SetLastError(0);
    // Class names compare without regard to case, so "recordingwindow" collides with
    // "RecordingWindow" even though it names another procedure.
    EXPECT_EQ(RegisterClassExA(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    HWND window = CreateWindowExA(0, "RECORDINGWINDOW", "Title", WS_CAPTION, 10, 20, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    char name[64];
    // 15 is the length of "RecordingWindow" without its terminator; the lookup by
    // "RECORDINGWINDOW" still reports the spelling given at registration.
    EXPECT_EQ(GetClassNameA(window, name, sizeof name), 15);
    EXPECT_STREQ(name, "RecordingWindow") << "the registered spelling is kept";
    DestroyWindow(window);

    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(WindowClassTest, CreationAndDestructionReachTheProcedureInOrder)
{
    int parameter = 7;
    HWND window = CreateWindowExA(0, "RecordingWindow", "Video Window", WS_CAPTION | WS_SYSMENU, 100, 5, 320, 240,
                                  nullptr, nullptr, nullptr, &parameter);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window)) << "created without WS_VISIBLE";
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    // The same lpParam pointer reaches the procedure in both creation messages.
    EXPECT_EQ(g_received[0].createParameter, &parameter);
    EXPECT_EQ(g_received[1].createParameter, &parameter);
    EXPECT_EQ(g_received[1].window, window);

    char title[32];
    // 12 is the length of "Video Window" without its terminator.
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 12);
    EXPECT_STREQ(title, "Video Window");
    EXPECT_TRUE(SetWindowTextA(window, "PREVIEW"));
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "PREVIEW");

    // SetWindowLongPtrA returns the previous user data, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1234);

    g_received.clear();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
    // A destroyed handle has no user data left, so 0 comes back, and destroying it a second time
    // fails.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
    EXPECT_FALSE(DestroyWindow(window));
}

TEST_F(WindowClassTest, RefusedCreationLeavesNoWindow)
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &RefusingProcedure;
    windowClass.lpszClassName = "RefusingWindow";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    EXPECT_EQ(CreateWindowExA(0, "RefusingWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The class can be unregistered right after the refused creation.
    EXPECT_TRUE(UnregisterClassA("RefusingWindow", nullptr));
}

TEST_F(WindowClassTest, PostedMessagesArriveAndTheDefaultCloseDestroys)
{
    HWND window =
        CreateWindowExA(0, "RecordingWindow", "", WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    g_received.clear();
    constexpr UINT kCustom = WM_USER + 13;
    EXPECT_TRUE(PostMessageA(window, kCustom, 5, 0));
    // PostMessageA only queues the message; the procedure sees nothing until DeliverPostedMessages
    // runs the queue.
    EXPECT_TRUE(Messages().empty()) << "posted, not sent";
    ScriptedUiSeam::DeliverPostedMessages();
    ASSERT_EQ(Messages(), (std::vector<UINT>{kCustom}));
    EXPECT_EQ(g_received[0].wParam, 5u);

    g_received.clear();
    // With g_answerClose false, DefWindowProcA handles WM_CLOSE by destroying the window, so
    // WM_DESTROY and WM_NCDESTROY arrive within this same send.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowClassTest, TheWindowManagersCloseAsksTheProcedure)
{
    HWND window = CreateWindowExA(0, "RecordingWindow", "", WS_CAPTION | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    QWidget* widget = CWnd::FromHandle(window)->Widget();
    g_received.clear();
    g_answerClose = true; // the procedure keeps its window
    // Closes the Qt widget as the window manager would; the WM_CLOSE it produces is only seen once
    // the posted messages are delivered.
    widget->close();
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(Messages(), (std::vector<UINT>{WM_CLOSE}));
    // The procedure returned 0, so the close request was declined and the window remains.
    EXPECT_TRUE(IsWindow(window));

    g_answerClose = false; // now the default: destroyed
    widget->close();
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
