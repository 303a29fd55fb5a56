// Every change is heard at once: a level plays at its new value, and the bank the selection names
// is loaded whenever the cursor comes onto the rows that play it (the second level and the
// selection) or the selection changes, after the previous one is unloaded. Selection 12 plays
// the race's own music (in the front end the bank of the sixth track stands for it); selection
// 13 plays nothing. Leaving unloads the previewed bank. The cursor row is kept between visits.
//
// The value names are measured in capitals, as the page shows them; a name that would not fit
// the buffer on the guest stack is measured as empty rather than copied past it.
#include "game/flow/sound_settings_page.h"

#include <algorithm>

#include "game/core_services/queue_lock.h"
#include "game/flow/game_mode.h"
#include "game/flow/menu_objects.h"
#include "game/flow/race_states.h"
#include "game/flow/register_arguments.h"
#include "game/flow/settings_application.h"
#include "game/flow/settings_page_context.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_register_calls.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// Row 0 is kSettingLevelA, row 1 kSettingLevelB, row 2 the music selection and row 3 the two-way
// switch. The tests for cursor 1 or 2 further down rely on this order.
constexpr std::int32_t kRows = 4;
// Levels run from 0 to 10, which the division by 10 in level() turns into 0.0 to 1.0.
constexpr std::int32_t kLevels = 11;
constexpr std::int32_t kSelections = 14;
constexpr std::int32_t kNamedBanks = 12;
constexpr std::int32_t kRaceMusic = 12;
constexpr std::int32_t kFrontEndMusicBank = 6;
constexpr std::uint8_t kUnloadBank = 1;
constexpr std::uint8_t kSwitchCommand = 11;
constexpr std::uint32_t kLeave = 2;
constexpr std::uint32_t kTitleMessage = 52;
constexpr std::int32_t kListFont = 10;
constexpr std::uint32_t kLabelGroup = 39;
constexpr std::uint32_t kSwitchGroup = 40;
constexpr std::uint32_t kNoMusicGroup = 16;
constexpr std::uint32_t kRaceMusicMessage = 34;
constexpr std::uint32_t kLevelTextA = kSoundLevelWidthTexts;
constexpr std::uint32_t kLevelTextB = kSoundLevelWidthTexts + 4;
constexpr std::uint32_t kNameBytes = 128;

// The fade times of kSoundPageFades, in seconds.
enum Fade : std::uint32_t { kOnBuild, kOnConfirm, kOnMove, kLevelA, kLevelB, kOnSelection };
// The enumerators are indexes into a table of four-byte floats, so their order must match the
// table: kLevelA is 3 and reads at offset 12.
float fade(const std::uint8_t* rdram, Fade which) { return mem_f32(rdram, kSoundPageFades + 4 * which); }

std::int32_t setting(const std::uint8_t* rdram, std::uint32_t n) {
    // Settings are signed bytes, so a stored 0xFF reads as -1. Code that uses the result as an
    // index has to allow for negative values.
    return runtime::mem_s8(rdram, g_settings.address + n);
}
void set_setting(std::uint8_t* rdram, std::uint32_t n, std::int32_t value) {
    write_u8(rdram, g_settings.address + n, static_cast<std::uint8_t>(value));
}
// The C++ remainder keeps the sign of the dividend, so count is added before the second remainder.
// With 11 levels, -1 gives (-1 + 11) % 11 = 10, and 11 gives 0.
std::int32_t wrapped(std::int32_t value, std::int32_t count) { return ((value % count) + count) % count; }

// The value is read back from the settings table, so a new setting must be stored before this is
// called. A stored 7 is posted as 0.7. The a and b bytes go with the level: callers pass 0, 1 for
// level A and 1, 0 for level B.
void level(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t n, float time, std::uint8_t a, std::uint8_t b) {
    call_sound_cmd_post_level(rdram, ctx, static_cast<float>(setting(rdram, n)) / 10.0f, time, a, b);
}

