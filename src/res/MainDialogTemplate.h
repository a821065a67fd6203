// Dialog resource 102, the main dialog: the four command buttons in their group, the item
// list with its four edit buttons, the lower button row, the status line, and the four
// controls that start-up hides. Positions in dialog units. Constant data; any thread may read it.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "src/res/ResourceIds.h"

inline constexpr ControlTemplate kMainDialogControls[] = {
    {ControlKind::PushButton, IDC_ADD, "Add", 9, 5, 66, 32, WS_TABSTOP},
    {ControlKind::PushButton, IDC_OPTIONS, "Options", 77, 5, 66, 32, WS_TABSTOP},
    {ControlKind::PushButton, IDC_JOIN, "Join", 145, 5, 66, 32, WS_TABSTOP},
    {ControlKind::PushButton, ID_HELP, "&Help", 213, 5, 66, 32, WS_TABSTOP},
    {ControlKind::GroupBox, -1, "", 7, 0, 273, 39, 0},
    {ControlKind::ListView, IDC_ITEM_LIST, "", 7, 44, 233, 99, WS_TABSTOP | WS_BORDER | LVS_SHOWSELALWAYS},
    {ControlKind::PushButton, IDC_MOVE_UP, "", 251, 44, 24, 16, WS_TABSTOP | BS_ICON},
    {ControlKind::PushButton, IDC_MOVE_DOWN, "", 251, 71, 24, 16, WS_TABSTOP | BS_ICON},
    {ControlKind::PushButton, IDC_DELETE_SELECTED, "", 251, 98, 24, 16, WS_TABSTOP | BS_ICON},
    {ControlKind::PushButton, IDC_DELETE_ALL, "", 251, 125, 24, 16, WS_TABSTOP | BS_ICON},
    {ControlKind::PushButton, IDC_HOMEPAGE, "Homepage", 76, 149, 66, 16, WS_TABSTOP},
    {ControlKind::PushButton, IDC_ABOUT, "About", 145, 149, 66, 16, WS_TABSTOP},
    {ControlKind::PushButton, IDC_EXIT, "Exit", 214, 149, 66, 16, WS_TABSTOP},
    {ControlKind::StaticText, IDC_STATUS, "", 7, 169, 273, 10, SS_NOPREFIX | SS_PATHELLIPSIS},
    {ControlKind::PushButton, IDC_TRANSITION, "Transition", 232, 148, 16, 11, WS_TABSTOP},
    {ControlKind::StaticBlackRect, IDC_THUMBNAIL, "", 230, 148, 13, 7, 0},
    {ControlKind::PushButton, IDC_PREVIEW, "Preview", 225, 146, 12, 8, WS_TABSTOP},
    {ControlKind::PushButton, IDC_CHANGE_ITEM, "", 232, 147, 6, 6, WS_TABSTOP | BS_ICON},
};

inline constexpr DialogTemplate kMainDialogTemplate{
    IDD_MAIN_DIALOG,
    "Tessaro",
    "MS Sans Serif",
    8,
    287,
    186,
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME,
    kMainDialogControls,
};
