/*
 * Turns a dialog push button into an owner-drawn button with icons, hover tracking, a tooltip,
 * sounds and optional check-box, menu or web-address behaviour. Binding the button runs
 * PreSubclassWindow, which switches it to owner drawing, so every paint reaches DrawItem. DrawItem
 * paints the background, border, icon, bitmap and caption in that order, and ComputeImageRect
 * shrinks the caption's rectangle to make room for the image. The mouse, focus, activation and
 * enable handlers all set or clear m_hot through OnMouseMove and CancelHot. Icons, the cursor, the
 * background snapshot and the menu are freed in the destructor.
 */
#include "src/ui/controls/CIconButton.h"

#include "platform/ui/Icons.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/Shell.h"

#include <cstring>

namespace {

// The low five style bits, cleared whenever the button's type is replaced by BS_OWNERDRAW.
constexpr DWORD kTypeBits = 0x1F;

// Turns an idle-icon request number (kIdleDarker or kIdleGrey) into a marker handle, which
// AttachIcons recognises and replaces with a recoloured copy of the active icon.
HICON SpecialIcon(int request)
{
    return reinterpret_cast<HICON>(static_cast<std::intptr_t>(request));
}

COLORREF Darker(COLORREF colour)
{
    if (colour == RGB(0, 0, 0)) {
        return colour;
    }
    // Each channel loses a quarter of its value in integer arithmetic; for example 200 becomes 200
    // - 50 = 150, and 3 stays 3 because 3 / 4 is 0.
    const auto reduce = [](BYTE value) { return static_cast<BYTE>(value - value / 4); };
    return RGB(reduce(GetRValue(colour)), reduce(GetGValue(colour)), reduce(GetBValue(colour)));
}

COLORREF Grey(COLORREF colour)
{
    if (colour == RGB(0, 0, 0)) {
        return colour;
    }
    // Luminance weights, truncated by the cast; pure red RGB(255, 0, 0) gives 0.299 * 255 =
    // 76.245, so RGB(76, 76, 76).
    const auto grey =
        static_cast<BYTE>(0.299 * GetRValue(colour) + 0.587 * GetGValue(colour) + 0.114 * GetBValue(colour));
    return RGB(grey, grey, grey);
}

void Offset(RECT* rect, LONG x, LONG y)
{
    rect->left += x;
    rect->right += x;
    rect->top += y;
    rect->bottom += y;
}

HICON LoadIconResource(int id)
{
    // Width and height 0 with LR_DEFAULTCOLOR load the icon at the size stored in the resource.
    return LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(static_cast<UINT>(id)), IMAGE_ICON, 0, 0,
                      LR_DEFAULTCOLOR);
}

} // namespace

constexpr MessageMapEntry CIconButton::kMessageEntries[] = {
    MessageEntry<&CIconButton::OnSetCursor>(WM_SETCURSOR),
    MessageEntry<&CIconButton::OnKillFocus>(WM_KILLFOCUS),
    MessageEntry<&CIconButton::OnMouseMove>(WM_MOUSEMOVE),
    MessageEntry<&CIconButton::OnSysColorChange>(WM_SYSCOLORCHANGE),
    ReflectedCommandEntry<&CIconButton::OnClicked>(BN_CLICKED),
    MessageEntry<&CIconButton::OnActivate>(WM_ACTIVATE),
    MessageEntry<&CIconButton::OnEnable>(WM_ENABLE),
    MessageEntry<&CIconButton::OnCancelMode>(WM_CANCELMODE),
    MessageEntry<&CIconButton::OnGetDlgCode>(WM_GETDLGCODE),
    ReflectedMessageEntry<&CIconButton::CtlColor>(WM_CTLCOLOR),
    MessageEntry<&CIconButton::OnMenuChar>(WM_MENUCHAR),
    MessageEntry<&CIconButton::OnMeasureItem>(WM_MEASUREITEM),
    MessageEntry<&CIconButton::OnSetStyle>(BM_SETSTYLE),
    MessageEntry<&CIconButton::OnMouseLeave>(WM_MOUSELEAVE),
    MessageEntry<&CIconButton::OnSetCheck>(BM_SETCHECK),
    MessageEntry<&CIconButton::OnGetCheck>(BM_GETCHECK),
};