// Works from the page's own choice word, not from the setting, so the word must be up to date
// first. Values 0 to 11 are posted directly as bank numbers; 13, and anything else outside 0 to
// 12, posts nothing.
void selection_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t s = mem_s32(rdram, g_sound_page_bank_choice.address);
    if (s >= 0 && s < kNamedBanks) {
        GuestCall(rdram, ctx).s32(s).u32(1).call(routine::sound_cmd_post);
    } else if (s == kRaceMusic) {
        if (page_in_front_end(rdram)) {
            GuestCall(rdram, ctx).s32(kFrontEndMusicBank).u32(1).call(routine::sound_cmd_post);
        } else {
            // This routine takes its argument in register T0, so it cannot go through the usual
            // GuestCall argument list.
            call_with_registers(rdram, ctx, routine::race_sound_levels_post, {{runtime::kT0, 0}});
        }
    }
}

// The second level heard again and the selection loaded, as moving onto its rows does.
void preview(std::uint8_t* rdram, GuestCpuContext* ctx, Fade time) {
    // The level is posted before the bank is started. Nothing is unloaded here: the build, confirm
    // and selection-change paths post kUnloadBank themselves before calling.
    level(rdram, ctx, kSettingLevelB, fade(rdram, time), 1, 0);
    selection_start(rdram, ctx);
}

// The step d is -1 or 1. Each case stores the new setting before it posts the sound command. A row
// outside 0 to 3 changes nothing.
void adjust(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t row, std::int32_t d) {
    switch (row) {
        case 0:
            // Stepping up from 10 wraps to 0 and stepping down from 0 wraps to 10, so one press
            // can go from full level to silence or back.
            set_setting(rdram, kSettingLevelA, wrapped(setting(rdram, kSettingLevelA) + d, kLevels));
            level(rdram, ctx, kSettingLevelA, fade(rdram, kLevelA), 0, 1);
            break;
        case 1:
            set_setting(rdram, kSettingLevelB, wrapped(setting(rdram, kSettingLevelB) + d, kLevels));
            level(rdram, ctx, kSettingLevelB, fade(rdram, kLevelB), 1, 0);
            break;
        case 2: {
            // Posted before the choice changes, so the unload comes ahead of the start command
            // that preview posts for the new bank.
            sound_command_post(rdram, ctx, kUnloadBank);
            const std::int32_t s = wrapped(mem_s32(rdram, g_sound_page_bank_choice.address) + d, kSelections);
            // The choice is kept twice: selection_start reads this word, while the setting is what
            // sound_page_build reloads it from on the next visit. Both must be written before
            // preview. Stepping down from 0 gives 13, the silent choice.
            write_u32(rdram, g_sound_page_bank_choice.address, static_cast<std::uint32_t>(s));
            set_setting(rdram, kSettingTitleMusic, s);
            preview(rdram, ctx, kOnSelection);
            break;
        }
        case 3: {
            // Either direction flips the switch, and a nonzero value of any size becomes 0.
            const std::uint8_t value = setting(rdram, kSettingSoundMode) == 0 ? 1 : 0;
            set_setting(rdram, kSettingSoundMode, value);
            GuestCall(rdram, ctx).u32(value).call(routine::sound_cmd_post_11);
            break;
        }
        default:
            break;
    }
}

