// The vehicle set-up screen lets each player tune the chosen vehicle through a list of option
// items. This file decides which items a player sees (by game type, memory, vehicle features
// and permissions), applies a value change with its wrap and validity rules, writes the result
// to the player's save profile, and works out the stats the panel shows. Every search for an
// acceptable value gives up after one round over its values and keeps the value it started
// from, so a table that accepts nothing (or a side that no other player differs from) never
// hangs the screen.
#include "game/frontend/vehicle_setup_items.h"

#include "game/core_services/player_records.h"
#include "game/shared_facts/game_types.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

constexpr std::int32_t kSides = 4;
constexpr std::int32_t kPartChoices = 11;
// Added to item 12's value to get the sound number, so its values 0 to 9 play sounds 26 to 35.
constexpr std::uint32_t kFirstPreviewSound = 26;
// A scale stepped past either end wraps to the opposite constant. The saved form is the percentage
// above 0.75, so this range becomes 0 to 75.
constexpr float kTuningTop = 1.5f;
constexpr float kTuningBottom = 0.75f;

// A byte item: its table, largest value, validity test (0 = none) and save option.
struct ByteItem {
    std::int32_t item;
    std::uint32_t table;
    // Inclusive: the stepping code passes largest + 1 as the number of values.
    std::int32_t largest;
    // Guest address of a routine taking the player and the candidate value; a non-zero result
    // accepts it.
    std::uint32_t test;
    // Index handed to save_table_byte_set. The table below uses 0 to 9, and change_tuning uses 10
    // and 11.
    std::uint32_t option;
};
// Items 0, 1, 10 and 13 to 18 are missing on purpose: each has its own branch in
// vehicle_setup_item_change, because its value is stored or stepped differently.
constexpr ByteItem kByteItems[] = {
    {2, kRowDefaultsColumn0, 2, 0, 0},
    {3, kRowDefaultsColumn1, 8, routine::grid_byte_get_w9, 1},
    {4, kRowDefaultsColumn2, 4, routine::grid_byte_get_w5, 2},
    {5, kRowDefaultsColumn3, 5, routine::grid_byte_get_w6, 3},
    {6, kRowDefaultsColumn4, 1, 0, 4},
    {7, kRowDefaultsColumn5, 31, 0, 5},
    {8, kRowDefaultsColumn6, 31, 0, 6},
    {9, kRowDefaultsColumn7, 31, 0, 7},
    {11, kRowDefaultsColumn8, 20, 0, 8},
    {12, kRowDefaultsColumn9, 9, 0, 9},
};

// Returns a pointer into the constant table, or null for an item that is not a plain byte;
// vehicle_setup_item_change relies on the null to go on to its other branches.
const ByteItem* byte_item(std::int32_t item) {
    for (const ByteItem& entry : kByteItems) {
        if (entry.item == item) return &entry;
    }
    return nullptr;
}

std::int32_t player_count(const std::uint8_t* rdram) { return mem_s16(rdram, g_player_count.address); }
std::uint32_t profile_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u32(rdram, player_record(player) + player_field::kSaveContext);
}
std::uint32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t player) {
    return mem_u8(rdram, g_fe_vehicle_choice.address + player);
}
// The cursor is a position in the player's list, not an item number: unavailable items are left
// out, so the same cursor can mean different items for two players. Each list is 76 bytes, room
// for 19 words; player 1 with cursor 3 reads at 76 + 12 = 88.
std::int32_t cursor_item(const std::uint8_t* rdram, std::uint32_t player) {
    const std::int32_t cursor = mem_s32(rdram, g_fe_item_cursor.address + 4 * player);
    return mem_s32(rdram, g_fe_item_lists.address + 76 * player + 4 * static_cast<std::uint32_t>(cursor));
}

bool accepted(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t test, std::uint32_t player, std::int32_t value) {
    if (test == 0) return true;
    return GuestCall(rdram, ctx).u32(player).s32(value).call(test) != 0;
}