constexpr MessageMap CIconButton::kMessageMap{nullptr, CIconButton::kMessageEntries};

CIconButton::CIconButton()
{
    ResetColours();
}

CIconButton::~CIconButton()
{
    FreeIconsAndBitmaps();
    if (m_hoverCursor) {
        DestroyCursor(m_hoverCursor);
    }
    DropSnapshot();
    if (m_menu.GetSafeHmenu()) {
        m_menu.DestroyMenu();
    }
}

const MessageMap* CIconButton::GetMessageMap() const
{
    return &kMessageMap;
}

DWORD CIconButton::LoadIcons(int activeId, int idleId)
{
    return LoadIcons(activeId, 0, 0, idleId, 0, 0);
}

// The size arguments are ignored; icons always keep their resource size.
DWORD CIconButton::LoadIcons(int activeId, int, int, int idleId, int, int)
{
    const HICON active = activeId ? LoadIconResource(activeId) : nullptr;
    HICON idle = nullptr;
    // The two special requests need no resource; AttachIcons builds them from the active icon.
    if (idleId == kIdleDarker || idleId == kIdleGrey) {
        idle = SpecialIcon(idleId);
    } else if (idleId != 0) {
        idle = LoadIconResource(idleId);
    }
    // A resource that is not there is as unusable as one the icon query refuses.
    if ((activeId && !active) || (idleId > 0 && !idle)) {
        DestroyIcon(active);
        if (idleId > 0) {
            DestroyIcon(idle);
        }
        FreeIconsAndBitmaps();
        return 1;
    }
    return AttachIcons(active, idle);
}

DWORD CIconButton::AttachIcons(HICON active, HICON idle)
{
    // Old icons are freed before any check, so a failure below also leaves the button without
    // icons.
    FreeIconsAndBitmaps();
    if (active) {
        ICONINFO info{};
        if (!GetIconInfo(active, &info)) {
            DestroyIcon(active);
            return 1;
        }
        // For an icon the hotspot sits at its centre, so twice the hotspot gives the size; a 32 by
        // 32 icon has hotspot 16, stored as 32 by 32.
        m_icons[0] = {active, info.xHotspot * 2, info.yHotspot * 2};
        // GetIconInfo hands back copies of the mask and colour bitmaps that the caller has to
        // delete.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        if (idle == SpecialIcon(kIdleDarker) || idle == SpecialIcon(kIdleGrey)) {
            idle = CreateRecolouredIcon(active, idle == SpecialIcon(kIdleDarker) ? &Darker : &Grey);
        }
        // The idle icon is only taken when there is an active icon; without one, nothing is
        // stored.
        if (idle) {
            ICONINFO idleInfo{};
            if (!GetIconInfo(idle, &idleInfo)) {
                DestroyIcon(idle);
                FreeIconsAndBitmaps();
                return 1;
            }
            m_icons[1] = {idle, idleInfo.xHotspot * 2, idleInfo.yHotspot * 2};
            DeleteObject(idleInfo.hbmMask);
            DeleteObject(idleInfo.hbmColor);
        }
    }
    Invalidate();
    return 0;
}

