// Keyboard cues (platform-internal): a window draws focus marks only once the user has used
// the keyboard in it (Tab, an arrow key or Alt), so a mouse user keeps the flat look and a
// keyboard user always sees where the focus is. The state belongs to the top-level window and
// stays on once set. Owner-drawn buttons learn it from ODS_NOFOCUSRECT; Qt's own controls
// (the list's focused row) follow it by themselves. User-interface thread only.
#pragma once

class QWidget;

class KeyboardCues {
public:
    // Starts watching the application's keys; once is enough, later calls do nothing.
    static void Install();
    // Whether `widget`'s window shows focus marks.
    static bool Shown(const QWidget* widget);
};