// Meant for single steps: anything past an end lands on the opposite end, with no modulo. With a
// count of 5, both 5 and 7 become 0, and -1 becomes 4.
std::int32_t wrapped(std::int32_t value, std::int32_t count) {
    if (value < 0) return count - 1;
    if (value >= count) return 0;
    return value;
}

// Steps `start` by `direction` over 0..count-1 until `test` accepts; after a whole round
// without an accepted value the start value stays.
std::int32_t stepped(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t test, std::uint32_t player,
                     std::int32_t start, std::int32_t direction, std::int32_t count) {
    std::int32_t value = start;
    // With steps of one, `count` tries visit every value and come back to the start last. From 2
    // upward over 3 values the order is 0, 1, 2, so the start is tested again only after all the
    // others were refused.
    for (std::int32_t tries = 0; tries < count; ++tries) {
        value = wrapped(value + direction, count);
        if (accepted(rdram, ctx, test, player, value)) return value;
    }
    return start;
}

// The vehicle is looked up at the moment of saving, so the option is stored for whichever vehicle
// g_fe_vehicle_choice names then.
void save_option(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::uint32_t option,
                 std::int32_t value) {
    GuestCall(rdram, ctx)
        .u32(profile_of(rdram, player))
        .u32(vehicle_of(rdram, player))
        .u32(option)
        .s32(value)
        .call(routine::save_table_byte_set);
}

// The item-1 byte of all thirteen vehicles of the player.
void set_item_one_row(std::uint8_t* rdram, std::uint32_t player, std::uint8_t value) {
    for (std::uint32_t v = 0; v < kVehicleSetupVehicles; ++v)
        write_u8(rdram, item_byte_at(kItemOneValues, player, v), value);
}

// The position indexes the player's own vehicle list, and the byte found there is the vehicle
// number used everywhere else. With direction 0 no search is made but the rest still runs, which
// refreshes the choice, the item-1 bytes and the item list for the current position.
void change_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::int32_t direction) {
    const std::int32_t length = mem_s16(rdram, g_fe_vehicle_list_len.address + 2 * player);
    const std::uint32_t list = g_fe_vehicle_lists.address + 13 * player;
    std::int32_t position = mem_u8(rdram, g_fe_vehicle_pos.address + player);
    if (direction != 0 && length > 0) {
        const std::int32_t start = position;
        bool found = false;
        for (std::int32_t tries = 0; tries < length && !found; ++tries) {
            position = wrapped(position + direction, length);
            // The test is given the vehicle number from the list, not the position in it.
            found = GuestCall(rdram, ctx)
                        .u32(player)
                        .u32(mem_u8(rdram, list + static_cast<std::uint32_t>(position)))
                        .call(routine::grid_byte_get_w13) != 0;
        }
        if (!found) position = start;
    }
    // Position and choice must change together, and before the rebuild below: the availability of
    // items 7 to 9 is read from the chosen vehicle's features.
    write_u8(rdram, g_fe_vehicle_pos.address + player, static_cast<std::uint8_t>(position));
    write_u8(rdram, g_fe_vehicle_choice.address + player, mem_u8(rdram, list + static_cast<std::uint32_t>(position)));
    std::uint8_t item_one = kGameTypeSides;
    // In the sides game type the profile is not consulted, and vehicle_setup_item_change refuses
    // to step item 1, so the value set here stands. In other types it comes from the player's
    // profile.
    if (game_type(rdram) != kGameTypeSides) {
        item_one = static_cast<std::uint8_t>(
            GuestCall(rdram, ctx).u32(profile_of(rdram, player)).call(routine::save_type_setting2_get));
    }
    // The item-1 value lives both in the player record and in the table; change_item_one writes
    // both as well, and a change to one needs the other.
    write_u8(rdram, player_record(player) + player_field::kByte42, item_one);
    set_item_one_row(rdram, player, item_one);
    // The cursor is left alone. Item 0 is offered in every game type and comes first in the list,
    // so a cursor standing on it still points at it after the rebuild.
    vehicle_setup_items_build(rdram, ctx, player);
    write_u32(rdram, g_fe_panel_snap.address + 4 * player, 1);
}

