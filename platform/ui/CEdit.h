// CEdit: a single-line edit of a dialog template; changes reach the parent as WM_COMMAND with
// EN_CHANGE. Text goes in and out through CWnd's window-text calls. Call on the
// user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CEdit : public CWnd { };
