// Where each numbered setting and each type byte lives in a profile's save data, as tables:
// settings 0..20 at a byte each in the settings section; settings 21..40 in the block of the
// current track's group (the race group's bytes are read and written by the text library's
// routines for that block, which this code calls); the type bytes at the start of the block of
// the profile's current game type. Every writer changes nothing when the value is already
// stored, and otherwise re-checksums the changed section and queues it.
#include "game/flow/numbered_settings.h"

#include <array>
#include <optional>

#include "game/flow/register_arguments.h"
#include "game/flow/save_data.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/start/game_start.h"

namespace game {

namespace {

// Resolves a setting number or a type-byte index to a byte of the profile's data, found through
// the context in the guest registers. With no data, writers do nothing and stored-value readers
// return 0. The current track selects the byte of settings 21..40, and the stored game type
// selects the type bytes, so both act as hidden arguments. The default fill uses the same writers:
// it zeroes the data first, then steps those two selectors through their values while it writes.
constexpr std::uint32_t kSavedSettings = 21;
constexpr std::uint32_t kDefaultTypeByte = 2;  // for type bytes 1 and 3
// Tracks 0..18 reach every track group at least once. Tracks 19..24 belong to the race group,
// which tracks 0..5 already cover, so the default fill needs no more than these.
constexpr std::uint32_t kTracks = 19;

// A block of the race code: its checksum word's offset and its payload's length.
struct Block {
    // The payload begins 4 bytes after `offset`, behind the checksum word, and its first four
    // bytes are the type bytes 0..3. The length must also cover the block's setting bytes: for
    // tracks 6..13 that is 4 type bytes and the 8 settings at 100..107, which gives 12.
    std::uint32_t offset;
    std::uint32_t payload;
};
constexpr Block kRace{save_data::kRaceBlock, 16};
constexpr Block k6To13{save_data::kBlock6To13, 12};
constexpr Block k14To17{save_data::kBlock14To17, 16};
constexpr Block k18{save_data::kBlock18, 8};

// The stored byte of settings 21..40 in the three groups the race group's routines do not
// serve: an offset in the save data, 0 = none in that group.
struct GroupBytes {
    std::uint32_t setting;
    std::uint32_t tracks_6_to_13;
    std::uint32_t tracks_14_to_17;
    std::uint32_t track_18;
};
// Settings 21, 22, 24..27 and 31 have no row, so outside the race group a write to them is dropped
// and a read gives 0. One setting has one row at most; group_byte relies on that when a 0 sends it
// on to the end of the table.
constexpr std::array<GroupBytes, 13> kGroupBytes{{
    {23, 100, 116, 136},
    {28, 101, 117, 137},
    {29, 102, 118, 138},
    {30, 103, 119, 139},
    {32, 0, 120, 0},
    {33, 0, 121, 0},
    {34, 0, 122, 0},
    {35, 0, 123, 0},
    {36, 0, 124, 0},
    {37, 104, 0, 0},
    {38, 105, 0, 0},
    {39, 106, 0, 0},
    {40, 107, 0, 0},
}};

// The defaults of settings 0..40; setting 9 is worked out from the television standard.
constexpr std::array<std::int8_t, kNumberedSettings> kDefaults{
    1, 1, 1,  1, 1,  1, 1,  1, 1, 0, 1, 1, 10, 10, 12, 0, 0, 0, 1, 0, 0,  // 0..20
    3, 5, 1,  2, 0,  2, 0,  0, 0, 0, 0,                                   // 21..31
    0, 0, 69, 5, 30, 0, 10, 8, 0,                                         // 32..40
};
// The 0 at this index of kDefaults is a filler: setting_default answers for setting 9 before it
// reaches the table.
constexpr std::uint32_t kStandardDependentSetting = 9;

// The references returned are to constants of the file, so a caller may keep them. The last group
// leaves the switch by `break`, which gives every path a return value.
const Block& group_block(TrackGroup group) {
    switch (group) {
        case TrackGroup::race:
            return kRace;
        case TrackGroup::tracks_6_to_13:
            return k6To13;
        case TrackGroup::tracks_14_to_17:
            return k14To17;
        case TrackGroup::track_18:
            break;
    }
    return k18;
}

// The byte of setting `n` (21..40) in a group other than the race group, if it has one.
std::optional<std::uint32_t> group_byte(TrackGroup group, std::uint32_t n) {
    // Callers must deal with the race group first, because a group that is neither of the two
    // tested here takes the track 18 column. Setting 32 gives 120 on tracks 14..17 and nothing on
    // tracks 6..13, where its column holds 0.
    for (const GroupBytes& row : kGroupBytes) {
        if (row.setting != n) continue;
        const std::uint32_t offset = group == TrackGroup::tracks_6_to_13    ? row.tracks_6_to_13
                                     : group == TrackGroup::tracks_14_to_17 ? row.tracks_14_to_17
                                                                            : row.track_18;
        if (offset != 0) return offset;
    }
    return std::nullopt;
}

TrackGroup current_group(const std::uint8_t* rdram) {
    // The byte is read as signed, so a stored 0xFF becomes track -1, which track_group puts with
    // track 18.
    return track_group(runtime::mem_s8(rdram, g_current_track.address));
}

// The block of a game type's four type bytes; none for a type of 7 or more.
std::optional<Block> type_block(std::uint32_t game_type) {
    // Game types 0..3 share one set of four type bytes: a byte set under type 0 reads back the
    // same under types 1, 2 and 3.
    if (game_type <= 3) return kRace;
    if (game_type == 4) return k14To17;
    if (game_type == 5) return k18;
    if (game_type == 6) return k6To13;
    // A setter given such a type stores nothing, whereas read_block falls back to the race block,
    // so a getter still returns a byte.
    return std::nullopt;
}

// The block a getter reads: the type's, and the race block for any value without one.
Block read_block(std::uint32_t game_type) { return type_block(game_type).value_or(kRace); }

std::uint32_t current_game_type(const std::uint8_t* rdram, std::uint32_t data) {
    return mem_u8(rdram, data + save_data::kGameType);
}

// Stores `value` at `offset` of the data when it differs, then re-checksums and queues the
// section whose checksum word is at `section`.
void store_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t offset,
                std::uint8_t value, std::uint32_t section, std::uint32_t payload) {
    // The data must exist: there is no test for 0 here, and every caller has made one. `offset`
    // counts from the start of the whole data, not from the section.
    const std::uint32_t data = save_data_of(rdram, context);
    if (mem_u8(rdram, data + offset) == value) return;
    write_u8(rdram, data + offset, value);
    // The checksum has to be worked out after the byte is written, or it would describe the old
    // content.
    commit_section(rdram, ctx, context, section, payload);
}

void set_type_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t game_type,
                   std::uint32_t index, std::uint8_t value) {
    const std::optional<Block> block = type_block(game_type);
    // The 4 steps over the checksum word. For game type 5 and index 2 the byte lies at the track
    // 18 block's offset + 6, and that block's 8 payload bytes are checksummed again.
    if (block) store_byte(rdram, ctx, context, block->offset + 4 + index, value, block->offset, block->payload);
}

