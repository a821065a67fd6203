// Dialog resource 129, "Output options": the output file row with OK and Cancel, the "Even out
// loudness" check box under them, and below the visible area the wave-format group and the video-output controls, which
// the dialog hides at start. Positions in dialog units. Constant data; any thread may read it.
#pragma once

#include "platform/ui/DialogTemplate.h"

inline constexpr UINT IDD_OUTPUT_OPTIONS = 129;

inline constexpr int IDC_OUTPUT_VIDEO_COMPRESSOR = 1001;
inline constexpr int IDC_OUTPUT_AUDIO_COMPRESSOR = 1002;
inline constexpr int IDC_OUTPUT_PATH = 1022;
inline constexpr int IDC_OUTPUT_PATH_LABEL = 1023;
inline constexpr int IDC_OUTPUT_BROWSE = 1024;
inline constexpr int IDC_OUTPUT_WIDTH = 1027;
inline constexpr int IDC_OUTPUT_HEIGHT = 1028;
inline constexpr int IDC_OUTPUT_FRAME_RATE_LIST = 1055;
inline constexpr int IDC_OUTPUT_FRAME_RATE = 1056;
inline constexpr int IDC_OUTPUT_SAMPLE_RATE = 1058;
inline constexpr int IDC_OUTPUT_CHANNELS = 1059;
inline constexpr int IDC_OUTPUT_BITS = 1060;
inline constexpr int IDC_OUTPUT_SAMPLE_RATE_LABEL = 1061;
inline constexpr int IDC_OUTPUT_CHANNELS_LABEL = 1062;
inline constexpr int IDC_OUTPUT_BITS_LABEL = 1063;
inline constexpr int IDC_OUTPUT_WAVE_FORMAT_GROUP = 1064;
inline constexpr int IDC_OUTPUT_EVEN_LOUDNESS = 1065;

inline constexpr ControlTemplate kOutputOptionsControls[] = {
    {ControlKind::DefaultPushButton, IDOK, "OK", 47, 42, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 143, 42, 50, 14, WS_TABSTOP},
    {ControlKind::Edit, IDC_OUTPUT_PATH, "", 56, 7, 141, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::StaticText, IDC_OUTPUT_PATH_LABEL, "Output file:", 7, 10, 39, 10, 0},
    {ControlKind::PushButton, IDC_OUTPUT_BROWSE, "Browse", 208, 7, 34, 14, WS_TABSTOP},
    // Below OK and Cancel, inside the dialog's 78 units.
    {ControlKind::CheckBox, IDC_OUTPUT_EVEN_LOUDNESS, "Even out loudness", 7, 62, 120, 10, WS_TABSTOP},

    // Never shown: the dialog is 78 units high, so these sit outside it as well.
    {ControlKind::GroupBox, IDC_OUTPUT_WAVE_FORMAT_GROUP, "Wave format", 7, 84, 235, 60, 0},
    {ControlKind::StaticText, IDC_OUTPUT_SAMPLE_RATE_LABEL, "Samples per second (Hz):", 14, 98, 90, 8, 0},
    {ControlKind::DropDownList, IDC_OUTPUT_SAMPLE_RATE, "", 110, 96, 60, 60, WS_TABSTOP},
    {ControlKind::StaticText, IDC_OUTPUT_CHANNELS_LABEL, "Channels:", 14, 114, 90, 8, 0},
    {ControlKind::DropDownList, IDC_OUTPUT_CHANNELS, "", 110, 112, 60, 40, WS_TABSTOP},
    {ControlKind::StaticText, IDC_OUTPUT_BITS_LABEL, "Bits per sample:", 14, 130, 90, 8, 0},
    {ControlKind::DropDownList, IDC_OUTPUT_BITS, "", 110, 128, 60, 40, WS_TABSTOP},
    {ControlKind::DropDownList, IDC_OUTPUT_FRAME_RATE_LIST, "", 7, 150, 80, 80, WS_TABSTOP},
    {ControlKind::Edit, IDC_OUTPUT_FRAME_RATE, "", 92, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::Edit, IDC_OUTPUT_WIDTH, "", 137, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::Edit, IDC_OUTPUT_HEIGHT, "", 182, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::DropDownList, IDC_OUTPUT_VIDEO_COMPRESSOR, "", 7, 168, 115, 80, WS_TABSTOP},
    {ControlKind::DropDownList, IDC_OUTPUT_AUDIO_COMPRESSOR, "", 127, 168, 115, 80, WS_TABSTOP},
};

inline constexpr DialogTemplate kOutputOptionsTemplate{
    IDD_OUTPUT_OPTIONS,
    "Output options",
    "Microsoft Sans Serif",
    8,
    249,
    78,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kOutputOptionsControls,
};
