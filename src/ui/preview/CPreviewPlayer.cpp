/*
 * Plays a preview graph in a top-level window of its own. Open shows the owner, creates the
 * window, takes six interfaces from the graph, decides whether the graph is audio-only, sends the
 * graph's events to the window as WM_GRAPHNOTIFY and runs the graph. The window procedure finds
 * the player through the window's user data and passes those events to HandleGraphEvents, which
 * rewinds through Stop when the clip completes. Close stops the graph, destroys the window,
 * releases the interfaces and drops the graph pointer. Any failed step of Open shows a box and
 * closes through FailOpen, and the destructor closes whatever is still held.
 */
#include "src/ui/preview/CPreviewPlayer.h"

#include "src/res/ResourceIds.h"

#include "platform/media/graph/RunEnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"

#include <cstdint>
#include <cstdio>

namespace {

// A caption, system menu and minimize box, with no sizing border or maximize box; WS_CLIPCHILDREN
// keeps this window from painting over its child windows.
constexpr DWORD kPlayerWindowStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The window is never shown for the program's previews; any real rectangle serves when the
// strip above the owner has no room.
constexpr LONG kFallbackWidth = 320;
constexpr LONG kFallbackHeight = 240;

// The interface id comes from the template argument, so this one call serves each of the six
// interfaces Open asks for.
template <typename Interface>
HRESULT Query(IGraphBuilder* graph, ComPtr<Interface>& out)
{
    return graph->QueryInterface(IidOf<Interface>(), reinterpret_cast<void**>(&out));
}

// The text is cut to fit the 512-byte buffer. The box has no owner window, so it is not tied to
// any window of the program.
template <typename... Values>
void ShowFailure(const char* format, Values... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    MessageBoxA(nullptr, text, "Tessaro", MB_OK);
}

} // namespace

// Only keeps the handles; the window and the interfaces come later, in Open.
CPreviewPlayer::CPreviewPlayer(HINSTANCE instance, HWND owner) : m_owner(owner), m_instance(instance) { }

CPreviewPlayer::~CPreviewPlayer()
{
    // A player dropped without Close must not leave a window or the graph's interfaces behind.
    if (m_windowCreated || m_pMC || m_pME || m_pMS || m_pVW || m_pBV || m_pBA) {
        Close();
    }
}

// The HRESULT is passed as unsigned so that it matches the %x in every format string.
void CPreviewPlayer::ReportFailure(const char* format, HRESULT hr)
{
    ShowFailure(format, static_cast<unsigned int>(hr));
}

// The box comes before Close so that it shows while the failing state is still in place. The code
// is returned so that Open's caller sees which step failed.
HRESULT CPreviewPlayer::FailOpen(const char* format, HRESULT hr)
{
    ReportFailure(format, hr);
    Close();
    return hr;
}

// The window is made before the graph is checked, so every return path leaves through Close or
// through a running graph. Events can go to the window only once it exists, so SetNotifyWindow
// follows CreatePlayerWindow. The state becomes Running only after Run succeeds.
HRESULT CPreviewPlayer::Open(IGraphBuilder* graph)
{
    ::ShowWindow(m_owner, SW_SHOWNORMAL);
    ::SetForegroundWindow(m_owner);
    m_playState = Stopped;
    CreatePlayerWindow();
    // A null graph gets no box: the new window is destroyed again and E_POINTER is returned.
    if (!graph) {
        Close();
        return E_POINTER;
    }
    m_pGB = graph;

    // When a later query fails, the interfaces already taken are released by the Close inside
    // FailOpen.
    HRESULT hr = Query(m_pGB, m_pMC);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaControl, (void **)&pMC)\n", hr);
    }
    hr = Query(m_pGB, m_pME);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaEventEx, (void **)&pME)\n", hr);
    }
    hr = Query(m_pGB, m_pMS);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaSeeking, (void **)&pMS)\n", hr);
    }
    hr = Query(m_pGB, m_pVW);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IVideoWindow, (void **)&pVW)\n", hr);
    }
    hr = Query(m_pGB, m_pBV);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IBasicVideo, (void **)&pBV)\n", hr);
    }
    hr = Query(m_pGB, m_pBA);
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pGB->QueryInterface(IID_IBasicAudio, (void **)&pBA)\n", hr);
    }

    // Every query above has succeeded by this point, so m_pVW and m_pBV are set and only the
    // get_Visible probe decides.
    DetectAudioOnly();

    // The graph's threads post WM_GRAPHNOTIFY to this window, so events are handled on the
    // window's thread.
    hr = m_pME->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd), WM_GRAPHNOTIFY, 0);
    if (FAILED(hr)) {
        return FailOpen(
            "FAILED(hr=0x%x) in pME->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd), WM_GRAPHNOTIFY, 0)\n", hr);
    }

    if (m_audioOnly) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
    ::UpdateWindow(m_hWnd);
    ::SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    ::SetWindowTextA(m_hWnd, "PREVIEW");

    // When Run fails, Close stops through the control interface it already holds and leaves the
    // state at Init.
    hr = m_pMC->Run();
    if (FAILED(hr)) {
        return FailOpen("FAILED(hr=0x%x) in pMC->Run()\n", hr);
    }
    m_playState = Running;
    return S_OK;
}