void set_current_type_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t data = save_data_of(rdram, context);
    // This test must come before the game type is read, since that byte lives in the data itself.
    if (data == 0) return;
    set_type_byte(rdram, ctx, context, current_game_type(rdram, data), index,
                  static_cast<std::uint8_t>(arg_u32(rdram, ctx, 1)));
}

void get_current_type_byte(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t index) {
    const std::uint32_t data = save_data_of(rdram, arg_u32(rdram, ctx, 0));
    // The byte is returned unsigned, 0..255, unlike the numbered settings, which are
    // sign-extended. A result of 0 can mean either a stored 0 or a profile without data.
    const std::uint32_t value =
        data != 0 ? mem_u8(rdram, data + read_block(current_game_type(rdram, data)).offset + 4 + index) : 0;
    runtime::return_u32(ctx, value);
}

std::int8_t setting_default(const std::uint8_t* rdram, std::uint32_t n) {
    // Keeps the table index in range; setting 41 and above have the default 0.
    if (n >= kNumberedSettings) return 0;
    if (n == kStandardDependentSetting) return runtime::mem_u32(rdram, runtime::kBootTvTypeWord) == 0 ? 1 : 0;
    return kDefaults[n];
}

void write_setting(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t n,
                   std::int32_t value) {
    // Goes through the settings writer by its routine, so defaults take the same choice of block,
    // comparison and checksum as any other write.
    GuestCall(rdram, ctx).u32(context).u32(n).s32(value).call(routine::audio_bus_mix);
}

void clear_profile(std::uint8_t* rdram, std::uint32_t profile) {
    // The fill stops just before kDataCell, so that cell and whatever follows it in the profile
    // keep their content.
    runtime::fill_guest(rdram, profile, 0, save_profile::kDataCell);
}

void write_default_controls(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t profile, std::uint32_t data) {
    GuestCall(rdram, ctx).u32(data + save_data::kControls).call(routine::controls_defaults_write);
    write_u8(rdram, data + save_data::kControlsFlag, 1);
    // The checksum covers the control bytes just written, so it must follow the call above. It is
    // stored directly, without commit_section.
    runtime::write_u32(rdram, data + save_data::kControlsChecksum,
                       save_checksum(rdram, data + save_data::kControls, kControlsBytes));
    // The profile holds its own copy of the controls. The copy must be made after clear_profile,
    // which save_defaults_apply runs first, or it could be wiped again.
    for (std::uint32_t i = 0; i < kControlsBytes; ++i) {
        write_u8(rdram, profile + save_profile::kControls + i, mem_u8(rdram, data + save_data::kControls + i));
    }
}

