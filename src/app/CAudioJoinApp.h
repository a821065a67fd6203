// CAudioJoinApp: the application object. One global instance lives for the whole process
// (TessaroMain.cpp). InitInstance names the settings key, runs the main dialog modally and
// returns FALSE, so the program ends when the dialog closes. User-interface thread only.
#pragma once

#include "platform/ui/CWinApp.h"

inline constexpr const char* kRegistryKeyName = "KORVANE";

class CAudioJoinApp : public CWinApp {
public:
    CAudioJoinApp();
    ~CAudioJoinApp() override;

    BOOL InitInstance() override;
};
