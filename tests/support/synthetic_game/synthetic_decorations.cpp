/*
 * Builds the guest memory images for the screen decorations: the scrolling quads' layouts and
 * flags, their first colour, an image name and two lists of marks. Layouts and flags are both laid
 * out by view count first, then by quad, so the two loops must keep the same order.
 */
#include "tests/support/synthetic_game/synthetic_decorations.h"

#include <cstring>
#include <span>

#include "game/symbols/main_section_globals.h"
#include "game/ui/screen_decorations.h"

namespace test_support::decorations {

namespace {

// Writes one 36-byte record (4 + 4 + 4 + 8 + 16); the next mark starts right where it ends.
void append_mark(GuestImage& templates, std::uint32_t image_name, const Mark& mark) {
    templates.u32(image_name);
    templates.u16(static_cast<std::uint16_t>(mark.x));
    templates.u16(static_cast<std::uint16_t>(mark.y));
    templates.u16(0xFFFF);  // width and height: the image's
    templates.u16(0xFFFF);
    for (int range = 0; range < 4; ++range) templates.u16(0xFFFF);  // the whole image
    templates.u32(0);
    templates.u32(255);  // opaque
    templates.u32(0);    // no call-back
    templates.u32(0);
}

}  // namespace

// The text of `image_name` is copied in, while `mark_image_name` goes unchanged into each mark's
// first word.
std::vector<GuestImage> main_section_data(const char* image_name, std::uint32_t mark_image_name) {
    GuestImage layouts(game::g_screen_helper_layouts.address);
    for (std::uint32_t views = 1; views <= game::kScreenHelperViewCounts; ++views) {
        for (const Quad& quad : kQuads) {
            for (float value : {quad.right, quad.left, quad.bottom, quad.top, quad.speed_s, quad.speed_t})
                layouts.f32(value);
            // 24 is the six floats just written; another field there must raise it, or every later
            // record shifts.
            layouts.zeros(game::kScrollQuadRecordBytes - 24);  // no stored scroll positions yet
        }
    }
    GuestImage flags(game::kScreenHelperFlags);
    for (std::uint32_t views = 1; views <= game::kScreenHelperViewCounts; ++views) {
        for (std::uint32_t i = 0; i < game::kScreenHelperCount; ++i) flags.u32(quad_flags(views));
    }
    GuestImage colour(game::kScreenHelperColours);
    colour.u32(kFirstQuadColour);
    GuestImage name(game::kScreenHelperImageName);
    // The + 1 takes in the terminating zero.
    name.bytes(std::span(reinterpret_cast<const std::uint8_t*>(image_name), std::strlen(image_name) + 1));
    GuestImage marks(game::kScreenHelperTemplatesPlain);
    for (const Mark& mark : kPlainMarks) append_mark(marks, mark_image_name, mark);
    // Both lists share one image, so the plain marks' count times 36 must equal the distance
    // between the two addresses.
    if (marks.here() != game::kScreenHelperTemplatesSettings)
        throw std::logic_error("the settings screens' marks must follow the other screens'");
    for (const Mark& mark : kSettingsMarks) append_mark(marks, mark_image_name, mark);
    return {layouts, flags, colour, name, marks};
}

}  // namespace test_support::decorations
