// Channel controller state. A channel is named by (row, player code): player codes 0..7 are
// the sequence players with 16 rows each, code 255 the block of 32 rows of the instances that
// belong to no player. Controllers 0..31 with 32..63 and the pairs 128/129 and 132/133 hold
// 14-bit values (high part at the lower number); switches 64..69 read as on (16383) from 64.
// The per-channel byte tables hold 16 entries per player code and then 32 for code 255;
// entries outside a table are neither read nor written.
#include "game/sound/channel_state.h"

#include "game/shared_facts/runtime_access.h"
#include "game/sound/controller_table.h"
#include "game/sound/engine_instances.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

using I = SoundEngineInstance;

// Controllers are numbered 0 to 133, the last being the low half of the pair 132/133.
constexpr std::uint32_t kControllers = 134;
// The 32 rows of code 255 start after the eight players' 16 rows each: 8 * 16 = 128.
constexpr std::uint32_t kMasterBase = 0x80;
constexpr std::uint32_t kSwitchOn = 64;
// The largest 14-bit value, with 127 in both halves: 127 * 128 + 127.
constexpr std::uint32_t kMaxValue = 16383;

// The byte of (row, code) in one of the per-channel byte tables, or 0.
std::uint32_t channel_byte(const GuestGlobal& table, std::uint32_t row, std::uint32_t code) {
    // Guest callers pass whole registers, of which only the low byte counts: a row of 0x103 is row
    // 3.
    row &= 0xFFu;
    code &= 0xFFu;
    std::uint32_t offset;
    if (code == kSoundMasterPlayerCode) {
        offset = kMasterBase + row;
    } else {
        // A row of 16 or more would land in the next player's entries, and codes 8 to 254 name no
        // player. Code 2 with row 3 gives offset 35.
        if (code >= 8 || row >= 16) return 0;
        offset = 16u * code + row;
    }
    // The width check also bounds the rows of code 255, which are not limited above. Address 0
    // means no entry, and every caller tests for it before touching memory.
    return offset < table.width ? table.address + offset : 0;
}

// The owner entry of an instance's channel: by row for a player, by instance index for 255.
std::uint32_t owner_byte(const std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t code = mem_u8(rdram, instance + I::kPlayerCode);
    // The low byte of the handle is the instance's index. It serves as the row under code 255 and
    // is also the value stored as owner.
    const std::uint32_t index = mem_u32(rdram, instance + I::kHandle) & 0xFFu;
    const std::uint32_t row = code == kSoundMasterPlayerCode ? index : mem_u8(rdram, instance + I::kRow);
    return channel_byte(g_sound_channel_owners, row, code);
}

// A controller number and the 7-bit byte that reset_channel gives it.
struct ControllerDefault {
    std::uint32_t controller;
    std::uint32_t value;
};
// The pairs 128/129 and 132/133 start at 64 and 0, which read together as 64 * 128 = 8192, the
// middle of the 14-bit range.
constexpr ControllerDefault kRowDefaults[] = {{7, 127}, {10, 64}, {128, 64}, {129, 0},  {64, 0},
                                              {65, 0},  {91, 0},  {131, 0},  {132, 64}, {133, 0}};

// Both pairs begin at an even number, so callers find the high half with & 0xFE and the low half
// one above it. Controllers 130 and 131 lie between them but stand alone.
bool is_pair_of_wide(std::uint32_t controller) {
    return controller == 128 || controller == 129 || controller == 132 || controller == 133;
}

}  // namespace

// Splits a 14-bit value over the two controllers that hold it, whichever of the two is named.
// Writing 10000 to controller 39 stores 78 in controller 7 and 16 in controller 39. Values should
// be within 0..16383: nothing is clamped here, and write_source does it before calling.
void write_controller14(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row, std::uint32_t code,
                        std::uint32_t value) {
    controller &= 0xFFu;
    value &= 0xFFFFu;
    if (controller < 64) {
        write_controller(rdram, controller & 31u, row, code, value >> 7);
        write_controller(rdram, (controller & 31u) + 32u, row, code, value & 0x7Fu);
    } else if (is_pair_of_wide(controller)) {
        write_controller(rdram, controller & 0xFEu, row, code, value >> 7);
        write_controller(rdram, (controller & 0xFEu) + 1u, row, code, value & 0x7Fu);
    } else {
        // A single controller keeps the upper 7 bits only, so 8200 is stored as 64 and reads back
        // as 8192.
        write_controller(rdram, controller, row, code, value >> 7);
    }
}

