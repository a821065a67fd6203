/*
 * Converts dialog units to pixels by scaling with base units: the average character width and line
 * height of the sans-serif font at the dialog's point size. Each point size is measured once and
 * kept for the rest of the process. Each coordinate is scaled and rounded on its own.
 */
#include "platform/ui/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

#include <map>

namespace {

// Rounds half away from zero, as the original platform's MulDiv does.
LONG MulDiv(LONG value, LONG numerator, LONG denominator)
{
    // The product is taken in 64 bits so large values cannot overflow. Rounds half away from zero:
    // 5 units at cx 6 is 30/4 = 7.5, which gives 8; -5 units gives (-30-2)/4 = -8.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits(int pointSize) : m_base(BaseUnits(pointSize)) { }

SIZE DialogUnits::BaseUnits(int pointSize)
{
    // The cache fills on the first request for each point size, so later dialogs at that size skip
    // measuring.
    static std::map<int, SIZE> measured;
    auto found = measured.find(pointSize);
    if (found != measured.end()) {
        return found->second;
    }
    const QFontMetrics metrics(QFont(QStringLiteral("Sans Serif"), pointSize));
    const SIZE base{metrics.averageCharWidth(), metrics.height()};
    measured.emplace(pointSize, base);
    return base;
}

LONG DialogUnits::ToPixelsX(LONG units) const
{
    return MulDiv(units, m_base.cx, 4);
}

LONG DialogUnits::ToPixelsY(LONG units) const
{
    return MulDiv(units, m_base.cy, 8);
}

RECT DialogUnits::ToPixels(LONG x, LONG y, LONG cx, LONG cy) const
{
    // Right and bottom come from mapping x+cx and y+cy, not from adding a scaled width. For x 5
    // and cx 10 at base 6, left is 8 and right is 23.
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(x + cx), ToPixelsY(y + cy)};
}
