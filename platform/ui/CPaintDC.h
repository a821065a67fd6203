// CPaintDC: the device context of a window during its WM_PAINT. Made outside WM_PAINT it
// paints nothing. Lives on the stack of the paint handler; user-interface thread only.
#pragma once

#include "platform/ui/CDC.h"

#include <memory>

class CWnd;

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;

private:
    std::unique_ptr<QPainter> m_ownedPainter;
};
