// Each animation record keeps its own timer and state, so a frame only walks the lists. A timer
// that runs out is reloaded with its period on top of the overshoot, so animations keep their
// average rate whatever the frame rate, but a long frame still runs a record only once. The
// traffic lights set their own next time and kind, cycling red, green, yellow.
//
// Display lists and record lists come from the track's data. The walks stop at the end command
// or end record as the game's do, and also at the end of RAM or after a bounded number of steps,
// with one TEXTURE_DATA_BOUNDED record, so a damaged list cannot run away.
#include "game/race_support/texture_animation.h"

#include <cstdio>

#include "game/core_services/display_list_prep.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

namespace ta = texture_anim;
namespace tf = texture_flip;

// While this bit of the game mode is set, texture_animations_enabled lets the animations run only
// with expanded RAM.
constexpr std::uint32_t kModeKeepsMemory = 0x8;
constexpr std::int32_t kTracksWithSkippedFrames = 6;
constexpr std::uint32_t kOpSetTileSize = 0xF2;
constexpr std::uint32_t kOpSetTextureImage = 0xFD;
constexpr std::uint32_t kOpEnd = 0xDF;
constexpr std::uint32_t kCommandLimit = 4096;
constexpr std::uint32_t kDisplayListFlag = 0x08000000;
constexpr std::uint32_t kEntryDisplayList = 0x18;
constexpr std::uint32_t kEntryFlags = 0x1C;

// These values are the kind byte in the track's records, so they cannot be renumbered. The binding
// step also relies on the order: kinds from 9 up get a display list as their target, lower ones a
// colour table.
enum AnimKind : std::uint8_t {
    kRotateUp = 0,
    kRotateDown = 1,
    kSwapBlocks = 2,
    kRotateThreeBlocks = 3,
    kLightRed = 4,
    kLightYellow = 5,
    kLightGreen = 6,
    kBarRed = 7,
    kBarTwoTone = 8,
    kScrollS = 9,
    kScrollT = 10,
};

// The light colours and the time each stays lit.
constexpr std::uint16_t kBrightRed = 0xF801, kDimRed = 0x2801, kBrightGreen = 0x07C1, kDimGreen = 0x0141,
                        kBrightYellow = 0xFFC1, kDimYellow = 0x2941;
// Red lasts as long as green and yellow together, 10.5 = 10.0 + 0.5, so a full cycle takes 21
// seconds.
constexpr float kRedSeconds = 10.5f, kGreenSeconds = 10.0f, kYellowSeconds = 0.5f;
constexpr std::uint16_t kBarLit = 0xF001, kBarUnlit = 0x3085;
constexpr std::uint16_t kTwoToneLitA = 0xF141, kTwoToneUnlitA = 0x3001, kTwoToneLitB = 0xCE73, kTwoToneUnlitB = 0x1085;

std::uint16_t entry(const std::uint8_t* rdram, std::uint32_t table, std::int32_t i) {
    return mem_u16(rdram, table + 2 * static_cast<std::uint32_t>(i));
}

void set_entry(std::uint8_t* rdram, std::uint32_t table, std::int32_t i, std::uint16_t value) {
    write_u16(rdram, table + 2 * static_cast<std::uint32_t>(i), value);
}

// Writes the red, yellow and green lamps to three entries in a row from `s`, then stores the kind
// to show once `seconds` have run out. That time replaces the one step_animations has just
// reloaded, so a light ignores its record's period and drops the overshoot.
void lights(std::uint8_t* rdram, std::uint32_t record, std::uint32_t table, std::int32_t s, std::uint16_t a,
            std::uint16_t b, std::uint16_t c, std::uint8_t next, float seconds) {
    set_entry(rdram, table, s, a);
    set_entry(rdram, table, s + 1, b);
    set_entry(rdram, table, s + 2, c);
    write_u8(rdram, record + ta::kKind, next);
    write_f32(rdram, record + ta::kTime, seconds);
}

