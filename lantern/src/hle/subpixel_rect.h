#pragma once
// Rectangles in quarter pixels (the RDP's 10.2 fixed point): scissors, framebuffer-pair areas,
// draw-call bounds and texture-rectangle areas. Right and bottom are inclusive limits.
#include <algorithm>
#include <climits>
#include <cstdint>

namespace Lantern {

struct SubpixelRect {
    std::int32_t ulx = INT_MAX;
    std::int32_t uly = INT_MAX;
    std::int32_t lrx = INT_MIN;
    std::int32_t lry = INT_MIN;

    SubpixelRect() = default;
    SubpixelRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : ulx(left), uly(top), lrx(right), lry(bottom) {}

    // The empty rect is the identity of merge (and is null).
    void initEmpty() { *this = SubpixelRect(); }
    void reset() { initEmpty(); }

    // Edges in whole pixels; `ceil` rounds up to the next whole pixel.
    std::int32_t left(bool ceil) const { return toPixels(ulx, ceil); }
    std::int32_t top(bool ceil) const { return toPixels(uly, ceil); }
    std::int32_t right(bool ceil) const { return toPixels(lrx, ceil); }
    std::int32_t bottom(bool ceil) const { return toPixels(lry, ceil); }
    std::int32_t width(bool ceilLeft, bool ceilRight) const { return right(ceilRight) - left(ceilLeft); }
    std::int32_t height(bool ceilTop, bool ceilBottom) const { return bottom(ceilBottom) - top(ceilTop); }

    bool isNull() const { return lrx < ulx || lry < uly; }
    bool isEmpty() const { return isNull() || ulx == lrx || uly == lry; }
    bool contains(std::int32_t x, std::int32_t y) const {
        return !isNull() && ulx <= x && x <= lrx && uly <= y && y <= lry;
    }
    bool fullyContains(const SubpixelRect& o) const {
        return o.ulx >= ulx && o.uly >= uly && o.lrx <= lrx && o.lry <= lry;
    }
    // Merging skips the null test: merging into the empty rect yields the other rect unchanged.
    // An intersection of two disjoint rects is reported as the (null) overlap rather than as empty.
    // Both are inline: the interpreter bounds every triangle with them.
    void merge(const SubpixelRect& o) {
        ulx = std::min(ulx, o.ulx);
        uly = std::min(uly, o.uly);
        lrx = std::max(lrx, o.lrx);
        lry = std::max(lry, o.lry);
    }
    SubpixelRect intersection(const SubpixelRect& o) const {
        if (isNull() || o.isNull()) return SubpixelRect();
        return SubpixelRect(std::max(ulx, o.ulx), std::max(uly, o.uly), std::min(lrx, o.lrx), std::min(lry, o.lry));
    }
    SubpixelRect scaled(float sx, float sy) const;

    bool operator==(const SubpixelRect&) const = default;

private:
    // Widened so that the edges of the empty rect round without overflowing.
    static std::int32_t toPixels(std::int32_t edge, bool ceil) {
        return static_cast<std::int32_t>((static_cast<std::int64_t>(edge) + (ceil ? 3 : 0)) >> 2);
    }
};
static_assert(sizeof(SubpixelRect) == 16);

}  // namespace Lantern
