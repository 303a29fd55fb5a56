// The sound settings page shows two levels, the sound bank that plays and a two-valued setting,
// with the labels ending at a column and the values starting beside it; in the race it sits in
// boxes under a header that may name the controlling player. Values are shown in capitals
// whatever case the game's data has them in. The drum form turns the rows on a wheel in the 3D
// scene: rows in one depth band are hidden, rows in another drawn half transparent, and rows in
// front highlighted. A value text is built in a buffer on the guest stack; a string that would
// not fit it shows as nothing rather than running past it.
#include "game/main_loop/sound_page.h"

#include "game/flow/game_mode.h"
#include "game/main_loop/screen_text.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/shared_facts/text_styles.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "game/ui/text_bank_records.h"
#include "game/ui/text_draw.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kRaceForm = 0x7C03FFFEu;  // no front-end bit of these: the race form
constexpr std::int32_t kListFont = 10;
constexpr std::int32_t kDrumFont = 11;
constexpr std::uint32_t kTitleMessage = 52;
constexpr std::uint32_t kAllBanksMessage = 34;
constexpr std::uint32_t kLabelGroup = 39;
constexpr std::uint32_t kNoneGroup = 16;
constexpr std::uint32_t kSwitchGroup = 40;
constexpr std::int32_t kAllBanks = 12;
constexpr std::int32_t kNoBank = 13;
constexpr std::int32_t kNamedBanks = 12;
constexpr std::uint32_t kBoxAlpha = 176;
constexpr std::uint32_t kTitleRecord = 11;
constexpr std::uint32_t kValueRecords = 4;
constexpr std::uint32_t kBufferBytes = 256;
constexpr float kHalfTransparent = 128.0f;
// Setting bytes of the page.
constexpr std::uint32_t kFirstLevel = 13;
constexpr std::uint32_t kSecondLevel = 12;
constexpr std::uint32_t kSwitch = 15;

std::int8_t setting(const std::uint8_t* rdram, std::uint32_t number) {
    return runtime::mem_s8(rdram, g_settings.address + number);
}

// A string that fits `capacity` bytes with its end: one-byte strings up to their 0, two-byte
// strings (a leading 0xFF) up to their 0,0 pair.
bool fits(const std::uint8_t* rdram, std::uint32_t string, std::uint32_t capacity) {
    if (string == 0 || runtime::guest_ram_bytes_from(string) == 0) return false;
    if (runtime::mem_u8(rdram, string) != 0xFF) return runtime::guest_text_length(rdram, string, capacity) < capacity;
    for (std::uint32_t at = 1; at + 1 < capacity && runtime::guest_ram_bytes_from(string + at) >= 2; at += 2) {
        if (runtime::mem_u8(rdram, string + at) == 0 && runtime::mem_u8(rdram, string + at + 1) == 0) return true;
    }
    return false;
}

void copy_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t buffer, std::uint32_t string) {
    if (!fits(rdram, string, kBufferBytes)) return;
    GuestCall(rdram, ctx).u32(buffer).u32(string).call(routine::text_strcpy);
}

void upper_case(std::uint8_t* rdram, std::uint32_t buffer) {
    for (std::uint32_t at = buffer; at < buffer + kBufferBytes; ++at) {
        const std::uint8_t c = runtime::mem_u8(rdram, at);
        if (c == 0) break;
        if (c >= 'a' && c <= 'z') runtime::write_u8(rdram, at, c ^ 0x20);
    }
}