DWORD CIconButton::AssignSound(LPCSTR name, HINSTANCE module, SoundTrigger trigger, SoundPlay play)
{
    // Slot 1 holds the click sound and slot 0 the hover sound, which OnClicked and OnMouseMove
    // play.
    SoundSlot& slot = m_sounds[trigger == SoundTrigger::Click ? 1 : 0];
    // Clearing the slot first means a null name simply switches the sound off.
    slot = SoundSlot{};
    if (!name) {
        return 0;
    }
    if (module) {
        // The resource name pointer is kept as it was passed, not copied, so it must stay valid
        // for as long as the sound is set.
        slot.resource = name;
        slot.module = module;
        slot.flags = SND_RESOURCE | SND_NODEFAULT | SND_NOWAIT;
    } else {
        // The slot was just zeroed, so copying at most 259 characters always leaves a terminator
        // in the 260-byte buffer.
        std::strncpy(slot.name, name, sizeof slot.name - 1);
        slot.resource = slot.name;
        // SND_NODEFAULT keeps quiet when the sound is missing, and SND_NOWAIT skips playing when
        // the device is busy.
        slot.flags = SND_FILENAME | SND_NODEFAULT | SND_NOWAIT;
    }
    if (play == SoundPlay::Asynchronous) {
        slot.flags |= SND_ASYNC;
    }
    return 0;
}

void CIconButton::UseParentBackground(Repaint repaint)
{
    m_transparent = TRUE;
    // Dropping the snapshot makes the next paint copy the parent's background afresh.
    DropSnapshot();
    if (repaint == Repaint::Yes) {
        Invalidate();
    }
}

DWORD CIconButton::SetHoverCursor(UINT cursorId, Repaint repaint)
{
    if (m_hoverCursor) {
        DestroyCursor(m_hoverCursor);
        m_hoverCursor = nullptr;
    }
    // Id 0 only removes the custom cursor, and OnSetCursor then leaves the cursor to default
    // handling; this path does not repaint.
    if (cursorId == 0) {
        return 0;
    }
    m_hoverCursor = LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(cursorId), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR);
    if (repaint == Repaint::Yes) {
        Invalidate();
    }
    // 1 when the cursor resource could not be loaded.
    return m_hoverCursor ? 0 : 1;
}

void CIconButton::SetTipText(LPCSTR text, TipState state)
{
    // A null text leaves the tooltip as it was.
    if (!text) {
        return;
    }
    EnsureTooltip();
    // The single tool (id 1) is added once and covers the client area as it is at the time of that
    // first call; later calls only change its text.
    if (m_tooltip.GetToolCount() == 0) {
        RECT client;
        GetClientRect(&client);
        m_tooltip.AddTool(this, text, &client, 1);
    }
    m_tooltip.UpdateTipText(text, this, 1);
    m_tooltip.SendMessage(TTM_ACTIVATE, state == TipState::Active ? TRUE : FALSE);
}

DWORD CIconButton::SetIconLayout(int layout, Repaint repaint)
{
    // Values outside IconLeft..IconOverText give 4 and leave the layout unchanged.
    if (layout < IconLeft || layout > IconOverText) {
        return 4;
    }
    m_layout = static_cast<BYTE>(layout);
    if (repaint == Repaint::Yes) {
        Invalidate();
    }
    return 0;
}

void CIconButton::EnsureTooltip()
{
    if (m_tooltip.m_hWnd) {
        return;
    }
    // Created on first use and kept inactive until SetTipText activates it; the maximum width of
    // 400 pixels makes long tips wrap onto several lines.
    m_tooltip.Create(this, 0);
    m_tooltip.SendMessage(TTM_ACTIVATE, FALSE);
    m_tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
}