void change_item_one(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::int32_t direction) {
    const std::uint32_t vehicle = vehicle_of(rdram, player);
    const std::uint32_t at = item_byte_at(kItemOneValues, player, vehicle);
    std::int32_t value = mem_u8(rdram, at);
    // Direction 0 means reset: the value is read from the start of the table by vehicle alone, not
    // from the player's own entry.
    if (direction == 0) {
        value = mem_u8(rdram, kItemOneValues + vehicle);
    } else {
        value = stepped(rdram, ctx, routine::grid_byte_get_w8, player, value, direction, 8);
    }
    write_u8(rdram, at, static_cast<std::uint8_t>(value));
    write_u8(rdram, player_record(player) + player_field::kByte42, static_cast<std::uint8_t>(value));
    // Unlike save_option, this passes no vehicle: the value goes out with the profile only, while
    // the table byte above is written for the current vehicle alone.
    GuestCall(rdram, ctx).u32(profile_of(rdram, player)).s32(value).call(routine::menu_option_toggle);
}

void change_byte_item(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, const ByteItem& entry,
                      std::int32_t direction) {
    const std::uint32_t vehicle = vehicle_of(rdram, player);
    const std::uint32_t at = item_byte_at(entry.table, player, vehicle);
    std::int32_t largest = entry.largest;
    // In this game type item 6 has three values, 0 to 2, instead of two.
    if (entry.item == 6 && game_type(rdram) == kGameTypeEvents) largest = 2;
    std::int32_t value = mem_u8(rdram, at);
    if (direction == 0) {
        value = mem_u8(rdram, entry.table + vehicle);
    } else {
        // The count is one more than the largest value: item 11 stops at 20, so it has 21 values,
        // and a step up from 20 gives 0.
        value = stepped(rdram, ctx, entry.test, player, value, direction, largest + 1);
    }
    write_u8(rdram, at, static_cast<std::uint8_t>(value));
    // Changing item 12 plays the new choice at once. The previous sound has to be stopped first,
    // since its handle is about to be overwritten and nothing else here keeps it.
    if (entry.item == 12) {
        const std::uint32_t sound = g_fe_preview_sounds.address + 4 * player;
        GuestCall(rdram, ctx).u32(mem_u32(rdram, sound)).call(routine::sound_stop);
        const std::uint32_t handle = GuestCall(rdram, ctx)
                                         .u32(static_cast<std::uint32_t>(value) + kFirstPreviewSound)
                                         .u32(0)
                                         .u32(1)
                                         .u32(0)
                                         .call(routine::sound_play);
        write_u32(rdram, sound, handle);
    }
    // Resets are saved too, so the profile follows the table in both cases.
    save_option(rdram, ctx, player, entry.option, value);
}

// The side is kept only in kVehicleSides; unlike the byte items, it is not written to the profile.
void change_side(std::uint8_t* rdram, std::uint32_t player, std::int32_t direction) {
    const std::uint32_t at = kVehicleSides + player;
    // Reset gives each player the side of their own number: player 2 gets side 2.
    if (direction == 0) {
        write_u8(rdram, at, static_cast<std::uint8_t>(player));
        return;
    }
    const std::int32_t start = mem_u8(rdram, at);
    const std::int32_t players = player_count(rdram);
    std::int32_t side = start;
    for (std::int32_t tries = 0; tries < kSides; ++tries) {
        side = wrapped(side + direction, kSides);
        // A side is accepted as soon as one other player is on a different one; sides may be
        // shared, but this player may not join when that puts everybody on one side. With players
        // on 0 and 1, player 0 stepping up skips 1 and gets 2. With a third player on side 2, side
        // 1 is accepted.
        for (std::int32_t q = 0; q < players && q < 4; ++q) {
            if (static_cast<std::uint32_t>(q) != player &&
                mem_u8(rdram, kVehicleSides + static_cast<std::uint32_t>(q)) != side) {
                write_u8(rdram, at, static_cast<std::uint8_t>(side));
                return;
            }
        }
    }
    // No side sets this player apart from another (one player, or a bad table): keep it.
    write_u8(rdram, at, static_cast<std::uint8_t>(start));
}