// The width of `text` in capitals, measured through a copy on the guest stack.
std::int32_t capital_width(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t text, std::uint32_t buffer) {
    // The scans below may look at up to 128 bytes, so a text that starts closer than that to the
    // end of RAM is measured as empty.
    if (runtime::guest_ram_bytes_from(text) < kNameBytes) return 0;
    std::uint32_t copied = 0;
    if (mem_u8(rdram, text) == 0xFF) {
        // A two-byte string: its characters run to a zero pair, which must fit as well.
        copied = 1;
        // Counting starts at 1 to step over the 0xFF marker. The bytes FF 00 41 00 42 00 00 give
        // pairs at 1 and 3 and stop at the zero pair at 5, so copied is 5. Without a zero pair the
        // count ends at 127, which the check below rejects.
        while (copied + 2 < kNameBytes && (mem_u8(rdram, text + copied) | mem_u8(rdram, text + copied + 1)) != 0) {
            copied += 2;
        }
    } else {
        copied = runtime::guest_text_length(rdram, text, kNameBytes);
    }
    // The longest accepted text is 125 bytes, which leaves room for a two-byte terminator. This
    // check must come before text_strcpy, which is given no buffer size.
    if (copied + 2 >= kNameBytes) return 0;
    GuestCall(rdram, ctx).u32(buffer).u32(text).call(routine::text_strcpy);
    for (std::uint32_t i = 0; i < copied; ++i) {
        const std::uint8_t c = mem_u8(rdram, buffer + i);
        // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41). Only the stack copy is changed, so
        // the source text keeps its case.
        if (c >= 'a' && c <= 'z') write_u8(rdram, buffer + i, static_cast<std::uint8_t>(c & ~0x20));
    }
    return page_text_width(rdram, ctx, buffer);
}

std::uint32_t selection_name(const std::uint8_t* rdram, std::int32_t s) {
    // The index must not be negative, since only the upper bound is tested here. The layout loop
    // passes 0 to 13.
    if (s < kNamedBanks) return mem_u32(rdram, kSoundBankNames + 4 * static_cast<std::uint32_t>(s));
    if (s == kRaceMusic) return text_bank_message(rdram, kRaceMusicMessage);
    return text_bank_group_string(rdram, kNoMusicGroup, 0);
}

}  // namespace

// One pass of the page: build it if needed, act on at most one button, animate, refresh the
// header, and close if asked. The else-if order sets the priority: leaving, then confirm, then
// cursor movement, then adjustment.
void race_menu_page_2(std::uint8_t* rdram, GuestCpuContext* ctx) {
    namespace button = race_button;
    // Read before the build, so the players_clear_input call in there cannot alter the presses
    // acted on in this pass.
    const std::uint32_t pressed = page_buttons(rdram).pressed;
    if (mem_u8(rdram, g_sound_page_built.address) == 0) GuestCall(rdram, ctx).call(routine::sound_page_build);
    const std::int32_t cursor = mem_s32(rdram, g_sound_page_cursor.address);
    if ((pressed & (button::kPause | button::kBack)) != 0) {
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_choice);
        // This only records the wish to leave. The page still animates once more and is taken down
        // at the end of this same pass.
        write_u32(rdram, g_sound_page_close.address, kLeave);
    } else if ((pressed & button::kConfirm) != 0 && cursor == 2) {
        sound_command_post(rdram, ctx, kUnloadBank);
        preview(rdram, ctx, kOnConfirm);
    } else if ((pressed & (button::kPrevious | button::kNext)) != 0) {
        // If both directions arrive in one pass, the previous row wins. From row 0 that wraps to
        // row 3.
        const std::int32_t d = (pressed & button::kPrevious) != 0 ? -1 : 1;
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_move);
        const std::int32_t moved = wrapped(cursor + d, kRows);
        write_u32(rdram, g_sound_page_cursor.address, static_cast<std::uint32_t>(moved));
        if (moved == 1 || moved == 2) preview(rdram, ctx, kOnMove);
    } else if ((pressed & (button::kDecrease | button::kIncrease)) != 0) {
        const std::int32_t d = (pressed & button::kDecrease) != 0 ? -1 : 1;
        GuestCall(rdram, ctx).u32(pressed).call(routine::menu_sound_adjust);
        adjust(rdram, ctx, cursor, d);
    }
    GuestCall(rdram, ctx).call(routine::sound_page_animate);
    if (page_in_race_mode(rdram)) {
        const std::uint8_t missing = page_controller_missing(rdram);
        // The header is rebuilt only when the controller state changes. The flag is stored before
        // the call because race_message_box_show reads it to choose between the title and the
        // missing-controller text.
        if (missing != mem_u8(rdram, g_sound_page_title_numbered.address)) {
            write_u8(rdram, g_sound_page_title_numbered.address, missing);
            GuestCall(rdram, ctx).call(routine::race_message_box_show);
        }
    }
    // Any nonzero value closes the page, not just kLeave.
    if (mem_u32(rdram, g_sound_page_close.address) == 0) return;
    // Runs before the next mode or state is asked for, because the teardown itself tests
    // page_in_front_end to decide what to release.
    GuestCall(rdram, ctx).call(routine::sound_page_close);
    if (page_in_front_end(rdram)) {
        write_u32(rdram, g_game_mode_request.address, mode_bit::kMainMenu);
    } else {
        GuestCall(rdram, ctx).s32(race_state::kPauseMenu).call(routine::race_state_set);
    }
}