// A scroll offset advanced by this frame's ticks and wrapped once into 0 .. period.
std::int16_t scroll(std::uint8_t* rdram, std::uint32_t record) {
    // kFirst is the running position here and kLast the period. With period 128, step 8 and 2
    // ticks, 120 goes to 136 and wraps to 8; with step -8, 4 goes to -12 and wraps to 116. One
    // correction is enough while a frame moves the offset by no more than a period.
    std::int32_t offset = mem_s16(rdram, record + ta::kFirst) +
                          runtime::mem_s32(rdram, g_frame_ticks.address) * mem_s8(rdram, record + ta::kStep);
    const std::int32_t period = mem_s16(rdram, record + ta::kLast);
    if (offset < 0)
        offset += period;
    else if (offset >= period)
        offset -= period;
    write_u16(rdram, record + ta::kFirst, static_cast<std::uint16_t>(offset));
    return static_cast<std::int16_t>(offset);
}

void run_kind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t record) {
    const std::uint32_t table = mem_u32(rdram, record + ta::kTarget);
    const std::int32_t s = mem_s16(rdram, record + ta::kFirst);
    const std::int32_t e = mem_s16(rdram, record + ta::kLast);
    const std::int32_t g = mem_s8(rdram, record + ta::kStep);
    const std::int32_t n = e - s + 1;
    switch (mem_u8(rdram, record + ta::kKind)) {
        case kRotateUp: {
            const std::uint16_t last = entry(rdram, table, e);
            // Runs from the top down so that an entry is copied before it is overwritten: A B C D
            // becomes D A B C. kRotateDown runs the other way for the same reason and gives B C D
            // A.
            for (std::int32_t i = e; i > s; --i) set_entry(rdram, table, i, entry(rdram, table, i - 1));
            set_entry(rdram, table, s, last);
            break;
        }
        case kRotateDown: {
            const std::uint16_t first = entry(rdram, table, s);
            for (std::int32_t i = s; i < e; ++i) set_entry(rdram, table, i, entry(rdram, table, i + 1));
            set_entry(rdram, table, e, first);
            break;
        }
        case kSwapBlocks:
            if (e < s) break;
            // The partner block starts `g` entries after the first one ends. With s 4, e 7 and g
            // 2, entries 4 to 7 trade places with 10 to 13, while 8 and 9 stay. A second run
            // restores the order.
            for (std::int32_t i = s; i <= e; ++i) {
                const std::uint16_t held = entry(rdram, table, i);
                set_entry(rdram, table, i, entry(rdram, table, i + n + g));
                set_entry(rdram, table, i + n + g, held);
            }
            break;
        case kRotateThreeBlocks:
            if (e < s) break;
            // The first block takes the second's colours, the second the third's and the third the
            // first's. With s 0, e 3 and g 0 the blocks start at 0, 4 and 8, and three runs bring
            // the start back.
            for (std::int32_t i = s; i <= e; ++i) {
                const std::int32_t d = n + g;
                const std::uint16_t held = entry(rdram, table, i);
                set_entry(rdram, table, i, entry(rdram, table, i + d));
                set_entry(rdram, table, i + d, entry(rdram, table, i + 2 * d));
                set_entry(rdram, table, i + 2 * d, held);
            }
            break;
        case kLightRed:
            lights(rdram, record, table, s, kBrightRed, kDimYellow, kDimGreen, kLightGreen, kRedSeconds);
            break;
        case kLightGreen:
            lights(rdram, record, table, s, kDimRed, kDimYellow, kBrightGreen, kLightYellow, kGreenSeconds);
            break;
        case kLightYellow:
            lights(rdram, record, table, s, kDimRed, kBrightYellow, kDimGreen, kLightRed, kYellowSeconds);
            break;
        // kStep is a counter here, and entries are counted from 0 whatever kFirst holds. Counts 0
        // to 9 light one more entry each, 10 to 20 hold the full bar, and 21 darkens all ten and
        // stores 0, a cycle of 22 runs.
        case kBarRed: {
            std::int32_t c = g;
            if (c < 10) set_entry(rdram, table, c, kBarLit);
            if (c > 20) {
                for (std::int32_t i = 0; i < 10; ++i) set_entry(rdram, table, i, kBarUnlit);
                c = -1;
            }
            write_u8(rdram, record + ta::kStep, static_cast<std::uint8_t>(c + 1));
            break;
        }
        // Count 0 lights entry 7, then counts 1 to 7 light entries 0 to 6 in one colour and 8 to
        // 14 in the other. Counts 8 to 22 hold them, and 23 darkens all fifteen, a cycle of 24
        // runs.
        case kBarTwoTone: {
            std::int32_t c = g;
            if (c == 0) {
                set_entry(rdram, table, 7, kTwoToneLitB);
            } else if (c >= 1 && c <= 7) {
                set_entry(rdram, table, c - 1, kTwoToneLitA);
                set_entry(rdram, table, c + 7, kTwoToneLitB);
            } else if (c >= 23) {
                for (std::int32_t i = 0; i <= 6; ++i) set_entry(rdram, table, i, kTwoToneUnlitA);
                for (std::int32_t i = 7; i <= 14; ++i) set_entry(rdram, table, i, kTwoToneUnlitB);
                c = -1;
            }
            write_u8(rdram, record + ta::kStep, static_cast<std::uint8_t>(c + 1));
            break;
        }
        // The stored offset is four times finer than the tile coordinate, which is itself in
        // quarter texels: offset 100 becomes 25, or 6.25 texels. Slow scrolls thus keep their
        // fraction between runs.
        case kScrollS:
            runtime::GuestCall(rdram, ctx)
                .u32(table)
                .s32(scroll(rdram, record) >> 2)
                .s32(-1)
                .s32(-1)
                .s32(-1)
                .call(routine::texture_scroll_apply);
            break;
        case kScrollT:
            runtime::GuestCall(rdram, ctx)
                .u32(table)
                .s32(-1)
                .s32(scroll(rdram, record) >> 2)
                .s32(-1)
                .s32(-1)
                .call(routine::texture_scroll_apply);
            break;
        default:
            break;
    }
}

