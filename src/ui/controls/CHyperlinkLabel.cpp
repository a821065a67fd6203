/*
 * A static-text control that acts as a link. It shows its address as text with a tooltip, colours
 * and underlines itself while the pointer is over it, and on a click opens the address, reporting
 * any failure in a message box. PreSubclassWindow does the setup when the control is attached: it
 * enables click notification, builds a plain and an underlined copy of the current font, sizes the
 * control to its text and creates the tooltip. Hover starts on the first mouse move and is then
 * polled by a 100 ms timer until the pointer leaves. Opening tries the shell first and falls back
 * to the command registered for .htm.
 */
#include "src/ui/controls/CHyperlinkLabel.h"

#include "platform/ui/CDC.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// ReadRegistryDefault copies this many bytes into its caller's array, so every array passed to it
// must be at least this long.
constexpr DWORD kRegistryValueSize = 260;

struct OpenErrorText {
    int code;
    const char* text;
};

// Failure codes from ShellExecute (all below 33) plus the control's own kCommandTooLong. A code
// not listed here is reported as "Unknown Error" with its number.
constexpr OpenErrorText kOpenErrorTexts[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
    {CHyperlinkLabel::kCommandTooLong, "The command that opens this kind of\nlink is too long to run."},
};

// ShellExecuteA returns its status as an HINSTANCE. Going through intptr_t to int recovers the
// number that OpenUrl compares with 32.
int ShellCode(HINSTANCE result)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

} // namespace

// The colour and click entries are reflected, so the parent's notifications come back to this
// control. STN_CLICKED arrives only because PreSubclassWindow adds SS_NOTIFY.
const MessageMapEntry CHyperlinkLabel::kMessageEntries[] = {
    ReflectedMessageEntry<&CHyperlinkLabel::OnCtlColor>(WM_CTLCOLOR),
    MessageEntry<&CHyperlinkLabel::OnSetCursor>(WM_SETCURSOR),
    MessageEntry<&CHyperlinkLabel::OnMouseMove>(WM_MOUSEMOVE),
    MessageEntry<&CHyperlinkLabel::OnTimer>(WM_TIMER),
    ReflectedCommandEntry<&CHyperlinkLabel::OnClicked>(STN_CLICKED),
    MessageEntry<&CHyperlinkLabel::OnEraseBackground>(WM_ERASEBKGND),
};

const MessageMap CHyperlinkLabel::kMessageMap{nullptr, kMessageEntries};

const MessageMap* CHyperlinkLabel::GetMessageMap() const
{
    return &kMessageMap;
}

CHyperlinkLabel::CHyperlinkLabel() = default;

CHyperlinkLabel::~CHyperlinkLabel()
{
    if (m_hWnd) {
        KillTimer(m_timerId);
    }
    if (m_linkCursor) {
        DestroyCursor(m_linkCursor);
    }
}

// Before attachment, only m_url is set. PreSubclassWindow keeps a non-empty m_url in preference to
// the control's text.
void CHyperlinkLabel::AssignUrl(const std::string& address)
{
    m_url = address;
    if (m_hWnd) {
        FitToText();
        m_tooltip.UpdateTipText(m_url.c_str(), this, kToolId);
    }
}

// An unchanged mode returns before any repaint. The font changes only while a window exists;
// otherwise only the mode is stored.
void CHyperlinkLabel::SetUnderlineMode(UnderlineMode mode)
{
    if (mode == m_underlineMode) {
        return;
    }
    if (m_hWnd) {
        SelectFont(mode == UnderlineMode::Always ? m_underlineFont.GetSafeHandle() : m_normalFont.GetSafeHandle());
        Invalidate(TRUE);
    }
    m_underlineMode = mode;
}