void CIconButton::PreSubclassWindow()
{
    const DWORD style = GetStyle() & 0xFF;
    // Tests one bit, so every button type whose value contains the BS_CHECKBOX bit turns on
    // check-box mode.
    if (style & BS_CHECKBOX) {
        m_checkBoxMode = TRUE;
    }
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        m_isDefault = TRUE;
    }
    // Replacing the type with BS_OWNERDRAW before the base class subclasses the window is what
    // routes painting to DrawItem; the default flag recorded above is what remains of the old
    // type.
    ModifyStyle(kTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CIconButton::PreTranslateMessage(MSG* message)
{
    EnsureTooltip();
    // The tooltip must see the mouse messages to know when to show the tip.
    m_tooltip.RelayEvent(message);
    if (message->message == WM_LBUTTONDBLCLK) {
        // A fast second click arrives as a double-click; turning it into a button-down makes it
        // press the button like the first.
        message->message = WM_LBUTTONDOWN;
    }
    return CButton::PreTranslateMessage(message);
}

LRESULT CIconButton::OnSetCursor(WPARAM, LPARAM)
{
    if (m_hoverCursor) {
        ::SetCursor(m_hoverCursor);
        return TRUE;
    }
    return Default();
}

LRESULT CIconButton::OnKillFocus(WPARAM, LPARAM)
{
    Default();
    CancelHot();
    return 0;
}

LRESULT CIconButton::OnMouseMove(WPARAM wParam, LPARAM lParam)
{
    Default();
    // WindowFromPoint decides whether the cursor is really over this button and not over a window
    // lying on top of it.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(&point);
    HWND under = WindowFromPoint(point);
    // A drag that enters the button does not light it.
    if ((wParam & MK_LBUTTON) && !m_hot) {
        return 0;
    }
    if (!m_flat) {
        return 0;
    }
    // Unless m_alwaysTrack is set, a button in an inactive application never lights up, because it
    // is treated as if the cursor were outside.
    if (!m_alwaysTrack && !GetActiveWindow()) {
        under = nullptr;
    }
    if (under != m_hWnd) {
        CancelHot();
        return 0;
    }
    // Only the first move inside lights the button, plays the hover sound and asks for
    // WM_MOUSELEAVE; TME_LEAVE reports a leave only once, and the request is made again on each
    // new entry because CancelHot clears m_hot.
    if (!m_hot) {
        m_hot = TRUE;
        Invalidate();
        if (m_sounds[0].resource) {
            PlaySlot(m_sounds[0]);
        }
        TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        _TrackMouseEvent(&request);
    }
    return 0;
}

LRESULT CIconButton::OnSysColorChange(WPARAM, LPARAM)
{
    Default();
    // The snapshot and the state colours both come from the old system colours, so both are
    // rebuilt.
    DropSnapshot();
    ResetColours();
    Invalidate();
    return 0;
}

BOOL CIconButton::OnClicked()
{
    SetFocus();
    if (m_sounds[1].resource) {
        PlaySlot(m_sounds[1]);
    }
    // Only one action per click, tried in this order: toggle the check, run the menu, or open the
    // web address when m_url is not empty.
    if (m_checkBoxMode) {
        m_checked = m_checked ? 0 : 1;
        Invalidate();
    } else if (m_menu.GetSafeHmenu()) {
        ShowMenu();
    } else if (m_url[0] != '\0') {
        ShellExecuteA(nullptr, "open", m_url, nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    // The dialog still receives BN_CLICKED.
    return FALSE;
}

LRESULT CIconButton::OnActivate(WPARAM wParam, LPARAM)
{
    Default();
    if (LOWORD(wParam) == WA_INACTIVE) {
        CancelHot();
    }
    return 0;
}

LRESULT CIconButton::OnEnable(WPARAM wParam, LPARAM)
{
    Default();
    // A disabled button cannot use the keyboard focus, so focus moves to the next tab stop, or to
    // the parent when there is no other.
    if (!wParam) {
        if (CWnd* parent = GetParent()) {
            CWnd* next = parent->GetNextDlgTabItem(this);
            if (next && next != this) {
                next->SetFocus();
            } else {
                parent->SetFocus();
            }
        }
    }
    CancelHot();
    return 0;
}

LRESULT CIconButton::OnCancelMode(WPARAM, LPARAM)
{
    Default();
    CancelHot();
    return 0;
}

LRESULT CIconButton::OnGetDlgCode(WPARAM, LPARAM)
{
    // With the owner-draw type the style no longer says whether this is the default button, so the
    // dialog manager gets the answer from m_isDefault.
    const LRESULT code = Default() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return code | (m_isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CIconButton::CtlColor(CDC*, UINT)
{
    // The null brush keeps the reflected colour message from filling the button's background.
    return GetStockObject(NULL_BRUSH);
}

LRESULT CIconButton::OnMenuChar(WPARAM wParam, LPARAM lParam)
{
    const auto menu = reinterpret_cast<HMENU>(lParam);
    if (QVMenu::IsMenu(menu)) {
        // The low word is the typed character and the high word the menu flags, passed on to the
        // menu's own shortcut search.
        return QVMenu::FindKeyboardShortcut(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(menu));
    }
    return Default();
}

LRESULT CIconButton::OnMeasureItem(WPARAM, LPARAM lParam)
{
    auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
    if (item && item->CtlType == ODT_MENU &&
        QVMenu::IsMenu(reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item->itemID)))) {
        m_menu.MeasureItem(item);
        return TRUE;
    }
    return Default();
}

LRESULT CIconButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The dialog manager sends BM_SETSTYLE as the default button moves; BS_DEFPUSHBUTTON sets the
    // flag, BS_PUSHBUTTON clears it, and any other type leaves it as it is.
    const DWORD type = static_cast<DWORD>(wParam) & kTypeBits;
    if (type == BS_DEFPUSHBUTTON) {
        m_isDefault = TRUE;
    } else if (type == BS_PUSHBUTTON) {
        m_isDefault = FALSE;
    }
    // Whatever type was asked for, the window keeps BS_OWNERDRAW so that painting still goes to
    // DrawItem.
    return CButton::DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(kTypeBits)) | BS_OWNERDRAW, lParam);
}

