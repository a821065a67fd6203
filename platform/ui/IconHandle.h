// What an HICON points at (platform-internal): the icon's picture. Pictures are plain images,
// so icons may outlive the Qt application object.
#pragma once

#include "platform/system/WinTypes.h"

#include <QImage>

struct HICON__ {
    QImage image;
};
