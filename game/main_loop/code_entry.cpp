// A code is accepted only when its check bits match and its values are consistent with its
// level: the level is not 0 and below four times the choice's limit, no value exceeds the first
// weight times the level, and the values add up to the level times the sum of the weights.
// An accepted code starts a fresh selection record (which marks its part of the save note for
// writing) and then overwrites the fields the code carries; the level and the values are also
// kept per controller port for the entrants' set-up.
//
// The game followed the save chain without looking: a player with no save context or no data
// loaded made the clear write 76 bytes at an address read from guest address 0. Here a player
// without a context of its own uses its port's, as the save routines do, and a player without
// data gets its code refused with nothing written.
#include "game/main_loop/code_entry.h"

#include <array>

#include "game/core_services/player_records.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

namespace sf = selection_field;

constexpr std::uint32_t kValues = 6;
constexpr std::uint32_t kValueBytes = 2 * kValues;
constexpr std::uint32_t kStampMask = 0xFFFFFu;

// A word of guest RAM that holds an address inside guest RAM, or 0.
std::uint32_t follow(const std::uint8_t* rdram, std::uint32_t cell, std::uint32_t bytes_needed) {
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t target = mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(target) >= bytes_needed ? target : 0;
}

std::uint32_t menu_player(const std::uint8_t* rdram) { return player_record(mem_u8(rdram, kCoursePlayer) & 0x3u); }

// The menu player's save profile.
std::uint32_t menu_profile(const std::uint8_t* rdram) {
    const std::uint32_t player = menu_player(rdram);
    std::uint32_t context = mem_u32(rdram, player + player_field::kSaveContext);
    if (context == 0) {
        const std::uint32_t port = mem_u8(rdram, player + player_field::kPort);
        if (port >= kPorts) return 0;
        context = g_port_profile_ptrs.address + 4 * port;
    }
    return follow(rdram, context, kSaveProfileSize);
}

struct Code {
    std::uint32_t choice, option, level, stamp, field7;
    std::array<std::uint32_t, kValues> values;
};

std::uint32_t read_bits(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t word, std::uint32_t count) {
    write_u32(rdram, word, 0);
    GuestCall(rdram, ctx).u32(word).u32(count).call(routine::bitbuf_read);
    return mem_u32(rdram, word);
}

Code read_code(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame frame(ctx, 8);
    const std::uint32_t word = frame.address();
    Code code{};
    code.choice = read_bits(rdram, ctx, word, 3);
    code.option = read_bits(rdram, ctx, word, 1);
    code.level = read_bits(rdram, ctx, word, 5);
    code.stamp = read_bits(rdram, ctx, word, 20);
    code.field7 = read_bits(rdram, ctx, word, 3);
    for (std::uint32_t& v : code.values) v = read_bits(rdram, ctx, word, 9);
    return code;
}

bool consistent(const std::uint8_t* rdram, const Code& code) {
    if (code.level == 0) return false;
    if (code.level >= 4 * mem_u32(rdram, kCodeLimits + 4 * code.choice)) return false;
    std::uint32_t largest = 0;
    std::uint32_t sum = 0;
    std::uint32_t weights = 0;
    for (std::uint32_t i = 0; i < kValues; ++i) {
        if (code.values[i] > largest) largest = code.values[i];
        sum += code.values[i];
        weights += mem_u32(rdram, kCodeWeights + 4 * i);
    }
    if (mem_u32(rdram, kCodeWeights) * code.level < largest) return false;
    return sum == code.level * weights;
}

void apply(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, const Code& code) {
    GuestCall(rdram, ctx).u32(code.choice).call(save_slot_clear);
    const std::uint32_t record = selection_record(rdram);
    write_u8(rdram, record + sf::kFromCode, 1);
    write_u8(rdram, record + sf::kOption, static_cast<std::uint8_t>(code.option));
    write_u8(rdram, record + sf::kLevel, static_cast<std::uint8_t>(code.level));
    write_u32(rdram, record + sf::kStamp, code.stamp);
    write_u8(rdram, record + sf::kField7, static_cast<std::uint8_t>(code.field7));
    // The per-port tables have a row for each of the four ports; a player without a controller
    // (port 5) keeps its code in the save data only.
    const std::uint32_t port = mem_u8(rdram, menu_player(rdram) + player_field::kPort);
    if (port < kPorts) {
        write_u8(rdram, g_code_levels.address + port, static_cast<std::uint8_t>(code.level));
        for (std::uint32_t i = 0; i < kValues; ++i) {
            runtime::write_u16(rdram, g_code_values.address + kValueBytes * port + 2 * i,
                               static_cast<std::uint16_t>(code.values[i]));
        }
    }
    GuestCall(rdram, ctx).call(routine::race_entrants_setup);
}

}  // namespace

std::uint32_t selection_record(const std::uint8_t* rdram) {
    const std::uint32_t profile = menu_profile(rdram);
    if (profile == 0) return 0;
    const std::uint32_t data = follow(rdram, profile + save_profile::kDataCell, 4);
    if (data == 0) return 0;
    const std::uint32_t buffer = follow(rdram, data, kSaveDataSize);
    return buffer == 0 ? 0 : buffer + save_data::kBlock;
}

void save_slot_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t choice = runtime::arg_u32(rdram, ctx, 0) & 0xFFu;
    const std::uint32_t record = selection_record(rdram);
    if (record == 0) return;
    GuestCall(rdram, ctx).u32(record).u32(0).u32(kSelectionRecordBytes).call(routine::memset);
    GuestCall(rdram, ctx)
        .u32(mem_u32(rdram, menu_profile(rdram) + save_profile::kNoteHandle))
        .u32(record)
        .u32(kSelectionRecordBytes)
        .call(routine::pak_note_request_save);
    write_u8(rdram, record + sf::kChoice, static_cast<std::uint8_t>(choice));
    write_u32(rdram, record + sf::kStamp, mem_u32(rdram, g_frame_elapsed.address) & kStampMask);
    write_u8(rdram, record + sf::kFresh, 1);
    write_u32(rdram, record + sf::kWord16, 0);
    if (mem_u8(rdram, kMenuEntryFlag) != 0) write_u8(rdram, record + sf::kOption, 1);
    write_u8(rdram, record + sf::kField7, static_cast<std::uint8_t>(mem_u32(rdram, kSelectionDefaults + 4 * choice)));
}

namespace {

bool accept_code(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t text) {
    if (selection_record(rdram) == 0) return false;
    GuestCall(rdram, ctx).u32(kCodeDataBits).u32(kCodeCheckBits).call(routine::bitbuf_init);
    if (GuestCall(rdram, ctx).u32(text).call(routine::bitbuf_decode) == 0) return false;
    const Code code = read_code(rdram, ctx);
    if (!consistent(rdram, code)) return false;
    apply(rdram, ctx, code);
    return true;
}

}  // namespace

void code_entry_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const bool accepted = accept_code(rdram, ctx, runtime::arg_u32(rdram, ctx, 0));
    runtime::return_u32(ctx, accepted ? 1 : 0);
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kCodeEntryRows[] = {
    {routine::save_slot_clear, save_slot_clear, 0},
    {routine::code_entry_update, code_entry_update, 0},
};

}  // namespace

runtime::GuestFunctionRows code_entry_rows() { return kCodeEntryRows; }

}  // namespace game
