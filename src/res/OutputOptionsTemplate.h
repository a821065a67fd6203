// Dialog resource 129, "Output options": the output file row with OK and Cancel, and below the
// visible area the wave-format group and the video-output controls, which the dialog hides at
// start. Positions in dialog units. Constant data; any thread may read it.
#pragma once

#include "ui/DialogTemplate.h"

inline constexpr UINT kOutputOptionsDialogId = 129;

inline constexpr int kOptionsVideoCompressorList = 1001;
inline constexpr int kOptionsAudioCompressorList = 1002;
inline constexpr int kOptionsPathEdit = 1022;
inline constexpr int kOptionsPathLabel = 1023;
inline constexpr int kOptionsBrowseButton = 1024;
inline constexpr int kOptionsWidthEdit = 1027;
inline constexpr int kOptionsHeightEdit = 1028;
inline constexpr int kOptionsFrameRateList = 1055;
inline constexpr int kOptionsFrameRateEdit = 1056;
inline constexpr int kOptionsSampleRateList = 1058;
inline constexpr int kOptionsChannelsList = 1059;
inline constexpr int kOptionsBitsList = 1060;
inline constexpr int kOptionsSampleRateLabel = 1061;
inline constexpr int kOptionsChannelsLabel = 1062;
inline constexpr int kOptionsBitsLabel = 1063;
inline constexpr int kOptionsWaveFormatGroup = 1064;

inline constexpr ControlTemplate kOutputOptionsControls[] = {
    {ControlKind::DefaultPushButton, IDOK, "OK", 47, 42, 50, 14, WS_TABSTOP},
    {ControlKind::PushButton, IDCANCEL, "Cancel", 143, 42, 50, 14, WS_TABSTOP},
    {ControlKind::Edit, kOptionsPathEdit, "", 56, 7, 141, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::StaticText, kOptionsPathLabel, "Output file:", 7, 10, 39, 10, 0},
    {ControlKind::PushButton, kOptionsBrowseButton, "Browse", 208, 7, 34, 14, WS_TABSTOP},

    // Never shown: the dialog is 78 units high, so these sit outside it as well.
    {ControlKind::GroupBox, kOptionsWaveFormatGroup, "Wave format", 7, 84, 235, 60, 0},
    {ControlKind::StaticText, kOptionsSampleRateLabel, "Samples per second (Hz):", 14, 98, 90, 8, 0},
    {ControlKind::DropDownList, kOptionsSampleRateList, "", 110, 96, 60, 60, WS_TABSTOP},
    {ControlKind::StaticText, kOptionsChannelsLabel, "Channels:", 14, 114, 90, 8, 0},
    {ControlKind::DropDownList, kOptionsChannelsList, "", 110, 112, 60, 40, WS_TABSTOP},
    {ControlKind::StaticText, kOptionsBitsLabel, "Bits per sample:", 14, 130, 90, 8, 0},
    {ControlKind::DropDownList, kOptionsBitsList, "", 110, 128, 60, 40, WS_TABSTOP},
    {ControlKind::DropDownList, kOptionsFrameRateList, "", 7, 150, 80, 80, WS_TABSTOP},
    {ControlKind::Edit, kOptionsFrameRateEdit, "", 92, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {ControlKind::Edit, kOptionsWidthEdit, "", 137, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::Edit, kOptionsHeightEdit, "", 182, 150, 40, 14, WS_TABSTOP | WS_BORDER | ES_CENTER},
    {ControlKind::DropDownList, kOptionsVideoCompressorList, "", 7, 168, 115, 80, WS_TABSTOP},
    {ControlKind::DropDownList, kOptionsAudioCompressorList, "", 127, 168, 115, 80, WS_TABSTOP},
};

inline constexpr DialogTemplate kOutputOptionsTemplate{
    kOutputOptionsDialogId,
    "Output options",
    "Microsoft Sans Serif",
    8,
    249,
    78,
    WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kOutputOptionsControls,
};