// The reverse of write_controller14 for the paired controllers; 78 and 16 give 10000 again.
// Switches and single controllers come back coarser than they were written.
std::uint32_t read_controller14(const std::uint8_t* rdram, std::uint32_t controller, std::uint32_t row,
                                std::uint32_t code) {
    controller &= 0xFFu;
    auto byte = [&](std::uint32_t c) { return read_controller(rdram, c, row, code); };
    if (controller < 64) return (byte(controller & 31u) << 7) | byte((controller & 31u) + 32u);
    if (is_pair_of_wide(controller)) return (byte(controller & 0xFEu) << 7) | byte((controller & 0xFEu) + 1u);
    // Numbers below 64 have returned already, so this covers the switches 64 to 69. A byte of 63
    // reads as 0 and one of 64 as 16383.
    if (controller <= 69) return byte(controller) >= kSwitchOn ? kMaxValue : 0;
    // These six read as 0 whatever was written to them.
    if (controller >= 96 && controller <= 101) return 0;
    // The low 7 bits are zero, so a full byte of 127 reads as 16256 and not as 16383.
    return byte(controller) << 7;
}

// Clears every controller of the channel and then sets the defaults, in that order because the
// clearing covers the controllers with defaults as well. A row and code outside the table have
// address 0 and are skipped.
void reset_channel(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code) {
    for (std::uint32_t c = 0; c < kControllers; ++c) {
        const std::uint32_t at = controller_address(c, row, code);
        if (at != 0) write_u8(rdram, at, 0);
    }
    for (const ControllerDefault& d : kRowDefaults) write_controller(rdram, d.controller, row, code, d.value);
    // 255 means no last note, the same answer channel_last_note gives for a channel without an
    // entry.
    set_channel_last_note(rdram, row, code, 255);
    set_channel_switch(rdram, row, code, 0);
}

// Copies a controller between two instances, given by their addresses, inside the block of code
// 255. Paired controllers are copied as both halves, whichever half is named.
void copy_controller(std::uint8_t* rdram, std::uint32_t controller, std::uint32_t destination, std::uint32_t source) {
    controller &= 0xFFu;
    // Guest words are big-endian, so byte 3 of the handle is its low byte, the instance index that
    // serves as the row.
    const std::uint32_t to = mem_u8(rdram, destination + I::kHandle + 3);
    const std::uint32_t from = mem_u8(rdram, source + I::kHandle + 3);
    auto copy = [&](std::uint32_t c) {
        // Works on the raw bytes, so a switch holding 100 is copied as 100, where
        // read_controller14 would turn it into 16383.
        write_controller(rdram, c, to, kSoundMasterPlayerCode, read_controller(rdram, c, from, kSoundMasterPlayerCode));
    };
    if (controller < 64) {
        copy(controller & 31u);
        copy((controller & 31u) + 32u);
    } else if (is_pair_of_wide(controller)) {
        copy(controller & 0xFEu);
        copy((controller & 0xFEu) + 1u);
    } else {
        copy(controller);
    }
}

void set_channel_last_note(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code, std::uint8_t note) {
    const std::uint32_t at = channel_byte(g_sound_channel_last_note, row, code);
    if (at != 0) write_u8(rdram, at, note);
}

// A channel without an entry answers 255, so callers need no range check of their own.
std::uint8_t channel_last_note(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t code) {
    const std::uint32_t at = channel_byte(g_sound_channel_last_note, row, code);
    return at != 0 ? mem_u8(rdram, at) : 255;
}