LRESULT CIconButton::OnMouseLeave(WPARAM, LPARAM)
{
    CancelHot();
    return 0;
}

LRESULT CIconButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    if (m_checkBoxMode) {
        // Only in check-box mode; an indeterminate state counts as checked, so m_checked is always
        // 0 or 1.
        m_checked = (wParam == BST_CHECKED || wParam == BST_INDETERMINATE) ? 1 : 0;
        Invalidate();
    }
    return 0;
}

LRESULT CIconButton::OnGetCheck(WPARAM, LPARAM)
{
    return m_checked;
}

void CIconButton::CancelHot()
{
    // Only flat buttons ever turn hot, so others need no repaint.
    if (m_flat && m_hot) {
        m_hot = FALSE;
        Invalidate();
    }
}

void CIconButton::PlaySlot(const SoundSlot& slot)
{
    PlaySoundA(slot.resource, slot.module, slot.flags);
}

void CIconButton::ShowMenu()
{
    // The drop-down facility: no menu is ever loaded into a button of this program, and the
    // platform shows no popup menus, so a click only marks the button and tells the owner.
    m_menuShown = TRUE;
    if (m_menuCallback.window) {
        SendMessageA(m_menuCallback.window, m_menuCallback.message, reinterpret_cast<WPARAM>(m_menu.GetSafeHmenu()),
                     m_menuCallback.first);
    }
    m_menuShown = FALSE;
    Invalidate();
}

void CIconButton::FreeIconsAndBitmaps()
{
    for (IconSlot& slot : m_icons) {
        if (slot.handle) {
            DestroyIcon(slot.handle);
        }
        // Resetting the slots also sets the stored sizes to zero, so IconSize reports 0 by 0 after
        // a free.
        slot = IconSlot{};
    }
    for (BitmapSlot& slot : m_bitmaps) {
        DeleteObject(slot.handle);
        DeleteObject(slot.mask);
        slot = BitmapSlot{};
    }
}

