// Rectangle arithmetic in quarter pixels: scaling by a float factor, rounding outward.
#include "lantern/src/hle/subpixel_rect.h"

#include <algorithm>
#include <cmath>

namespace Lantern {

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
