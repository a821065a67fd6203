// Dialog templates: a dialog and its controls as constant data, positions and sizes in dialog
// units. The framework turns a template into real widgets (DialogUnits.h converts the units).
// Templates are constexpr tables owned by the program's resources; the framework only reads them.
#pragma once

#include "platform/ui/UiTypes.h"

#include <span>

enum class ControlKind {
    PushButton,
    DefaultPushButton,
    RadioButton,
    GroupBox,
    StaticText,
    StaticIcon, // text: the icon resource's number
    StaticBlackRect,
    StaticBlackFrame,
    Edit,
    DropDownList,
    ListView,
    ProgressBar,
    CheckBox,
};

struct ControlTemplate {
    ControlKind kind;
    int id;           // -1 for controls the program never addresses
    const char* text; // caption or initial text; may be empty
    short x;
    short y;
    short cx;
    short cy;
    DWORD style; // WS_TABSTOP, WS_GROUP, WS_BORDER, WS_DISABLED, ES_*, LVS_*, BS_ICON, SS_*
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    const char* fontName; // mapped to the platform's sans-serif font
    int pointSize;
    short cx; // client area
    short cy;
    DWORD style; // WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, DS_MODALFRAME, WS_VISIBLE
    std::span<const ControlTemplate> controls;
};