void change_tuning(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::int32_t item,
                   std::int32_t direction) {
    const bool front = item == 13;
    const std::uint32_t table = front ? kFrontScales : kRearScales;
    const std::uint32_t vehicle = vehicle_of(rdram, player);
    const std::uint32_t at = item_float_at(table, player, vehicle);
    float value = mem_f32(rdram, at);
    if (direction == 0) {
        value = mem_f32(rdram, table + 4 * vehicle);
    } else {
        // The limits are consecutive floats: front step, lowest and highest at +0, +4 and +8, then
        // rear step and lowest at +12 and +16. The rear's highest is the constant instead.
        const float step = mem_f32(rdram, kFeTuningLimits + (front ? 0u : 12u));
        const float lower = mem_f32(rdram, kFeTuningLimits + (front ? 4u : 16u));
        const float upper = front ? mem_f32(rdram, kFeTuningLimits + 8) : kTuningTop;
        value = value + static_cast<float>(direction) * step;
        // The table's limits decide when to wrap, but the value wrapped to is one of the two
        // constants. The step that crosses a limit is dropped, not carried over to the other end.
        if (lower > value) {
            value = kTuningTop;
        } else if (value > upper) {
            value = kTuningBottom;
        }
    }
    write_f32(rdram, at, value);
    // The save holds a whole percentage above 0.75: a scale of 1.0 is saved as 25 and 1.5 as 75.
    // The fraction is cut off, not rounded, so 34.9 is saved as 34. The float in the table keeps
    // its full precision.
    const float percent = 100.0f * value - 75.0f;
    const std::int32_t saved = runtime::guest_convert_to_s32(percent, runtime::GuestRoundingMode::TowardZero);
    save_option(rdram, ctx, player, front ? 10u : 11u, saved & 0xFF);
}

void change_part(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player, std::int32_t direction) {
    const std::uint32_t at = g_fe_part_choice.address + 2 * player;
    std::int32_t value = 0;
    // Any direction but 0 steps through 0 to 10 with no validity test; direction 0 goes back to
    // choice 0, with no table of defaults involved.
    if (direction != 0) value = wrapped(mem_s16(rdram, at) + direction, kPartChoices);
    runtime::write_u16(rdram, at, static_cast<std::uint16_t>(value));
    GuestCall(rdram, ctx)
        .s32(static_cast<std::int16_t>(vehicle_of(rdram, player)))
        .s32(static_cast<std::int16_t>(player))
        .s32(static_cast<std::int16_t>(value))
        .call(routine::model_parts_apply_by_name);
}

// The record slot of items 16 to 18 stepped through fe_record_slot_step's register interface.
void change_record_slot(std::uint8_t* rdram, GuestCpuContext* ctx, std::int32_t item, std::int32_t direction) {
    // Items 16, 17 and 18 use handles 1, 2 and 3 of the array; handle 0 is not reachable from
    // here.
    const std::uint32_t slot = g_player_save_handles.address + 4 * static_cast<std::uint32_t>(item - 15);
    // The routine takes its input in s1 and s2, not as arguments, so both must be set right before
    // the call. They are sign-extended because the registers are wider than the 32-bit values they
    // hold.
    ctx->r[runtime::kS1] = runtime::sign_extend(mem_u32(rdram, slot));
    ctx->r[runtime::kS2] = runtime::sign_extend(static_cast<std::uint32_t>(direction));
    write_u32(rdram, slot, GuestCall(rdram, ctx).call(routine::fe_record_slot_step));
}

