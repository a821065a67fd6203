// Dialog resource 100, the About box: the program icon, name, version and notice, the two
// links (home page 1049, contact page 1050), the libraries the program is built on, and OK.
// Positions in dialog units. Constant data; any thread may read it.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "src/res/BuildAddresses.h"
#include "src/res/ResourceIds.h"

inline constexpr ControlTemplate kAboutDialogControls[] = {
    {ControlKind::StaticIcon, -1, "128", 11, 17, 21, 20, 0},
    {ControlKind::StaticText, -1, "Tessaro", 51, 10, 147, 8, SS_NOPREFIX},
    {ControlKind::StaticText, -1, "Version " TESSARO_VERSION_TEXT "   Copyright (C) 2026", 51, 26, 157, 8, 0},
    {ControlKind::StaticText, -1, "The Tessaro project", 51, 42, 161, 11, 0},
    {ControlKind::StaticText, IDC_HOME_LINK, kHomePageAddress, 51, 61, 153, 8, 0},
    {ControlKind::StaticText, IDC_CONTACT_LINK, kContactLinkText, 51, 77, 147, 8, 0},
    {ControlKind::StaticText, -1,
     "Sound by the FFmpeg libraries (LGPL or GPL, as built), windows by Qt 6 (LGPL 3), "
     "playback by SDL2 (zlib licence).",
     51, 93, 153, 31, 0},
    {ControlKind::DefaultPushButton, IDOK, "OK", 89, 130, 50, 14, WS_TABSTOP},
};

inline constexpr DialogTemplate kAboutDialogTemplate{
    IDD_ABOUTBOX,         "About Tessaro", "MS Sans Serif", 8, 229, 151, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kAboutDialogControls,
};
