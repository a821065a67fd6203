// CClientDC: a device context for measuring text in a window's font outside painting. It has
// no painter, so drawing through it does nothing (Qt paints only during a paint event).
// Lives on the stack; user-interface thread only.
#pragma once

#include "platform/ui/CDC.h"

class CWnd;

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};
