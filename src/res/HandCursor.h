// Cursor resource 141, the hand shown over the buttons: 32 x 32, black and white, the tip of
// the pointing finger at (5, 0) as its hot spot. Constant data; any thread may read it.
#pragma once

#include "platform/ui/ResourceCatalog.h"

// clang-format off
inline constexpr const char* kHandCursorRows[] = {
    "     kk                         ",
    "    kwwk                        ",
    "    kwwk                        ",
    "    kwwk                        ",
    "    kwwk                        ",
    "    kwwkkk                      ",
    "    kwwkwwkkk                   ",
    "    kwwkwwkwwkk                 ",
    "    kwwkwwkwwkwk                ",
    " kk kwwkwwkwwkwwk               ",
    " kwkkwwwwwwwwwwwk               ",
    " kwwkwwwwwwwwwwwk               ",
    "  kwwwwwwwwwwwwwk               ",
    "  kwwwwwwwwwwwwwk               ",
    "   kwwwwwwwwwwwwk               ",
    "   kwwwwwwwwwwwk                ",
    "    kwwwwwwwwwwk                ",
    "    kwwwwwwwwwk                 ",
    "     kwwwwwwwwk                 ",
    "     kwwwwwwwwk                 ",
    "     kkkkkkkkkk                 ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};
// clang-format on

inline constexpr IconColour kHandCursorPalette[] = {
    {'k', 0xFF000000u},
    {'w', 0xFFFFFFFFu},
};

inline constexpr int kHandCursorHotSpotX = 5;
inline constexpr int kHandCursorHotSpotY = 0;
