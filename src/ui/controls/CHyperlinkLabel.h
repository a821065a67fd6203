// CHyperlinkLabel: turns a static text of a dialog into a web link. It takes over the static
// when the dialog binds it, shows the text in link colours (underlined while hovered, or
// always), shows the hand cursor and a tooltip with the address, and on a click opens the
// address with the desktop's opener, falling back to the command of the ".htm" file type.
// A successful open marks the link visited; a failed one beeps and explains.
// The control owns its two fonts, its tooltip and its cursor. User-interface thread only.
#pragma once

#include "platform/system/Registry.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Fonts.h"

#include <string>

class CHyperlinkLabel : public CStatic {
public:
    enum class UnderlineMode : int { Hover = -1, Never = 0, Always = 1 };

    // The command built from the ".htm" type's handler and the address, terminator included,
    // must fit this many bytes; a longer one is refused, never cut.
    static constexpr std::size_t kCommandBufferSize = 520;
    // OpenUrl's result when the handler's command would not fit.
    static constexpr int kCommandTooLong = 206;

    CHyperlinkLabel();
    ~CHyperlinkLabel() override;

    void AssignUrl(const std::string& address);
    void SetUnderlineMode(UnderlineMode mode);
    // Opens `address`; more than 32 on success, else the shell's or the handler's error code.
    static int OpenUrl(LPCSTR address, int showCommand);
    // The default value of `root`\`subkey` into `value` (at least 260 bytes). ERROR_SUCCESS,
    // or the error with `value` untouched; a key without a non-empty default value is
    // ERROR_FILE_NOT_FOUND, so no command is ever made from a value that is not there.
    static LONG ReadRegistryDefault(HKEY root, LPCSTR subkey, LPSTR value);
    // "Unable to open hyperlink:" and the reason for `code`, in the application's box.
    static void ReportOpenError(int code);
    // Sizes the control to its text in the underlined font, keeping its alignment.
    void FitToText();

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL DestroyWindow() override;

    const std::string& Url() const { return m_url; }
    bool IsVisited() const { return m_visited; }
    bool IsHovering() const { return m_hovering; }
    const CToolTipCtrl& ToolTip() const { return m_tooltip; }
    // The id of the one tool of the tooltip, the whole control.
    static constexpr UINT_PTR kToolId = 1;

    const MessageMap* GetMessageMap() const override;

protected:
    void PreSubclassWindow() override;

    HBRUSH OnCtlColor(CDC* context, UINT kind);
    LRESULT OnSetCursor(WPARAM, LPARAM);
    LRESULT OnMouseMove(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    BOOL OnClicked();
    LRESULT OnEraseBackground(WPARAM context, LPARAM);

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    void LoadHandCursor();
    void SelectFont(HFONT font);

    COLORREF m_linkColor = RGB(0, 0, 238);
    COLORREF m_visitedColor = RGB(85, 26, 139);
    COLORREF m_hoverColor = RGB(255, 0, 0);
    bool m_hovering = false;
    bool m_visited = false;
    UnderlineMode m_underlineMode = UnderlineMode::Hover;
    bool m_adjustToFit = true;
    std::string m_url;
    CFont m_underlineFont;
    CFont m_normalFont;
    HCURSOR m_linkCursor = nullptr;
    CToolTipCtrl m_tooltip;
    UINT m_timerId = 100;
};
