// The buttons' icons as shapes, drawn at paint time so they stay sharp at any density:
// 140 Add (a plus over a document), 146 Options (sliders), 160 Join (two pieces of sound
// joined into one), 148 Help (a question mark), 145 Transition (a crossfade), 147 Preview (a
// play sign) on a 32-unit square; 150 and 151 the move arrows, 152 delete selected (a cross),
// 154 delete all (a bin with lines), 155 change item (a pencil) on a 16-unit square.
// Constant data; any thread may read it.
#pragma once

#include "platform/ui/VectorIcon.h"
#include "src/res/ResourceIds.h"

namespace button_icons {

// kInk outlines most shapes; kPaper serves both as the white fill and as the mark drawn over a
// coloured disc (the plus, the question mark, the play sign).
inline constexpr std::uint32_t kInk = 0xFF3A3F47u;
inline constexpr std::uint32_t kPaper = 0xFFFFFFFFu;
inline constexpr std::uint32_t kRule = 0xFFA9B0BAu;
inline constexpr std::uint32_t kGreen = 0xFF2E9E4Au;
inline constexpr std::uint32_t kDarkGreen = 0xFF1D6B31u;
inline constexpr std::uint32_t kBlue = 0xFF2F6FD0u;
inline constexpr std::uint32_t kDarkBlue = 0xFF1C4A91u;
inline constexpr std::uint32_t kOrange = 0xFFE8871Eu;
inline constexpr std::uint32_t kRed = 0xFFD0342Cu;
inline constexpr std::uint32_t kGrey = 0xFFC9CED6u;
inline constexpr std::uint32_t kYellow = 0xFFF2C230u;
// These share their low three bytes with kBlue and kOrange; only the top byte differs (0x80
// against 0xFF). The Transition fills use these, and its edge lines use kBlue and kOrange.
inline constexpr std::uint32_t kFadeBlue = 0x802F6FD0u;
inline constexpr std::uint32_t kFadeOrange = 0x80E8871Eu;

// Add: a page with a folded corner and two lines, a green plus in front.
inline constexpr IconPoint kAddPage[] = {{5, 2.5f}, {19, 2.5f}, {25, 8.5f}, {25, 29.5f}, {5, 29.5f}};
// The fold repeats the page's cut corner, (19, 2.5) to (25, 8.5), and adds the point (19, 8.5),
// which draws the two inner edges of the turned-down corner.
inline constexpr IconPoint kAddFold[] = {{19, 2.5f}, {19, 8.5f}, {25, 8.5f}};
inline constexpr IconPoint kAddLine1[] = {{9, 12}, {19, 12}};
inline constexpr IconPoint kAddLine2[] = {{9, 16}, {16, 16}};
inline constexpr IconPoint kAddDisc[] = {{23, 23}, {7.5f, 7.5f}};
// The arms reach 4.5 units to each side of (23, 23), the first point of kAddDisc: 18.5 to 27.5 on
// each axis, so the plus stays centred on the disc.
inline constexpr IconPoint kAddUpright[] = {{23, 18.5f}, {23, 27.5f}};
inline constexpr IconPoint kAddAcross[] = {{18.5f, 23}, {27.5f, 23}};
inline constexpr IconShape kAdd[] = {
    {IconShapeKind::Polygon, kPaper, kInk, 1.5f, kAddPage},
    {IconShapeKind::Polyline, 0, kInk, 1.5f, kAddFold},
    {IconShapeKind::Polyline, 0, kRule, 1.5f, kAddLine1},
    {IconShapeKind::Polyline, 0, kRule, 1.5f, kAddLine2},
    {IconShapeKind::Ellipse, kGreen, kDarkGreen, 1.0f, kAddDisc},
    {IconShapeKind::Polyline, 0, kPaper, 2.5f, kAddUpright},
    {IconShapeKind::Polyline, 0, kPaper, 2.5f, kAddAcross},
};

// Options: three sliders with their knobs at different places.
inline constexpr IconPoint kSlider1[] = {{4, 8}, {28, 8}};
// The rails run from 4 to 28, leaving 4 units at each side of the 32-unit square, and lie 8 units
// apart.
inline constexpr IconPoint kSlider2[] = {{4, 16}, {28, 16}};
inline constexpr IconPoint kSlider3[] = {{4, 24}, {28, 24}};
// Each knob is 5 units wide and centred on its rail's height: (4.5 + 11.5) / 2 = 8 for the first,
// and 16 and 24 for the others. Only their x places differ (9, 19, 12).
inline constexpr IconPoint kKnob1[] = {{9, 4.5f}, {14, 11.5f}, {1.5f, 0}};
inline constexpr IconPoint kKnob2[] = {{19, 12.5f}, {24, 19.5f}, {1.5f, 0}};
inline constexpr IconPoint kKnob3[] = {{12, 20.5f}, {17, 27.5f}, {1.5f, 0}};
inline constexpr IconShape kOptions[] = {
    {IconShapeKind::Polyline, 0, kInk, 2.0f, kSlider1},
    {IconShapeKind::Polyline, 0, kInk, 2.0f, kSlider2},
    {IconShapeKind::Polyline, 0, kInk, 2.0f, kSlider3},
    {IconShapeKind::RoundedRect, kBlue, kDarkBlue, 1.0f, kKnob1},
    {IconShapeKind::RoundedRect, kBlue, kDarkBlue, 1.0f, kKnob2},
    {IconShapeKind::RoundedRect, kBlue, kDarkBlue, 1.0f, kKnob3},
};

// Join: a blue and an orange piece of sound above, led together into one wave below.
inline constexpr IconPoint kJoinLeft[] = {{2.5f, 7}, {4.5f, 3}, {6.5f, 11}, {8.5f, 4}, {10.5f, 10}, {12.5f, 7}};
inline constexpr IconPoint kJoinRight[] = {{19.5f, 7}, {21.5f, 4}, {23.5f, 10}, {25.5f, 3}, {27.5f, 11}, {29.5f, 7}};
// Each connector starts under the middle of its wave, (2.5 + 12.5) / 2 = 7.5 and (19.5 + 29.5) / 2
// = 24.5, and slants in toward the centre line x = 16.
inline constexpr IconPoint kJoinFromLeft[] = {{7.5f, 13.5f}, {14, 18.5f}};
inline constexpr IconPoint kJoinFromRight[] = {{24.5f, 13.5f}, {18, 18.5f}};
// The arrowhead's tip, (16, 21.5), is on the centre line, 3.5 units below its base at y 18.
inline constexpr IconPoint kJoinArrow[] = {{12.5f, 18}, {19.5f, 18}, {16, 21.5f}};
// The lower wave is two polylines that meet at (16, 26). The blue half ends where the orange half
// begins, so they read as one line in two colours.
inline constexpr IconPoint kJoinWaveLeft[] = {{2.5f, 26}, {5, 22.5f}, {7.5f, 29.5f}, {10, 23}, {12.5f, 29}, {16, 26}};
inline constexpr IconPoint kJoinWaveRight[] = {{16, 26},       {19.5f, 23}, {22, 29},
                                               {24.5f, 22.5f}, {27, 29.5f}, {29.5f, 26}};
inline constexpr IconShape kJoin[] = {
    {IconShapeKind::Polyline, 0, kBlue, 2.0f, kJoinLeft},
    {IconShapeKind::Polyline, 0, kOrange, 2.0f, kJoinRight},
    {IconShapeKind::Polyline, 0, kInk, 1.5f, kJoinFromLeft},
    {IconShapeKind::Polyline, 0, kInk, 1.5f, kJoinFromRight},
    {IconShapeKind::Polygon, kInk, kInk, 1.0f, kJoinArrow},
    {IconShapeKind::Polyline, 0, kBlue, 2.0f, kJoinWaveLeft},
    {IconShapeKind::Polyline, 0, kOrange, 2.0f, kJoinWaveRight},
};

// Help: a white question mark on a blue disc.
inline constexpr IconPoint kHelpDisc[] = {{16, 16}, {13.5f, 13.5f}};
// The hook ends at (16, 19.5), straight above the dot's centre (16, 24.2), so the stem and the dot
// line up on x = 16.
inline constexpr IconPoint kHelpHook[] = {{11.5f, 12},    {12.3f, 9},     {14.5f, 7.4f},  {17.5f, 7.4f}, {19.8f, 9},
                                          {20.5f, 11.5f}, {19.5f, 13.8f}, {17.3f, 15.5f}, {16, 17.2f},   {16, 19.5f}};
inline constexpr IconPoint kHelpDot[] = {{16, 24.2f}, {2.0f, 2.0f}};
inline constexpr IconShape kHelp[] = {
    {IconShapeKind::Ellipse, kBlue, kDarkBlue, 1.0f, kHelpDisc},
    {IconShapeKind::Polyline, 0, kPaper, 3.0f, kHelpHook},
    {IconShapeKind::Ellipse, kPaper, 0, 0, kHelpDot},
};

// Transition: one sound fading out while the next fades in.
inline constexpr IconPoint kFadeOut[] = {{3, 6}, {29, 26}, {3, 26}};
// Each triangle's slanted side is repeated as an edge line. The two edges cross at (16, 16): on
// (3, 6)–(29, 26), x = 16 gives y = 6 + 20 × 13 / 26 = 16.
inline constexpr IconPoint kFadeIn[] = {{3, 26}, {29, 6}, {29, 26}};
inline constexpr IconPoint kFadeOutEdge[] = {{3, 6}, {29, 26}};
inline constexpr IconPoint kFadeInEdge[] = {{3, 26}, {29, 6}};
inline constexpr IconShape kTransition[] = {
    {IconShapeKind::Polygon, kFadeBlue, 0, 0, kFadeOut},
    {IconShapeKind::Polygon, kFadeOrange, 0, 0, kFadeIn},
    {IconShapeKind::Polyline, 0, kBlue, 2.0f, kFadeOutEdge},
    {IconShapeKind::Polyline, 0, kOrange, 2.0f, kFadeInEdge},
};

// Preview: a white play sign on a green disc.
inline constexpr IconPoint kPlayDisc[] = {{16, 16}, {13.5f, 13.5f}};
// kPlayDisc has the same points as kHelpDisc, so Preview and Help get discs of one size. The
// sign's tip (23.5, 16) is at the disc's centre height.
inline constexpr IconPoint kPlaySign[] = {{12.5f, 9}, {23.5f, 16}, {12.5f, 23}};
inline constexpr IconShape kPreview[] = {
    {IconShapeKind::Ellipse, kGreen, kDarkGreen, 1.0f, kPlayDisc},
    {IconShapeKind::Polygon, kPaper, kPaper, 1.0f, kPlaySign},
};

// The list buttons, on 16 units.
inline constexpr IconPoint kUpArrow[] = {{8, 1.5f},     {14.5f, 8.5f}, {10.5f, 8.5f}, {10.5f, 14.5f},
                                         {5.5f, 14.5f}, {5.5f, 8.5f},  {1.5f, 8.5f}};
inline constexpr IconShape kMoveUp[] = {
    {IconShapeKind::Polygon, kGreen, kDarkGreen, 1.0f, kUpArrow},
};
inline constexpr IconPoint kDownArrow[] = {{8, 14.5f},   {14.5f, 7.5f}, {10.5f, 7.5f}, {10.5f, 1.5f},
                                           {5.5f, 1.5f}, {5.5f, 7.5f},  {1.5f, 7.5f}};
inline constexpr IconShape kMoveDown[] = {
    {IconShapeKind::Polygon, kGreen, kDarkGreen, 1.0f, kDownArrow},
};
// Both strokes run between 3.5 and 12.5 on each axis. Each pair sums to 16, so the strokes cross
// at (8, 8), the middle of the 16-unit square.
inline constexpr IconPoint kCrossDown[] = {{3.5f, 3.5f}, {12.5f, 12.5f}};
inline constexpr IconPoint kCrossUp[] = {{12.5f, 3.5f}, {3.5f, 12.5f}};
inline constexpr IconShape kDeleteSelected[] = {
    {IconShapeKind::Polyline, 0, kRed, 3.0f, kCrossDown},
    {IconShapeKind::Polyline, 0, kRed, 3.0f, kCrossUp},
};
// The body narrows from 3.5–12.5 at the top to 4.5–11.5 at y 15. The lid line is wider, 2 to 14,
// and the handle rises from it to y 1.5.
inline constexpr IconPoint kBinBody[] = {{3.5f, 4.5f}, {12.5f, 4.5f}, {11.5f, 15}, {4.5f, 15}};
inline constexpr IconPoint kBinLid[] = {{2, 3.5f}, {14, 3.5f}};
inline constexpr IconPoint kBinHandle[] = {{6, 3.5f}, {6, 1.5f}, {10, 1.5f}, {10, 3.5f}};
inline constexpr IconPoint kBinLine1[] = {{6.2f, 7}, {6.5f, 12.5f}};
inline constexpr IconPoint kBinLine2[] = {{9.8f, 7}, {9.5f, 12.5f}};
inline constexpr IconShape kDeleteAll[] = {
    {IconShapeKind::Polygon, kGrey, kInk, 1.0f, kBinBody}, {IconShapeKind::Polyline, 0, kInk, 1.5f, kBinLid},
    {IconShapeKind::Polyline, 0, kInk, 1.0f, kBinHandle},  {IconShapeKind::Polyline, 0, kInk, 1.0f, kBinLine1},
    {IconShapeKind::Polyline, 0, kInk, 1.0f, kBinLine2},
};
inline constexpr IconPoint kPencilBody[] = {{4.5f, 9}, {11, 2.5f}, {13.5f, 5}, {7, 11.5f}};
// The tip shares the body's lower edge, (4.5, 9) to (7, 11.5), and closes at (2.5, 13.5), so it
// sits flush against the body.
inline constexpr IconPoint kPencilTip[] = {{4.5f, 9}, {7, 11.5f}, {2.5f, 13.5f}};
inline constexpr IconShape kChangeItem[] = {
    {IconShapeKind::Polygon, kYellow, kInk, 1.0f, kPencilBody},
    {IconShapeKind::Polygon, kInk, kInk, 0.5f, kPencilTip},
};

} // namespace button_icons

// Each entry gives an icon id, the side of its square and its shapes. The five 16-unit entries
// belong to the main dialog's BS_ICON buttons. The entries are not in numeric id order.
inline constexpr VectorIconResource kButtonIcons[] = {
    {IDI_ADD, 32, button_icons::kAdd},
    {IDI_TRANSITION, 32, button_icons::kTransition},
    {IDI_OPTIONS, 32, button_icons::kOptions},
    {IDI_PREVIEW, 32, button_icons::kPreview},
    {IDI_HELP, 32, button_icons::kHelp},
    {IDI_MOVE_UP, 16, button_icons::kMoveUp},
    {IDI_MOVE_DOWN, 16, button_icons::kMoveDown},
    {IDI_DELETE_SELECTED, 16, button_icons::kDeleteSelected},
    {IDI_DELETE_ALL, 16, button_icons::kDeleteAll},
    {IDI_CHANGE_ITEM, 16, button_icons::kChangeItem},
    {IDI_JOIN, 32, button_icons::kJoin},
};
