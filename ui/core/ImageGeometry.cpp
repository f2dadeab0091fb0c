#include "ui/core/ImageGeometry.h"

#include <algorithm>
#include <climits>

namespace SkinUI {

namespace {

// Markup rectangles can hold any int; sums are taken wide and brought back in range.
int saturate(long long v) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// One axis of a destination: offsets from the item's start edge, re-measured from its end
// edge when the far offset lands before the start.
void placeAxis(int itemStart, int itemEnd, int near, int far, int* outNear, int* outFar) {
    long long a = static_cast<long long>(itemStart) + near;
    long long b = static_cast<long long>(itemStart) + far;
    if (std::min<long long>(b, itemEnd) < itemStart) {
        a = static_cast<long long>(itemEnd) + near;
        b = static_cast<long long>(itemEnd) + far;
    }
    *outNear = saturate(std::min<long long>(a, itemEnd));
    *outFar = saturate(std::min<long long>(b, itemEnd));
}

// Splits length into a start part, a middle and an end part with the wanted sizes at the
// ends; when the ends do not fit they share the length in proportion to their wishes.
void splitEnds(long long length, int wantStart, int wantEnd, long long* start, long long* end) {
    long long s = std::max(0, wantStart), e = std::max(0, wantEnd);
    if (length <= 0) {
        *start = *end = 0;
        return;
    }
    if (s + e > length) {
        const long long total = s + e;
        s = length * s / total;
        e = length - s;
    }
    *start = s;
    *end = e;
}

struct Span {
    long long from = 0, to = 0;
};

// The three cells of one axis: [start corner, middle, end corner].
void threeCells(long long from, long long to, long long startPart, long long endPart, Span out[3]) {
    out[0] = {from, from + startPart};
    out[1] = {from + startPart, to - endPart};
    out[2] = {to - endPart, to};
}

}  // namespace

bool IntersectUiRect(const UiRect& a, const UiRect& b, UiRect* out) {
    UiRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) {
        *out = UiRect{};
        return false;
    }
    *out = r;
    return true;
}

UiRect PlaceImageDest(const UiRect& item, const UiRect& dest) {
    if (dest.IsEmpty()) return item;
    UiRect r;
    placeAxis(item.left, item.right, dest.left, dest.right, &r.left, &r.right);
    placeAxis(item.top, item.bottom, dest.top, dest.bottom, &r.top, &r.bottom);
    return r;
}

UiRect ClampImageSource(const UiRect& source, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (source.IsEmpty()) return UiRect{0, 0, width, height};
    UiRect r;
    r.left = std::min(std::max(source.left, 0), width);
    r.top = std::min(std::max(source.top, 0), height);
    r.right = std::min(std::max(source.right, r.left), width);
    r.bottom = std::min(std::max(source.bottom, r.top), height);
    return r;
}

std::vector<ImageCell> PlanNineGrid(const UiRect& dest, const UiRect& source, const UiRect& corner, bool hole,
                                    bool xtiled, bool ytiled) {
    std::vector<ImageCell> cells;
    const long long srcW = static_cast<long long>(source.right) - source.left;
    const long long srcH = static_cast<long long>(source.bottom) - source.top;
    const long long dstW = static_cast<long long>(dest.right) - dest.left;
    const long long dstH = static_cast<long long>(dest.bottom) - dest.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return cells;

    // 1. Corner sizes in the bitmap, limited to the source.
    long long sl, sr, st, sb;
    splitEnds(srcW, corner.left, corner.right, &sl, &sr);
    splitEnds(srcH, corner.top, corner.bottom, &st, &sb);
    // 2. Corners keep that size on screen unless the destination is too small for them.
    long long dl, dr, dt, db;
    splitEnds(dstW, static_cast<int>(sl), static_cast<int>(sr), &dl, &dr);
    splitEnds(dstH, static_cast<int>(st), static_cast<int>(sb), &dt, &db);

    Span dx[3], dy[3], sx[3], sy[3];
    threeCells(dest.left, dest.right, dl, dr, dx);
    threeCells(dest.top, dest.bottom, dt, db, dy);
    threeCells(source.left, source.right, sl, sr, sx);
    threeCells(source.top, source.bottom, st, sb, sy);

    // 3. Row by row, left to right; a cell needs room on screen and pixels in the bitmap.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && hole) continue;
            if (dx[col].to <= dx[col].from || dy[row].to <= dy[row].from) continue;
            if (sx[col].to <= sx[col].from || sy[row].to <= sy[row].from) continue;
            ImageCell cell;
            cell.dest = UiRect{saturate(dx[col].from), saturate(dy[row].from), saturate(dx[col].to), saturate(dy[row].to)};
            cell.source = UiRect{saturate(sx[col].from), saturate(sy[row].from), saturate(sx[col].to), saturate(sy[row].to)};
            cell.tileX = col == 1 && xtiled;
            cell.tileY = row == 1 && ytiled;
            cells.push_back(cell);
        }
    }
    return cells;
}

namespace {

// The pieces of one axis that meet [clipFrom, clipTo): (dest from, dest to, source from, source to).
struct AxisPiece {
    long long from, to, srcFrom, srcTo;
};

std::vector<AxisPiece> axisPieces(long long from, long long to, long long srcFrom, long long srcTo, bool tiled,
                                  long long clipFrom, long long clipTo) {
    std::vector<AxisPiece> pieces;
    if (to <= clipFrom || from >= clipTo || to <= from || srcTo <= srcFrom) return pieces;
    if (!tiled) {
        pieces.push_back({from, to, srcFrom, srcTo});
        return pieces;
    }
    const long long step = srcTo - srcFrom;
    // Start at the first tile that reaches the clip, so a long cell costs only what shows.
    long long k = clipFrom > from ? (clipFrom - from) / step : 0;
    const long long end = std::min(to, clipTo);
    for (long long x = from + k * step; x < end; x += step) {
        const long long pieceEnd = std::min(x + step, to);
        pieces.push_back({x, pieceEnd, srcFrom, srcFrom + (pieceEnd - x)});
    }
    return pieces;
}

}  // namespace

void ForEachTile(const ImageCell& cell, const UiRect& clip,
                 const std::function<void(const UiRect& dest, const UiRect& source)>& fn) {
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;  // nothing can show
    const auto xs = axisPieces(cell.dest.left, cell.dest.right, cell.source.left, cell.source.right, cell.tileX,
                               clip.left, clip.right);
    if (xs.empty()) return;
    const auto ys = axisPieces(cell.dest.top, cell.dest.bottom, cell.source.top, cell.source.bottom, cell.tileY,
                               clip.top, clip.bottom);
    for (const AxisPiece& y : ys) {
        for (const AxisPiece& x : xs) {
            fn(UiRect{saturate(x.from), saturate(y.from), saturate(x.to), saturate(y.to)},
               UiRect{saturate(x.srcFrom), saturate(y.srcFrom), saturate(x.srcTo), saturate(y.srcTo)});
        }
    }
}

}  // namespace SkinUI
