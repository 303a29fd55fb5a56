// Each layout is a table of views: for every view the viewport block and rectangle it uses,
// the rectangle's corners, its size and its centre, each a fraction of the screen's width or
// height plus an offset (integer division toward zero, the multiplication first), and its
// angle. The race's two views are three quarters wide and shifted two pixels right; the front
// end's two views are full width with a wider angle. The lower quarters are two lines taller
// than the upper ones. A layout rewrites only the records of its views; five or more views
// only set the count, and no views change nothing.
#include "game/system_services/views/view_layouts.h"

#include <span>

#include "game/core_services/asset_instances.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/sprite_slots.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/views/game_state_reset.h"
#include "game/system_services/views/view_projection.h"
#include "game/system_services/views/viewports.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// numerator * side / denominator + offset.
struct Share {
    // Integer shares of a side, worked out when the layout is set up rather than stored as pixels,
    // so one table serves whatever screen size is current.
    std::int32_t numerator;
    std::int32_t denominator;
    std::int32_t offset;

    // All in 32-bit integers. {3, 8, 2} of 320 is 960 / 8 + 2 = 122. Multiplying first keeps the
    // remainder: three quarters of 322 is 966 / 4 = 241, while 3 * (322 / 4) would give 240.
    constexpr std::int32_t of(std::int32_t side) const { return numerator * side / denominator + offset; }
};

// How angle_of treats the camera's field of view: unchanged, widened by a fixed ratio, or
// multiplied by a factor looked up for the view.
enum class Angle { camera, wide, quarter };

// A rectangle's corners (x of the width, y of the height) and a view's size and centre.
struct Corners {
    Share x0, y0, x1, y1;
};
struct Placement {
    Share width, height, centre_x, centre_y;
};

// One row of a layout. The view number picks the viewport record and, for Angle::quarter, also the
// factor; block and rect are guest addresses that end up in that record.
struct LayoutView {
    std::uint32_t view;
    std::uint32_t block;
    std::uint32_t rect;
    Corners corners;
    Placement placement;
    Angle angle;
};

constexpr Share kZero{0, 1, 0};
constexpr Share kWhole{1, 1, 0};
constexpr Share kHalf{1, 2, 0};
constexpr Share kQuarter{1, 4, 0};
constexpr Share kThreeQuarters{3, 4, 0};

// The block named here is the one setup_view itself fills with size and centre, so the record
// points straight at the values just written.
constexpr LayoutView kOneView[] = {
    {0,
     kSetupViewportBlock,
     kViewRectOneView,
     {kZero, kZero, kWhole, kWhole},
     {kWhole, kWhole, kHalf, kHalf},
     Angle::camera},
};

// On a 320 by 240 screen both views are 240 wide and 120 high with centre x 122. The upper
// rectangle is (2, 0) to (242, 119) and the lower (2, 121) to (242, 240), with centres at y 60 and
// 180. The -1 and +1 offsets keep the two rectangles apart at the middle line.
constexpr LayoutView kRaceTwoViews[] = {
    {0,
     kViewportBlockTwoViews0,
     kViewRectTwoViews0,
     {{0, 1, 2}, kZero, {3, 4, 2}, {1, 2, -1}},
     {kThreeQuarters, kHalf, {3, 8, 2}, kQuarter},
     Angle::camera},
    {1,
     kViewportBlockTwoViews1,
     kViewRectTwoViews1,
     {{0, 1, 2}, {1, 2, 1}, {3, 4, 2}, kWhole},
     {kThreeQuarters, kHalf, {3, 8, 2}, kThreeQuarters},
     Angle::camera},
};

// Uses the same records, blocks and rectangles as the race's two views, so setting up either form
// replaces the other. At 320 by 240 both views are 320 wide with centre x 160.
constexpr LayoutView kMenuTwoViews[] = {
    {0,
     kViewportBlockTwoViews0,
     kViewRectTwoViews0,
     {kZero, kZero, kWhole, {1, 2, -1}},
     {kWhole, kHalf, kHalf, kQuarter},
     Angle::wide},
    {1,
     kViewportBlockTwoViews1,
     kViewRectTwoViews1,
     {kZero, {1, 2, 1}, kWhole, kWhole},
     {kWhole, kHalf, kHalf, kThreeQuarters},
     Angle::wide},
};

