/*
 * Works out where the race's views and HUD parts sit on the screen and packs that into big tables
 * of guest words. The table builders call a placement function for every view count from 1 to 4
 * and append its x and y, so a position is found by arithmetic alone. Templates are instead
 * appended one by one to an image the caller owns.
 */
#include "tests/support/synthetic_game/synthetic_race_views.h"

#include <stdexcept>

#include "game/ui/sprite_descriptors.h"

namespace test_support::race_views {

Place view_corner(std::uint32_t view_count, std::uint32_t view) {
    if (view_count <= 1) return {0, 0};
    if (view_count == 2) return {0, static_cast<std::int32_t>(view) * kScreenHeight / 2};
    // View 2 of 3 gets (0, 110) and view 3 of 4 gets (160, 110).
    return {static_cast<std::int32_t>(view % 2) * 160, static_cast<std::int32_t>(view / 2) * kScreenHeight / 2};
}

GuestImage per_view_table(std::uint32_t base, Place (*place)(std::uint32_t, std::uint32_t)) {
    GuestImage table(base);
    for (std::uint32_t n = 1; n <= kViewCounts; ++n) {
        // Views past the count get a slot too, so `place` must accept i >= n. View i of n is then
        // always pair 4 * (n - 1) + i.
        for (std::uint32_t i = 0; i < kViews; ++i) {
            const Place p = place(n, i);
            table.s32(p.x);
            table.s32(p.y);
        }
    }
    return table;
}

GuestImage per_screen_table(std::uint32_t base, Place (*place)(std::uint32_t)) {
    GuestImage table(base);
    for (std::uint32_t n = 1; n <= kViewCounts; ++n) {
        const Place p = place(n);
        table.s32(p.x);
        table.s32(p.y);
    }
    return table;
}

void append_template(GuestImage& templates, std::uint32_t image, std::int16_t width, std::int16_t height,
                     std::uint32_t update, std::uint32_t parameter) {
    const std::uint32_t start = templates.here();
    templates.u32(image);
    templates.u16(0);  // x, y
    templates.u16(0);
    templates.u16(static_cast<std::uint16_t>(width));
    templates.u16(static_cast<std::uint16_t>(height));
    for (int range = 0; range < 4; ++range) templates.u16(0xFFFF);
    templates.u32(0);    // depth
    templates.u32(255);  // alpha
    templates.u32(update);
    templates.u32(parameter);
    if (templates.here() - start != game::sprite_template::kBytes) throw std::logic_error("a template's size");
}

}  // namespace test_support::race_views
