// Icon resource 128, the program icon: a rounded tile, light above and dark below, with three
// sound bars joined by one line that ends in an arrow. Shapes on a 32-unit square, drawn at
// paint time, so the icon is sharp at any size and density (the About box, the window).
// Constant data; any thread may read it.
#pragma once

#include "platform/ui/VectorIcon.h"
#include "src/res/ResourceIds.h"

namespace program_icon {

inline constexpr std::uint32_t kEdge = 0xFF1F3B63u;
inline constexpr std::uint32_t kUpper = 0xFF3F7CC4u;
inline constexpr std::uint32_t kLower = 0xFF2F64A8u;
inline constexpr std::uint32_t kBar = 0xFFF4F7FBu;
inline constexpr std::uint32_t kLine = 0xFFF29A2Eu;

inline constexpr IconPoint kTile[] = {{1.5f, 1.5f}, {30.5f, 30.5f}, {5.5f, 0}};
inline constexpr IconPoint kLowerRound[] = {{1.5f, 16}, {30.5f, 30.5f}, {5.5f, 0}};
inline constexpr IconPoint kLowerTop[] = {{1.5f, 16}, {30.5f, 16}, {30.5f, 22}, {1.5f, 22}};
inline constexpr IconPoint kJoin[] = {{9, 16}, {25, 16}};
inline constexpr IconPoint kArrow[] = {{24.5f, 11.5f}, {29, 16}, {24.5f, 20.5f}};
inline constexpr IconPoint kBarLeft[] = {{7, 11}, {11, 23}, {1, 0}};
inline constexpr IconPoint kBarMiddle[] = {{13, 6}, {17, 26}, {1, 0}};
inline constexpr IconPoint kBarRight[] = {{19, 9}, {23, 23}, {1, 0}};

inline constexpr IconShape kShapes[] = {
    {IconShapeKind::RoundedRect, kUpper, 0, 0, kTile},    {IconShapeKind::RoundedRect, kLower, 0, 0, kLowerRound},
    {IconShapeKind::Polygon, kLower, 0, 0, kLowerTop},    {IconShapeKind::RoundedRect, 0, kEdge, 1.0f, kTile},
    {IconShapeKind::Polyline, 0, kLine, 2.0f, kJoin},     {IconShapeKind::RoundedRect, kBar, 0, 0, kBarLeft},
    {IconShapeKind::RoundedRect, kBar, 0, 0, kBarMiddle}, {IconShapeKind::RoundedRect, kBar, 0, 0, kBarRight},
    {IconShapeKind::Polygon, kLine, kLine, 1.0f, kArrow},
};

} // namespace program_icon

inline constexpr VectorIconResource kProgramIcons[] = {
    {IDR_MAINFRAME, 32, program_icon::kShapes},
};