// Ordered top left, top right, bottom left, bottom right. At 320 by 240 view 0 has corners (0, 0)
// to (159, 119) and centre (81, 61); view 3 has corners (161, 121) to (320, 240), size 160 by 122
// and centre (238, 182).
constexpr LayoutView kFourViews[] = {
    {0,
     kViewportBlockFourViews0,
     kViewRectFourViews0,
     {kZero, kZero, {1, 2, -1}, {1, 2, -1}},
     {kHalf, kHalf, {1, 4, 1}, {1, 4, 1}},
     Angle::quarter},
    {1,
     kViewportBlockFourViews1,
     kViewRectFourViews1,
     {{1, 2, 1}, kZero, kWhole, {1, 2, -1}},
     {kHalf, kHalf, {3, 4, -2}, {1, 4, 1}},
     Angle::quarter},
    {2,
     kViewportBlockFourViews2,
     kViewRectFourViews2,
     {kZero, {1, 2, 1}, {1, 2, -1}, kWhole},
     {kHalf, {1, 2, 2}, {1, 4, 1}, {3, 4, 2}},
     Angle::quarter},
    {3,
     kViewportBlockFourViews3,
     kViewRectFourViews3,
     {{1, 2, 1}, {1, 2, 1}, kWhole, kWhole},
     {kHalf, {1, 2, 2}, {3, 4, -2}, {3, 4, 2}},
     Angle::quarter},
};

// The wide angle is the camera's times 127 / 90, about 1.41: a field of view of 60 becomes about
// 84.7.
constexpr float kWideAngleNumerator = 127.0f;
constexpr float kWideAngleDenominator = 90.0f;
constexpr float kBillboardScale = 1.0f;

// What differs between the race and the front end. The span points at constant tables with static
// storage, and the factors are the guest address of a float table; the one-view and four-view rows
// are common to both forms.
struct LayoutForm {
    std::span<const LayoutView> two_views;
    std::uint32_t quarter_angle_factors;
};
constexpr LayoutForm kRaceForm{kRaceTwoViews, kRaceQuarterAngleFactors};
constexpr LayoutForm kMenuForm{kMenuTwoViews, kMenuQuarterAngleFactors};

// The angle handed to setup_view. The factor table holds one four-byte float per view, so view 3
// reads at offset 12. The camera case falls out to the final return with the field of view as it
// stands.
float angle_of(const std::uint8_t* rdram, const LayoutView& row, std::uint32_t quarter_factors) {
    const float fov = mem_f32(rdram, g_camera_fov.address);
    switch (row.angle) {
        case Angle::wide:
            return kWideAngleNumerator * fov / kWideAngleDenominator;
        case Angle::quarter:
            return mem_f32(rdram, quarter_factors + 4 * row.view) * fov;
        case Angle::camera:
            break;
    }
    return fov;
}

// Fills the record and rectangle of each row. Screen size and field of view come from guest
// memory, so both must be current before this runs; a later change of either does not reach the
// records by itself.
void set_up_views(std::uint8_t* rdram, GuestCpuContext* ctx, std::span<const LayoutView> rows,
                  std::uint32_t quarter_factors) {
    const std::int32_t w = mem_s32(rdram, g_screen_width_word.address);
    const std::int32_t h = mem_s32(rdram, g_screen_height_word.address);
    for (const LayoutView& row : rows) {
        const Placement& at = row.placement;
        const auto pixels = [](std::int32_t value) { return static_cast<float>(value); };
        // The vertical angle of 0.0 makes setup_view_projection derive it from the horizontal one
        // and the view's shape.
        const ViewGeometry geometry{angle_of(rdram, row, quarter_factors),
                                    0.0f,
                                    pixels(at.width.of(w)),
                                    pixels(at.height.of(h)),
                                    pixels(at.centre_x.of(w)),
                                    pixels(at.centre_y.of(h))};
        // Besides the record, this resets shared state: the draw distance, the clear colour and
        // the single set-up block. With several rows that block is left holding the size and
        // centre of the last one.
        const std::uint32_t record = setup_view(rdram, ctx, row.view, row.block, row.rect, geometry);
        const Corners& corners = row.corners;
        const auto half = [](std::int32_t value) { return static_cast<std::uint16_t>(value); };
        write_view_rect(rdram, row.rect, half(corners.x0.of(w)), half(corners.y0.of(h)), half(corners.x1.of(w)),
                        half(corners.y1.of(h)));
        write_u32(rdram, record + viewport::kTemplate, row.block);
        write_u32(rdram, record + viewport::kRect, row.rect);
    }
}

