// CWaitCursor: the busy cursor over every window of the program for as long as the object
// lives; nested ones stack, and the cursor before the first comes back with the last.
// A message box shown meanwhile shows the ordinary cursor while it waits for an answer.
// User-interface thread only.
#pragma once

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
