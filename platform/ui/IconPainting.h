// Painting icon pictures with QPainter (platform-internal): a vector icon is drawn from its
// shapes at the target's size and density, a pixel icon is scaled. User-interface thread only.
#pragma once

#include "platform/ui/IconHandle.h"

#include <QImage>
#include <QRect>

class QPainter;

// The icon's own side in logical pixels.
int IconSide(const HICON__& icon);
void PaintIconPicture(QPainter& painter, const HICON__& icon, const QRect& target);
// The icon drawn on a transparent image of side x side logical pixels at `ratio`.
QImage RenderIconPicture(const HICON__& icon, int side, double ratio);
