// A box's five descriptors use the plain default image, coloured through the box's own colour
// bytes (a dark interior, a brighter frame, both at the box's alpha), so changing those bytes
// recolours the box. The top edge carries the box's address for the update routine the caller
// gives all five. The header and title boxes measure their text in font 13 under the text lock
// and keep font 13 selected. A box table with no free record, or a descriptor pool that cannot
// give all five descriptors, makes no box and answers 0; every routine here takes 0 as no box.
// The title's player name comes from the player's Controller Pak note, so it is cut to a short
// buffer before it is formatted; texts missing from the text bank count as empty.
#include "game/ui/frame_boxes.h"

#include <algorithm>
#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sprite_desc_records.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_entry_records.h"
#include "game/ui/sprite_descriptors.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sd = sprite_desc;

// Red and green stay 0 in both colours, so blue alone tells the interior from the frame.
constexpr std::uint8_t kInteriorBlue = 16;
constexpr std::uint8_t kFrameBlue = 192;
// By the numbering in fonts.h, font 13 is metrics resource 13 + 38 = 51 and bitmaps resource 13 +
// 22 = 35.
constexpr std::int32_t kBoxFont = 13;
constexpr std::uint32_t kFixedBoxAlpha = 176;
constexpr std::uint32_t kNumberedMessage = 233;
constexpr std::uint32_t kHeaderMessage = 53;
constexpr std::uint32_t kStringBlock = 112;  // halfword of the text bank's list record
// State 6 measures nothing; states 7 and 8 double as offsets from the start of the string block.
// Any other state gets the player name and page title.
constexpr std::int32_t kNoTitleState = 6;
constexpr std::int32_t kFirstPageTitleState = 7;
constexpr std::int32_t kLastPageTitleState = 8;

// The measuring routines lay out one stack buffer by these sizes: the text at +0, then the name or
// an empty string at +256, and an empty string at +288 when a name is there.
constexpr std::uint32_t kTextBufferBytes = 256;
constexpr std::uint32_t kNameBufferBytes = 32;

// The order must match the rows of `layout` in set_rect, which pairs the two by index.
constexpr std::uint32_t kParts[kUiBoxParts] = {ui_box::kTop, ui_box::kLeft, ui_box::kInterior, ui_box::kRight,
                                               ui_box::kBottom};

// x1 and y1 are exclusive: the width is x1 - x0 and the last column drawn is x1 - 1.
struct Rect {
    std::int16_t x0, y0, x1, y1;
};

// Each coordinate is cut to 16 bits before the corners are sorted, so the order is that of the
// wrapped values: 40000 counts as -25536 and becomes the left edge against 100.
Rect ordered(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    const auto a = static_cast<std::int16_t>(x0);
    const auto b = static_cast<std::int16_t>(y0);
    const auto c = static_cast<std::int16_t>(x1);
    const auto d = static_cast<std::int16_t>(y1);
    return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}

void place(std::uint8_t* rdram, std::uint32_t desc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    write_u16(rdram, desc + sd::kX, static_cast<std::uint16_t>(x));
    write_u16(rdram, desc + sd::kY, static_cast<std::uint16_t>(y));
    write_u16(rdram, desc + sd::kWidth, static_cast<std::uint16_t>(w));
    write_u16(rdram, desc + sd::kHeight, static_cast<std::uint16_t>(h));
}

// Splits the rectangle into four one-pixel edges and the interior, without overlap. For
// (10,20)-(50,40), w is 40 and h is 20: top 40x1 at (10,20), left 1x18 at (10,21), interior 38x18
// at (11,21), right 1x18 at (49,21), bottom 40x1 at (10,39). The top and bottom edges own the
// corners.
void set_rect(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t box, const Rect& r) {
    if (box == 0) return;
    const std::int32_t w = r.x1 - r.x0;
    const std::int32_t h = r.y1 - r.y0;
    const std::array<std::array<std::int32_t, 4>, kUiBoxParts> layout{{
        {r.x0, r.y0, w, 1},
        {r.x0, r.y0 + 1, 1, h - 2},
        {r.x0 + 1, r.y0 + 1, w - 2, h - 2},
        {r.x0 + w - 1, r.y0 + 1, 1, h - 2},
        {r.x0, r.y0 + h - 1, w, 1},
    }};
    // All five parts are placed before the first guest call, so no call runs while the box is half
    // moved.
    for (std::uint32_t k = 0; k < kUiBoxParts; ++k) {
        const std::uint32_t desc = mem_u32(rdram, box + kParts[k]);
        if (desc != 0) place(rdram, desc, layout[k][0], layout[k][1], layout[k][2], layout[k][3]);
    }
    for (std::uint32_t part : kParts) {
        const std::uint32_t desc = mem_u32(rdram, box + part);
        if (desc != 0) GuestCall(rdram, ctx).u32(desc).call(routine::sprite_set);
    }
}

