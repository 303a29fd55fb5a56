// The evaluation runs once, on the first frame, and the changed saves are written to the paks
// at once, before any screen; a player's records are on the pak even if the sequence is cut
// short. Every state change goes through one routine, which frees the frame boxes of the state
// left, builds those of the new one and keeps the background group alive while a state shows.
//
// The sound command that opens the results is skipped when the command pool has no free node.
// The routines called here that take their input in an s-register get it there, and the
// caller's registers are given back afterwards.
#include "game/world/results_sequence.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/vehicle_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "game/world/present_players.h"
#include "game/world/progress_tables.h"
#include "game/world/save_chain.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::uint32_t kConfirm = 0x1;
constexpr std::uint32_t kCancel = 0x2;
constexpr std::uint32_t kPageLeft = 0x1000;
constexpr std::uint32_t kPageRight = 0x2000;
constexpr std::uint32_t kPostRaceMenu = 0x00800000;
constexpr float kNoticeSeconds = 600.0f;
constexpr float kPageSeconds = 15.0f;
constexpr float kTimeTrialPageSeconds = 30.0f;
constexpr std::uint32_t kPanelOpacity = 176;
constexpr std::uint32_t kCodeOpacity = 192;
constexpr std::uint32_t kSoundCommandResults = 1;
constexpr std::uint32_t kSoundCommandKind = 2;  // byte of a SoundCommand node
constexpr std::uint32_t kTrackResourceBase = 139;
constexpr std::uint32_t kGhostSaveRecord = g_record_slots.address + 16;  // after the four ports' matches
constexpr std::uint32_t kSnapshotTables = 7;
constexpr std::uint32_t kPanelBytes = 12;
constexpr std::uint32_t kPanelsPerViewCount = 48;
constexpr std::uint32_t kLevelSetting = 14;
constexpr std::uint32_t kVolumeSetting = 12;
constexpr std::int32_t kLevelSettingLimit = 13;

struct Snapshot {
    std::uint32_t table;
    std::uint32_t columns;
    std::uint32_t copy;
};
constexpr std::array<Snapshot, kSnapshotTables> kSnapshots{{
    {kProgressW19.address, 19, g_progress_snapshot_1.address},
    {kProgressW13.address, 13, g_progress_snapshot_1.address + 0x50},
    {kProgressW4.address, 4, g_progress_snapshot_1.address + 0xB0},
    {kProgressW8.address, 8, g_progress_snapshot_1.address + 0xE0},
    {kProgressW9.address, 9, g_progress_snapshot_5.address},
    {kProgressW5.address, 5, g_progress_snapshot_6.address},
    {kProgressW6.address, 6, g_progress_snapshot_7.address},
}};

bool names_follow(const std::uint8_t* rdram) {
    const std::int32_t type = game_type(rdram);
    return type == 0 || type == kGameTypeTimeTrial || type == kGameTypeSeries;
}
std::int32_t state(const std::uint8_t* rdram) { return mem_s32(rdram, g_records_state.address); }

// The s-registers the results routines use as inputs or change, given back afterwards.
class SavedSRegisters {
public:
    explicit SavedSRegisters(runtime::GuestCpuContext* ctx) : ctx_(ctx) {
        for (std::uint32_t i = 0; i < 8; ++i) saved_[i] = ctx->r[runtime::kS0 + i];
        saved_[8] = ctx->r[runtime::kFp];
    }
    ~SavedSRegisters() {
        for (std::uint32_t i = 0; i < 8; ++i) ctx_->r[runtime::kS0 + i] = saved_[i];
        ctx_->r[runtime::kFp] = saved_[8];
    }
    SavedSRegisters(const SavedSRegisters&) = delete;
    SavedSRegisters& operator=(const SavedSRegisters&) = delete;

private:
    runtime::GuestCpuContext* ctx_;
    std::array<std::uint64_t, 9> saved_{};
};

void switch_state(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t to) {
    SavedSRegisters saved(ctx);
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(to));
    GuestCall(rdram, ctx).call(routine::func_800F1210);
}

void in_register(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t routine, int reg,
                 std::uint32_t value) {
    SavedSRegisters saved(ctx);
    ctx->r[reg] = runtime::sign_extend(value);
    GuestCall(rdram, ctx).call(routine);
}

