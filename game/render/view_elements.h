#pragma once
// The free-standing quads and triangles of one view (the UiElement records: particles,
// shadows, markers, effects) and its screen rectangles, drawn after the view's scene with a
// depth, fog and render-mode memory of their own.
#include <cstdint>

#include "game/render/display_list.h"

namespace game {

// What the view's frame list has set last: the depth source (-1 the pixel's, else the
// primitive depth sent), fog on or off, and the render mode of the elements (-1 none, 0 the
// flat screen rectangle, 1..3 the element modes).
struct ViewCaches {
    std::int32_t depth = -1;
    bool fog = true;
    std::int32_t render_mode = -1;
};

// Appends the elements visible in `view`; `view_record` is the view's ViewRecord.
void draw_view_elements(DisplayListCursor& list, runtime::GuestCpuContext* ctx, std::uint32_t view,
                        std::uint32_t view_record, ViewCaches& caches);

}  // namespace game