void sound_page_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_u8(rdram, g_settings_sync_flag.address, 1);
    GuestCall(rdram, ctx).call(routine::sound_page_layout);
    std::uint32_t chain = 0;
    if (page_in_front_end(rdram)) {
        GuestCall(rdram, ctx).call(routine::screen_helpers_create);
        menu_objects_setup(rdram, ctx, MenuPage::kSound);
        chain = GuestCall(rdram, ctx)
                    .u32(0)
                    .u32(0)
                    .u32(kSoundPageFrontTemplate)
                    .s32(1)
                    .call(routine::sprite_desc_group_create);
    } else {
        chain = GuestCall(rdram, ctx)
                    .u32(0)
                    .u32(0)
                    .u32(kSoundPageRaceTemplates)
                    .s32(2)
                    .call(routine::sprite_desc_group_create);
    }
    // Kept so that sound_page_close can free the group, whichever template it was made from.
    write_u32(rdram, g_sound_page_descs.address, chain);
    GuestCall(rdram, ctx).call(routine::players_clear_input);
    // The last visit left kLeave here. Without this reset the page would close again in the pass
    // that builds it.
    write_u32(rdram, g_sound_page_close.address, 0);
    // Must come before the preview below, since selection_start reads this word.
    write_u32(rdram, g_sound_page_bank_choice.address, static_cast<std::uint32_t>(setting(rdram, kSettingTitleMusic)));
    // The cursor survives from the last visit, so the page can open on a row that plays music. The
    // preview then starts at once, without waiting for a move.
    const std::int32_t cursor = mem_s32(rdram, g_sound_page_cursor.address);
    if (cursor == 1 || cursor == 2) {
        sound_command_post(rdram, ctx, kUnloadBank);
        preview(rdram, ctx, kOnBuild);
    }
    write_u8(rdram, g_sound_page_built.address, 1);
}