void set_channel_switch(std::uint8_t* rdram, std::uint32_t row, std::uint32_t code, std::uint8_t on) {
    const std::uint32_t at = channel_byte(g_sound_channel_switch, row, code);
    if (at != 0) write_u8(rdram, at, on);
}

// A channel without an entry reads as off.
std::uint8_t channel_switch(const std::uint8_t* rdram, std::uint32_t row, std::uint32_t code) {
    const std::uint32_t at = channel_byte(g_sound_channel_switch, row, code);
    return at != 0 ? mem_u8(rdram, at) : 0;
}

// Translates a source number, sending 130 and 131 to the two oscillators and moving 129, 132 and
// 133 down or up by one. Other numbers pass unchanged, 128 among them. The switch compares the
// whole word, so the guest entry points cut the number to a byte first.
std::uint32_t map_source(std::uint32_t source) {
    switch (source) {
        case 129:
            return 130;
        case 130:
            return kSourceLfo0;
        case 131:
            return kSourceLfo1;
        case 132:
            return 131;
        case 133:
            return 132;
        default:
            return source;
    }
}

// Gives a modulation source of an instance as a 14-bit style value, either from one of its
// oscillators or from a controller of its channel. The mapped number serves only to recognise the
// oscillators; the controller is read by the number as passed in.
std::uint32_t read_source(const std::uint8_t* rdram, std::uint32_t instance, std::uint32_t source) {
    const std::uint32_t mapped = map_source(source);
    if (mapped == kSourceLfo0 || mapped == kSourceLfo1) {
        const std::uint32_t lfo = I::kLfos + (mapped == kSourceLfo0 ? 0 : SoundLfo::kSize);
        // Centres the signed output on 8192: an output of 0 gives 8192, -4096 gives 0 and 4095
        // gives 16382.
        return static_cast<std::uint32_t>(mem_s16(rdram, instance + lfo + SoundLfo::kOutput) * 2 + 8192) & 0xFFFFu;
    }
    const std::uint32_t row = mem_u8(rdram, instance + I::kRow);
    // Tested after the oscillators, which belong to the instance itself and can be read without a
    // channel row.
    if (row == kSoundNoRow) return 0;
    return read_controller14(rdram, source, row, mem_u8(rdram, instance + I::kPlayerCode));
}

// The writing side of read_source. Oscillators are computed and not stored, so writes to them are
// dropped, as are writes for an instance without a row.
void write_source(std::uint8_t* rdram, std::uint32_t instance, std::uint32_t source, std::int16_t value) {
    // Holds the value within 14 bits before it is split: -5 becomes 0 and 20000 becomes 16383.
    const std::uint32_t held = value < 0 ? 0u : (value > static_cast<std::int16_t>(kMaxValue) ? kMaxValue : value);
    const std::uint32_t mapped = map_source(source);
    if (mapped == kSourceLfo0 || mapped == kSourceLfo1) return;
    const std::uint32_t row = mem_u8(rdram, instance + I::kRow);
    if (row == kSoundNoRow) return;
    write_controller14(rdram, source, row, mem_u8(rdram, instance + I::kPlayerCode), held);
}

// Records the instance as owner of its channel, replacing any earlier one, so the latest claim
// wins. Instances without a handle or a row claim nothing.
void claim_channel(std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t word = mem_u32(rdram, instance + I::kHandle);
    if (word == kNoHandle || mem_u8(rdram, instance + I::kRow) == kSoundNoRow) return;
    const std::uint32_t at = owner_byte(rdram, instance);
    if (at != 0) write_u8(rdram, at, static_cast<std::uint8_t>(word));
}

// True only while the channel's entry still holds this instance's index, so a later claim by
// another instance ends the ownership without touching this one.
bool is_channel_owner(const std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t word = mem_u32(rdram, instance + I::kHandle);
    if (word == kNoHandle || mem_u8(rdram, instance + I::kRow) == kSoundNoRow) return false;
    const std::uint32_t at = owner_byte(rdram, instance);
    return at != 0 && mem_u8(rdram, at) == (word & 0xFFu);
}