void CHyperlinkLabel::SelectFont(HFONT font)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// A result above 32 means the shell opened the address. Otherwise the .htm file type is read from
// HKEY_CLASSES_ROOT, then its open command; if either read fails, the shell's own code is
// returned.
int CHyperlinkLabel::OpenUrl(LPCSTR address, int showCommand)
{
    const int shellResult = ShellCode(ShellExecuteA(nullptr, "open", address, nullptr, nullptr, showCommand));
    if (shellResult > 32) {
        return shellResult;
    }
    char fileType[kRegistryValueSize] = {};
    if (ReadRegistryDefault(HKEY_CLASSES_ROOT, ".htm", fileType) != ERROR_SUCCESS) {
        return shellResult;
    }
    const std::string commandKey = std::string(fileType) + R"(\shell\open\command)";
    char handler[kRegistryValueSize] = {};
    if (ReadRegistryDefault(HKEY_CLASSES_ROOT, commandKey.c_str(), handler) != ERROR_SUCCESS) {
        return shellResult;
    }
    // The handler's own argument for the document goes; the address comes last instead.
    std::string command = handler;
    // The quoted "%1" is tried first so its quotes go too. erase drops everything from the
    // placeholder on: viewer.exe -n "%1" -x becomes viewer.exe -n , then the address.
    std::size_t placeholder = command.find("\"%1\"");
    if (placeholder == std::string::npos) {
        placeholder = command.find("%1");
    }
    if (placeholder != std::string::npos) {
        command.erase(placeholder);
    }
    command += ' ';
    command += address ? address : "";
    // A cut command would open some other address, or run something else entirely.
    if (command.size() + 1 > kCommandBufferSize) {
        return kCommandTooLong;
    }
    return static_cast<int>(WinExec(command.c_str(), static_cast<UINT>(showCommand)));
}

// Reads a key's unnamed default value. The key is closed before the query result is checked, so
// both paths release it. An empty value counts as missing, and the caller's array is written only
// on success.
LONG CHyperlinkLabel::ReadRegistryDefault(HKEY root, LPCSTR subkey, LPSTR value)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(root, subkey, 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    char buffer[kRegistryValueSize] = {};
    LONG size = static_cast<LONG>(sizeof buffer);
    const LONG queried = RegQueryValueA(key, nullptr, buffer, &size);
    RegCloseKey(key);
    if (queried != ERROR_SUCCESS) {
        return queried;
    }
    if (buffer[0] == '\0') {
        return ERROR_FILE_NOT_FOUND;
    }
    std::memcpy(value, buffer, sizeof buffer);
    return ERROR_SUCCESS;
}

void CHyperlinkLabel::ReportOpenError(int code)
{
    // The unknown-code text is at most about 40 characters, which fits in 64; snprintf would cut
    // any excess.
    char reason[64];
    const char* text = nullptr;
    for (const OpenErrorText& entry : kOpenErrorTexts) {
        if (entry.code == code) {
            text = entry.text;
        }
    }
    if (!text) {
        std::snprintf(reason, sizeof reason, "Unknown Error (%d) occurred.", code);
        text = reason;
    }
    const std::string message = std::string("Unable to open hyperlink:\n\n") + text;
    AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
}

// Example: a 100 × 20 window with a 96 × 16 client and 60 × 13 text gives an outer size of 64 ×
// 17. With SS_CENTER, (100 − 64) / 2 = 18 comes off each side. With neither SS_CENTER nor
// SS_RIGHT, the left edge stays put and right = left + 64.
void CHyperlinkLabel::FitToText()
{
    if (!m_adjustToFit || !m_hWnd) {
        return;
    }
    RECT window;
    GetWindowRectInParent(&window);
    RECT client;
    GetClientRect(&client);

    std::string text;
    GetWindowText(text);
    // Measuring needs no surface: a context without a painter draws nothing.
    CDC context;
    // The text is measured in the underlined font, the one shown while hovering.
    context.SelectObject(m_underlineFont.GetSafeHandle());
    SIZE extent{};
    GetTextExtentPoint32A(context.GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &extent);

    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    extent.cx += width - (client.right - client.left);
    extent.cy += height - (client.bottom - client.top);

    const DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE) {
        // Integer division: an odd difference leaves the control one unit taller than extent.cy.
        const LONG margin = (height - extent.cy) / 2;
        window.top += margin;
        window.bottom -= margin;
    } else {
        window.bottom = window.top + extent.cy;
    }
    if (style & SS_CENTER) {
        const LONG margin = (width - extent.cx) / 2;
        window.left += margin;
        window.right -= margin;
    } else if (style & SS_RIGHT) {
        window.left = window.right - extent.cx;
    } else {
        window.right = window.left + extent.cx;
    }
    SetWindowPos(nullptr, window.left, window.top, window.right - window.left, window.bottom - window.top,
                 SWP_NOZORDER);
}

