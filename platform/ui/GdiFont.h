// What a font handle points at (platform-internal): its logical description and the Qt font
// made from it.
#pragma once

#include "platform/ui/GdiObjects.h"

#include <QFont>

struct GdiObject {
    enum class Kind { Font, Brush };
    Kind kind = Kind::Font;
    bool stock = false;
    LOGFONTA logFont{};
    QFont font;
};

// The Qt font of a font handle; the dialog font for null or a handle that is not a font.
QFont QtFontOf(HFONT font);
