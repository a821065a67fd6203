// Icons described as shapes on a square of `size` units, drawn at paint time at whatever size
// and pixel density they are shown, so they stay sharp on dense screens. Constant data; any
// thread may read it.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>
#include <span>

struct IconPoint {
    float x;
    float y;
};

// Polygon: closed, filled and outlined. Polyline: open, outlined with round ends.
// Ellipse: points[0] the centre, points[1] the two radii.
// RoundedRect: points[0] top left, points[1] bottom right, points[2].x the corner radius.
enum class IconShapeKind { Polygon, Polyline, Ellipse, RoundedRect };

struct IconShape {
    IconShapeKind kind;
    std::uint32_t fill;   // 0xAARRGGBB; 0 for none
    std::uint32_t stroke; // 0xAARRGGBB; 0 for none
    float strokeWidth;
    std::span<const IconPoint> points;
};

struct VectorIconResource {
    UINT id;
    int size;
    std::span<const IconShape> shapes;
};
