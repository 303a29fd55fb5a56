// A race's HUD is a handful of sprite groups made on the first frame that finds none: the demo
// and the last phase show a quiet set, other races the full one with, where memory allows, a
// frame around split views. The routine is called every frame, so the chain word is what keeps
// it to once per race. In the demo race it also turns caption pages at a fixed pace, each in a
// random corner inside a box sized to the page's widest line.
#include "game/world/race_hud_setup.h"

#include "game/core_services/queue_lock.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/symbols/second_overlay_routines.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kModeDemo = 0x8u;
constexpr std::uint32_t kModeLastPhase = 0x02000000u;
constexpr std::uint32_t kHudViewRecords = 8;
constexpr std::uint32_t kHudViewRecordSize = 52;
constexpr std::uint32_t kPerViewFloats = 4;
constexpr std::int8_t kFirstLargeTrack = 6;

constexpr float kCaptionSeconds = 90.0f;
constexpr float kCaptionPages = 13.0f;
constexpr std::uint32_t kCaptionFont = 11;
constexpr std::uint32_t kCaptionLineWords = 11;
constexpr std::uint32_t kCaptionRecordSize = 4 * kCaptionLineWords;
constexpr std::uint32_t kCaptionTitleGroup = 0;
constexpr std::int32_t kLineHeight = 10;
constexpr std::int32_t kBoxStyle = 192;

// The full race HUD is every element for every view count (each hides where it does not fit);
// the chain beside it has eight; the quiet HUD and the split-screen frames one each.
constexpr std::uint32_t kRaceTemplateCount = 89;
constexpr std::uint32_t kChainTemplateCount = 8;
constexpr std::uint32_t kOneTemplate = 1;

std::uint32_t create_group(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t templates,
                           std::uint32_t count = kOneTemplate) {
    return GuestCall(rdram, ctx).u32(0).u32(0).u32(templates).u32(count).call(routine::sprite_desc_group_create);
}

void create_hud(std::uint8_t* rdram, GuestCpuContext* ctx) {
    for (const std::uint32_t floats : {g_lap_display_timers.address, g_lap_splits.address, g_lap_line_clocks.address}) {
        for (std::uint32_t view = 0; view < kPerViewFloats; ++view) write_f32(rdram, floats + 4 * view, 0.0f);
    }
    for (std::uint32_t j = 0; j < kHudViewRecords; ++j) {
        write_u16(rdram, g_race_item_icons.address + kHudViewRecordSize * j, 0xFFFF);
    }
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    if ((mode & (kModeLastPhase | kModeDemo)) != 0) {
        write_u32(rdram, g_race_hud_descs.address, create_group(rdram, ctx, kHudQuietTemplates));
    } else {
        if (mem_u8(rdram, g_ram_expanded.address) != 0 || mem_s8(rdram, g_current_track.address) >= kFirstLargeTrack) {
            const std::int16_t views = runtime::mem_s16(rdram, g_view_count.address);
            if (views == 2)
                write_u32(rdram, g_race_hud_aux_descs.address, create_group(rdram, ctx, kHudSplitTwoTemplates));
            if (views == 3) {
                write_u32(rdram, g_race_hud_aux_descs.address, create_group(rdram, ctx, kHudSplitThreeTemplates));
            }
        }
        const std::int32_t type = mem_s32(rdram, g_game_type.address);
        if (type == 4 || type == 6) {
            GuestCall(rdram, ctx).call(routine::overlay_b_display_setup);
        } else {
            write_u32(rdram, g_race_hud_chain.address, create_group(rdram, ctx, kHudRaceTemplates, kRaceTemplateCount));
        }
        write_u32(rdram, g_race_hud_descs.address, create_group(rdram, ctx, kHudChainTemplates, kChainTemplateCount));
    }
    runtime::write_u16(rdram, g_race_order_ready.address, 0);
}

std::int32_t text_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text) {
    if (text == 0) return 0;
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(text).s32(-1).call(routine::text_width));
}