void sound_page_layout(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kNameBytes);
    // The lock is held from the font selection to the last measurement, since every width here
    // depends on the selected font. page_font_select would not do, because it gives the lock back
    // straight after selecting.
    take_queue_lock(rdram, ctx, g_text_lock_queue.address);
    call_font_select(rdram, ctx, kListFont);
    std::int32_t label = 0;
    for (std::uint32_t k = 0; k < kRows; ++k) {
        label = std::max(label, page_text_width(rdram, ctx, text_bank_group_string(rdram, kLabelGroup, k)));
    }
    std::int32_t value = 0;
    for (int row = 0; row < 2; ++row) {
        if (page_text_width(rdram, ctx, kLevelTextA) > value) value = page_text_width(rdram, ctx, kLevelTextB);
    }
    // All 14 names are measured, not just the current one, so the column is wide enough for any
    // choice and need not move when the selection changes.
    for (std::int32_t s = 0; s < kSelections; ++s) {
        value = std::max(value, capital_width(rdram, ctx, selection_name(rdram, s), buffer.address()));
    }
    for (std::uint32_t k = 0; k < 2; ++k) {
        value = std::max(value, page_text_width(rdram, ctx, text_bank_group_string(rdram, kSwitchGroup, k)));
    }
    // The 10 covers a gap of 5 between the columns and 5 after the values. With label 90 and value
    // 60, width is 160, x is 160 - 80 = 80 and the value column starts at 80 + 90 + 5 = 175. The
    // widest value then ends at 235, inside the right edge at 240.
    const std::int32_t width = label + value + 10;
    const std::int32_t height = kRows * page_line_height(rdram, ctx);
    give_queue_lock(rdram, ctx, g_text_lock_queue.address);
    const std::int32_t x = 160 - width / 2;
    // The three words hold x, width and height in that order; no y is stored here.
    write_u32(rdram, g_sound_page_list_rect.address, static_cast<std::uint32_t>(x));
    write_u32(rdram, g_sound_page_list_rect.address + 4, static_cast<std::uint32_t>(width));
    write_u32(rdram, g_sound_page_list_rect.address + 8, static_cast<std::uint32_t>(height));
    write_u32(rdram, g_sound_page_column_x.address, static_cast<std::uint32_t>(x + label + 5));
}

void race_message_box_show(std::uint8_t* rdram, GuestCpuContext* ctx) {
    page_header_box_update(rdram, ctx, g_sound_page_header_box.address, kTitleMessage, kSoundPageTitleNumberedFormat,
                           mem_u8(rdram, g_sound_page_title_numbered.address) != 0);
}

void sound_page_close(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Posted before the built check, so the call asks for the unload even when there is no page to
    // take down.
    sound_command_post(rdram, ctx, kUnloadBank);
    // From here on the teardown runs once per build, because the flag is cleared at the end.
    if (mem_u8(rdram, g_sound_page_built.address) == 0) return;
    menu_objects_free(rdram, ctx, MenuPage::kSound);
    write_u32(rdram, g_sound_page_drum_form.address, 0);
    if (!page_in_front_end(rdram)) {
        GuestCall(rdram, ctx).u32(0).call(routine::ui_boxes_release);
        // page_header_box_update takes a nonzero word as a live box, so the word has to be zeroed
        // once the boxes are released.
        write_u32(rdram, g_sound_page_header_box.address, 0);
    }
    const std::uint32_t chain = mem_u32(rdram, g_sound_page_descs.address);
    if (chain != 0) {
        GuestCall(rdram, ctx).u32(chain).call(routine::sprite_desc_group_free);
        // Zeroed after the free, so the group cannot be freed a second time through this word.
        write_u32(rdram, g_sound_page_descs.address, 0);
    }
    GuestCall(rdram, ctx).call(routine::screen_helpers_release);
    write_u8(rdram, g_sound_page_boxes_done.address, 0);
    // With this cleared, the next pass of race_menu_page_2 builds the page afresh.
    write_u8(rdram, g_sound_page_built.address, 0);
}

void sound_cmd_post_11(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // Only the low byte of the argument is posted; adjust passes 0 or 1.
    sound_command_post_byte(rdram, ctx, kSwitchCommand, static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0)));
}

namespace {

// Code above calls several of these functions by their routine names, and each row ties such a
// name to the function here.
constexpr runtime::GuestFunctionRow kSoundSettingsPageRows[] = {
    {routine::sound_page_close, sound_page_close, 0},   {routine::race_message_box_show, race_message_box_show, 0},
    {routine::sound_cmd_post_11, sound_cmd_post_11, 0}, {routine::sound_page_layout, sound_page_layout, 0},
    {routine::sound_page_build, sound_page_build, 0},   {routine::race_menu_page_2, race_menu_page_2, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_settings_page_rows() { return kSoundSettingsPageRows; }

}  // namespace game