// The value text of row r into `buffer`; `drum` picks the drum's level formats.
void value_text(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t row, bool drum,
                std::uint32_t buffer) {
    runtime::write_u8(rdram, buffer, 0);
    if (row < 2) {
        const std::uint32_t format = kSoundLevelFormats + 4 * row + (drum ? 8 : 0);
        GuestCall(rdram, ctx)
            .u32(buffer)
            .u32(format)
            .s32(setting(rdram, row == 0 ? kFirstLevel : kSecondLevel))
            .call(routine::text_sprintf);
    } else if (row == 2) {
        const std::int32_t bank = mem_s32(rdram, g_sound_page_bank_choice.address);
        std::uint32_t name = 0;
        if (bank == kAllBanks) {
            name = text_bank_message(rdram, kAllBanksMessage);
        } else if (bank == kNoBank) {
            name = text_bank_group_string(rdram, kNoneGroup, 0);
        } else if (bank >= 0 && bank < kNamedBanks) {
            name = mem_u32(rdram, kSoundBankNames + 4 * static_cast<std::uint32_t>(bank));
        }
        copy_text(rdram, ctx, buffer, name);
    } else {
        copy_text(rdram, ctx, buffer, text_bank_group_string(rdram, kSwitchGroup, setting(rdram, kSwitch)));
    }
    upper_case(rdram, buffer);
}

std::int32_t width_if_any(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t string) {
    return string != 0 ? measure_string(rdram, ctx, string) : 0;
}

std::uint32_t drum_row(std::uint32_t k) { return g_sound_page_drum_rows.address + kDrumRowBytes * k; }

bool controller_answers(const std::uint8_t* rdram, std::uint32_t player) {
    if (player >= kMaxPlayers) return false;
    return runtime::mem_u8(rdram, controller_state_address(player) + controller_state::kConnected) != 0;
}

// The flat list's title: message 52, or in the race while the controlling player's controller
// does not answer, the numbered title naming that player.
std::uint32_t flat_title(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t buffer) {
    const bool numbered = (mem_u32(rdram, g_game_mode.address) & mode_mask::kRaceModes) != 0 &&
                          runtime::mem_u8(rdram, g_sound_page_title_numbered.address) != 0;
    if (!numbered) return text_bank_message(rdram, kTitleMessage);
    GuestCall(rdram, ctx)
        .u32(buffer)
        .u32(kSoundPageTitleFormat)
        .s32(mem_s32(rdram, g_race_control_player.address) + 1)
        .u32(text_bank_message(rdram, kPlayerMessage))
        .call(routine::text_sprintf);
    return buffer;
}

std::int32_t centred_left(std::int32_t centre, std::int32_t width) {
    return static_cast<std::int16_t>(centre - static_cast<std::int32_t>(static_cast<std::uint32_t>(width) >> 1));
}

}  // namespace

void sound_page_boxes_create(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (runtime::mem_u8(rdram, g_sound_page_boxes_done.address) == 0) {
        if ((mem_u32(rdram, g_game_mode.address) & kRaceForm) == 0) {
            font_under_text_lock(rdram, ctx, kTitleFont);
            const auto player = static_cast<std::uint32_t>(mem_s32(rdram, g_race_control_player.address));
            runtime::write_u8(rdram, g_sound_page_title_numbered.address, controller_answers(rdram, player) ? 0 : 1);
            GuestCall(rdram, ctx).call(routine::race_message_box_show);
            const auto h = static_cast<std::int16_t>(2 * line_height(rdram, ctx) + 10);
            font_under_text_lock(rdram, ctx, kListFont);
            const std::int32_t x = mem_s32(rdram, g_sound_page_list_rect.address);
            const std::int32_t w = mem_s32(rdram, g_sound_page_list_rect.address + 4);
            const std::int32_t height = mem_s32(rdram, g_sound_page_list_rect.address + 8);
            GuestCall(rdram, ctx)
                .s32(x - 8)
                .s32(h - 4)
                .s32(x + w + 8)
                .s32(height + h + 4)
                .u32(kBoxAlpha)
                .u32(0)
                .u32(0)
                .u32(0)
                .call(routine::ui_box_create);
        }
        runtime::write_u8(rdram, g_sound_page_boxes_done.address, 1);
    }
    runtime::return_u32(ctx, 1);
}

