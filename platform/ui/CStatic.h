// CStatic: static text or a black rectangle or frame of a dialog template.
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CStatic : public CWnd {
};
