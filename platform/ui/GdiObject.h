// What an HGDIOBJ points at (platform-internal): a brush or pen colour, a bitmap's pixels, or
// a font's description and its Qt font. Shared objects (stock objects, system-colour
// brushes) are never freed.
#pragma once

#include "platform/ui/Fonts.h"
#include "platform/ui/GdiObjects.h"

#include <QColor>
#include <QFont>
#include <QImage>

struct HGDIOBJ__ {
    enum class Kind { Brush, Pen, Bitmap, Font };
    Kind kind = Kind::Brush;
    QColor colour;         // brush and pen; an invalid colour is the hollow brush
    int systemColour = -1; // a system-colour brush reads the palette when used
    int penWidth = 1;
    QImage pixels;      // bitmap
    LOGFONTA logFont{}; // font
    QFont font;
    bool shared = false;

    QColor Colour() const;
    bool IsHollow() const { return kind == Kind::Brush && systemColour < 0 && !colour.isValid(); }
};

QColor ColourOf(COLORREF colour);
COLORREF ColorRefOf(const QColor& colour);
