// The Qt side of font handles (platform-internal).
#pragma once

#include "platform/ui/Fonts.h"

#include <QFont>

// The Qt font of a font handle; the dialog font for null or a handle that is not a font.
QFont QtFontOf(HFONT font);
// The shared stock font DEFAULT_GUI_FONT or ANSI_VAR_FONT; null for other numbers.
HGDIOBJ StockFont(int index);