bool timer_expired(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    return GuestCall(rdram, ctx).call(routine::frame_timer_expired) == 1;
}
void start_timer(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, float seconds) {
    GuestCall(rdram, ctx).f32(seconds).call(routine::frame_timer_start);
}

void free_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t word) {
    const std::uint32_t box = mem_u32(rdram, word);
    if (box == 0) return;
    GuestCall(rdram, ctx).u32(box).call(routine::ui_box_free);
    write_u32(rdram, word, 0);
}
void free_player_boxes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t p = 0; p < present_players(rdram); ++p)
        free_box(rdram, ctx, g_unlock_panel_boxes.address + 4 * p);
}
void free_pak_boxes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < 3; ++i) free_box(rdram, ctx, g_results_pak_boxes.address + 4 * i);
}
void free_page_boxes(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t i = 0; i < 2; ++i) free_box(rdram, ctx, g_results_page_boxes.address + 4 * i);
}

std::uint32_t create_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::uint32_t opacity) {
    return GuestCall(rdram, ctx)
        .s32(x1)
        .s32(y1)
        .s32(x2)
        .s32(y2)
        .u32(opacity)
        .u32(0)
        .u32(0)
        .u32(0)
        .call(routine::ui_box_create);
}
void create_box_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t word, std::int32_t x1,
                   std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint32_t opacity) {
    if (mem_u32(rdram, word) != 0) return;
    write_u32(rdram, word, create_box(rdram, ctx, x1, y1, x2, y2, opacity));
}

// Selects `font` under the text lock; the line height of the font.
std::int32_t font_line_height(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::int32_t font) {
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, font);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    return static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
}
void title_box(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t word, std::uint32_t title) {
    if (mem_u32(rdram, word) != 0) return;
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, 13);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const auto width = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(title).s32(-1).call(routine::text_width));
    const auto height = static_cast<std::int32_t>(GuestCall(rdram, ctx).call(routine::text_line_height));
    const std::int32_t half = width / 2;
    create_box_at(rdram, ctx, word, 152 - half, 6, 168 + half, height + 14, kPanelOpacity);
}

void enter_panels(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::int32_t views = mem_s16(rdram, g_view_count.address);
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        if (views < 1 || views > 4) break;
        const std::uint32_t entry =
            kResultsPanels + kPanelsPerViewCount * static_cast<std::uint32_t>(views - 1) + kPanelBytes * p;
        const std::int32_t x = mem_s16(rdram, entry);
        const std::int32_t y = mem_s16(rdram, entry + 2);
        create_box_at(rdram, ctx, g_unlock_panel_boxes.address + 4 * p, x, y, x + mem_s16(rdram, entry + 4),
                      y + mem_s16(rdram, entry + 6), kPanelOpacity);
    }
    start_timer(rdram, ctx, kNoticeSeconds);
}

void enter_pak_menu(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    title_box(rdram, ctx, g_results_pak_boxes.address, kResultsPakTitle);
    if (mem_u32(rdram, g_results_pak_boxes.address + 4) == 0) {
        const std::int32_t h = font_line_height(rdram, ctx, 10);
        create_box_at(rdram, ctx, g_results_pak_boxes.address + 4, 91, 51, 229, 3 * h + 59, kPanelOpacity);
    }
    if (mem_u32(rdram, g_results_pak_boxes.address + 8) == 0) {
        const std::int32_t h = font_line_height(rdram, ctx, 10);
        create_box_at(rdram, ctx, g_results_pak_boxes.address + 8, 91, 106, 229, 5 * h + 114, kPanelOpacity);
    }
    start_timer(rdram, ctx, kNoticeSeconds);
    write_u32(rdram, g_save_dialog_row.address, 0);
    write_u8(rdram, g_save_port.address, 0);
    for (std::uint32_t port = 0; port < 4; ++port)
        in_register(rdram, ctx, routine::results_pak_port_status, runtime::kFp, port);
}

void enter_pages(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool trial = game_type(rdram) == kGameTypeTimeTrial;
    write_u8(rdram, g_records_category.address, trial ? 2 : 0);
    GuestCall(rdram, ctx).call(routine::results_page_build);
    title_box(rdram, ctx, g_results_page_boxes.address,
              text_bank_group_string(rdram, 27, mem_u8(rdram, g_records_category.address)));
    create_box_at(rdram, ctx, g_results_page_boxes.address + 4, 8, 75, 312, 200, kPanelOpacity);
    start_timer(rdram, ctx, trial ? kTimeTrialPageSeconds : kPageSeconds);
}