void sound_page_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    if (mem_s32(rdram, g_sound_page_drum_form.address) == 1) {
        sound_page_drum_draw(rdram, ctx);
        runtime::return_u32(ctx, 1);
        return;
    }
    runtime::GuestStackFrame buffer(ctx, kBufferBytes);
    set_text_depth(rdram, ctx, kTextOverBoxes);
    font_under_text_lock(rdram, ctx, kTitleFont);
    use_text_colour(rdram, ctx, kPlainColour);
    const std::uint32_t title = flat_title(rdram, ctx, buffer.address());
    draw_string_if_any(rdram, ctx, centred_left(160, width_if_any(rdram, ctx, title)), 10, title);

    std::int32_t y = 2 * line_height(rdram, ctx) + 10;
    font_under_text_lock(rdram, ctx, kListFont);
    const std::int32_t column = mem_s32(rdram, g_sound_page_column_x.address);
    const std::int32_t cursor = mem_s32(rdram, g_sound_page_cursor.address);
    for (std::uint32_t row = 0; row < kSoundPageRows; ++row) {
        use_text_colour(rdram, ctx, static_cast<std::int32_t>(row) == cursor ? kPulsingColour : kPlainColour);
        const std::uint32_t label = text_bank_group_string(rdram, kLabelGroup, row);
        draw_string_if_any(rdram, ctx, column - 5 - width_if_any(rdram, ctx, label), y, label);
        value_text(rdram, ctx, row, false, buffer.address());
        draw_string_at(rdram, ctx, column + 5, y, buffer.address());
        y += line_height(rdram, ctx);
    }
    set_text_alpha(rdram, ctx, kTextDeferred);
    restore_option_pulse(rdram);
    set_text_depth(rdram, ctx, kTextDeferred);
    runtime::return_u32(ctx, 1);
}

void sound_page_drum_draw(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame buffer(ctx, kBufferBytes);
    set_text_depth(rdram, ctx, kTextOverBoxes);
    set_text_alignment(rdram, text_align::kLeft, text_align::kCentre);
    font_under_text_lock(rdram, ctx, kTitleFont);
    use_text_colour(rdram, ctx, kPlainColour);
    const ScreenPoint title_at = project_to_screen(rdram, ctx, 0, drum_row(kTitleRecord) + kDrumRowPoint);
    const std::uint32_t title = text_bank_message(rdram, kTitleMessage);
    draw_string_if_any(rdram, ctx, centred_left(title_at.x, width_if_any(rdram, ctx, title)), title_at.y, title);

    font_under_text_lock(rdram, ctx, kDrumFont);
    for (std::uint32_t row = 0; row < kSoundPageRows; ++row) {
        const float depth = mem_f32(rdram, drum_row(row) + kDrumRowDepth);
        if (mem_f32(rdram, kSoundDrumHiddenLower) < depth && depth < mem_f32(rdram, kSoundDrumHiddenUpper)) continue;
        const bool faded = mem_f32(rdram, kSoundDrumFadeLower) < depth && depth < mem_f32(rdram, kSoundDrumFadeUpper);
        set_text_alpha(rdram, ctx, faded ? kHalfTransparent : kTextDeferred);
        restore_option_pulse(rdram);
        use_text_colour(rdram, ctx, depth < mem_f32(rdram, kSoundDrumHighlight) ? kPlainColour : kPulsingColour);
        const ScreenPoint label_at = project_to_screen(rdram, ctx, 0, drum_row(row) + kDrumRowPoint);
        draw_string_if_any(rdram, ctx, label_at.x - 55, label_at.y, text_bank_group_string(rdram, kLabelGroup, row));
        value_text(rdram, ctx, row, true, buffer.address());
        const ScreenPoint value_at = project_to_screen(rdram, ctx, 0, drum_row(row + kValueRecords) + kDrumRowPoint);
        draw_string_at(rdram, ctx, value_at.x - 35, value_at.y, buffer.address());
    }
    set_text_alignment(rdram, text_align::kLeft, text_align::kTop);
    set_text_alpha(rdram, ctx, kTextDeferred);
    restore_option_pulse(rdram);
    set_text_depth(rdram, ctx, kTextDeferred);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kSoundPageFunctionRows[] = {
    {routine::sound_page_boxes_create, sound_page_boxes_create, 0},
    {routine::sound_page_drum_draw, sound_page_drum_draw, 0},
    {routine::sound_page_draw, sound_page_draw, 0},
};

}  // namespace

runtime::GuestFunctionRows sound_page_rows() { return kSoundPageFunctionRows; }

}  // namespace game
