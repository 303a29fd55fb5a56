// The screen-position page is opened from the front end and from the race's pause menu. Its box
// is as wide as the widest label plus the widest value text and centred on the 320-pixel screen;
// in the front end it also shows twelve models (the item cards, their twins, the marker and three
// decorations), made once and kept while their nodes live. The offsets the page edits start as
// the live settings, and the cursor starts on the selected item or the next one shown.
//
// Data the game does not guard: a selected item outside 0..3 starts the search at item 0 instead
// of reading past the four shown flags; a model number outside the name table makes no node; an
// image the resources do not hold is not put on a node.
#include "game/race_support/screen_adjust_setup.h"

#include <algorithm>

#include "game/core_services/scene_nodes.h"
#include "game/flow/game_mode.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/screen_adjust_page.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace ae = adjust_entry;

// Measures the page's list box and prepares what the page shows and edits.
// screen_adjust_screen_build is the main entry: it has the layout measured first, builds the model
// scene in front-end mode, creates the descriptor group, copies the two offsets, settles the
// cursor and finally marks the page open. The scene works on the entries of g_adjust_items, which
// hold a model number, a matrix, a position and a node; make_node, put_image and place each fill
// in part of an entry. Those entries outlast a call, so a later build finds the nodes made
// earlier.
constexpr std::uint32_t kItemFont = 11;
constexpr std::uint32_t kLabelGroup = 41;  // the text bank's group of the item labels
constexpr std::uint32_t kValueGroup = 42;  // the two strings shown as item 2's value
constexpr std::int32_t kValueItem = 2;
constexpr std::int32_t kColumnGap = 5;
constexpr std::int32_t kScreenCentre = 160;
// Has to hold the formatted value of item 2 together with its closing zero.
constexpr std::uint32_t kTextBufferBytes = 64;
constexpr std::uint32_t kModelNames = 9;
constexpr std::uint32_t kFlatModels = 3;  // model numbers below this are drawn with these flags
constexpr std::uint32_t kFlatModelFlags = 0x42000;
constexpr std::uint32_t kMatrixBytes = 36;
// These four numbers are the last of the twelve entries: the marker, then the three decorations.
constexpr std::uint32_t kMarkerEntry = 8;
constexpr std::uint32_t kBackEntry = 9;
constexpr std::uint32_t kScreenEntry = 10;
constexpr std::uint32_t kTopEntry = 11;
constexpr float kBackScale = 0.5f;
constexpr float kSceneZ = 100.0f;
constexpr float kTopY = 115.0f;
constexpr float kTopZ = 200.0f;
constexpr std::uint32_t kDescriptorViews = 2;
constexpr std::uint32_t kFirstOffsetSetting = 20;
constexpr std::uint32_t kSecondOffsetSetting = 19;

std::uint32_t entry(std::uint32_t k) { return g_adjust_items.address + kAdjustEntryBytes * k; }
// Exactly 1 counts as shown when the box is measured; the cursor search in
// screen_adjust_screen_build accepts any nonzero flag.
bool shown(const std::uint8_t* rdram, std::int32_t item) {
    return mem_u8(rdram, g_adjust_item_shown.address + static_cast<std::uint32_t>(item)) == 1;
}
std::uint32_t last_slot(const std::uint8_t* rdram) {
    return static_cast<std::uint32_t>(mem_u8(rdram, g_resource_slot_count.address)) - 1u;
}

std::int32_t width_of(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    // A string address of 0 measures as 0 without a guest call, so a label missing from the text
    // bank adds nothing to the box. Other widths depend on the font, which select_font must have
    // set beforehand.
    if (text == 0) return 0;
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

// The text lock is held around the font selection only.
void select_font(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(kItemFont).call(routine::font_select_locked);
}

// Item 2's value is put together from two strings, so its width is that of the formatted result,
// not of either string alone. The buffer comes from the guest stack because the guest text
// routines need an address in guest memory.
std::int32_t value_item_width(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kTextBufferBytes);
    // Makes the buffer an empty string before the formatting call writes to it.
    write_u8(rdram, buffer.address(), 0);
    GuestCall(rdram, ctx)
        .u32(buffer.address())
        .u32(kAdjustValueFormat)
        .u32(text_bank_group_string(rdram, kValueGroup, 0))
        .u32(text_bank_group_string(rdram, kValueGroup, 1))
        .call(routine::text_sprintf);
    return width_of(rdram, ctx, buffer.address());
}

void copy_default_matrix(std::uint8_t* rdram, std::uint32_t record) {
    // Nine words of 4 bytes, the three rows of a 3x3 matrix.
    for (std::uint32_t i = 0; i < kMatrixBytes; i += 4)
        write_u32(rdram, record + ae::kMatrix + i, mem_u32(rdram, kIdentityMatrix + i));
}

