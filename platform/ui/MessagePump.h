// Lets a window stay alive while the user-interface thread waits on work it has handed to
// other threads: paints, timers and posted messages are delivered, while user input (mouse,
// keys, closing a window) is held back and delivered after the wait, in order, so a command
// cannot start again inside itself. Drops are not held back: a window that must not take one
// meanwhile turns them off (CWnd::DragAcceptFiles). User-interface thread only.
#pragma once

void PumpMessagesExceptInput();
