// Whether the window system has a display to show windows on, asked before the application
// starts: without one, Qt would print its plugin text and abort. A platform chosen in
// QT_QPA_PLATFORM that needs no display (offscreen, vnc, ...) counts as one. Any thread.
#pragma once

bool HasDisplay();