bool record_readable(std::uint32_t record, std::uint32_t index, const char* what) {
    if (index < kTextureAnimRecordLimit && runtime::guest_ram_bytes_from(record) >= ta::kSize) return true;
    report_texture_data_bounded(what, record);
    return false;
}

void step_animations(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t list = current_track_list(rdram, g_texture_anim_lists.address);
    if (list == 0) return;
    const float seconds = mem_f32(rdram, g_frame_seconds.address);
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t record = list + ta::kSize * i;
        if (!record_readable(record, i, "texture animation list without its end record")) return;
        if (mem_u32(rdram, record + ta::kName) == 0) return;
        const float time = mem_f32(rdram, record + ta::kTime) - seconds;
        write_f32(rdram, record + ta::kTime, time);
        // A timer at exactly 0 counts as run out. With period 0 it then stays at or below 0, so
        // the record runs every frame unless its kind sets a time of its own.
        if (time > 0.0f) continue;
        // With 0.01 s left, a 0.03 s frame and a 0.1 s period, the timer goes to -0.02 and is
        // reloaded to 0.08. This has to come before run_kind, since the lights write their own
        // time over it.
        write_f32(
            rdram, record + ta::kTime,
            time + static_cast<float>(mem_s16(rdram, record + ta::kPeriod)) * mem_f32(rdram, kTextureAnimPeriodUnit));
        run_kind(rdram, ctx, record);
    }
}