void release_channel(std::uint8_t* rdram, std::uint32_t instance) {
    const std::uint32_t word = mem_u32(rdram, instance + I::kHandle);
    if (word == kNoHandle) return;
    const std::uint32_t at = owner_byte(rdram, instance);
    // Clears the entry only if it still names this instance. If another has claimed the channel
    // since, its claim must survive this release.
    if (at != 0 && mem_u8(rdram, at) == (word & 0xFFu)) write_u8(rdram, at, 255);
}

// Sets every entry to 255, the mark for no owner that release_channel also writes.
void init_channel_owners(std::uint8_t* rdram) {
    for (std::uint32_t at = g_sound_channel_owners.address; at < g_sound_channel_owners.end(); ++at) {
        write_u8(rdram, at, 255);
    }
}

void sound_controller_write14(std::uint8_t* rdram, GuestCpuContext* ctx) {
    write_controller14(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                       arg_u32(rdram, ctx, 3));
}

void sound_controller_read14(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(
        ctx, read_controller14(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2)));
}

void sound_channel_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    reset_channel(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1));
}

void sound_controller_copy(std::uint8_t* rdram, GuestCpuContext* ctx) {
    copy_controller(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2));
}

void sound_channel_last_note_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_channel_last_note(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                          static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

void sound_channel_last_note_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, channel_last_note(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

void sound_channel_switch_set(std::uint8_t* rdram, GuestCpuContext* ctx) {
    set_channel_switch(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                       static_cast<std::uint8_t>(arg_u32(rdram, ctx, 2)));
}

void sound_channel_switch_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, channel_switch(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1)));
}

// Cuts the number to a byte because map_source does not: 0x182 is looked up as 130.
void func_80021548(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, map_source(arg_u32(rdram, ctx, 0) & 0xFFu));
}

void sound_source_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, read_source(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFu));
}

void sound_source_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The value is taken as signed 16 bits, so 0xFFFF arrives as -1 and is stored as 0.
    write_source(rdram, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) & 0xFFu,
                 static_cast<std::int16_t>(arg_u32(rdram, ctx, 2)));
}

void sound_channel_claim(std::uint8_t* rdram, GuestCpuContext* ctx) { claim_channel(rdram, arg_u32(rdram, ctx, 0)); }

void sound_channel_is_owner(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, is_channel_owner(rdram, arg_u32(rdram, ctx, 0)) ? 1 : 0);
}

void sound_channel_release(std::uint8_t* rdram, GuestCpuContext* ctx) {
    release_channel(rdram, arg_u32(rdram, ctx, 0));
}

void sound_channel_owners_init(std::uint8_t* rdram, GuestCpuContext*) { init_channel_owners(rdram); }

namespace {

// Ties each routine symbol to the function of the same name above. A guest routine added to this
// group needs a row here too.
constexpr runtime::GuestFunctionRow kChannelStateRows[] = {
    {routine::sound_controller_write14, sound_controller_write14, 0},
    {routine::sound_channel_reset, sound_channel_reset, 0},
    {routine::sound_controller_read14, sound_controller_read14, 0},
    {routine::sound_controller_copy, sound_controller_copy, 0},
    {routine::sound_channel_last_note_set, sound_channel_last_note_set, 0},
    {routine::sound_channel_last_note_get, sound_channel_last_note_get, 0},
    {routine::sound_channel_switch_set, sound_channel_switch_set, 0},
    {routine::sound_channel_switch_get, sound_channel_switch_get, 0},
    {routine::func_80021548, func_80021548, 0},
    {routine::sound_source_read, sound_source_read, 0},
    {routine::sound_source_write, sound_source_write, 0},
    {routine::sound_channel_is_owner, sound_channel_is_owner, 0},
    {routine::sound_channel_claim, sound_channel_claim, 0},
    {routine::sound_channel_release, sound_channel_release, 0},
    {routine::sound_channel_owners_init, sound_channel_owners_init, 0},
};

}  // namespace

runtime::GuestFunctionRows channel_state_rows() { return kChannelStateRows; }

}  // namespace game
