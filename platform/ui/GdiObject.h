// What an HGDIOBJ points at (platform-internal): a brush or pen colour, or a bitmap's
// pixels. Shared objects (stock objects, system-colour brushes) are never freed.
#pragma once

#include "platform/ui/GdiObjects.h"

#include <QColor>
#include <QImage>

struct HGDIOBJ__ {
    enum class Kind { Brush, Pen, Bitmap };
    Kind kind = Kind::Brush;
    QColor colour;            // brush and pen; an invalid colour is the hollow brush
    int systemColour = -1;    // a system-colour brush reads the palette when used
    int penWidth = 1;
    QImage pixels;            // bitmap
    bool shared = false;

    QColor Colour() const;
    bool IsHollow() const { return kind == Kind::Brush && systemColour < 0 && !colour.isValid(); }
};

QColor ColourOf(COLORREF colour);
COLORREF ColorRefOf(const QColor& colour);
