// Dialog resource 136, "Change the item property": one item's file, transition effect and
// transition length. Positions in dialog units; the column of fields starts at 80 so that
// "Transition Duration:" stays readable in the platform's wider sans-serif font.
// Constant data; any thread may read it.
#pragma once

#include "platform/ui/DialogTemplate.h"

inline constexpr UINT IDD_ITEM_PROPERTY = 136;

inline constexpr int IDC_ITEM_EFFECT = 1012;
inline constexpr int IDC_ITEM_FILE = 1034;
inline constexpr int IDC_ITEM_BROWSE = 1035;
inline constexpr int IDC_ITEM_SECONDS = 1037;

inline constexpr ControlTemplate kItemPropertyControls[] = {
    {ControlKind::StaticText, -1, "File name:", 7, 9, 36, 9, 0},
    {ControlKind::Edit, IDC_ITEM_FILE, "", 80, 7, 107, 12, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::PushButton, IDC_ITEM_BROWSE, "Browse", 189, 7, 32, 12, WS_TABSTOP},
    {ControlKind::StaticText, -1, "Transition Effect:", 7, 30, 57, 8, 0},
    {ControlKind::DropDownList, IDC_ITEM_EFFECT, "", 80, 29, 107, 224, WS_TABSTOP},
    {ControlKind::StaticText, -1, "Transition Duration:", 7, 55, 64, 8, 0},
    {ControlKind::Edit, IDC_ITEM_SECONDS, "", 80, 51, 28, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::StaticText, -1, "Seconds", 119, 55, 46, 9, 0},
    {ControlKind::DefaultPushButton, IDOK, "OK", 27, 80, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 121, 80, 50, 14, WS_TABSTOP},
};

inline constexpr DialogTemplate kItemPropertyTemplate{
    IDD_ITEM_PROPERTY,
    "Change the item property",
    "MS Sans Serif",
    8,
    228,
    102,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kItemPropertyControls,
};