// Read back from guest memory, so when set_up_layout has stored no new layout the result is the
// one already in force.
std::int32_t layout_byte(const std::uint8_t* rdram) { return runtime::mem_s8(rdram, g_viewport_layout.address); }

// Layout codes are 0 for one view, 1 for two and 2 for three or four. The count is stored before
// the views are set up, and the layout code after them.
void set_up_layout(std::uint8_t* rdram, GuestCpuContext* ctx, const LayoutForm& form) {
    const std::int32_t views = runtime::arg_s32(rdram, ctx, 0);
    if (views > 0) {
        write_u8(rdram, g_viewport_count.address, static_cast<std::uint8_t>(views));
        std::uint8_t layout = 0;
        if (views == 1) {
            set_up_views(rdram, ctx, kOneView, form.quarter_angle_factors);
        } else if (views == 2) {
            set_up_views(rdram, ctx, form.two_views, form.quarter_angle_factors);
            layout = 1;
        } else if (views <= 4) {
            // Three views use the four-quarter table too, so record 3 is also filled while the
            // count stays 3.
            set_up_views(rdram, ctx, kFourViews, form.quarter_angle_factors);
            layout = 2;
        }
        if (views <= 4) write_u8(rdram, g_viewport_layout.address, layout);
    }
    runtime::return_s32(ctx, layout_byte(rdram));
}

// Sets count and layout directly instead of going through set_up_layout, because its callers bring
// no view count in a0. The one row uses the camera angle, so the quarter factors passed along are
// not read.
void set_up_camera(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_viewport_count.address, 1);
    write_u8(rdram, g_viewport_layout.address, 0);
    set_up_views(rdram, ctx, kOneView, kRaceQuarterAngleFactors);
}

}  // namespace

void view_layout_setup(std::uint8_t* rdram, GuestCpuContext* ctx) { set_up_layout(rdram, ctx, kRaceForm); }

void menu_view_layout_setup(std::uint8_t* rdram, GuestCpuContext* ctx) { set_up_layout(rdram, ctx, kMenuForm); }

void camera_projection_setup(std::uint8_t* rdram, GuestCpuContext* ctx) { set_up_camera(rdram, ctx); }

// Only the counts are zeroed; the entries they counted are not cleared here. Fog, clear colour and
// draw distance return to their defaults through set_up_camera.
void reset_scene_and_camera(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (const GuestGlobal& count :
         {g_scene_node_count, g_bbox_vertex_count, g_sprite_slot_count, g_transform_slot_count, g_ui_element_count}) {
        write_u32(rdram, count.address, 0);
    }
    // A halfword with all bits set, -1 when read as signed, unlike the zeroed counts above.
    runtime::write_u16(rdram, g_scene_root.address, 0xFFFFu);
    set_up_camera(rdram, ctx);
    runtime::write_f32(rdram, g_billboard_scale.address, kBillboardScale);
    view_globals_reset(rdram, ctx);
}

void camera_reset(std::uint8_t* rdram, GuestCpuContext* ctx) { reset_scene_and_camera(rdram, ctx); }

namespace {

// Ties each guest routine to the host function that carries it out. reset_scene_and_camera has no
// row, since host code calls it directly and guests reach it through camera_reset.
constexpr runtime::GuestFunctionRow kViewLayoutRows[] = {
    {routine::camera_projection_setup, camera_projection_setup, 0},
    {routine::camera_reset, camera_reset, 0},
    {routine::menu_view_layout_setup, menu_view_layout_setup, 0},
    {routine::view_layout_setup, view_layout_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows view_layout_rows() { return kViewLayoutRows; }

}  // namespace game