void CHyperlinkLabel::PreSubclassWindow()
{
    // Without SS_NOTIFY a static control sends no STN_CLICKED, and OnClicked would never run.
    ModifyStyle(0, SS_NOTIFY);

    std::string text;
    GetWindowText(text);
    // If both the address and the text are empty, both stay empty.
    if (m_url.empty()) {
        m_url = text;
    }
    if (text.empty()) {
        SetWindowTextA(m_url.c_str());
    }

    // Falls back to the GUI stock font, then to the ANSI variable font, when the control has none.
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    if (!font) {
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    if (!font) {
        font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    }
    LOGFONTA description{};
    GetObjectA(font, sizeof description, &description);
    m_normalFont.CreateFontIndirect(&description);
    description.lfUnderline = TRUE;
    m_underlineFont.CreateFontIndirect(&description);

    // FitToText needs m_underlineFont, so it must run after the fonts are created. The tooltip's
    // area is taken afterwards, from the resized client rectangle.
    FitToText();
    LoadHandCursor();
    SetUnderlineMode(UnderlineMode::Hover);

    m_tooltip.Create(this);
    RECT client;
    GetClientRect(&client);
    m_tooltip.AddTool(this, m_url.c_str(), &client, kToolId);
}

// The link cursor is the desktop's own pointing hand, so links look as they do elsewhere.
void CHyperlinkLabel::LoadHandCursor()
{
    if (!m_linkCursor) {
        m_linkCursor = LoadCursorA(nullptr, IDC_HAND);
    }
}

BOOL CHyperlinkLabel::PreTranslateMessage(MSG* message)
{
    // Every message is relayed to the tooltip, so it sees the mouse moves that show and hide the
    // tip.
    m_tooltip.RelayEvent(message);
    return CStatic::PreTranslateMessage(message);
}

BOOL CHyperlinkLabel::DestroyWindow()
{
    // The timer belongs to the window, so it is killed before the window goes.
    KillTimer(m_timerId);
    return CStatic::DestroyWindow();
}

HBRUSH CHyperlinkLabel::OnCtlColor(CDC* context, UINT)
{
    // Hover takes precedence over visited, and visited over the plain link colour. The null brush
    // with TRANSPARENT leaves the background to OnEraseBackground.
    context->SetTextColor(m_hovering ? m_hoverColor : m_visited ? m_visitedColor : m_linkColor);
    context->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

LRESULT CHyperlinkLabel::OnSetCursor(WPARAM, LPARAM)
{
    // FALSE lets the default cursor show when no hand cursor was loaded.
    if (!m_linkCursor) {
        return FALSE;
    }
    SetCursor(m_linkCursor);
    return TRUE;
}

LRESULT CHyperlinkLabel::OnMouseMove(WPARAM, LPARAM)
{
    // Only the first move after entering changes state. Later moves pass straight to Default, and
    // the timer finds the exit.
    if (!m_hovering) {
        m_hovering = true;
        if (m_underlineMode == UnderlineMode::Hover) {
            SelectFont(m_underlineFont.GetSafeHandle());
        }
        Invalidate(TRUE);
        SetTimer(m_timerId, 100);
    }
    return Default();
}

void CHyperlinkLabel::OnTimer(UINT_PTR)
{
    const DWORD position = GetMessagePos();
    // The message position is in screen coordinates. Casting through short keeps negative values,
    // which occur on monitors left of or above the primary one.
    POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(&point);
    RECT client;
    GetClientRect(&client);
    // The test is half-open, so a point on the right or bottom edge counts as outside.
    const bool inside =
        point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    if (!inside) {
        m_hovering = false;
        KillTimer(m_timerId);
        if (m_underlineMode != UnderlineMode::Always) {
            SelectFont(m_normalFont.GetSafeHandle());
        }
        // The underline and the pointer's own drawing may reach just below the control.
        client.bottom += 10;
        InvalidateRect(&client, TRUE);
    }
    Default();
}

LRESULT CHyperlinkLabel::OnEraseBackground(WPARAM context, LPARAM)
{
    RECT client;
    GetClientRect(&client);
    // The whole client area is painted in the button-face colour. Returning TRUE reports the
    // background as erased.
    if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(context))) {
        dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}

BOOL CHyperlinkLabel::OnClicked()
{
    m_hovering = false;
    const int result = OpenUrl(m_url.c_str(), SW_SHOW);
    // A failed click clears an earlier visited state, and the error box shows the shell's or
    // WinExec's code.
    m_visited = result > 32;
    if (m_visited) {
        if (m_hWnd) {
            Invalidate(TRUE);
        }
    } else {
        MessageBeep(MB_ICONEXCLAMATION);
        ReportOpenError(result);
    }
    return TRUE;
}