// The part words are zeroed as they are freed. create_box depends on this: when an allocation
// fails it comes here with later parts not yet written, and a leftover address there would be
// freed a second time.
void free_box(std::uint8_t* rdram, std::uint32_t box) {
    for (std::uint32_t part : kParts) {
        guest_sprite_desc_group_free(rdram, mem_u32(rdram, box + part));
        write_u32(rdram, box + part, 0);
    }
    write_u8(rdram, box + ui_box::kInUse, 0);
}

// `alpha` goes into both colours and each descriptor, `update` and `parameter` are copied to all
// five descriptors, and a non-zero `keep` spares the box in a partial release.
struct BoxStyle {
    std::uint8_t alpha;
    std::uint32_t update;
    std::uint32_t parameter;
    std::uint8_t keep;
};

// Takes the first free record and fills it. The descriptors point at colour bytes inside that
// record, so the record has to stay in use for as long as they exist.
std::uint32_t create_box(std::uint8_t* rdram, GuestCpuContext* ctx, const Rect& r, const BoxStyle& style) {
    std::uint32_t box = 0;
    for (std::uint32_t i = 0; i < kUiBoxCount && box == 0; ++i) {
        if (mem_u8(rdram, ui_box_record(i) + ui_box::kInUse) == 0) box = ui_box_record(i);
    }
    if (box == 0) return 0;
    // Two colours of red, green, blue and alpha, interior first; alpha 176 gives 0, 0, 16, 176, 0,
    // 0, 192, 176. They are written as one run from the interior colour, so the frame colour must
    // follow it directly.
    const std::uint8_t colours[8] = {0, 0, kInteriorBlue, style.alpha, 0, 0, kFrameBlue, style.alpha};
    for (std::uint32_t b = 0; b < 8; ++b) write_u8(rdram, box + ui_box::kInteriorColour + b, colours[b]);
    write_u8(rdram, box + ui_box::kInUse, 1);
    write_u8(rdram, box + ui_box::kKeep, style.keep);
    for (std::uint32_t part : kParts) {
        const std::uint32_t desc = guest_sprite_desc_alloc(rdram, ctx, 0, r.x0, r.y0);
        write_u32(rdram, box + part, desc);
        // The 0 has already been stored in the part word, so free_box sees no descriptor here and
        // gives back the parts made before it.
        if (desc == 0) {
            free_box(rdram, box);
            return 0;
        }
        write_u8(rdram, desc + sd::kAlpha, style.alpha);
        write_u32(rdram, desc + sd::kWord04, box + ui_box::kInteriorColour);
        write_u32(rdram, desc + sd::kUpdate, style.update);
        write_u32(rdram, desc + sd::kParameter, style.parameter);
        write_u32(rdram, desc + sd::kUser, 0);
    }
    // This has to follow the loop, which clears the user word of every part and points them all at
    // the interior colour; the four edges are then switched to the frame colour.
    write_u32(rdram, mem_u32(rdram, box + ui_box::kTop) + sd::kUser, box);
    for (std::uint32_t part : {ui_box::kTop, ui_box::kLeft, ui_box::kRight, ui_box::kBottom}) {
        write_u32(rdram, mem_u32(rdram, box + part) + sd::kWord04, box + ui_box::kFrameColour);
    }
    // Until now every part sits at the corner of `r`; the real positions and sizes are set here.
    set_rect(rdram, ctx, box, r);
    return box;
}

// Creates the fixed box in `word` over `r`, or moves it there.
void create_or_move(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t word, const Rect& r) {
    const std::uint32_t box = mem_u32(rdram, word);
    if (box != 0) {
        set_rect(rdram, ctx, box, r);
        return;
    }
    // A failed creation stores 0, so the next update tries again.
    write_u32(rdram, word, create_box(rdram, ctx, r, {kFixedBoxAlpha, 0, 0, 0}));
}