// get_Visible serves as a probe. Success means a video renderer answers, so the graph has video.
// E_NOINTERFACE means there is none, so the graph is audio-only. Any other error is shown in a box
// and the graph is treated as having video.
void CPreviewPlayer::DetectAudioOnly()
{
    if (!m_pVW || !m_pBV) {
        m_audioOnly = TRUE;
        return;
    }
    long visible = 0;
    const HRESULT hr = m_pVW->get_Visible(&visible);
    if (SUCCEEDED(hr)) {
        m_audioOnly = FALSE;
    } else if (hr == E_NOINTERFACE) {
        m_audioOnly = TRUE;
    } else {
        ShowFailure("Failed(%08lx) in pVW->get_Visible()!\r\n",
                    static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
        m_audioOnly = FALSE;
    }
}

// The width is 4/3 of the height, measured from workArea.left rather than from rect.left. With a
// work area at 0,0 and the owner's top at 500, the rectangle runs from 100 to 660 across and from
// 5 to 500 down. With the owner's top at 80, right = 4*75/3 = 100, which is not past left, so the
// fallback 100..420 by 5..245 is used.
RECT CPreviewPlayer::InitialWindowRect(const RECT& workArea, const RECT& ownerWindow)
{
    const LONG top = workArea.top + 5;
    RECT rect{};
    rect.left = workArea.left + 100;
    rect.top = top;
    rect.bottom = ownerWindow.top;
    rect.right = workArea.left + (4 * (ownerWindow.top - top)) / 3;
    if (rect.bottom <= rect.top || rect.right <= rect.left) {
        rect.right = rect.left + kFallbackWidth;
        rect.bottom = rect.top + kFallbackHeight;
    }
    return rect;
}

// The player pointer is stored in the user data only after CreateWindowExA returns. Messages sent
// during creation therefore find no player and go to DefWindowProcA.
void CPreviewPlayer::CreatePlayerWindow()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &CPreviewPlayer::WindowProcedure;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = LoadIconA(m_instance, IDR_MAINFRAME);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kWindowClassName;
    // Registered by the first player; later registrations fail and change nothing.
    RegisterClassExA(&windowClass);

    RECT workArea{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT ownerWindow{};
    ::GetWindowRect(m_owner, &ownerWindow);
    const RECT rect = InitialWindowRect(workArea, ownerWindow);

    m_hWnd = CreateWindowExA(0, kWindowClassName, "Video Window", kPlayerWindowStyle, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, m_instance, this);
    // If creation fails, m_windowCreated stays false and Close skips DestroyPlayerWindow.
    if (m_hWnd) {
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_windowCreated = true;
    }
}

// The window and the video are hidden before the window is destroyed, and the owner repaints the
// area they uncover.
void CPreviewPlayer::DestroyPlayerWindow()
{
    if (m_pVW) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        m_pVW->put_Visible(OAFALSE);
    }
    ::UpdateWindow(m_owner);
    ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_windowCreated = false;
}

// Clearing the video owner and the notify window before the interfaces are released stops the
// graph from posting to a window that is gone.
void CPreviewPlayer::ReleaseInterfaces()
{
    if (m_pVW) {
        m_pVW->put_Visible(OAFALSE);
        m_pVW->put_Owner(0);
    }
    if (m_pME) {
        m_pME->SetNotifyWindow(0, 0, 0);
    }
    m_pME.Reset();
    m_pMS.Reset();
    m_pMC.Reset();
    m_pBA.Reset();
    m_pBV.Reset();
    m_pVW.Reset();
}

// Every step is guarded, so calling Close on a closed player only invalidates the owner. m_pGB is
// only cleared, because the graph belongs to the caller.
void CPreviewPlayer::Close()
{
    if (m_pMC) {
        m_pMC->Stop();
    }
    m_playState = Stopped;
    m_audioOnly = TRUE;
    if (m_windowCreated) {
        DestroyPlayerWindow();
    }
    ReleaseInterfaces();
    m_pGB = nullptr;
    m_playState = Init;
    ::InvalidateRect(m_owner, nullptr, TRUE);
}

// Nothing happens from Stopped or Init, or when the control or seeking interface is missing.
// Afterwards the state reads Stopped while the graph is paused at the start.
void CPreviewPlayer::Stop()
{
    if (!m_pMC || !m_pMS || (m_playState != Paused && m_playState != Running)) {
        return;
    }
    m_pMC->Stop();
    m_playState = Stopped;
    LONGLONG start = 0;
    // Moves the current position to 0 and leaves the stop position as it is.
    m_pMS->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    // Waiting at the start, ready to play again.
    m_pMC->Pause();
    ::SetWindowTextA(m_hWnd, "PREVIEW");
}

// A timeout of 0 drains the waiting events without blocking the window's thread. Each event's
// parameters are freed, and the code with its first parameter decides whether playback ran to
// completion.
void CPreviewPlayer::HandleGraphEvents()
{
    if (!m_pME) {
        return;
    }
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    while (m_pME && SUCCEEDED(m_pME->GetEvent(&code, &first, &second, 0))) {
        m_pME->FreeEventParams(code, first, second);
        // The end of the sound rewinds; the preview goes on until the user stops it.
        if (const auto end = RunEndOf(code, first); end && end->kind == RunEndKind::Completed) {
            Stop();
        }
    }
}

// Until the user data is set during creation, every message goes to the default procedure.
LRESULT CPreviewPlayer::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* player = reinterpret_cast<CPreviewPlayer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!player) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return player->HandleMessage(message, wParam, lParam);
}

// Returning on WM_CLOSE without DefWindowProcA keeps the window from being destroyed; instead the
// owner receives the Preview command.
LRESULT CPreviewPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // The owner ends the preview; closing here would leave it running without a player.
        return PostMessageA(m_owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDC_PREVIEW), 0), 0);
    case WM_GRAPHNOTIFY:
        HandleGraphEvents();
        return 0;
    default:
        break;
    }
    // Other messages also reach the video window, which takes owner messages, and then get the
    // default handling.
    const HWND window = m_hWnd;
    if (m_pVW) {
        m_pVW->NotifyOwnerMessage(reinterpret_cast<OAHWND>(window), static_cast<long>(message),
                                  static_cast<LONG_PTR>(wParam), lParam);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