bool tuning_enabled(const std::uint8_t* rdram) { return mem_u8(rdram, g_tuning_items_enabled.address) != 0; }

// Decides from the game type, the memory size, the track and the chosen vehicle. A change to any
// of these makes an already built list out of date until fe_player_items_build runs again.
bool available(const std::uint8_t* rdram, std::int32_t item, std::uint32_t player) {
    const std::int32_t type = game_type(rdram);
    const bool expanded = mem_u8(rdram, g_ram_expanded.address) != 0;
    const std::int32_t track = runtime::mem_s8(rdram, g_current_track.address);
    switch (item) {
        case 12:
        case 15:
            return false;
        case 13:
        case 14:
            return tuning_enabled(rdram);
        case 11:
            return expanded || track > 5;
        case 6:
            return type != 2 && type != kGameTypeSides;
        case 7:
        case 8:
        case 9: {
            if (type == kGameTypeSides && mem_s16(rdram, g_own_colours_in_sides.address) == 0) return false;
            // One feature bit per item: bit 0 for item 7, bit 1 for 8, bit 2 for 9. A vehicle with
            // features 5 offers 7 and 9 but not 8.
            const std::uint32_t features = mem_u8(rdram, kFeVehicleFeatures + vehicle_of(rdram, player));
            return (features & (1u << static_cast<std::uint32_t>(item - 7))) != 0;
        }
        case 10:
            return type == kGameTypeSides;
        case 16:
        case 17:
        case 18:
            // Item 16 needs only the two conditions below; 17 and 18 also need the expanded
            // memory.
            if (item != 16 && !expanded) return false;
            if (mem_u32(rdram, g_fe_records_allowed.address) == 0) return false;
            return type == kGameTypeTimeTrial;
        default:
            // Items 0 to 5 have no condition of their own. The range check answers no for item
            // numbers outside the known kinds.
            return item >= 0 && item < kVehicleSetupItemKinds;
    }
}

}  // namespace

void fe_item_available(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::int32_t item = runtime::arg_s32(rdram, ctx, 0);
    // The mask keeps the player in 0 to 3, so the per-player arrays are never indexed further.
    const std::uint32_t player = runtime::arg_u32(rdram, ctx, 1) & 3u;
    runtime::return_u32(ctx, available(rdram, item, player) ? 1 : 0);
}

// Register interface: the player comes in t4. The list is packed in ascending item order, so with
// item 6 unavailable, item 7 can directly follow item 5.
void fe_player_items_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t player = static_cast<std::uint32_t>(ctx->r[runtime::kT4]) & 3u;
    const std::uint32_t count_at = g_fe_item_count.address + 4 * player;
    const std::uint32_t list = g_fe_item_lists.address + 76 * player;
    std::uint32_t count = 0;
    write_u32(rdram, count_at, 0);
    for (std::int32_t item = 0; item < kVehicleSetupItemKinds; ++item) {
        // Availability is asked through the routine's guest address, not by calling available()
        // directly.
        const std::uint32_t offered = GuestCall(rdram, ctx).s32(item).u32(player).call(routine::fe_item_available);
        if (offered == 0) continue;
        write_u32(rdram, list + 4 * count, static_cast<std::uint32_t>(item));
        ++count;
        // The count is raised only after the entry is written, so it never covers a stale word.
        write_u32(rdram, count_at, count);
    }
    // s0 ends as the number of item kinds, not the number of items listed; that one is in
    // g_fe_item_count.
    ctx->r[runtime::kS0] = kVehicleSetupItemKinds;
}

