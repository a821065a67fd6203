// Dialog resource 130, "Customize the default transition": the default transition length, the
// three ways new items get their effect, and the effect used by the fixed way. Positions in
// dialog units. Constant data; any thread may read it.
#pragma once

#include "platform/ui/DialogTemplate.h"

inline constexpr UINT IDD_TRANSITION = 130;

inline constexpr int IDC_TRANSITION_SECONDS = 1011;
inline constexpr int IDC_TRANSITION_EFFECT = 1012;
inline constexpr int IDC_TRANSITION_RANDOM = 1013;
inline constexpr int IDC_TRANSITION_SAME = 1014;
inline constexpr int IDC_TRANSITION_SEQUENCE = 1015;

inline constexpr ControlTemplate kTransitionControls[] = {
    {ControlKind::StaticText, -1, "Default  Transition Duration:", 18, 15, 93, 8, 0},
    {ControlKind::Edit, IDC_TRANSITION_SECONDS, "", 124, 12, 18, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::StaticText, -1, "Seconds", 158, 16, 33, 8, 0},
    {ControlKind::GroupBox, -1, "Default Transition", 17, 40, 169, 62, 0},
    {ControlKind::RadioButton, IDC_TRANSITION_RANDOM, "Random", 32, 53, 43, 10, WS_TABSTOP | WS_GROUP},
    {ControlKind::RadioButton, IDC_TRANSITION_SEQUENCE, "Sequence", 32, 68, 49, 10, 0},
    {ControlKind::RadioButton, IDC_TRANSITION_SAME, "Same", 32, 85, 34, 10, 0},
    {ControlKind::DropDownList, IDC_TRANSITION_EFFECT, "", 69, 83, 115, 224, WS_TABSTOP},
    {ControlKind::DefaultPushButton, IDOK, "OK", 35, 114, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 120, 114, 50, 14, WS_TABSTOP},
};

inline constexpr DialogTemplate kTransitionTemplate{
    IDD_TRANSITION,
    "Customize the default transition",
    "MS Sans Serif",
    8,
    206,
    135,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kTransitionControls,
};