// Finds the model's definition by name, creates a scene node from it and stores the node in the
// entry. The first word of the entry is the model number, which must be set before the call.
void make_node(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    copy_default_matrix(rdram, record);
    const std::uint32_t model = mem_u32(rdram, record);
    // The entry already has its matrix but still no node, so the next build_scene comes back to it
    // and stops here again.
    if (model >= kModelNames) return;
    const std::uint32_t definition = GuestCall(rdram, ctx)
                                         .u32(mem_u32(rdram, kAdjustModelNames + 4 * model))
                                         .u32(0)
                                         .u32(last_slot(rdram))
                                         .u32(1)
                                         .call(routine::object_def_find);
    const auto node = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                    .u32(definition)
                                                    .u32(record + ae::kMatrix)
                                                    .s32(-1)
                                                    .u32(model < kFlatModels ? kFlatModelFlags : 0)
                                                    .call(routine::scene_node_create));
    write_u32(rdram, record + ae::kNode, static_cast<std::uint32_t>(node));
    // The result is stored even when creation gave no node; the test keeps the colour from being
    // written to an address worked out from an invalid node number.
    if (is_scene_node(node))
        write_u32(rdram, scene_node_address(node) + scene_node::kColour, mem_u32(rdram, g_adjust_node_colour.address));
}

// Looks an image up by name and sets it as the texture of entry k's node. The node is read as a
// signed half, so an entry without one shows up as negative and is left out.
void put_image(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t name, std::uint32_t k) {
    const std::int32_t node = runtime::mem_s16(rdram, entry(k) + ae::kNodeHalf);
    runtime::GuestStackFrame handle(ctx, 8);
    const std::uint32_t image = GuestCall(rdram, ctx)
                                    .u32(name)
                                    .u32(handle.address())
                                    .u32(0)
                                    .u32(last_slot(rdram))
                                    .u32(1)
                                    .call(routine::image_asset_find);
    if (image == 0 || node < 0) return;
    GuestCall(rdram, ctx).s32(node).u32(image).s32(-1).call(routine::scene_node_set_texture);
}

void place(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t k, float x, float y, float z) {
    const std::uint32_t record = entry(k);
    // Starting again from the default matrix keeps the tilt from adding up when the page is opened
    // a second time and the same entry is placed once more.
    copy_default_matrix(rdram, record);
    GuestCall(rdram, ctx)
        .f32(mem_f32(rdram, kAdjustSceneTilt))
        .u32(record + ae::kMatrix)
        .call(routine::mat3_post_rotate_x);
    write_f32(rdram, record + ae::kPosition, x);
    write_f32(rdram, record + ae::kPosition + 4, y);
    write_f32(rdram, record + ae::kPosition + 8, z);
}

void build_scene(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).call(routine::screen_helpers_create);
    // Entries that have kept their node since an earlier opening are skipped, so reopening the
    // page does not create a second set of models.
    for (std::uint32_t k = 0; k < kAdjustEntries; ++k)
        if (mem_s32(rdram, entry(k) + ae::kNode) == kNoNode) make_node(rdram, ctx, entry(k));
    put_image(rdram, ctx, kAdjustMarkerImage, kMarkerEntry);
    put_image(rdram, ctx, kAdjustBackImage, kBackEntry);
    put_image(rdram, ctx, kAdjustScreenImage, kTopEntry);
    const float y = mem_f32(rdram, kAdjustSceneY);
    place(rdram, ctx, kBackEntry, mem_f32(rdram, kAdjustBackX), y, kSceneZ);
    const std::uint32_t back = entry(kBackEntry) + ae::kMatrix;
    // The scale must follow place, which resets the matrix. Source and destination are the same
    // matrix, so the tilt is kept and halved in size.
    GuestCall(rdram, ctx).u32(back).u32(back).f32(kBackScale).call(routine::mat3_scale);
    place(rdram, ctx, kScreenEntry, mem_f32(rdram, kAdjustScreenX), y, kSceneZ);
    // The top decoration uses fixed coordinates and twice the depth of the other two, which share
    // a height read from the game's data.
    place(rdram, ctx, kTopEntry, 0.0f, kTopY, kTopZ);
    write_u32(rdram, g_adjust_active.address, 1);
    write_u32(rdram, g_adjust_snap.address, 1);
    GuestCall(rdram, ctx).call(routine::views_reset_all);
}

std::uint32_t setting(const std::uint8_t* rdram, std::uint32_t n) {
    // Widens the signed byte before storing it as a word: a setting byte of 0xFB becomes -5 and
    // not 251.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(runtime::mem_s8(rdram, g_settings.address + n)));
}

}  // namespace

