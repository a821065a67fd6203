/*
 * Turns a CMenu's items into a plain request for the installed UiSeam, then either returns the
 * chosen id or posts it to the owner as WM_COMMAND.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/UiSeam.h"
#include "platform/ui/WindowMessages.h"

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    const CMenu* items = CMenu::FromHandle(menu);
    if (!items) {
        return FALSE;
    }
    PopupMenuRequest request;
    request.owner = owner;
    request.position = {x, y};
    for (const CMenu::Item& item : items->Items()) {
        if (item.flags & MF_SEPARATOR) {
            // Id 0 stands for a separator in the request, and a chosen 0 means nothing was chosen.
            request.items.push_back({0, {}, false});
        } else {
            request.items.push_back({static_cast<UINT>(item.id), item.text, !(item.flags & (MF_GRAYED | MF_DISABLED))});
        }
    }
    const UINT chosen = UiSeam::Current().ShowPopupMenu(request);
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(chosen);
    }
    if (chosen != 0 && owner) {
        // The command id goes in the low word; a high word of 0 marks it as a menu command.
        PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    }
    return chosen != 0 ? TRUE : FALSE;
}