// A text the measuring can read: `text` itself, or an empty string in `buffer` when it is
// missing.
std::uint32_t readable(std::uint8_t* rdram, std::uint32_t text, std::uint32_t buffer) {
    // The test is whether the address lies in guest RAM, not whether the text is empty. `buffer`
    // must not be where the caller formats its result, since its first byte may become the text's
    // terminator.
    if (runtime::guest_ram_bytes_from(text) != 0) return text;
    write_u8(rdram, buffer, 0);
    return buffer;
}

// Players count from 0 in memory and from 1 on screen.
std::uint32_t control_player_number(const std::uint8_t* rdram) {
    return mem_u32(rdram, g_race_control_player.address) + 1;
}

// The numbered text (the controlling player's number and message 233) in `buffer`.
std::uint32_t numbered_text(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t format, std::uint32_t buffer) {
    const std::uint32_t message =
        readable(rdram, text_bank_message(rdram, kNumberedMessage), buffer + kTextBufferBytes);
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(format)
        .u32(control_player_number(rdram))
        .u32(message)
        .call(routine::text_sprintf);
    return buffer;
}

// String `index` of the text bank's second string table, or 0.
std::uint32_t table_string(const std::uint8_t* rdram, std::uint32_t index) {
    // Only whole entries count: with 10 bytes of RAM left, 10 / 4 = 2, so index 1 is read and
    // index 2 gives 0. The string address itself is not checked here; callers pass it through
    // readable().
    const std::uint32_t table = mem_u32(rdram, g_text_bank.address + text_bank_index::kTable2);
    if (runtime::guest_ram_bytes_from(table) / 4 <= index) return 0;
    return mem_u32(rdram, table + 4 * index);
}

// Index of the first title string in the second table; 0 when the list record does not reach past
// its halfword at 112.
std::uint32_t string_block(const std::uint8_t* rdram) {
    const std::uint32_t list = mem_u32(rdram, g_text_bank.address + text_bank_index::kList1);
    if (runtime::guest_ram_bytes_from(list) < kStringBlock + 2) return 0;
    return runtime::mem_u16(rdram, list + kStringBlock);
}

// The controlling player's note name, cut to the name buffer and terminated.
void copy_player_name(std::uint8_t* rdram, std::uint32_t buffer) {
    std::uint32_t length = 0;
    const std::uint32_t player = mem_u32(rdram, g_race_control_player.address);
    if (player < kPlayerRecordCount) {
        // The record's save context is the address of a word that holds the entry's address, so
        // each step is checked before it is followed.
        const std::uint32_t link = mem_u32(rdram, player_record(player) + player_field::kSaveContext);
        const std::uint32_t entry = runtime::guest_ram_bytes_from(link) >= 4 ? mem_u32(rdram, link) : 0;
        const std::uint32_t name =
            runtime::guest_ram_bytes_from(entry) > save_entry::kName ? entry + save_entry::kName : 0;
        // At most 31 bytes are copied, which leaves the last of the 32 for the terminator. With a
        // player number out of range the length stays 0 and the name is empty.
        length = runtime::guest_text_length(rdram, name, kNameBufferBytes - 1);
        runtime::copy_guest_to_guest(rdram, buffer, name, length);
    }
    write_u8(rdram, buffer + length, 0);
}

// The width of the title of the current race state (0 for the state without one).
std::int32_t title_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t buffer) {
    // The numbered flag wins over the state. Otherwise, with the block at 20, state 7 measures
    // string 27, state 8 string 28, and the remaining states format string 20 with the player's
    // name.
    std::uint32_t text = 0;
    const std::int32_t state = runtime::mem_s32(rdram, g_race_state.address);
    if (mem_u8(rdram, g_race_title_numbered.address) != 0) {
        text = numbered_text(rdram, ctx, kRaceTitleNumberedFormat, buffer);
    } else if (state == kFirstPageTitleState || state == kLastPageTitleState) {
        text = readable(rdram, table_string(rdram, string_block(rdram) + static_cast<std::uint32_t>(state)), buffer);
    } else if (state == kNoTitleState) {
        return 0;
    } else {
        const std::uint32_t name = buffer + kTextBufferBytes;
        copy_player_name(rdram, name);
        const std::uint32_t page = readable(rdram, table_string(rdram, string_block(rdram)), name + kNameBufferBytes);
        GuestCall(rdram, ctx).u32(buffer).u32(kRaceTitleFormat).u32(name).u32(page).call(routine::text_sprintf);
        text = buffer;
    }
    // The width is that of the current font, so the caller must hold the text lock with the box
    // font selected.
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

// Includes the current extra line spacing, which text_line_height adds to the font's height and
// gap.
std::int32_t line_height(std::uint8_t* rdram, GuestCpuContext* ctx) {
    return static_cast<std::int16_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}

}  // namespace