void step_flip_books(std::uint8_t* rdram) {
    const std::uint32_t list = current_track_list(rdram, g_texture_flip_lists.address);
    if (list == 0) return;
    const float seconds = mem_f32(rdram, g_frame_seconds.address);
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t record = list + tf::kSize * i;
        if (!record_readable(record, i, "flip-book list without its end record")) return;
        const std::int32_t count = mem_s16(rdram, record + tf::kCount);
        if (count == 0) return;
        const std::uint32_t frames = mem_u32(rdram, record + tf::kFrames);
        // Tested ahead of the timer, so a skipped book keeps its state; the binding step leaves it
        // out by the same test.
        if (flip_book_skipped(rdram, frames)) continue;
        const float time = mem_f32(rdram, record + tf::kTime) - seconds;
        write_f32(rdram, record + tf::kTime, time);
        if (time > 0.0f) continue;
        // The full duration is stored without the overshoot, unlike the records in
        // step_animations.
        write_f32(rdram, record + tf::kTime, mem_f32(rdram, record + tf::kDuration));
        std::int32_t frame = mem_s16(rdram, record + tf::kFrame);
        if (mem_s16(rdram, record + tf::kDirection) == 0) {
            if (--frame < 0) frame = count - 1;
        } else {
            if (++frame >= count) frame = 0;
        }
        write_u16(rdram, record + tf::kFrame, static_cast<std::uint16_t>(frame));
        // kTarget is a row of the same frame table. The asset entry in that row is the one whose
        // picture changes, whichever frame is showing.
        const std::uint32_t target_entry =
            frames + tf::kFrameBytes * static_cast<std::uint32_t>(mem_s16(rdram, record + tf::kTarget));
        const std::uint32_t target = mem_u32(rdram, target_entry + tf::kFrameEntry);
        const std::uint32_t image =
            mem_u32(rdram, frames + tf::kFrameBytes * static_cast<std::uint32_t>(frame) + tf::kFrameImage);
        // A frame whose list drew no image was bound as 0: the target keeps its image.
        if (image == 0) continue;
        if (runtime::guest_ram_bytes_from(target) < kEntryFlags + 4) {
            report_texture_data_bounded("flip-book target entry outside RAM", target);
            continue;
        }
        // A flagged target has its display list swapped whole; otherwise the image address is
        // patched inside the list it already has. The binding step chose what kFrameImage holds by
        // the frame's own flag, so a frame and its target have to agree on it.
        if ((mem_u32(rdram, target + kEntryFlags) & kDisplayListFlag) != 0)
            write_u32(rdram, target + kEntryDisplayList, image);
        else
            guest_texture_image_set(rdram, mem_u32(rdram, target + kEntryDisplayList), image);
    }
}

// The address of command `k` of `list`, 0 past the end of RAM or the command limit.
std::uint32_t command_at(std::uint32_t list, std::uint32_t k) {
    const std::uint32_t at = list + display_list::kCommandBytes * k;
    if (k >= kCommandLimit || runtime::guest_ram_bytes_from(at) < display_list::kCommandBytes) {
        report_texture_data_bounded("display list without its end command", list);
        return 0;
    }
    return at;
}

// The new value of a scrolled coordinate and its reference extent: the coordinate halves with
// each tile smaller than the first, so the mip levels move alike.
std::int32_t mip_scaled(std::int32_t value, std::int32_t extent, std::int32_t& reference) {
    // A negative reference marks the first tile, which takes the value unchanged and sets the
    // extent that later tiles are measured against.
    if (reference < 0) {
        reference = extent;
        return value;
    }
    // With value 40 and a first extent of 128, a tile of 64 gets 20 and the next, of 32, gets 10.
    // The caller adds 4 to the extent, so it is never 0 and the loop ends.
    while (extent < reference) {
        reference >>= 1;
        value >>= 1;
    }
    return value;
}

}  // namespace

bool texture_animations_enabled(const std::uint8_t* rdram) {
    return (mem_u32(rdram, g_game_mode.address) & kModeKeepsMemory) == 0 || mem_u8(rdram, g_ram_expanded.address) != 0;
}

// The track number is signed and the table holds one 4-byte address per track: track 3 reads at
// table + 12, track -1 at table - 4.
std::uint32_t current_track_list(const std::uint8_t* rdram, std::uint32_t table) {
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    return mem_u32(rdram, table + 4 * static_cast<std::uint32_t>(track));
}

