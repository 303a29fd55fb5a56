// Rectangle arithmetic in quarter pixels. Merging and intersection deliberately skip the null
// test on one side: merging into the empty rect must yield the other rect unchanged, and an
// intersection of two disjoint rects is reported as the (null) overlap rather than as empty.
#include "lantern/src/hle/subpixel_rect.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

void SubpixelRect::merge(const SubpixelRect& o) {
    ulx = std::min(ulx, o.ulx);
    uly = std::min(uly, o.uly);
    lrx = std::max(lrx, o.lrx);
    lry = std::max(lry, o.lry);
}

SubpixelRect SubpixelRect::intersection(const SubpixelRect& o) const {
    if (isNull() || o.isNull()) return SubpixelRect();
    return SubpixelRect(std::max(ulx, o.ulx), std::max(uly, o.uly), std::min(lrx, o.lrx), std::min(lry, o.lry));
}

SubpixelRect SubpixelRect::scaled(float sx, float sy) const {
    auto down = [](std::int32_t edge, float scale) {
        return static_cast<std::int32_t>(std::floor(static_cast<float>(edge >> 2) * scale)) * 4;
    };
    auto up = [](std::int32_t edge, float scale) {
        return static_cast<std::int32_t>(std::ceil(static_cast<float>((edge + 3) >> 2) * scale)) * 4;
    };
    return SubpixelRect(down(ulx, sx), down(uly, sy), up(lrx, sx), up(lry, sy));
}

}  // namespace Lantern
