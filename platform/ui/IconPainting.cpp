/*
 * Draws icons either from their pixel image or, for vector icons, from their shape list scaled
 * onto the target. RenderIconPicture puts either kind on a transparent image, and GetIconInfo, the
 * disabled look of DrawStateA and CreateRecolouredIcon work from that image pixel by pixel.
 * IconSide gives the logical size all of them use: the image width for a pixel icon, the unit side
 * for a vector one. LoadImageA takes icons from ResourceCatalog and returns either the shared
 * object or an unshared copy the caller frees.
 */
#include "platform/ui/IconPainting.h"

#include "platform/ui/CDC.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ResourceCatalog.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// The value carries alpha in its top byte; PaintShape treats zero as no fill or no stroke.
QColor Argb(std::uint32_t value)
{
    return QColor::fromRgba(value);
}

void PaintShape(QPainter& painter, const IconShape& shape)
{
    painter.setBrush(shape.fill ? QBrush(Argb(shape.fill)) : QBrush(Qt::NoBrush));
    if (shape.stroke) {
        // The width is in icon units, so it grows with the scale PaintIconPicture sets.
        QPen pen(Argb(shape.stroke), shape.strokeWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    const auto& points = shape.points;
    switch (shape.kind) {
    case IconShapeKind::Polygon:
    case IconShapeKind::Polyline: {
        QPolygonF polygon;
        for (const IconPoint& point : points) {
            polygon << QPointF(point.x, point.y);
        }
        if (shape.kind == IconShapeKind::Polygon) {
            painter.drawPolygon(polygon);
        } else {
            painter.drawPolyline(polygon);
        }
        break;
    }
    case IconShapeKind::Ellipse:
        // points[0] is the centre and points[1] holds the x and y radii; with fewer than two
        // points nothing is drawn.
        if (points.size() >= 2) {
            painter.drawEllipse(QPointF(points[0].x, points[0].y), points[1].x, points[1].y);
        }
        break;
    case IconShapeKind::RoundedRect:
        if (points.size() >= 3) {
            // points[0] and points[1] are opposite corners, and points[2].x is used as both corner
            // radii; fewer than three points draw nothing.
            painter.drawRoundedRect(QRectF(QPointF(points[0].x, points[0].y), QPointF(points[1].x, points[1].y)),
                                    points[2].x, points[2].x);
        }
        break;
    }
}

} // namespace

int IconSide(const HICON__& icon)
{
    return icon.shapes.empty() ? icon.image.width() : icon.size;
}

void PaintIconPicture(QPainter& painter, const HICON__& icon, const QRect& target)
{
    if (icon.shapes.empty()) {
        painter.save();
        // Pixel icons are stretched without smoothing, so a 16-pixel icon drawn at 32 keeps hard
        // pixel edges.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, icon.image);
        painter.restore();
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(target.topLeft());
    // Maps icon units onto the target: a 16-unit icon drawn into a 32 by 32 rectangle is scaled by
    // 2 on each axis.
    painter.scale(static_cast<double>(target.width()) / icon.size, static_cast<double>(target.height()) / icon.size);
    for (const IconShape& shape : icon.shapes) {
        PaintShape(painter, shape);
    }
    painter.restore();
}

QImage RenderIconPicture(const HICON__& icon, int side, double ratio)
{
    // The buffer holds side times ratio device pixels: side 16 at ratio 1.5 gives 24 by 24 pixels
    // that still count as 16 logical ones.
    QImage image(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintIconPicture(painter, icon, QRect(0, 0, side, side));
    return image;
}

HICON LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT flags)
{
    if (!instance || !IS_INTRESOURCE(name)) {
        return nullptr;
    }
    // Only integer resource ids get here; the id sits in the pointer's value.
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    const HICON shared = type == IMAGE_ICON ? ResourceCatalog::LoadIcon(id)
        : type == IMAGE_CURSOR              ? ResourceCatalog::LoadCursor(id)
                                            : nullptr;
    // With LR_SHARED the catalog's own object is returned; otherwise an unshared copy is made, so
    // DestroyIcon can free it while the catalog's stays. The copied span still views the same
    // shapes.
    if (!shared || (flags & LR_SHARED)) {
        return shared;
    }
    auto* copy = new HICON__(*shared);
    copy->shared = false;
    return copy;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info)
{
    if (!icon || !info || (icon->image.isNull() && icon->shapes.empty())) {
        return FALSE;
    }
    const int side = IconSide(*icon);
    // An icon is one whose hot spot is its centre, e.g. (16, 16) for side 32; any other hot spot
    // reports a cursor.
    info->fIcon = icon->hotSpot == QPoint(side / 2, side / 2) ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(icon->hotSpot.x());
    info->yHotspot = static_cast<DWORD>(icon->hotSpot.y());
    info->hbmColor = CreateCompatibleBitmap(nullptr, side, side);
    info->hbmColor->pixels = RenderIconPicture(*icon, side, 1.0);
    info->hbmMask = CreateCompatibleBitmap(nullptr, side, side);
    // The mask is the colour picture's alpha channel alone.
    info->hbmMask->pixels = info->hbmColor->pixels.convertToFormat(QImage::Format_Alpha8);
    return TRUE;
}

BOOL DrawStateA(HDC context, HBRUSH, DRAWSTATEPROC, LPARAM data, WPARAM, int x, int y, int width, int height,
                UINT flags)
{
    CDC* dc = CDC::FromHandle(context);
    const auto icon = reinterpret_cast<HICON>(data);
    // Only the low four bits choose the kind, and only DST_ICON is drawn; the brush, callback and
    // data size are not used.
    if (!dc || !dc->Painter() || !icon || (flags & 0x000F) != DST_ICON) {
        return FALSE;
    }
    QPainter& painter = *dc->Painter();
    const int side = IconSide(*icon);
    painter.save();
    // Clipping applies only when both width and height are positive; the icon is still drawn at
    // its own side, not scaled to them.
    if (width > 0 && height > 0) {
        painter.setClipRect(QRect(x, y, width, height), Qt::IntersectClip);
    }
    if (!(flags & DSS_DISABLED)) {
        PaintIconPicture(painter, *icon, QRect(x, y, side, side));
        painter.restore();
        return TRUE;
    }
    // The shape is the icon's opaque, not-light part: light areas vanish into the face as
    // they do in an embossed picture.
    const double ratio = dc->PixelRatio();
    // Rendered at the context's pixel ratio so the embossed shape matches the screen density, then
    // converted to non-premultiplied pixels so the colour tests below read true components.
    const QImage picture = RenderIconPicture(*icon, side, ratio).convertToFormat(QImage::Format_ARGB32);
    QImage highlight(picture.size(), QImage::Format_ARGB32_Premultiplied);
    highlight.setDevicePixelRatio(ratio);
    highlight.fill(Qt::transparent);
    // Both images start empty and transparent; writing through scanLine gives the shadow its own
    // pixels.
    QImage shadow = highlight;
    const QColor light = ColourOf(GetSysColor(COLOR_3DHILIGHT));
    const QColor dark = ColourOf(GetSysColor(COLOR_3DSHADOW));
    for (int row = 0; row < picture.height(); ++row) {
        const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        auto* lit = reinterpret_cast<QRgb*>(highlight.scanLine(row));
        auto* dim = reinterpret_cast<QRgb*>(shadow.scanLine(row));
        for (int column = 0; column < picture.width(); ++column) {
            const QRgb pixel = source[column];
            // A pixel joins the shape when it is at least half opaque and its grey level is below
            // 192; a grey of 200 is dropped as light.
            if (qAlpha(pixel) >= 128 && qGray(pixel) < 192) {
                lit[column] = light.rgba();
                dim[column] = dark.rgba();
            }
        }
    }
    // The highlight is drawn first, one pixel down and right, and the shadow over it, so the
    // highlight shows only along the lower and right edges.
    painter.drawImage(QRectF(x + 1, y + 1, side, side), highlight);
    painter.drawImage(QRectF(x, y, side, side), shadow);
    painter.restore();
    return TRUE;
}

HICON CreateRecolouredIcon(HICON source, COLORREF (*recolour)(COLORREF colour))
{
    if (!source || !recolour) {
        return nullptr;
    }
    const int side = IconSide(*source);
    // A vector icon is flattened here at its unit side, so the new icon is a pixel icon of that
    // size.
    QImage picture = RenderIconPicture(*source, side, 1.0).convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < picture.height(); ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(row));
        for (int column = 0; column < picture.width(); ++column) {
            const QRgb pixel = pixels[column];
            // Fully transparent pixels keep their value; every other pixel keeps its alpha and
            // takes the recoloured RGB.
            if (qAlpha(pixel) == 0) {
                continue;
            }
            const COLORREF changed = recolour(
                RGB(static_cast<BYTE>(qRed(pixel)), static_cast<BYTE>(qGreen(pixel)), static_cast<BYTE>(qBlue(pixel))));
            pixels[column] = qRgba(GetRValue(changed), GetGValue(changed), GetBValue(changed), qAlpha(pixel));
        }
    }
    // The new icon has no shapes and is not shared, so DestroyIcon frees it.
    auto* icon = new HICON__;
    icon->image = picture;
    icon->hotSpot = source->hotSpot;
    return icon;
}