void post_sound_commands(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t node = GuestCall(rdram, ctx).call(routine::sound_cmd_alloc);
    if (node != 0) write_u8(rdram, node + kSoundCommandKind, kSoundCommandResults);
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    if (node != 0) GuestCall(rdram, ctx).u32(g_sound_cmd_queue.address).u32(node).u32(0).call(os::kSendMesg);
    if (mem_s8(rdram, g_settings.address + kLevelSetting) >= kLevelSettingLimit) return;
    GuestCall(rdram, ctx).u32(5).u32(1).call(routine::sound_cmd_post);
    const std::uint64_t f20 = runtime::fpr_bits(*ctx, 20);
    const std::uint64_t f22 = runtime::fpr_bits(*ctx, 22);
    {
        SavedSRegisters saved(ctx);
        runtime::set_fpr_float(*ctx, 20,
                               static_cast<float>(mem_s8(rdram, g_settings.address + kVolumeSetting)) / 10.0f);
        runtime::set_fpr_float(*ctx, 22, runtime::mem_f32(rdram, kResultsSoundLevel));
        ctx->r[runtime::kS1] = 1;
        ctx->r[runtime::kS2] = 0;
        GuestCall(rdram, ctx).call(routine::sound_cmd_post_level);
    }
    runtime::set_fpr_bits(*ctx, 20, static_cast<std::uint32_t>(f20));
    runtime::set_fpr_bits(*ctx, 22, static_cast<std::uint32_t>(f22));
}

// The series race just run, and the continuation code when the player has no pak note.
void record_series(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t player = mem_u8(rdram, kCoursePlayer);
    if (player >= kPlayerRecordCount || player >= kVehicleCount) return;
    if (mem_u8(rdram, vehicle_record(player) + vehicle::kFinished) == 0) return;
    runtime::GuestStackFrame places(ctx, 8);
    for (std::uint32_t v = 0; v < kVehicleCount; ++v)
        write_u8(rdram, places.address(v), mem_u8(rdram, vehicle_record(v) + vehicle::kResultChoice));
    const std::uint8_t race = mem_u8(rdram, kCourseEntryIndex);
    GuestCall(rdram, ctx)
        .u32(places.address())
        .u32(mem_u32(rdram, vehicle_record(player) + vehicle::kRaceTime))
        .call(routine::series_race_record);
    write_u8(rdram, kCourseEntryIndex, race);
    const bool on_pak = profile_on_pak(rdram, checked_profile(rdram, player_own_save_cell(rdram, player)));
    if (!on_pak && mem_s8(rdram, kCourseEntryIndex) < mem_s8(rdram, g_progress_total.address) - 1) {
        write_u8(rdram, kSeriesCodePending, 1);
        GuestCall(rdram, ctx).u32(g_code_text.address).call(routine::series_code_generate);
    }
}

bool rows_changed(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t p) {
    for (const Snapshot& s : kSnapshots) {
        if (GuestCall(rdram, ctx)
                .u32(s.copy + s.columns * p)
                .u32(s.table + s.columns * p)
                .u32(s.columns)
                .call(routine::mem_compare) != 0)
            return true;
    }
    return false;
}

}  // namespace

void race_results_evaluate(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    bool changed = false;
    write_u32(rdram, kGhostSaveRecord, 0);
    post_sound_commands(rdram, ctx);
    for (const Snapshot& s : kSnapshots)
        GuestCall(rdram, ctx).u32(s.copy).u32(s.table).u32(s.columns * kProgressFlagRows).call(routine::memcpy);
    GuestCall(rdram, ctx).call(routine::track_lighting_setup);
    write_u32(rdram, g_records_state.address, kResultsClosed);
    write_u8(rdram, g_results_done.address, 1);
    write_u8(rdram, kSeriesCodePending, 0);
    if (game_type(rdram) == kGameTypeSeries) record_series(rdram, ctx);
    GuestCall(rdram, ctx).call(routine::progress_count_compute);
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        const bool row_changed = rows_changed(rdram, ctx, p);
        write_u8(rdram, g_unlock_notice.address + p, row_changed ? 1 : 0);
        changed |= row_changed;
        write_u8(rdram, g_name_entry_active.address + p, 0);
    }
    const std::int32_t track = mem_s8(rdram, g_current_track.address);
    runtime::write_u16(
        rdram, g_results_course.address,
        static_cast<std::uint16_t>(track + (mem_s8(rdram, g_model_variant_option.address) != 0 ? 6 : 0)));
    if (names_follow(rdram)) GuestCall(rdram, ctx).call(routine::results_name_entry_prepare);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    if (changed)
        switch_state(rdram, ctx, kResultsNotices);
    else if (mem_u8(rdram, kSeriesCodePending) != 0)
        switch_state(rdram, ctx, kResultsCode);
    else if (names_follow(rdram))
        switch_state(rdram, ctx, kResultsNames);
    else
        GuestCall(rdram, ctx).call(routine::results_close);
}