void write_default_track_settings(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context) {
    // The settings writer picks the block by the current track, so that global is borrowed for the
    // loop and must be put back afterwards; leaving early would leave the game on the wrong track.
    const std::uint8_t current_track = mem_u8(rdram, g_current_track.address);
    for (std::uint32_t track = 0; track < kTracks; ++track) {
        write_u8(rdram, g_current_track.address, static_cast<std::uint8_t>(track));
        for (std::uint32_t n = kSavedSettings; n < kNumberedSettings; ++n) {
            // Later tracks of a group find their values in place. Setting 34 has the default 69:
            // track 14 stores it at byte 122, tracks 15..17 change nothing, and on track 8 the
            // write is dropped because the setting has no byte there.
            write_setting(rdram, ctx, context, n, setting_default(rdram, n));
        }
    }
    write_u8(rdram, g_current_track.address, current_track);
}

void write_default_type_bytes(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t context, std::uint32_t data) {
    for (std::uint32_t game_type = 0; game_type < kGameTypes; ++game_type) {
        // The two setters below act on the stored game type, so it is stepped through 0..6.
        // Writing it directly avoids queueing a save for each passing value. Type bytes 0 and 2
        // are not set here and keep what the earlier fill left.
        write_u8(rdram, data + save_data::kGameType, static_cast<std::uint8_t>(game_type));
        GuestCall(rdram, ctx).u32(context).u32(kDefaultTypeByte).call(routine::func_800CCA04);
        GuestCall(rdram, ctx).u32(context).u32(kDefaultTypeByte).call(routine::func_800CC8C8);
    }
    write_u8(rdram, data + save_data::kGameType, 0);
}

}  // namespace

TrackGroup track_group(std::int32_t track) {
    if ((track >= 0 && track <= 5) || (track >= 19 && track <= 24)) return TrackGroup::race;
    if (track >= 6 && track <= 13) return TrackGroup::tracks_6_to_13;
    if (track >= 14 && track <= 17) return TrackGroup::tracks_14_to_17;
    // Takes track 18 and also every number outside the ranges above, such as -1 or 25, so the
    // result is always one of the four groups.
    return TrackGroup::track_18;
}

void audio_bus_mix(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    // Only the low byte of the setting number counts: 261 is taken as 5.
    const std::uint32_t n = arg_u32(rdram, ctx, 1) & 0xFF;
    const auto value = static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2));
    if (save_data_of(rdram, context) == 0) return;
    if (n < kSavedSettings) {
        // One byte per setting makes the count, 21, the payload length of the section as well.
        store_byte(rdram, ctx, context, save_data::kSettings + n, value, save_data::kSettingsChecksum, kSavedSettings);
        return;
    }
    const TrackGroup group = current_group(rdram);
    if (group == TrackGroup::race) {
        // This routine takes its arguments in its own registers: the context goes in t0 and the
        // setting in a0, where a context would normally be.
        call_with_registers(rdram, ctx, routine::voice_stop_2,
                            {{runtime::kT0, context}, {runtime::kA0, n}, {runtime::kA2, value}});
        return;
    }
    const std::optional<std::uint32_t> offset = group_byte(group, n);
    const Block& block = group_block(group);
    // A setting without a byte in this group, which includes numbers above 40, is ignored without
    // an error.
    if (offset) store_byte(rdram, ctx, context, *offset, value, block.offset, block.payload);
}

void reverb_setup(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t n = arg_u32(rdram, ctx, 1) & 0xFF;
    const std::uint32_t data = save_data_of(rdram, context);
    std::int32_t value = 0;
    if (data != 0 && n < kSavedSettings) {
        // Sign-extended, so a stored 0xFF is returned as -1.
        value = runtime::mem_s8(rdram, data + save_data::kSettings + n);
    } else if (data != 0 && current_group(rdram) == TrackGroup::race) {
        value = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(context).u32(n).call(routine::func_800B4B00));
    } else if (data != 0) {
        const std::optional<std::uint32_t> offset = group_byte(current_group(rdram), n);
        if (offset) value = runtime::mem_s8(rdram, data + *offset);
    }
    runtime::return_s32(ctx, value);
}

void func_800CCB40(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The number is not cut to a byte here, so 256 gives 0 as out of range, while the settings
    // reader would take it as setting 0.
    runtime::return_s32(ctx, setting_default(rdram, arg_u32(rdram, ctx, 0)));
}

