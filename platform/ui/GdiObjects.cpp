/*
 * Maps system-colour indices onto the application's Qt palette and hands out drawing objects:
 * shared brushes for stock and system colours, each built once per index and kept in a
 * function-local table, and pens that belong to the caller. A system-colour brush stores only its
 * index, so HGDIOBJ__::Colour reads the palette each time it is used and follows palette changes.
 * Objects from the tables carry the shared mark, which makes DeleteObject leave them alone.
 */
#include "platform/ui/GdiObject.h"

#include "platform/ui/FontHandle.h"

#include <QApplication>
#include <QPalette>

#include <map>
#include <memory>

namespace {

// Unknown indices fall to the Button role, as COLOR_BTNFACE does; COLOR_GRAYTEXT shares ButtonText
// with COLOR_BTNTEXT and differs only by the Disabled group that GetSysColor picks for it.
QPalette::ColorRole RoleOf(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return QPalette::Base;
    case COLOR_WINDOWTEXT:
        return QPalette::WindowText;
    case COLOR_HIGHLIGHT:
        return QPalette::Highlight;
    case COLOR_BTNSHADOW:
        return QPalette::Dark;
    case COLOR_GRAYTEXT:
    case COLOR_BTNTEXT:
        return QPalette::ButtonText;
    case COLOR_BTNHIGHLIGHT:
        return QPalette::Light;
    case COLOR_3DDKSHADOW:
        return QPalette::Shadow;
    case COLOR_3DLIGHT:
        return QPalette::Midlight;
    case COLOR_HOTLIGHT:
        return QPalette::Link;
    case COLOR_BTNFACE:
    default:
        return QPalette::Button;
    }
}

// The object is built only on the first request for a key; later calls with that key return the
// same pointer and discard their model. The table owns the object for the rest of the process.
HGDIOBJ__* SharedObject(std::map<int, std::unique_ptr<HGDIOBJ__>>& table, int key, HGDIOBJ__ model)
{
    auto& slot = table[key];
    if (!slot) {
        slot = std::make_unique<HGDIOBJ__>(std::move(model));
        slot->shared = true;
    }
    return slot.get();
}

} // namespace

QColor ColourOf(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ColorRefOf(const QColor& colour)
{
    // Alpha is dropped, so a half-transparent colour comes back opaque through ColourOf.
    return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

QColor HGDIOBJ__::Colour() const
{
    return systemColour >= 0 ? ColourOf(GetSysColor(systemColour)) : colour;
}

COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    const QPalette::ColorGroup group = index == COLOR_GRAYTEXT ? QPalette::Disabled : QPalette::Active;
    return ColorRefOf(palette.color(group, RoleOf(index)));
}

HBRUSH GetSysColorBrush(int index)
{
    static std::map<int, std::unique_ptr<HGDIOBJ__>> brushes;
    HGDIOBJ__ model;
    model.systemColour = index;
    return SharedObject(brushes, index, std::move(model));
}

HGDIOBJ GetStockObject(int index)
{
    static std::map<int, std::unique_ptr<HGDIOBJ__>> objects;
    HGDIOBJ__ model;
    switch (index) {
    case WHITE_BRUSH:
        model.colour = Qt::white;
        break;
    case BLACK_BRUSH:
        model.colour = Qt::black;
        break;
    case NULL_BRUSH:
        break;
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
        // Stock fonts come from StockFont and are not kept in this table.
        return StockFont(index);
    default:
        // An unlisted index gives null rather than a shared object.
        return nullptr;
    }
    return SharedObject(objects, index, std::move(model));
}

HPEN CreatePen(int, int width, COLORREF colour)
{
    auto* pen = new HGDIOBJ__;
    pen->kind = HGDIOBJ__::Kind::Pen;
    pen->colour = ColourOf(colour);
    // The style argument is ignored; a width of 0 or less becomes 1, so CreatePen(PS_SOLID, 0,
    // colour) gives a one-pixel pen.
    pen->penWidth = width < 1 ? 1 : width;
    return pen;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object) {
        return FALSE;
    }
    if (!object->shared) {
        delete object;
    }
    return TRUE;
}