void CIconButton::DropSnapshot()
{
    if (m_snapshot.context) {
        // The original bitmap goes back into the memory context before the snapshot bitmap is
        // deleted.
        m_snapshot.context->SelectObject(m_snapshot.previous);
        DeleteObject(m_snapshot.bitmap);
        m_snapshot.context->DeleteDC();
    }
    m_snapshot = Snapshot{};
}

void CIconButton::ResetColours()
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // All three pairs (hot, normal, focused) get the same face and text colours.
    for (std::size_t state = 0; state < 3; ++state) {
        m_colours[state * 2] = face;
        m_colours[state * 2 + 1] = text;
    }
}

void CIconButton::CopyParentBackground(CDC* context)
{
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The parent's pixels under the button are copied only once and reused on every paint until
    // DropSnapshot clears them.
    if (!m_snapshot.context) {
        CClientDC parent(GetParent());
        RECT place;
        GetWindowRectInParent(&place);
        m_snapshot.context = std::make_unique<CDC>();
        m_snapshot.context->CreateCompatibleDC(&parent);
        m_snapshot.bitmap = CreateCompatibleBitmap(&parent, width, height);
        m_snapshot.previous = m_snapshot.context->SelectObject(m_snapshot.bitmap);
        m_snapshot.context->BitBlt(0, 0, width, height, &parent, place.left, place.top, SRCCOPY);
    }
    context->BitBlt(0, 0, width, height, m_snapshot.context.get(), 0, 0, SRCCOPY);
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* context = CDC::FromHandle(item->hDC);
    const BOOL selected = (item->itemState & ODS_SELECTED) ? TRUE : FALSE;
    // A check-box button stays drawn pressed while it is checked; a push button stays pressed
    // while its menu is shown.
    m_pressed = m_checkBoxMode ? (selected || m_checked) : (selected || m_menuShown);
    m_focused = (item->itemState & ODS_FOCUS) ? TRUE : FALSE;
    m_disabled = (item->itemState & ODS_DISABLED) ? TRUE : FALSE;

    RECT face = item->rcItem;
    context->SetBkMode(TRANSPARENT);
    if (m_transparent) {
        CopyParentBackground(context);
    } else {
        PaintBackground(context, &face);
    }
    PaintBorder(context, &face);

    std::string caption;
    GetWindowText(caption);
    RECT captionRect = item->rcItem;
    // The caption's rectangle starts as the whole face; the icon and bitmap painters shrink it to
    // the space that is left.
    const BOOL hasCaption = caption.empty() ? FALSE : TRUE;
    if (m_icons[0].handle) {
        PaintIcon(context, hasCaption, &item->rcItem, &captionRect, m_pressed, m_disabled);
    }
    if (m_bitmaps[0].handle) {
        context->SetBkColor(RGB(255, 255, 255));
        PaintBitmap(context, hasCaption, &item->rcItem, &captionRect, m_pressed, m_disabled);
    }
    if (hasCaption) {
        PaintCaption(context, caption.c_str(), &item->rcItem, &captionRect, m_pressed, m_disabled);
    }
    // The flat look shows focus too once the user works the window with the keyboard.
    const BOOL keyboardCues = (item->itemState & ODS_NOFOCUSRECT) ? FALSE : TRUE;
    // Inset 3 pixels; the flat look hides focus unless m_flatFocus is set or keyboard cues are
    // showing.
    if ((!m_flat || m_flatFocus || keyboardCues) && m_focused) {
        RECT focus{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3};
        context->DrawFocusRect(&focus);
    }
}

void CIconButton::PaintBackground(CDC* context, RECT* face)
{
    // The black frame of a focused or default 3D button takes one pixel, so the fill then shrinks
    // by one on each side.
    if (!m_flat && (m_focused || m_isDefault)) {
        context->FrameRect(face, GetStockObject(BLACK_BRUSH));
        *face = {face->left + 1, face->top + 1, face->right - 1, face->bottom - 1};
    }
    // Index 2 is the normal background; hot or pressed uses pair 0 and focused uses pair 4.
    COLORREF colour = m_colours[2];
    if (m_hot || m_pressed) {
        colour = m_colours[0];
    } else if (m_focused) {
        colour = m_colours[4];
    }
    context->FillSolidRect(face, colour);
}