void func_800F1210(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto to = static_cast<std::int32_t>(ctx->r[runtime::kS2]);
    ctx->r[runtime::kS0 + 3] = runtime::sign_extend(g_records_state.address);
    if (to == state(rdram)) return;
    const std::uint32_t group = mem_u32(rdram, g_results_group.address);
    if (group != 0) {
        GuestCall(rdram, ctx).u32(group).call(routine::sprite_desc_group_free);
        write_u32(rdram, g_results_group.address, 0);
    }
    switch (state(rdram)) {
        case kResultsNotices:
        case kResultsNames:
            free_player_boxes(rdram, ctx);
            break;
        case kResultsCode:
            free_box(rdram, ctx, g_results_code_box.address);
            break;
        case kResultsPakMenu:
            free_pak_boxes(rdram, ctx);
            break;
        case kResultsPages:
            free_page_boxes(rdram, ctx);
            break;
        default:
            break;
    }
    write_u32(rdram, g_records_state.address, static_cast<std::uint32_t>(to));
    switch (to) {
        case kResultsClosed:
            GuestCall(rdram, ctx).call(routine::results_close);
            break;
        case kResultsNotices:
        case kResultsNames:
            enter_panels(rdram, ctx);
            break;
        case kResultsCode:
            write_u32(rdram, g_results_code_box.address, create_box(rdram, ctx, 83, 70, 237, 136, kCodeOpacity));
            start_timer(rdram, ctx, kNoticeSeconds);
            break;
        case kResultsPakMenu:
            enter_pak_menu(rdram, ctx);
            break;
        case kResultsPages:
            enter_pages(rdram, ctx);
            break;
        default:
            break;
    }
    if (state(rdram) != kResultsClosed)
        write_u32(
            rdram, g_results_group.address,
            GuestCall(rdram, ctx).u32(0).u32(0).u32(kResultsTemplate).u32(1).call(routine::sprite_desc_group_create));
}

void results_close(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    free_box(rdram, ctx, g_results_code_box.address);
    free_player_boxes(rdram, ctx);
    free_page_boxes(rdram, ctx);
    free_pak_boxes(rdram, ctx);
    write_u8(rdram, g_results_done.address, 0);
    write_u32(rdram, g_game_mode_request.address, kPostRaceMenu);
}

void results_notices_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        if (mem_u8(rdram, g_unlock_notice.address + p) != 1) {
            free_box(rdram, ctx, g_unlock_panel_boxes.address + 4 * p);
            continue;
        }
        const std::uint32_t buttons = mem_u32(rdram, player_record(p) + player_field::kPressed);
        if ((buttons & (kConfirm | kCancel)) != 0 || timer_expired(rdram, ctx)) {
            GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
            write_u8(rdram, g_unlock_notice.address + p, 0);
        }
    }
    for (std::uint32_t p = 0; p < present_players(rdram); ++p)
        if (mem_u8(rdram, g_unlock_notice.address + p) == 1) return;
    if (mem_u8(rdram, kSeriesCodePending) != 0)
        switch_state(rdram, ctx, kResultsCode);
    else if (names_follow(rdram))
        switch_state(rdram, ctx, kResultsNames);
    else
        switch_state(rdram, ctx, kResultsClosed);
}

