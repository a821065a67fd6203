// RetainedWindowDC: a device context for a window's client area outside its WM_PAINT. What it draws
// is kept in an image the size of the window, which the window shows from then on, also when
// it is hidden and shown again; it appears when the context goes (the window is updated then).
// Lives on the stack of the code that draws; user-interface thread only.
#pragma once

#include "platform/ui/CDC.h"

#include <memory>

class CWnd;

class RetainedWindowDC : public CDC {
public:
    explicit RetainedWindowDC(CWnd* window);
    ~RetainedWindowDC() override;

private:
    struct Surface;
    std::unique_ptr<Surface> m_surface;
};