void CIconButton::PaintBorder(CDC* context, RECT* face)
{
    // Pressed draws a sunken frame; a flat button draws one only when m_drawBorder is set.
    if (m_pressed) {
        if (m_flat) {
            if (m_drawBorder) {
                context->Draw3dRect(face, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            }
        } else {
            context->FrameRect(face, GetSysColorBrush(COLOR_BTNSHADOW));
        }
        return;
    }
    if (m_flat) {
        if (m_hot && m_drawBorder) {
            context->Draw3dRect(face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
        return;
    }
    struct Stroke {
        int colour;
        POINT from;
        POINT corner;
        POINT to;
    };
    // Two lines of highlight on the top and left and two of shadow on the bottom and right; LineTo
    // leaves out its end point, so each stroke stops one pixel short of it.
    const Stroke strokes[] = {
        {COLOR_BTNHIGHLIGHT, {face->left, face->bottom - 1}, {face->left, face->top}, {face->right, face->top}},
        {COLOR_3DLIGHT,
         {face->left + 1, face->bottom - 1},
         {face->left + 1, face->top + 1},
         {face->right, face->top + 1}},
        {COLOR_3DDKSHADOW,
         {face->left, face->bottom - 1},
         {face->right - 1, face->bottom - 1},
         {face->right - 1, face->top - 1}},
        {COLOR_BTNSHADOW,
         {face->left + 1, face->bottom - 2},
         {face->right - 2, face->bottom - 2},
         {face->right - 2, face->top}},
    };
    for (const Stroke& stroke : strokes) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(stroke.colour));
        HGDIOBJ previous = context->SelectObject(pen);
        context->MoveTo(stroke.from.x, stroke.from.y);
        context->LineTo(stroke.corner.x, stroke.corner.y);
        context->LineTo(stroke.to.x, stroke.to.y);
        context->SelectObject(previous);
        DeleteObject(pen);
    }
}

void CIconButton::PaintIcon(CDC* context, BOOL hasCaption, const RECT* item, RECT* caption, BOOL pressed, BOOL disabled)
{
    int slot = 0;
    // The idle icon is shown when the button is neither pressed nor hot, if there is one;
    // check-box mode ignores hot.
    if (!(pressed || (m_hot && !m_checkBoxMode)) && m_icons[1].handle) {
        slot = 1;
    }
    RECT image;
    ComputeImageRect(hasCaption, item, &image, caption, pressed, m_icons[slot].width, m_icons[slot].height);
    // DSS_DISABLED draws the icon embossed when the button is disabled.
    DrawStateA(context->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(m_icons[slot].handle), 0, image.left,
               image.top, image.right - image.left, image.bottom - image.top,
               DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CIconButton::PaintBitmap(CDC* context, BOOL hasCaption, const RECT* item, RECT* caption, BOOL pressed, BOOL)
{
    const BitmapSlot& slot = m_bitmaps[0];
    RECT image;
    ComputeImageRect(hasCaption, item, &image, caption, pressed, slot.width, slot.height);
    CDC memory;
    memory.CreateCompatibleDC(context);
    HGDIOBJ previous = memory.SelectObject(slot.handle);
    // Copied at its own size, with no mask.
    context->BitBlt(image.left, image.top, static_cast<int>(slot.width), static_cast<int>(slot.height), &memory, 0, 0,
                    SRCCOPY);
    memory.SelectObject(previous);
}

void CIconButton::PaintCaption(CDC* context, LPCSTR text, const RECT*, RECT* caption, BOOL pressed, BOOL disabled)
{
    if (pressed && !m_checkBoxMode) {
        Offset(caption, m_pressedOffset.x, m_pressedOffset.y);
    }
    const RECT area = *caption;
    // DT_CALCRECT only measures: it shrinks the caption to the wrapped text, keeping its left and
    // top, and the next step centres it in the area; with an area 100 wide and text 60 wide the
    // offset is 20.
    context->DrawText(text, -1, caption, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    Offset(caption, ((area.right - area.left) - (caption->right - caption->left)) / 2,
           ((area.bottom - area.top) - (caption->bottom - caption->top)) / 2);
    context->SetBkMode(TRANSPARENT);
    if (disabled) {
        // Disabled text is drawn twice, in highlight colour one pixel down and right and then in
        // shadow colour in place, which gives an engraved look.
        Offset(caption, 1, 1);
        context->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        context->DrawText(text, -1, caption, DT_WORDBREAK | DT_CENTER);
        Offset(caption, -1, -1);
        context->SetTextColor(GetSysColor(COLOR_3DSHADOW));
        context->DrawText(text, -1, caption, DT_WORDBREAK | DT_CENTER);
        return;
    }
    // The pairs follow the background's choice: hot or pressed, else focused, else normal.
    std::size_t pair = 1;
    if (m_hot || pressed) {
        pair = 0;
    } else if (m_focused) {
        pair = 2;
    }
    context->SetTextColor(m_colours[pair * 2 + 1]);
    context->SetBkColor(m_colours[pair * 2]);
    context->DrawText(text, -1, caption, DT_WORDBREAK | DT_CENTER);
}

void CIconButton::ComputeImageRect(BOOL hasCaption, const RECT* item, RECT* image, RECT* caption, BOOL pressed,
                                   DWORD width, DWORD height) const
{
    const LONG iconWidth = static_cast<LONG>(width);
    const LONG iconHeight = static_cast<LONG>(height);
    *image = *item;
    const LONG imageWidth = image->right - image->left;
    const LONG imageHeight = image->bottom - image->top;
    switch (m_layout) {
    case IconLeft:
        if (hasCaption) {
            // With a caption the icon sits m_imageOrigin.x in from the left and the caption starts
            // after it; with a face from 0 to 100 and a 32-pixel icon, the icon starts at 3 and
            // the caption at 35.
            image->left += m_imageOrigin.x;
            caption->left += iconWidth + m_imageOrigin.x;
        } else {
            image->left += (imageWidth - iconWidth) / 2;
        }
        // Centred vertically: a face 40 high with a 32-pixel icon gives top + 4.
        image->top += (imageHeight - iconHeight) / 2;
        break;
    case IconAbove:
        image->left += (imageWidth - iconWidth) / 2;
        if (hasCaption) {
            // The top is set to m_imageOrigin.y itself, not added to the face's top.
            image->top = m_imageOrigin.y;
            caption->top += iconHeight;
        } else {
            image->top += (imageHeight - iconHeight) / 2;
        }
        break;
    case IconRight:
        if (hasCaption) {
            RECT client;
            GetClientRect(&client);
            // The caption is rebuilt from the face's width; with a width of 100 and a 32-pixel
            // icon it runs from 3 to 65, and the icon starts at the client's right minus 35, which
            // is 65.
            caption->right = (caption->right - caption->left) - iconWidth - m_imageOrigin.x;
            caption->left = m_imageOrigin.x;
            image->left = client.right - iconWidth - m_imageOrigin.x;
            image->top += (imageHeight - iconHeight) / 2;
        } else {
            // Without a caption the icon is only centred across; its top stays at the face's top.
            image->left += (imageWidth - iconWidth) / 2;
        }
        break;
    // IconOverText and any other value leave the image as the whole face and the caption
    // untouched.
    default:
        break;
    }
    // A pushed push button shifts its image by m_pressedOffset, as PaintCaption does with the
    // text.
    if (pressed && !m_checkBoxMode) {
        Offset(image, m_pressedOffset.x, m_pressedOffset.y);
    }
}
