// Identifiers of the program's resources and of the main dialog's controls and messages.
// Constant data; any thread may read it.
#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_MAIN_DIALOG = 102;
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDR_MAINFRAME = 128;

// The buttons' icons, the hand cursor and the hover sound.
inline constexpr UINT IDI_ADD = 140;
inline constexpr UINT IDC_HAND_CURSOR = 141;
inline constexpr UINT IDW_HOVER_SOUND = 144;
inline constexpr UINT IDI_TRANSITION = 145;
inline constexpr UINT IDI_OPTIONS = 146;
inline constexpr UINT IDI_PREVIEW = 147;
inline constexpr UINT IDI_HELP = 148;
inline constexpr UINT IDI_MOVE_UP = 150;
inline constexpr UINT IDI_MOVE_DOWN = 151;
inline constexpr UINT IDI_DELETE_SELECTED = 152;
inline constexpr UINT IDI_DELETE_ALL = 154;
inline constexpr UINT IDI_CHANGE_ITEM = 155;
inline constexpr UINT IDI_JOIN = 160;

// System menu command of the About item (the low four bits belong to the system).
inline constexpr UINT IDM_ABOUTBOX = 0x0010;

// Main dialog controls.
inline constexpr int IDC_JOIN = 1000;
inline constexpr int IDC_OPTIONS = 1003;
inline constexpr int IDC_ADD = 1006;
inline constexpr int IDC_ITEM_LIST = 1008;
inline constexpr int IDC_TRANSITION = 1016;
inline constexpr int IDC_THUMBNAIL = 1017;
inline constexpr int IDC_PREVIEW = 1019;
inline constexpr int IDC_STATUS = 1021;
inline constexpr int IDC_DELETE_SELECTED = 1029;
inline constexpr int IDC_DELETE_ALL = 1030;
inline constexpr int IDC_MOVE_UP = 1031;
inline constexpr int IDC_MOVE_DOWN = 1032;
inline constexpr int IDC_CHANGE_ITEM = 1033;
inline constexpr int IDC_ABOUT = 1042;
inline constexpr int IDC_HOMEPAGE = 1047;
inline constexpr int ID_HELP = 57670;
inline constexpr int IDC_EXIT = IDOK;
// The join's progress bar, made by the main dialog at the right end of the status row.
inline constexpr int IDC_JOIN_PROGRESS = 1060;
// The number of items and their total length, made by the main dialog below the list.
inline constexpr int IDC_LIST_SUMMARY = 1061;
// Keyboard-only command of the main dialog: select every row of the list.
inline constexpr int ID_SELECT_ALL = 32800;
// The row menu's Play: plays the selected items, as a double click does.
inline constexpr int ID_PLAY_ITEMS = 32801;
// The Delete key: deletes as "Delete selected item" does and leaves the list's focus on the
// row that took the first deleted one's place.
inline constexpr int ID_DELETE_KEY = 32802;

// About box controls.
inline constexpr int IDC_HOME_LINK = 1049;
inline constexpr int IDC_CONTACT_LINK = 1050;

// The join graph's event notification, posted to the main dialog.
inline constexpr UINT WM_GRAPHNOTIFY = WM_USER + 13;
// A stop signal (its number in wParam), posted to the main dialog while a join runs.
inline constexpr UINT WM_STOPSIGNAL = WM_USER + 14;
// The join's progress timer.
inline constexpr UINT_PTR kJoinTimerId = 1112;