void ui_box_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const Rect r = ordered(runtime::arg_s32(rdram, ctx, 0), runtime::arg_s32(rdram, ctx, 1),
                           runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3));
    // Alpha and keep use only their low byte, so a keep argument of 256 counts as 0.
    const BoxStyle style{static_cast<std::uint8_t>(arg_u32(rdram, ctx, 4)), arg_u32(rdram, ctx, 5),
                         arg_u32(rdram, ctx, 6), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 7))};
    runtime::return_u32(ctx, create_box(rdram, ctx, r, style));
}

void ui_box_set_rect(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_rect(rdram, ctx, arg_u32(rdram, ctx, 0),
             ordered(runtime::arg_s32(rdram, ctx, 1), runtime::arg_s32(rdram, ctx, 2), runtime::arg_s32(rdram, ctx, 3),
                     runtime::arg_s32(rdram, ctx, 4)));
}

// The header and title boxes are made with keep 0, so a partial release frees them too.
void ui_boxes_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool all = arg_u32(rdram, ctx, 0) != 0;
    for (std::uint32_t i = 0; i < kUiBoxCount; ++i) {
        const std::uint32_t box = ui_box_record(i);
        if (mem_u8(rdram, box + ui_box::kInUse) == 0) continue;
        if (all || mem_u8(rdram, box + ui_box::kKeep) == 0) free_box(rdram, box);
    }
}

void ui_header_box_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kTextBufferBytes + 8);
    // The lock spans selecting, formatting and measuring, so other holders cannot change the font
    // in between. Moving the box needs no font and happens after the release.
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kBoxFont);
    const std::uint32_t text = mem_u8(rdram, g_header_numbered.address) != 0
                                   ? numbered_text(rdram, ctx, kHeaderNumberedFormat, buffer.address())
                                   : readable(rdram, text_bank_message(rdram, kHeaderMessage), buffer.address());
    const std::int32_t w = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
    const std::int32_t lh = line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    // Centred on x = 160 with 8 pixels beside the text and 4 above and below in all: width 100 and
    // line height 16 give (102,6)-(218,30).
    create_or_move(rdram, ctx, g_header_box.address, ordered(152 - w / 2, 6, 168 + w / 2, lh + 14));
}

void race_title_box_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kTextBufferBytes + kNameBufferBytes + 8);
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kBoxFont);
    const std::int32_t w = title_width(rdram, ctx, buffer.address());
    const std::int32_t lh = line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    // A race state without a title parks the box left of the screen instead of freeing it, so it
    // can be moved back later without a new allocation.
    const Rect off_screen = ordered(-20, 0, -10, 10);
    if (mem_u32(rdram, g_race_title_box.address) == 0)
        write_u32(rdram, g_race_title_box.address, create_box(rdram, ctx, off_screen, {kFixedBoxAlpha, 0, 0, 0}));
    // This is 0 when creation failed; set_rect then does nothing.
    const std::uint32_t box = mem_u32(rdram, g_race_title_box.address);
    if (w == 0) {
        set_rect(rdram, ctx, box, off_screen);
        return;
    }
    // The position is two signed halfwords, the text's centre in x and its top in y. For (160,20),
    // width 100 and line height 16 the box is (102,16)-(218,40).
    const std::int32_t x = mem_s16(rdram, g_race_title_pos.address);
    const std::int32_t y = mem_s16(rdram, g_race_title_pos.address + 2);
    set_rect(rdram, ctx, box, ordered(x - w / 2 - 8, y - 4, x + w / 2 + 8, y + lh + 4));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kFrameBoxRows[] = {
    {routine::ui_box_set_rect, ui_box_set_rect, 0},
    {routine::ui_box_create, ui_box_create, 0},
    {routine::race_title_box_update, race_title_box_update, 0},
    {routine::ui_boxes_release, ui_boxes_release, 0},
    {routine::ui_header_box_update, ui_header_box_update, 0},
};

}  // namespace

runtime::GuestFunctionRows frame_box_rows() { return kFrameBoxRows; }

}  // namespace game
