// CToolTipCtrl: tooltips for tools, each a window (or a rectangle of one) with a text, shown
// by Qt's tooltip when the mouse rests on the tool. Inactive tips show nothing. With a maximum
// width, a text is wrapped at word boundaries to lines no wider than that many pixels of the
// tooltip font. A tool's text also becomes its accessible description, and the accessible name
// of a button that shows no text of its own, so screen readers can tell such buttons apart.
// The object owns its (never shown) window and its tools; call on the user-interface thread.
#pragma once

#include "platform/ui/CWnd.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;

class QObject;

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool over `rect` of `window` (its whole client area when null).
    BOOL AddTool(CWnd* window, LPCSTR text, const RECT* rect = nullptr, UINT_PTR id = 0);
    // A tip being shown for this tool changes at once, so a figure in it stays current.
    void UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id = 0);
    // Mouse messages of the tools: a click hides a shown tip.
    void RelayEvent(MSG* message);
    // Returns the width before; -1 means no limit.
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return m_maxWidth; }
    void Activate(BOOL activate);
    BOOL IsActive() const { return m_active ? TRUE : FALSE; }
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    // The text the tip of a tool shows, wrapped to the maximum width (lines split by '\n').
    std::string DisplayText(CWnd* window, UINT_PTR id = 0) const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Tool {
        HWND window;
        UINT_PTR id;
        RECT rect;
        bool wholeClient;
        std::string text;
    };
    const Tool* FindTool(HWND window, UINT_PTR id) const;
    const std::vector<Tool>& Tools() const { return m_tools; }
    // Platform side: the tool whose tip was last shown, and where (screen coordinates).
    void NoteShownTip(HWND window, UINT_PTR id, POINT at);

private:
    bool m_active = true;
    int m_maxWidth = -1;
    std::vector<Tool> m_tools;
    std::unique_ptr<QObject> m_watcher;
    HWND m_shownWindow = nullptr;
    UINT_PTR m_shownId = 0;
    POINT m_shownAt{0, 0};
};