void fe_player_stats_compute(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t player = runtime::arg_u32(rdram, ctx, 0) & 3u;
    const std::uint32_t vehicle = vehicle_of(rdram, player);
    // The values of items 1 to 5 each pick a row of four floats, 16 bytes, in their own factor
    // table: a value of 3 starts at +48.
    const std::uint32_t rows[5] = {
        kFeStatFactors1 + 16u * mem_u8(rdram, item_byte_at(kItemOneValues, player, vehicle)),
        kFeStatFactors2 + 16u * mem_u8(rdram, item_byte_at(kRowDefaultsColumn0, player, vehicle)),
        kFeStatFactors3 + 16u * mem_u8(rdram, item_byte_at(kRowDefaultsColumn1, player, vehicle)),
        kFeStatFactors4 + 16u * mem_u8(rdram, item_byte_at(kRowDefaultsColumn2, player, vehicle)),
        kFeStatFactors5 + 16u * mem_u8(rdram, item_byte_at(kRowDefaultsColumn3, player, vehicle)),
    };
    // Stat k is the product of float k of the five rows, so a factor of 1 leaves it unchanged. The
    // products are taken strictly one after another; regrouping them could change the last bits of
    // the result.
    for (std::uint32_t k = 0; k < 4; ++k) {
        float stat = mem_f32(rdram, rows[0] + 4 * k) * mem_f32(rdram, rows[1] + 4 * k);
        stat = stat * mem_f32(rdram, rows[2] + 4 * k);
        stat = stat * mem_f32(rdram, rows[3] + 4 * k);
        stat = stat * mem_f32(rdram, rows[4] + 4 * k);
        write_f32(rdram, g_fe_stats.address + 16 * player + 4 * k, stat);
    }
}

std::uint32_t vehicle_setup_item_under_cursor(const std::uint8_t* rdram, std::uint32_t player) {
    constexpr std::uint32_t kItemListBytes = 76;
    const std::uint32_t cursor = runtime::mem_u32(rdram, g_fe_item_cursor.address + 4 * player);
    // The cursor is read unsigned, so a negative one is caught as well: -1 becomes a huge number
    // and gives item 0, as does any position past the 19 entries.
    if (cursor >= kItemListBytes / 4) return 0;
    return runtime::mem_u32(rdram, g_fe_item_lists.address + kItemListBytes * player + 4 * cursor);
}

// Wraps the register interface for native callers by putting the player in t4, where
// fe_player_items_build expects it.
void vehicle_setup_items_build(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player) {
    ctx->r[runtime::kT4] = player;
    GuestCall(rdram, ctx).call(routine::fe_player_items_build);
}

// Direction 0 resets an item to its default, other directions step it. The result is false in two
// cases: item 1 in the sides game type, where nothing changes, and item 12, whose new value is
// stored and saved all the same. An item number without a branch changes nothing yet returns true.
bool vehicle_setup_item_change(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t player,
                               std::int32_t direction) {
    const std::int32_t item = cursor_item(rdram, player);
    if (item == 0) {
        change_vehicle(rdram, ctx, player, direction);
    } else if (item == 1) {
        if (game_type(rdram) == kGameTypeSides) return false;
        change_item_one(rdram, ctx, player, direction);
    } else if (const ByteItem* entry = byte_item(item); entry != nullptr) {
        change_byte_item(rdram, ctx, player, *entry, direction);
        if (item == 12) return false;
    } else if (item == 10) {
        change_side(rdram, player, direction);
    } else if (item == 13 || item == 14) {
        change_tuning(rdram, ctx, player, item, direction);
    } else if (item == 15) {
        change_part(rdram, ctx, player, direction);
    } else if (item >= 16 && item <= 18) {
        change_record_slot(rdram, ctx, item, direction);
    }
    return true;
}

namespace {

// Only the routines reached by guest address are listed; the vehicle_setup functions above are
// called natively.
constexpr runtime::GuestFunctionRow kVehicleSetupItemRows[] = {
    {routine::fe_player_stats_compute, fe_player_stats_compute, 0},
    {routine::fe_item_available, fe_item_available, 0},
    {routine::fe_player_items_build, fe_player_items_build, 0},
};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_item_rows() { return kVehicleSetupItemRows; }

}  // namespace game