namespace {

void names_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    bool done = true;
    for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
        if (mem_u8(rdram, g_name_entry_active.address + p) == 1) {
            done = false;
            in_register(rdram, ctx, routine::results_name_entry_update, runtime::kS0, p);
        } else {
            free_box(rdram, ctx, g_unlock_panel_boxes.address + 4 * p);
        }
    }
    if (!done) return;
    const std::uint32_t recording = mem_u32(rdram, g_kept_recording.address);
    if (game_type(rdram) != kGameTypeTimeTrial || recording == 0) {
        switch_state(rdram, ctx, kResultsPages);
        return;
    }
    GuestCall(rdram, ctx)
        .u32(static_cast<std::uint32_t>(mem_s8(rdram, g_current_track.address)) + kTrackResourceBase)
        .call(routine::resource_unload_id);
    write_u32(rdram, kGhostSaveRecord,
              GuestCall(rdram, ctx).u32(recording).u32(g_pak_pages_needed.address).call(routine::buffer_deflate_store));
    write_u32(rdram, g_kept_recording.address, 0);
    if (mem_s8(rdram, g_recording_save_offer.address) != 0) {
        switch_state(rdram, ctx, kResultsPakMenu);
        return;
    }
    GuestCall(rdram, ctx)
        .s32(mem_s8(rdram, g_save_port.address))
        .u32(mem_u32(rdram, player_record(0) + player_field::kSaveContext))
        .u32(mem_u32(rdram, kGhostSaveRecord))
        .u32(1)
        .call(routine::save_file_create);
    write_u32(rdram, kGhostSaveRecord, 0);
    switch_state(rdram, ctx, kResultsPages);
}

void pages_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t input = mem_u32(rdram, g_menu_buttons_pressed.address);
    const bool trial = game_type(rdram) == kGameTypeTimeTrial;
    if (!trial && (input & (kPageLeft | kPageRight)) != 0) {
        GuestCall(rdram, ctx).u32(input).call(routine::menu_sound_adjust);
        write_u8(rdram, g_records_category.address, mem_s8(rdram, g_records_category.address) == 0 ? 1 : 0);
        GuestCall(rdram, ctx).call(routine::results_page_build);
        start_timer(rdram, ctx, kPageSeconds);
        return;
    }
    if ((input & (kConfirm | kCancel)) == 0 && !timer_expired(rdram, ctx)) return;
    if (!trial && timer_expired(rdram, ctx) && mem_s8(rdram, g_records_category.address) == 0) {
        write_u8(rdram, g_records_category.address, 1);
        GuestCall(rdram, ctx).call(routine::results_page_build);
        start_timer(rdram, ctx, kPageSeconds);
        return;
    }
    GuestCall(rdram, ctx).u32(input).call(routine::menu_sound_choice);
    switch_state(rdram, ctx, kResultsClosed);
}

}  // namespace

void billboard_render(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_results_done.address) == 0) {
        GuestCall(rdram, ctx).call(routine::race_results_evaluate);
        GuestCall(rdram, ctx).u32(1).u32(0).call(routine::controller_pak_check);
        GuestCall(rdram, ctx).u32(0).call(routine::pak_notes_flush_all);
    }
    if (mem_s8(rdram, g_screen_abort.address) != 0) {
        switch_state(rdram, ctx, kResultsClosed);
        return;
    }
    switch (state(rdram)) {
        case kResultsNotices:
            GuestCall(rdram, ctx).call(routine::results_notices_update);
            break;
        case kResultsCode:
            for (std::uint32_t p = 0; p < present_players(rdram); ++p) {
                const std::uint32_t buttons = mem_u32(rdram, player_record(p) + player_field::kPressed);
                if ((buttons & (kConfirm | kCancel)) != 0 || timer_expired(rdram, ctx)) {
                    GuestCall(rdram, ctx).u32(buttons).call(routine::menu_sound_choice);
                    switch_state(rdram, ctx, kResultsNames);
                }
            }
            break;
        case kResultsNames:
            names_step(rdram, ctx);
            break;
        case kResultsPakMenu:
            GuestCall(rdram, ctx).u32(0).u32(0).call(routine::controller_pak_check);
            GuestCall(rdram, ctx).call(routine::results_pak_save_menu_update);
            break;
        case kResultsPages:
            pages_step(rdram, ctx);
            break;
        default:
            break;
    }
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 5> kRows{{
    {routine::results_close, results_close, 0},
    {routine::func_800F1210, func_800F1210, 0},
    {routine::results_notices_update, results_notices_update, 0},
    {routine::race_results_evaluate, race_results_evaluate, 0},
    {routine::billboard_render, billboard_render, 0},
}};
}  // namespace

runtime::GuestFunctionRows results_sequence_rows() { return kRows; }

}  // namespace game
