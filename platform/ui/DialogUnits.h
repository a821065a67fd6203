// Dialog units to pixels. The base units come from the platform's sans-serif font at the
// template's point size (average character width and line height; DejaVu Sans at 8 points
// gives 6 x 13, so one unit is 1.5 x 1.625 pixels). Each edge is mapped on its own, as the
// original platform does, so neighbouring controls share their edges exactly.
// Call on the user-interface thread only (measuring needs the application's fonts).
#pragma once

#include "platform/ui/UiTypes.h"

class DialogUnits {
public:
    explicit DialogUnits(int pointSize);
    // Measured once per point size.
    static SIZE BaseUnits(int pointSize);

    LONG ToPixelsX(LONG units) const;
    LONG ToPixelsY(LONG units) const;
    // x, y, cx, cy in dialog units to a pixel rectangle (right and bottom exclusive).
    RECT ToPixels(LONG x, LONG y, LONG cx, LONG cy) const;
    SIZE Base() const { return m_base; }

private:
    SIZE m_base;
};
