// CIconButton: the push button of every main-dialog button. It takes over a dialog push button
// when the dialog binds it, switches it to owner drawing and draws it itself: a flat face over
// a snapshot of the parent's background, an icon above the caption, a raised frame while the
// mouse is over it and a sunken one while it is pressed. Entering it shows the program's hand
// cursor and plays a short sound once; a tooltip explains it. Its own click handling lets the
// click go on to the dialog as the ordinary BN_CLICKED command.
// The button owns its icons, bitmaps, cursor, tooltip, snapshot and menu. It also carries
// facilities the program never switches on (state colours, 3D look, check-box mode, an idle
// icon, bitmaps, a click sound, a web address, a popup menu). User-interface thread only.
#pragma once

#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/PlaySound.h"
#include "src/ui/controls/QVMenu.h"

#include <memory>
#include <string>

class CIconButton : public CButton {
public:
    enum IconLayout : BYTE { IconLeft = 0, IconAbove = 1, IconRight = 2, IconOverText = 3 };
    enum class Repaint { No, Yes };
    enum class SoundTrigger { Hover, Click };
    enum class SoundPlay { Synchronous, Asynchronous };
    enum class TipState { Inactive, Active };

    // Idle-icon requests: a darker or a grey copy of the active icon.
    static constexpr int kIdleDarker = -3;
    static constexpr int kIdleGrey = -2;

    CIconButton();
    ~CIconButton() override;

    // Loads icon resources at their own size; 1 when one of them is missing or unusable.
    DWORD LoadIcons(int activeId, int idleId);
    DWORD LoadIcons(int activeId, int activeWidth, int activeHeight, int idleId, int idleWidth, int idleHeight);
    DWORD AttachIcons(HICON active, HICON idle);
    // `name` is a resource number of `module`, or a file path when there is no module.
    DWORD AssignSound(LPCSTR name, HINSTANCE module, SoundTrigger trigger, SoundPlay play);
    void UseParentBackground(Repaint repaint);
    DWORD SetHoverCursor(UINT cursorId, Repaint repaint);
    void SetTipText(LPCSTR text, TipState state);
    DWORD SetIconLayout(int layout, Repaint repaint);

    // Where the icon goes on a face, and how the caption's rectangle moves out of its way.
    void ComputeImageRect(BOOL hasCaption, const RECT* item, RECT* image, RECT* caption, BOOL pressed, DWORD width,
                          DWORD height) const;

    BOOL IsHot() const { return m_hot; }
    BYTE GetIconLayout() const { return m_layout; }
    BOOL IsDefault() const { return m_isDefault; }
    const CToolTipCtrl& ToolTip() const { return m_tooltip; }
    HCURSOR HoverCursor() const { return m_hoverCursor; }
    SIZE IconSize() const { return {static_cast<LONG>(m_icons[0].width), static_cast<LONG>(m_icons[0].height)}; }
    const QVMenu& Menu() const { return m_menu; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL PreTranslateMessage(MSG* message) override;
    const MessageMap* GetMessageMap() const override;

protected:
    void PreSubclassWindow() override;

    virtual void PaintBackground(CDC* context, RECT* face);
    virtual void PaintBorder(CDC* context, RECT* face);
    virtual void PaintIcon(CDC* context, BOOL hasCaption, const RECT* item, RECT* caption, BOOL pressed, BOOL disabled);
    virtual void PaintBitmap(CDC* context, BOOL hasCaption, const RECT* item, RECT* caption, BOOL pressed,
                             BOOL disabled);
    virtual void PaintCaption(CDC* context, LPCSTR text, const RECT* item, RECT* caption, BOOL pressed, BOOL disabled);

    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    BOOL OnClicked();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnable(WPARAM wParam, LPARAM lParam);
    LRESULT OnCancelMode(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    HBRUSH CtlColor(CDC* context, UINT kind);
    LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    struct IconSlot {
        HICON handle = nullptr;
        DWORD width = 0;
        DWORD height = 0;
    };
    struct BitmapSlot {
        HBITMAP handle = nullptr;
        DWORD width = 0;
        DWORD height = 0;
        HBITMAP mask = nullptr;
        COLORREF transparent = 0;
    };
    struct SoundSlot {
        char name[260] = {};
        LPCSTR resource = nullptr;
        HINSTANCE module = nullptr;
        DWORD flags = 0;
    };
    struct MenuCallback {
        HWND window = nullptr;
        UINT message = 0;
        LPARAM first = 0;
        LPARAM second = 0;
    };
    struct Snapshot {
        std::unique_ptr<CDC> context;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
    };

    void CancelHot();
    void EnsureTooltip();
    void FreeIconsAndBitmaps();
    void DropSnapshot();
    void CopyParentBackground(CDC* context);
    void ResetColours();
    void PlaySlot(const SoundSlot& slot);
    void ShowMenu();

    POINT m_imageOrigin{3, 3};
    POINT m_pressedOffset{1, 1};
    BOOL m_flat = TRUE;
    BOOL m_hot = FALSE;
    BOOL m_transparent = FALSE;
    BOOL m_pressed = FALSE;
    BOOL m_focused = FALSE;
    BOOL m_disabled = FALSE;
    BOOL m_isDefault = FALSE;
    BOOL m_checkBoxMode = FALSE;
    BYTE m_layout = IconLeft;
    BOOL m_drawBorder = TRUE;
    BOOL m_flatFocus = FALSE;
    // Hot background and text, normal background and text, focused background and text.
    COLORREF m_colours[6] = {};
    BOOL m_menuShown = FALSE;
    QVMenu m_menu;
    HCURSOR m_hoverCursor = nullptr;
    CToolTipCtrl m_tooltip;
    Snapshot m_snapshot;
    BOOL m_alwaysTrack = TRUE;
    int m_checked = 0;
    char m_url[260] = {};
    IconSlot m_icons[2];
    BitmapSlot m_bitmaps[2];
    MenuCallback m_menuCallback;
    SoundSlot m_sounds[2];
};
