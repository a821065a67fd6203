/*
 * Gives registered window classes and their plain windows on Qt widgets. RegisterClassExA keeps a
 * copy of each class under its lower-cased name. CreateWindowExA builds a PlainWindowWidget styled
 * from the class and wraps it in a ProcedureWindow that hands every message to the class
 * procedure. It keeps that window in a map by handle, then sends WM_NCCREATE and WM_CREATE.
 * DestroyWindow, the user-data and class-name calls and UnregisterClassA all find plain windows
 * through that map.
 */
#include "platform/ui/WindowClass.h"

#include "platform/ui/GdiObject.h"

#include "platform/system/FileApi.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;

// Class names match without regard to letter case: "Frame" and "FRAME" share the key "frame".
std::string Folded(LPCSTR name)
{
    std::string folded = name ? name : "";
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// `name` owns the class name; the copied fields have their name pointers cleared, so none points
// into the caller's memory.
struct RegisteredClass {
    std::string name;
    WNDCLASSEXA fields;
};

std::map<std::string, RegisteredClass>& Classes()
{
    static std::map<std::string, RegisteredClass> classes;
    return classes;
}

// Turns the window manager's close request into WM_CLOSE for the procedure, which decides.
class PlainWindowWidget final : public QWidget {
public:
    void SetHandle(HWND handle) { m_handle = handle; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Posted, so a procedure that destroys the window does not delete this widget inside
        // its own event.
        event->ignore();
        PostMessageA(m_handle, WM_CLOSE, 0, 0);
    }

private:
    HWND m_handle = nullptr;
};

// The receiver of a plain window's messages: hands each one to the class's procedure.
class ProcedureWindow final : public CWnd {
public:
    ProcedureWindow(WNDPROC procedure, std::string className)
        : m_procedure(procedure), m_className(std::move(className))
    {
    }
    ~ProcedureWindow() override
    {
        // The widget goes first, while this object can still be told its handle is gone.
        m_widget.reset();
    }

    // Registers the widget with `owner` as parent and points the record's target at this object,
    // so delivered messages reach WindowProc. The handle is then given to both object and widget.
    void Adopt(std::unique_ptr<PlainWindowWidget> widget, HWND owner)
    {
        m_widget = std::move(widget);
        WindowRecord& record = WindowRegistry::Register(m_widget.get(), owner);
        record.target = this;
        m_hWnd = record.handle;
        m_widget->SetHandle(m_hWnd);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return m_procedure(m_hWnd, message, wParam, lParam);
    }

    LRESULT DefaultProcedure(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_NCCREATE:
            return TRUE;
        // The default answer to WM_CLOSE, which closeEvent posts, destroys the window.
        case WM_CLOSE:
            ::DestroyWindow(m_hWnd);
            return 0;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }

    // The value that Get/SetWindowLongPtrA read and write for GWLP_USERDATA.
    LONG_PTR m_userData = 0;
    const std::string& ClassName() const { return m_className; }

private:
    WNDPROC m_procedure;
    std::string m_className;
    std::unique_ptr<PlainWindowWidget> m_widget;
};

// Never destroyed, so a window left at exit is not torn down after the application object.
std::map<HWND, std::unique_ptr<ProcedureWindow>>& PlainWindows()
{
    // Owns each plain window by its handle; CreateWindowExA adds entries and DestroyWindow removes
    // them.
    static auto* windows = new std::map<HWND, std::unique_ptr<ProcedureWindow>>();
    return *windows;
}

ProcedureWindow* PlainWindowOf(HWND window)
{
    auto& windows = PlainWindows();
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

} // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string key = Folded(windowClass->lpszClassName);
    auto& classes = Classes();
    // Registering a name again, in any letter case, fails and leaves the first class in place.
    if (classes.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    RegisteredClass entry{windowClass->lpszClassName, *windowClass};
    entry.fields.lpszMenuName = nullptr;
    entry.fields.lpszClassName = nullptr; // the copy in `name` is the one kept
    // Atoms follow the count of classes, so the first registration returns 0xC001.
    classes.emplace(key, std::move(entry));
    // Atoms of registered classes live in the range above the system's.
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    const std::string key = Folded(className);
    // Fails while any plain window of the class exists; an unknown name also gives FALSE, since
    // nothing is erased.
    for (const auto& [handle, window] : PlainWindows()) {
        if (Folded(window->ClassName().c_str()) == key) {
            return FALSE; // a window of the class still exists
        }
    }
    return Classes().erase(key) != 0 ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    auto found = Classes().find(Folded(className));
    if (found == Classes().end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const RegisteredClass& windowClass = found->second;

    auto widget = std::make_unique<PlainWindowWidget>();
    widget->setWindowTitle(QString::fromUtf8(windowName ? windowName : ""));
    if (!(style & WS_MINIMIZEBOX)) {
        widget->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
    // With x or width given as CW_USEDEFAULT the widget keeps Qt's own placement and size;
    // otherwise widths and heights below 1 become 1.
    if (x != CW_USEDEFAULT && width != CW_USEDEFAULT) {
        // Qt places the frame at (x, y) and sizes the client area; the platform's sizes are the frame's.
        widget->move(x, y);
        widget->resize(std::max(width, 1), std::max(height, 1));
    }
    // A non-hollow class brush becomes the palette's window colour, filled automatically.
    if (const HGDIOBJ__* brush = windowClass.fields.hbrBackground; brush && !brush->IsHollow()) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, brush->Colour());
        widget->setPalette(palette);
        widget->setAutoFillBackground(true);
    }
    // Only a cursor with a non-negative system shape is applied, as the matching Qt cursor shape.
    if (const HICON__* cursor = windowClass.fields.hCursor; cursor && cursor->systemShape >= 0) {
        widget->setCursor(static_cast<Qt::CursorShape>(cursor->systemShape));
    }
    if (windowClass.fields.hIcon && !windowClass.fields.hIcon->image.isNull()) {
        widget->setWindowIcon(QIcon(QPixmap::fromImage(windowClass.fields.hIcon->image)));
    }

    auto window = std::make_unique<ProcedureWindow>(windowClass.fields.lpfnWndProc, windowClass.name);
    window->Adopt(std::move(widget), parent);
    const HWND handle = window->m_hWnd;
    if (WindowRecord* record = WindowRegistry::Find(handle)) {
        // The record starts without WS_VISIBLE; the window is shown only at the end, once creation
        // has succeeded.
        record->style = style & ~WS_VISIBLE;
        record->bigIcon = windowClass.fields.hIcon;
        record->smallIcon = windowClass.fields.hIconSm;
    }
    // The window enters the map before its first message, so the procedure can already use the
    // user-data calls and DefWindowProcA during WM_NCCREATE and WM_CREATE.
    PlainWindows().emplace(handle, std::move(window));

    // Lives on this stack frame, so the pointer sent in lParam is valid only during the two sends.
    CREATESTRUCTA creation{parameter,  instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                           windowName, className, exStyle};
    const LPARAM creationParameter = reinterpret_cast<LPARAM>(&creation);
    // Zero from WM_NCCREATE or -1 from WM_CREATE aborts creation. The window is destroyed, so the
    // procedure still sees WM_DESTROY and WM_NCDESTROY, and null is returned.
    if (!SendMessageA(handle, WM_NCCREATE, 0, creationParameter) ||
        SendMessageA(handle, WM_CREATE, 0, creationParameter) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (style & WS_VISIBLE) {
        ShowWindow(handle, SW_SHOW);
    }
    return handle;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Plain windows get the class default above. Other windows get CWnd's base DefWindowProc,
    // called by qualified name so overrides are skipped; an unknown handle gives 0.
    if (ProcedureWindow* plain = PlainWindowOf(window)) {
        return plain->DefaultProcedure(message, wParam, lParam);
    }
    CWnd* object = CWnd::FromHandle(window);
    return object ? object->CWnd::DefWindowProc(message, wParam, lParam) : 0;
}

BOOL DestroyWindow(HWND window)
{
    auto& windows = PlainWindows();
    auto found = windows.find(window);
    if (found == windows.end()) {
        // A window outside the map is destroyed through its CWnd object; an unknown handle fails
        // with error 1400.
        CWnd* object = CWnd::FromHandle(window);
        if (!object) {
            SetLastError(kErrorInvalidWindowHandle);
            return FALSE;
        }
        return object->DestroyWindow();
    }
    SendMessageA(window, WM_DESTROY, 0, 0);
    SendMessageA(window, WM_NCDESTROY, 0, 0);
    // Found again: the procedure may have destroyed the window itself meanwhile.
    found = windows.find(window);
    if (found == windows.end()) {
        return TRUE;
    }
    // The entry is moved out and erased before destruction, so lookups made while the window and
    // its widget are torn down no longer find it.
    std::unique_ptr<ProcedureWindow> gone = std::move(found->second);
    windows.erase(found);
    gone.reset();
    return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    ProcedureWindow* plain = PlainWindowOf(window);
    // Only GWLP_USERDATA of plain windows is supported. Another index sets
    // ERROR_INVALID_PARAMETER, an unknown window sets error 1400, and 0 is returned.
    if (!plain || index != GWLP_USERDATA) {
        SetLastError(plain ? ERROR_INVALID_PARAMETER : kErrorInvalidWindowHandle);
        return 0;
    }
    return std::exchange(plain->m_userData, value);
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    ProcedureWindow* plain = PlainWindowOf(window);
    if (!plain || index != GWLP_USERDATA) {
        SetLastError(plain ? ERROR_INVALID_PARAMETER : kErrorInvalidWindowHandle);
        return 0;
    }
    return plain->m_userData;
}

int GetClassNameA(HWND window, LPSTR buffer, int size)
{
    ProcedureWindow* plain = PlainWindowOf(window);
    if (!plain || !buffer || size <= 0) {
        return 0;
    }
    // The name is cut to fit with its terminator: class "Frame" into a buffer of 4 gives "Fra" and
    // returns 3. The spelling is the one given at registration.
    const int copied = std::min(static_cast<int>(plain->ClassName().size()), size - 1);
    std::memcpy(buffer, plain->ClassName().data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}