void save_defaults_apply(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const auto context = runtime::guest_address(ctx->r[runtime::kS5]);
    const std::uint32_t profile = save_profile_of(rdram, context);
    if (profile == 0) return;
    // A profile without data is still cleared, because the data is looked up only after this.
    clear_profile(rdram, profile);
    const std::uint32_t data = save_data_of(rdram, context);
    if (data == 0) return;
    // Must come before the writers below, which compare with what is stored: old bytes would
    // otherwise survive wherever no default is written.
    runtime::fill_guest(rdram, data, 0, kSaveDataSize);
    write_u8(rdram, data + save_data::kVersion, kSaveDataVersion);
    write_default_controls(rdram, ctx, profile, data);
    for (std::uint32_t row = 0; row < kSaveRows; ++row) {
        call_with_registers(rdram, ctx, routine::save_row_reset, {{runtime::kS1, context}, {runtime::kS2, row}});
    }
    // A default of 0 matches a byte still zero from the fill and commits nothing; the nonzero ones
    // each checksum the section again.
    for (std::uint32_t n = 0; n < kSavedSettings; ++n) write_setting(rdram, ctx, context, n, setting_default(rdram, n));
    write_default_track_settings(rdram, ctx, context);
    write_default_type_bytes(rdram, ctx, context, data);
}

void menu_text_input(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t game_type = arg_u32(rdram, ctx, 1);
    // Game type 3 is refused although it has a block. The refusal comes before both steps, so
    // neither the byte nor the current game type changes.
    if (game_type >= kGameTypes || game_type == 3 || save_data_of(rdram, context) == 0) return;
    set_type_byte(rdram, ctx, context, game_type, 0, static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
    // The type whose byte was set also becomes the profile's current one, so the getters and
    // setters without a type argument now work on it.
    GuestCall(rdram, ctx).u32(context).u32(game_type).call(routine::save_game_type_set);
}

// These three setters reach type bytes 1, 2 and 3 of the current game type; byte 0 is set through
// menu_text_input, which names its type.
void func_800CCA04(std::uint8_t* rdram, GuestCpuContext* ctx) { set_current_type_byte(rdram, ctx, 1); }
void menu_option_toggle(std::uint8_t* rdram, GuestCpuContext* ctx) { set_current_type_byte(rdram, ctx, 2); }
void func_800CC8C8(std::uint8_t* rdram, GuestCpuContext* ctx) { set_current_type_byte(rdram, ctx, 3); }

void save_type_setting0_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t data = save_data_of(rdram, arg_u32(rdram, ctx, 0));
    const std::uint32_t game_type = arg_u32(rdram, ctx, 1);
    // The game type comes from the caller and need not be the current one; 7 or more reads the
    // race block.
    runtime::return_u32(ctx, data != 0 ? mem_u8(rdram, data + read_block(game_type).offset + 4) : 0);
}

void save_type_setting1_get(std::uint8_t* rdram, GuestCpuContext* ctx) { get_current_type_byte(rdram, ctx, 1); }
void save_type_setting2_get(std::uint8_t* rdram, GuestCpuContext* ctx) { get_current_type_byte(rdram, ctx, 2); }
void save_type_setting3_get(std::uint8_t* rdram, GuestCpuContext* ctx) { get_current_type_byte(rdram, ctx, 3); }

void save_game_type_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t context = arg_u32(rdram, ctx, 0);
    const std::uint32_t game_type = arg_u32(rdram, ctx, 1);
    const std::uint32_t data = save_data_of(rdram, context);
    if (data == 0 || current_game_type(rdram, data) == game_type) return;
    write_u8(rdram, data + save_data::kGameType, static_cast<std::uint8_t>(game_type));
    // The game type is queued as a single byte on its own, with no block checksum worked out here.
    queue_save(rdram, ctx, context, data + save_data::kGameType, 1);
}

void save_game_type_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t data = save_data_of(rdram, arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, data != 0 ? current_game_type(rdram, data) : 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kNumberedSettingsRows[] = {
    {routine::audio_bus_mix, audio_bus_mix, 0},
    {routine::reverb_setup, reverb_setup, 0},
    {routine::func_800CC8C8, func_800CC8C8, 0},
    {routine::func_800CCA04, func_800CCA04, 0},
    {routine::func_800CCB40, func_800CCB40, 0},
    {routine::save_defaults_apply, save_defaults_apply, 0},
    {routine::save_game_type_set, save_game_type_set, 0},
    {routine::menu_text_input, menu_text_input, 0},
    {routine::save_type_setting0_get, save_type_setting0_get, 0},
    {routine::menu_option_toggle, menu_option_toggle, 0},
    {routine::save_type_setting2_get, save_type_setting2_get, 0},
    {routine::save_type_setting3_get, save_type_setting3_get, 0},
    {routine::save_type_setting1_get, save_type_setting1_get, 0},
    {routine::save_game_type_get, save_game_type_get, 0},
};

}  // namespace

runtime::GuestFunctionRows numbered_settings_rows() { return kNumberedSettingsRows; }

}  // namespace game