// The next page: its corner drawn from the game's random sequence, its box from the widest of
// its title and lines.
void turn_caption_page(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t page = mem_s32(rdram, g_demo_caption_index.address) + 1;
    write_u32(rdram, g_demo_caption_index.address, static_cast<std::uint32_t>(page));
    const std::uint32_t state = mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
    write_u32(rdram, g_rand_state.address, state);
    write_f32(rdram, g_caption_next_time.address,
              mem_f32(rdram, g_caption_next_time.address) + mem_f32(rdram, g_caption_page_time.address));
    const float r = static_cast<float>((state >> 16) & 0x7FFFu);
    const std::int32_t corner =
        runtime::guest_convert_to_s32(4.0f * r / 32768.0f, runtime::GuestRoundingMode::TowardZero);
    write_u32(rdram, g_demo_caption_corner.address, static_cast<std::uint32_t>(corner));

    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::uint64_t saved_s2 = ctx->r[runtime::kS2];
    ctx->r[runtime::kS2] = kCaptionFont;
    GuestCall(rdram, ctx).call(routine::font_select);
    ctx->r[runtime::kS2] = saved_s2;
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);

    std::int32_t width =
        text_width(rdram, ctx, text_bank_group_string(rdram, kCaptionTitleGroup, static_cast<std::uint32_t>(page)));
    std::int32_t lines = 0;
    const std::uint32_t list = kDemoCaptions + kCaptionRecordSize * static_cast<std::uint32_t>(page);
    for (std::uint32_t k = 0; k < kCaptionLineWords; ++k) {
        const std::uint32_t line = mem_u32(rdram, list + 4 * k);
        if (line == 0) break;
        const std::int32_t w = text_width(rdram, ctx, line);
        if (w > width) width = w;
        ++lines;
    }
    write_u32(rdram, g_demo_caption_width.address, static_cast<std::uint32_t>(width));
    write_u32(rdram, g_demo_caption_lines.address, static_cast<std::uint32_t>(lines));

    const bool right = corner == 1 || corner == 3;
    const bool bottom = corner == 2 || corner == 3;
    const std::int32_t x = right ? 280 - width : 20;
    const std::int32_t y = bottom ? 145 - kLineHeight * lines : 20;
    GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
    GuestCall(rdram, ctx)
        .s32(x)
        .s32(y)
        .s32(x + 20 + width)
        .s32(y + 32 + kLineHeight * lines)
        .s32(kBoxStyle)
        .u32(0)
        .u32(0)
        .u32(0)
        .call(routine::ui_box_create);
}

}  // namespace

void race_hud_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const bool created = mem_u32(rdram, g_race_hud_descs.address) == 0;
    if (created) create_hud(rdram, ctx);
    if ((mem_u32(rdram, g_game_mode.address) & kModeDemo) == 0 || mem_s32(rdram, g_mode8_wrapped.address) == 0) return;
    if (created) {
        write_u32(rdram, g_demo_caption_index.address, 0xFFFFFFFFu);
        GuestCall(rdram, ctx).f32(kCaptionSeconds).call(routine::frame_timer_start);
        GuestCall remaining_call(rdram, ctx);
        remaining_call.call(routine::frame_timer_remaining);
        const float remaining = remaining_call.result_f32();
        write_f32(rdram, g_caption_page_time.address, remaining / kCaptionPages);
        write_f32(rdram, g_caption_next_time.address, mem_f32(rdram, g_frame_elapsed.address));
    }
    if (mem_f32(rdram, g_frame_elapsed.address) >= mem_f32(rdram, g_caption_next_time.address)) {
        turn_caption_page(rdram, ctx);
    }
}

namespace {

constexpr runtime::GuestFunctionRow kRaceHudSetupRows[] = {
    {routine::race_hud_setup, race_hud_setup, 0},
};

}  // namespace

runtime::GuestFunctionRows race_hud_setup_rows() { return kRaceHudSetupRows; }

}  // namespace game
