#pragma once
// What the synthetic game's race instruments and race display share: the screen cut into views
// (one whole, two one above the other, three or four in quarters), the HUD's per-view layout
// tables (an {x, y} word pair per view, or for the whole screen, for every view count) and the descriptor templates the
// race's HUD groups are made from.
#include <cstdint>

#include "tests/support/guest_harness/guest_image.h"

namespace test_support::race_views {

struct Place {
    std::int32_t x;
    std::int32_t y;
};

inline constexpr std::uint32_t kViewCounts = 4;
inline constexpr std::uint32_t kViews = 4;
inline constexpr std::int32_t kScreenHeight = 220;

// Where view `view` of `view_count`'s top left corner is.
Place view_corner(std::uint32_t view_count, std::uint32_t view);

// The layout table at `base`: `place` of every view for view counts 1 to 4, in that order.
GuestImage per_view_table(std::uint32_t base, Place (*place)(std::uint32_t, std::uint32_t));

// The layout table at `base`: `place` of the whole screen for view counts 1 to 4, in that order.
GuestImage per_screen_table(std::uint32_t base, Place (*place)(std::uint32_t));

// One descriptor template at the end of `templates`: its image (or none), size, routine and the
// routine's parameter, at the screen's origin, every range open, depth 0 and opaque.
void append_template(GuestImage& templates, std::uint32_t image, std::int16_t width, std::int16_t height,
                     std::uint32_t update, std::uint32_t parameter);

}  // namespace test_support::race_views
