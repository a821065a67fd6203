// What an HICON (and HCURSOR) points at (platform-internal): the picture, the hot spot, and for
// a system cursor its shape. Pictures are plain images, so icons may outlive the Qt
// application object. A shared icon (loaded with LoadIcon or LoadCursor, or a system cursor)
// lives for the whole process; DestroyIcon and DestroyCursor free only unshared ones.
#pragma once

#include "platform/system/WinTypes.h"
#include "platform/ui/VectorIcon.h"

#include <QImage>
#include <QPoint>

struct HICON__ {
    QImage image;                      // the picture at its own size (a vector icon's, drawn at 1x)
    std::span<const IconShape> shapes; // a vector icon's shapes, drawn at paint time
    int size = 0;                      // a vector icon's side in units
    QPoint hotSpot;
    int systemShape = -1; // a Qt::CursorShape for the system's cursors, else -1
    bool shared = false;
};