bool flip_book_skipped(const std::uint8_t* rdram, std::uint32_t frames) {
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    return mem_u8(rdram, g_ram_expanded.address) == 0 && track >= 0 && track < kTracksWithSkippedFrames &&
           frames == kLowMemorySkippedFrames;
}

void report_texture_data_bounded(const char* what, std::uint32_t address) {
    std::printf("TEXTURE_DATA_BOUNDED: %s at 0x%08X\n", what, address);
}

// Rewrites the second word of the first set-texture-image command and stops there, so later images
// in the list stay. A list that ends before one is left unchanged.
void guest_texture_image_set(std::uint8_t* rdram, std::uint32_t list, std::uint32_t image) {
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t at = command_at(list, k);
        if (at == 0) return;
        const std::uint32_t op = mem_u32(rdram, at) >> 24;
        if (op == kOpEnd) return;
        if (op == kOpSetTextureImage) {
            write_u32(rdram, at + 4, image);
            return;
        }
    }
}

// Advances the track's records by one frame. track_texture_anims_bind has to run for the track
// first, as it fills in the targets used here.
void race_setup_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (!texture_animations_enabled(rdram)) return;
    step_animations(rdram, ctx);
    step_flip_books(rdram);
}

void texture_scroll_apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t list = runtime::arg_u32(rdram, ctx, 0);
    std::int32_t s = runtime::arg_s32(rdram, ctx, 1);
    std::int32_t t = runtime::arg_s32(rdram, ctx, 2);
    const std::int32_t lrs = runtime::arg_s32(rdram, ctx, 3);
    const std::int32_t lrt = runtime::arg_s32(rdram, ctx, 4);
    std::int32_t width = -1;
    std::int32_t height = -1;
    // Tile coordinates are 12 bits wide, s in bits 12 to 23 and t in bits 0 to 11. The arguments
    // are not masked, so they have to stay within 4095: a larger s would run into the opcode and a
    // larger t into s.
    constexpr std::uint32_t kField = 0xFFF;
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t at = command_at(list, k);
        if (at == 0) return;
        std::uint32_t w0 = mem_u32(rdram, at);
        std::uint32_t w1 = mem_u32(rdram, at + 4);
        const std::uint32_t op = w0 >> 24;
        if (op == kOpEnd) return;
        if (op != kOpSetTileSize) continue;
        if (s >= 0) {
            // The lower-right corner is inclusive, so a 32-texel tile holds 124, and one more
            // texel, 4, gives 128. It is read from w1 before the lines below may replace it. With
            // s 25, a first word of 0xF2000000 becomes 0xF2019000.
            s = mip_scaled(s, static_cast<std::int32_t>((w1 >> 12) & kField) + 4, width);
            w0 = (w0 & ~(kField << 12)) | (static_cast<std::uint32_t>(s) << 12);
        }
        if (t >= 0) {
            t = mip_scaled(t, static_cast<std::int32_t>(w1 & kField) + 4, height);
            w0 = (w0 & ~kField) | static_cast<std::uint32_t>(t);
        }
        // The lower-right values go to every tile size in the list alike, with no halving for
        // smaller tiles.
        if (lrs >= 0) w1 = (w1 & ~(kField << 12)) | (static_cast<std::uint32_t>(lrs) << 12);
        if (lrt >= 0) w1 = (w1 & ~kField) | static_cast<std::uint32_t>(lrt);
        write_u32(rdram, at, w0);
        write_u32(rdram, at + 4, w1);
    }
}

void texture_image_set(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_texture_image_set(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

namespace {

constexpr runtime::GuestFunctionRow kTextureAnimationRows[] = {
    {routine::texture_image_set, texture_image_set, 0},
    {routine::texture_scroll_apply, texture_scroll_apply, 0},
    {routine::race_setup_1, race_setup_1, 0},
};

}  // namespace

runtime::GuestFunctionRows texture_animation_rows() { return kTextureAnimationRows; }

}  // namespace game
