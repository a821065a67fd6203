// CStatic: static text or a black rectangle or frame of a dialog template, or a static text a
// dialog makes itself (Create). Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CStatic : public CWnd {
public:
    // A static text child of `parent` at `rect` (its client coordinates, pixels), without the
    // mnemonic '&' (SS_NOPREFIX is implied); shown when `style` has WS_VISIBLE.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
};