// Works out the box from the widest label, the widest value and three gaps' worth of 5 pixels, one
// before the value column and one behind it included in the width. With labels 90 and values 40
// the width is 140, the left edge 160 - 70 = 90 and the value column 90 + 90 + 5 = 185, which
// leaves 5 pixels to the right edge at 230.
void screen_adjust_layout_measure(std::uint8_t* rdram, GuestCpuContext* ctx) {
    select_font(rdram, ctx);
    std::int32_t labels = 0;
    std::int32_t values = 0;
    std::int32_t rows = 0;
    for (std::int32_t item = 0; item < static_cast<std::int32_t>(kAdjustItems); ++item) {
        // A hidden item counts neither towards the widths nor as a row. With nothing shown the
        // height is 0 and the width just the two gaps, 10 pixels.
        if (!shown(rdram, item)) continue;
        ++rows;
        labels = std::max(
            labels, width_of(rdram, ctx, text_bank_group_string(rdram, kLabelGroup, static_cast<std::uint32_t>(item))));
        if (item == kValueItem) {
            values = std::max(values, value_item_width(rdram, ctx));
        } else if (width_of(rdram, ctx, kAdjustValueText) > values) {
            values = width_of(rdram, ctx, kAdjustWideValueText);
        }
    }
    const std::int32_t width = labels + values + 2 * kColumnGap;
    const std::int32_t height = rows * static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
    const std::int32_t left = kScreenCentre - width / 2;
    // The rectangle is stored as three words in the order left, width, height; it has no top edge.
    write_u32(rdram, g_adjust_list_rect.address, static_cast<std::uint32_t>(left));
    write_u32(rdram, g_adjust_list_rect.address + 4, static_cast<std::uint32_t>(width));
    write_u32(rdram, g_adjust_list_rect.address + 8, static_cast<std::uint32_t>(height));
    write_u32(rdram, g_adjust_column_x.address, static_cast<std::uint32_t>(left + labels + kColumnGap));
}

// Prepares the page from start to finish. Measuring and scene building come before the descriptor
// group, whose template depends on whether a scene was built.
void screen_adjust_screen_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_settings_live.address, 1);
    GuestCall(rdram, ctx).call(routine::screen_adjust_layout_measure);
    std::uint32_t descriptors = kAdjustPlainTemplate;
    // Outside the front end the scene is left out and the plain template stays selected.
    if ((mem_u32(rdram, g_game_mode.address) & mode_mask::kFrontEnd) != 0) {
        build_scene(rdram, ctx);
        descriptors = kAdjustSceneTemplate;
    }
    write_u32(rdram, g_adjust_page_group.address,
              GuestCall(rdram, ctx)
                  .u32(0)
                  .u32(0)
                  .u32(descriptors)
                  .u32(kDescriptorViews)
                  .call(routine::sprite_desc_group_create));
    // The order is crossed: setting 20 fills the first offset and setting 19 the second.
    write_u32(rdram, g_screen_adjust_offset0.address, setting(rdram, kFirstOffsetSetting));
    write_u32(rdram, g_screen_adjust_offset1.address, setting(rdram, kSecondOffsetSetting));
    GuestCall(rdram, ctx).call(routine::players_clear_input);

    const std::int32_t selected = mem_s32(rdram, g_adjust_selected.address);
    const std::int32_t items = static_cast<std::int32_t>(kAdjustItems);
    const auto flag = [rdram](std::int32_t item) {
        return mem_u8(rdram, g_adjust_item_shown.address + static_cast<std::uint32_t>(item));
    };
    // The range tests stand in front of the flag test because flag reads memory at the item's
    // number without checking it.
    if (selected < 0 || selected >= items || flag(selected) == 0) {
        std::int32_t next = 0;
        // Looks from the item behind the selected one to the last, without wrapping. With flags 1,
        // 0, 0, 1 and item 1 selected the cursor moves to item 3. If item 3 is selected but
        // hidden, or the number is 4 or more, the loop does not run and the cursor goes to item 0.
        // A negative number starts at item 0.
        for (std::int32_t item = std::max(selected + 1, 0); item < items; ++item) {
            if (flag(item) != 0) {
                next = item;
                break;
            }
        }
        write_u32(rdram, g_adjust_selected.address, static_cast<std::uint32_t>(next));
    }
    // Clears what an earlier visit may have left, the info, question, choice and leave values,
    // before the page is marked open in the last step.
    write_u8(rdram, g_adjust_info_shown.address, 0);
    write_u8(rdram, g_adjust_question_shown.address, 0);
    write_u8(rdram, g_adjust_choice.address, 0);
    write_u32(rdram, g_screen_adjust_leave.address, 0);
    write_u8(rdram, g_adjust_page_open.address, 1);
}

namespace {

// The layout row is needed by this code itself, as screen_adjust_screen_build calls that routine
// through the guest.
constexpr runtime::GuestFunctionRow kScreenAdjustSetupRows[] = {
    {routine::screen_adjust_layout_measure, screen_adjust_layout_measure, 0},
    {routine::screen_adjust_screen_build, screen_adjust_screen_build, 0},
};

}  // namespace

runtime::GuestFunctionRows screen_adjust_setup_rows() { return kScreenAdjustSetupRows; }

}  // namespace game
