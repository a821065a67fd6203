// Icon resource 128, the program icon: a tile of three sound bars joined by one line.
// Constant data; any thread may read it.
#pragma once

#include "platform/ui/ResourceCatalog.h"

// clang-format off
inline constexpr const char* kProgramIconRows[] = {
    "                                ",
    "      bbbbbbbbbbbbbbbbbbbb      ",
    "   bbbffffffffffffffffffffbbb   ",
    "  bffffffffffffffffffffffffffb  ",
    "  bffffffffffffffffffffffffffb  ",
    "  bffffffffffffffffffffffffffb  ",
    " bfffffffffffwwwwfffffffffffffb ",
    " bfffffffffffwwwwfffffffffffffb ",
    " bfffffffffffwwwwfffffffffffffb ",
    " bfffffffffffwwwwffwwwwfffffffb ",
    " bfffffffffffwwwwffwwwwfffffffb ",
    " bfffffwwwwffwwwwffwwwwfffffffb ",
    " bfffffwwwwffwwwwffwwwwffoffffb ",
    " bfffffwwwwffwwwwffwwwwffoofffb ",
    " bfffffwwwwffwwwwffwwwwffoooffb ",
    " bfffffwwwwoowwwwoowwwwoooooffb ",
    " bgggggwwwwoowwwwoowwwwoooooggb ",
    " bgggggwwwwggwwwwggwwwwggoooggb ",
    " bgggggwwwwggwwwwggwwwwggoogggb ",
    " bgggggwwwwggwwwwggwwwwggoggggb ",
    " bgggggwwwwggwwwwggwwwwgggggggb ",
    " bgggggggggggwwwwggwwwwgggggggb ",
    " bgggggggggggwwwwggwwwwgggggggb ",
    " bgggggggggggwwwwgggggggggggggb ",
    " bgggggggggggwwwwgggggggggggggb ",
    " bgggggggggggwwwwgggggggggggggb ",
    "  bggggggggggggggggggggggggggb  ",
    "  bggggggggggggggggggggggggggb  ",
    "  bggggggggggggggggggggggggggb  ",
    "   bbbggggggggggggggggggggbbb   ",
    "      bbbbbbbbbbbbbbbbbbbb      ",
    "                                ",
};
// clang-format on

inline constexpr IconColour kProgramIconPalette[] = {
    {'b', 0xFF1F3B63u},
    {'f', 0xFF3F7CC4u},
    {'g', 0xFF2F64A8u},
    {'w', 0xFFF4F7FBu},
    {'o', 0xFFF29A2Eu},
};
