#pragma once
// Where the pieces of a skin image go: the destination inside a control, the part of the
// bitmap used, the nine-grid cells and the tiles of a tiled cell. Plain rectangles only,
// so the arithmetic is tested natively and fuzzed; the render module turns the result
// into blits.
#include <functional>
#include <vector>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

// The destination of an image inside item. An all-zero dest is the whole item. Otherwise
// dest is an offset rectangle from the item's top-left corner, clamped to the item's
// right/bottom; when its right (bottom) edge would end left of (above) the item, dest is
// measured from the item's right (bottom) edge instead, so "-20,0,-4,16" sits 4 pixels
// from the right edge.
UiRect PlaceImageDest(const UiRect& item, const UiRect& dest);

// The part of a width x height bitmap to draw: all zero means the whole bitmap; the
// rectangle is clamped into the bitmap. Empty (right <= left) when nothing is left.
UiRect ClampImageSource(const UiRect& source, int width, int height);

// One cell of a nine-grid: where it goes, which part of the bitmap fills it, and whether
// that part is repeated rather than stretched along each axis.
struct ImageCell {
    UiRect dest;
    UiRect source;
    bool tileX = false;
    bool tileY = false;
};

// The cells that draw source into dest with the given corner widths: corners at their
// natural size, edges stretched along their length (tiled with xtiled for the top and
// bottom edges, ytiled for the left and right edges), the middle stretched, tiled or, with
// hole, left out. Corners that do not fit the destination (or the source) are shrunk in
// proportion so opposite corners meet; cells with nothing to draw are omitted.
std::vector<ImageCell> PlanNineGrid(const UiRect& dest, const UiRect& source, const UiRect& corner, bool hole,
                                    bool xtiled, bool ytiled);

// The blits of one cell, limited to those that meet clip: a stretched axis is one piece;
// a tiled axis repeats the source at its natural size from the cell's left/top, the last
// tile cut short (its source cut by the same amount). fn gets (dest piece, source piece).
void ForEachTile(const ImageCell& cell, const UiRect& clip,
                 const std::function<void(const UiRect& dest, const UiRect& source)>& fn);

// Intersection of two rectangles; empty (all zero) when they do not meet.
bool IntersectUiRect(const UiRect& a, const UiRect& b, UiRect* out);

}  // namespace SkinUI
