// Turns the input and state events of a window's widget into the window's messages
// (platform-internal): mouse moves, presses, releases and double clicks, WM_SETCURSOR before
// each move, WM_MOUSELEAVE for a window that asked for it (TrackMouseEvent), focus, enabling,
// activation and palette changes. Each mouse message first passes PreTranslateMessage of the
// window and its parents, which may drop or rewrite it. The widget's own handling comes after
// the window's handler, as the control's default processing. Owner-drawn buttons are painted
// through WM_CTLCOLORBTN and WM_DRAWITEM to their parent, and a static with SS_NOTIFY reports
// clicks as STN_CLICKED and STN_DBLCLK. User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

class QWidget;

class ControlEvents {
public:
    // Starts delivering the events of a registered widget as messages.
    static void Install(QWidget* widget);
    // SetCursor was called: the window handling WM_SETCURSOR (or else the one under the
    // mouse) shows `cursor`.
    static void CursorChosen(HCURSOR cursor);
    // A message that is not a mouse message is about to be delivered: GetMessagePos answers
    // where the pointer is now, as it does for such messages on the original platform.
    static void TakePointerPosition();
};
