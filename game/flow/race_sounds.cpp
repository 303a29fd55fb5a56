// A vehicle's sounds run between vehicle_sounds_start and vehicle_sounds_stop, which the started
// byte keeps paired, so a second stop does nothing. A vehicle whose driver kind is 2 plays plain
// sounds that are stopped unconditionally; the others play positional sounds, stopped only when
// still valid. The tables past the sound sets (three more slots, handles, counters and levels)
// exist for four vehicles: vehicles 4 and 5 start and stop without them rather than writing
// into their neighbours.
//
// The player sound nodes come from a pool; an empty pool (or no pool yet) gives -1, which the
// player record then holds as no node. A race level of 0 posts nothing at all, not even the bank
// load; a random bank is drawn from the game's generator until it is not bank 5.
#include "game/flow/race_sounds.h"

#include <algorithm>
#include <cstring>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/vehicle_records.h"
#include "game/flow/game_mode.h"
#include "game/flow/sound_start_up.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/float_conversion.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

// The same all-ones word stands for three things here: a slot with no sound, a player record with
// no node, and a sound table entry that names no sound.
constexpr std::uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr float kUnset = -2.0f;
constexpr std::uint32_t kTableBytes = 64;
// Distance between the two sound numbers in one 64-byte table: the first is read at +0, the second
// at +0x20.
constexpr std::uint32_t kSecondSoundWord = 0x20;
constexpr std::uint8_t kPlainDriver = 2;
constexpr std::uint32_t kVehiclesWithEngineSlots = 4;
constexpr std::uint32_t kVehicleSoundSetBytes = 84;
// A set is 84 bytes: the sound table's address at +0, slots at +4 and +24, and the last slot at
// +64, which ends exactly at 84. Bytes 44 to 63 are not touched here. Changing a slot's size means
// changing these offsets and the stride together.
constexpr std::uint32_t kSetSlots[] = {0x04, 0x18};
constexpr std::uint32_t kSetLastSlot = 0x40;
constexpr std::uint32_t kEngineSlotsBytes = 60;
constexpr std::uint32_t kEntriesBytes = 120;
constexpr std::uint32_t kEntryBytes = 24;
constexpr std::uint32_t kEntryClearedWords[] = {0x00, 0x10, 0x14};
constexpr std::uint32_t kEntries = 5;
constexpr std::uint32_t kPositionalRange = 0x43C80000u;  // 400.0
constexpr std::uint32_t kPositionalFlags = 0x80;
constexpr std::uint32_t kDemoMode = mode_bit::kDemoRace;
constexpr std::uint32_t kRaceStartModes = 0x7C0000u;
constexpr std::uint32_t kSettingRaceLevel = 12;
constexpr std::uint32_t kSettingPlayerLevel = 13;
constexpr std::uint32_t kSettingBank = 14;
constexpr std::int32_t kRandomBank = -1;
constexpr std::uint32_t kSkippedBank = 5;
// A bank setting of 12 means the track's own bank. Settings 0 to 11 are bank numbers themselves,
// and larger ones post no bank.
constexpr std::uint32_t kRandomBankChoice = 12;
constexpr std::uint32_t kPlayerCountMax = 4;
constexpr std::uint32_t kGameTypeNoNodes = 2;

// The guest call takes 32-bit words, so a float must go as its bit pattern: 1.0f becomes
// 0x3F800000, where a plain conversion would give 1.
std::uint32_t float_bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint32_t vehicle_of(const std::uint8_t* rdram, std::uint32_t record) {
    return runtime::mem_u16(rdram, record + race::kVehicleNumber);
}

// The count is a signed byte, so 0xFF reads as -1 and gives 0 vehicles. The upper cap keeps the
// loops over vehicles inside the race records.
std::uint32_t vehicle_count(const std::uint8_t* rdram) {
    const std::int8_t count = runtime::mem_s8(rdram, g_race_entry_count.address);
    return count <= 0 ? 0 : std::min<std::uint32_t>(static_cast<std::uint32_t>(count), kVehicleCount);
}

std::uint32_t sound_set(std::uint32_t vehicle) {
    return g_vehicle_sound_sets.address + kVehicleSoundSetBytes * vehicle;
}

// Marks the slot as empty without stopping anything. Whoever clears a slot that may still be
// playing must stop its handle first, because the handle is lost here.
void clear_slot(std::uint8_t* rdram, std::uint32_t slot) {
    write_u32(rdram, slot + sound_slot::kHandle, kNoHandle);
    for (std::uint32_t k = 0; k < 4; ++k) write_f32(rdram, slot + sound_slot::kFloats + 4 * k, kUnset);
}

void stop_handle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t handle, bool plain) {
    GuestCall(rdram, ctx).u32(handle).call(plain ? routine::sound_stop : routine::sound_stop_if_valid);
}

// The handle is read and stopped before the slot is cleared; in the other order the stop would get
// -1 and the sound would play on.
void stop_and_clear(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t slot, bool plain) {
    stop_handle(rdram, ctx, mem_u32(rdram, slot + sound_slot::kHandle), plain);
    clear_slot(rdram, slot);
}

// Brings one vehicle's working tables back to their starting values: three words in each of its
// five entries, handle a, the counter and the three levels. It stops handle a first, so that word
// must hold a real handle or -1 when this is called. Vehicles 4 and up return before anything is
// written.
void reset_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t vehicle) {
    if (vehicle >= kVehiclesWithEngineSlots) return;
    const std::uint32_t entries = g_vehicle_sound_entries.address + kEntriesBytes * vehicle;
    for (std::uint32_t e = 0; e < kEntries; ++e) {
        // The strides are 120 bytes per vehicle and 24 per entry: vehicle 2, entry 3 starts 240 +
        // 72 = 312 bytes into the table. The other words of an entry keep their values.
        for (std::uint32_t word : kEntryClearedWords) write_u32(rdram, entries + kEntryBytes * e + word, 0);
    }
    const std::uint32_t handle_a = g_vehicle_sound_handles_a.address + 4 * vehicle;
    stop_handle(rdram, ctx, mem_u32(rdram, handle_a), true);
    write_u32(rdram, handle_a, kNoHandle);
    runtime::write_u16(rdram, g_vehicle_sound_counts.address + 2 * vehicle, 0);
    for (std::uint32_t levels :
         {g_vehicle_sound_levels_a.address, g_vehicle_sound_levels_b.address, g_vehicle_sound_levels_c.address}) {
        write_f32(rdram, levels + 4 * vehicle, 0.0f);
    }
}

// Nothing happens when sound effects are off, the vehicle is out of play or its number is past the
// records; the started byte then stays as it was. The started byte is not tested here, and the
// slots are cleared without stopping what they hold, so a running vehicle has to go through
// stop_vehicle before it is started again.
void start_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    if (mem_u8(rdram, g_sound_effects_enabled.address) == 0 || mem_u8(rdram, record + race::kOutOfPlay) != 0) return;
    const std::uint32_t vehicle = vehicle_of(rdram, record);
    if (vehicle >= kVehicleCount) return;
    const std::uint32_t set = sound_set(vehicle);
    // The record holds a table number as a signed byte, and tables are 64 bytes apart: number 3
    // selects the table 192 bytes past the base.
    const std::uint32_t table = kVehicleSoundTables + kTableBytes * static_cast<std::uint32_t>(runtime::mem_s8(
                                                                        rdram, record + race::kSoundTable));
    write_u32(rdram, set, table);
    const bool plain = mem_u8(rdram, record + race::kDriverKind) == kPlainDriver;
    for (std::uint32_t k = 0; k < 2; ++k) {
        const std::uint32_t slot = set + kSetSlots[k];
        // Cleared before the sound number is looked at, so that a table entry of -1 leaves an
        // empty slot rather than an old handle that stop_vehicle would act on.
        clear_slot(rdram, slot);
        const std::uint32_t sound = mem_u32(rdram, table + kSecondSoundWord * k);
        if (sound == kNoHandle) continue;
        std::uint32_t handle;
        if (plain) {
            // The vehicle number goes in as the sound's owner. Volume and both balances begin at
            // 0.0, so the sound starts silent.
            handle = post_sound_play(rdram, ctx, sound, vehicle, 0, 0, 0.0f, 0.0f, 0.0f);
        } else {
            handle = GuestCall(rdram, ctx)
                         .u32(kSoundOrigin)
                         .u32(kSoundOrigin)
                         .u32(kPositionalRange)
                         .u32(float_bits(0.0f))
                         .u32(float_bits(1.0f))
                         .u32(float_bits(0.0f))
                         .u32(sound)
                         .u32(vehicle)
                         .u32(0)
                         .u32(kPositionalFlags)
                         .call(routine::sound_play_at);
        }
        write_u32(rdram, slot + sound_slot::kHandle, handle);
    }
    clear_slot(rdram, set + kSetLastSlot);
    clear_slot(rdram, g_vehicle_last_slots.address + sound_slot::kSize * vehicle);
    if (vehicle < kVehiclesWithEngineSlots) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            clear_slot(rdram, g_vehicle_engine_slots.address + kEngineSlotsBytes * vehicle + sound_slot::kSize * k);
        }
        // This must come before reset_vehicle, which stops whatever handle a holds. Without it, a
        // handle left over from earlier would be stopped, and that number could by now belong to
        // another sound.
        write_u32(rdram, g_vehicle_sound_handles_a.address + 4 * vehicle, kNoHandle);
        reset_vehicle(rdram, ctx, vehicle);
        write_u32(rdram, g_vehicle_sound_handles_c.address + 4 * vehicle, kNoHandle);
        write_u32(rdram, g_vehicle_sound_handles_b.address + 4 * vehicle, kNoHandle);
    }
    // Set last, once every slot and handle holds either a fresh value or -1, so stop_vehicle finds
    // nothing stale when it sees this byte.
    write_u8(rdram, g_vehicle_sounds_started.address + vehicle, 1);
}

// Undoes start_vehicle. The slots in the sound set and the vehicle's last slot are handled for
// both kinds of driver; the engine slots, handles and counters are handled just for plain vehicles
// 0 to 3.
void stop_vehicle(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t record) {
    const std::uint32_t vehicle = vehicle_of(rdram, record);
    if (vehicle >= kVehicleCount || mem_u8(rdram, g_vehicle_sounds_started.address + vehicle) == 0) return;
    write_u8(rdram, g_vehicle_sounds_started.address + vehicle, 0);
    // Even vehicles get 1 and odd ones 0: vehicle 2 writes 1, vehicle 3 writes 0.
    write_u8(rdram, g_vehicle_sound_parity.address + vehicle, vehicle % 2 == 0 ? 1 : 0);
    // The driver kind is read again here and not remembered from the start. It has to be unchanged
    // since then, or the sounds are stopped with the routine meant for the other kind.
    const bool plain = mem_u8(rdram, record + race::kDriverKind) == kPlainDriver;
    const std::uint32_t set = sound_set(vehicle);
    for (std::uint32_t offset : {kSetSlots[0], kSetSlots[1], kSetLastSlot}) {
        // Empty slots of the set are skipped. The slots after this loop are stopped without such a
        // test, so the stop routine may be handed -1 for them.
        if (mem_u32(rdram, set + offset + sound_slot::kHandle) != kNoHandle)
            stop_and_clear(rdram, ctx, set + offset, plain);
    }
    stop_and_clear(rdram, ctx, g_vehicle_last_slots.address + sound_slot::kSize * vehicle, plain);
    if (!plain || vehicle >= kVehiclesWithEngineSlots) return;
    for (std::uint32_t k = 0; k < 3; ++k) {
        stop_and_clear(rdram, ctx, g_vehicle_engine_slots.address + kEngineSlotsBytes * vehicle + sound_slot::kSize * k,
                       true);
    }
    const std::uint32_t handle_a = g_vehicle_sound_handles_a.address + 4 * vehicle;
    stop_handle(rdram, ctx, mem_u32(rdram, handle_a), true);
    write_u32(rdram, handle_a, kNoHandle);
    runtime::write_u16(rdram, g_vehicle_sound_counts.address + 2 * vehicle, 0);
    // Levels b and c and the five entries keep their values here; reset_vehicle clears them at the
    // vehicle's next start.
    write_f32(rdram, g_vehicle_sound_levels_a.address + 4 * vehicle, 0.0f);
    for (std::uint32_t handles : {g_vehicle_sound_handles_c.address, g_vehicle_sound_handles_b.address}) {
        stop_handle(rdram, ctx, mem_u32(rdram, handles + 4 * vehicle), true);
        write_u32(rdram, handles + 4 * vehicle, kNoHandle);
    }
}

// Level settings are kept in tenths: 7 gives 0.7 and 10 gives 1.0.
float setting_level(const std::uint8_t* rdram, std::uint32_t setting) {
    return static_cast<float>(runtime::mem_s8(rdram, g_settings.address + setting)) / 10.0f;
}

// The product wraps at 32 bits, and bits 16 to 30 give a number from 0 to 32767, which is scaled
// to a bank from 0 to 11. For example 16384 gives 6, 32767 gives 11.9996 and so 11, and 13654 to
// 16383 give the skipped bank 5.
std::uint32_t random_bank(std::uint8_t* rdram) {
    for (;;) {
        std::uint32_t state = mem_u32(rdram, g_rand_state.address) * 1103515245u + 12345u;
        // Stored on every pass. The next try depends on it, and other users of the same generator
        // state see it advanced by each rejected draw too.
        write_u32(rdram, g_rand_state.address, state);
        const float r = static_cast<float>((state >> 16) & 0x7FFFu);
        const auto bank = static_cast<std::uint32_t>(
            runtime::guest_convert_to_s32(r * 12.0f / 32768.0f, runtime::GuestRoundingMode::TowardZero));
        if (bank != kSkippedBank) return bank;
    }
}

// Posts the level first and the bank second. The flag replaces the stored fade with 1.0 and has no
// effect on which bank is chosen.
void post_race_levels(std::uint8_t* rdram, GuestCpuContext* ctx, bool flag) {
    const auto level = runtime::mem_s8(rdram, g_settings.address + kSettingRaceLevel);
    if (level == 0) return;
    auto bank = static_cast<std::uint32_t>(runtime::mem_s32(
        rdram, kTrackSoundBanks + 4 * static_cast<std::uint32_t>(runtime::mem_s8(rdram, g_current_track.address))));
    // The draw is made before the bank setting is read, so on a track marked -1 the generator
    // advances even when the setting names a fixed bank and the drawn one goes unused.
    if (static_cast<std::int32_t>(bank) == kRandomBank) bank = random_bank(rdram);
    call_sound_cmd_post_level(rdram, ctx, setting_level(rdram, kSettingRaceLevel),
                              flag ? 1.0f : mem_f32(rdram, kRaceLevelFade), 1, 0);
    const auto choice = static_cast<std::uint32_t>(mem_u8(rdram, g_settings.address + kSettingBank));
    // The setting is read as an unsigned byte, so a negative value such as 0xFF counts as 255 and
    // also ends here, with the level already posted.
    if (choice > kRandomBankChoice) return;
    GuestCall(rdram, ctx).u32(choice == kRandomBankChoice ? bank : choice).u32(1).call(routine::sound_cmd_post);
}

// Unlinks the pool's first free node; the caller holds the sound lock. -1 when none is free.
std::uint32_t take_node(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t node = mem_u32(rdram, g_sound_listener_free_list.address + 8);
    if (node == 0) return kNoHandle;
    GuestCall(rdram, ctx).u32(g_sound_listener_free_list.address).u32(node).call(routine::list_remove);
    // Changed after the unlink, while the caller's lock is still held, so that the flag and the
    // list agree for whoever takes the lock next.
    write_u8(rdram, node + player_sound_node::kFree, 0);
    return node;
}

// Takes a node from the pool, fills it and puts it on the active list under a single hold of the
// sound lock, so another holder of that lock never finds a node that is between the lists or half
// filled. A pool that does not exist yet is detected before the lock is touched.
std::uint32_t create_node(std::uint8_t* rdram, GuestCpuContext* ctx, const std::uint32_t (&vectors)[4]) {
    if (mem_u32(rdram, g_sound_listeners.address) == 0) return kNoHandle;
    take_queue_lock(rdram, ctx, g_sound_lock.address);
    const std::uint32_t node = take_node(rdram, ctx);
    if (node != kNoHandle) {
        for (std::uint32_t v = 0; v < 4; ++v) {
            for (std::uint32_t i = 0; i < 3; ++i) {
                // Copied word by word, so float bits pass through unchanged. Component 1 of vector
                // 2 lands at 0x0C + 24 + 4 = 0x28 in the node.
                write_u32(rdram, node + player_sound_node::kVectors + 12 * v + 4 * i,
                          mem_u32(rdram, vectors[v] + 4 * i));
            }
        }
        GuestCall(rdram, ctx)
            .u32(g_sound_listener_list.address)
            .u32(node)
            .u32(mem_u32(rdram, g_sound_listener_list.address + 8))
            .call(routine::list_insert);
        write_u8(rdram, node + player_sound_node::kActive, 1);
    }
    // Reached with and without a node, so an empty pool does not leave the lock held.
    give_queue_lock(rdram, ctx, g_sound_lock.address);
    return node;
}

}  // namespace

void vehicle_sounds_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    start_vehicle(rdram, ctx, arg_u32(rdram, ctx, 0));
}

void vehicle_sounds_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_vehicle(rdram, ctx, arg_u32(rdram, ctx, 0));
}

// The simulation flag goes off before the first sound is stopped. Vehicles whose started byte is
// already 0 are passed over by stop_vehicle, which makes a repeated call harmless for them. In a
// demo race, rumble is left alone.
void vehicles_sounds_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::write_u16(rdram, g_sim_enabled.address, 0);
    for (std::uint32_t i = 0; i < vehicle_count(rdram); ++i) {
        GuestCall(rdram, ctx).u32(vehicle_race_record(i)).call(routine::vehicle_sounds_stop);
    }
    if ((mem_u32(rdram, g_game_mode.address) & kDemoMode) == 0) GuestCall(rdram, ctx).call(routine::rumble_stop_all);
}

// The counterpart of vehicles_sounds_stop, in reverse order: sounds first, simulation flag last.
// Vehicle sounds start only in a demo race or when one of mode bits 18 to 22 (0x7C0000) is set,
// but the simulation is switched on in every mode.
void race_sim_resume(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t mode = mem_u32(rdram, g_game_mode.address);
    if ((mode & (kDemoMode | kRaceStartModes)) != 0) {
        for (std::uint32_t i = 0; i < vehicle_count(rdram); ++i) {
            GuestCall(rdram, ctx).u32(vehicle_race_record(i)).call(routine::vehicle_sounds_start);
        }
    }
    if ((mode & kDemoMode) == 0) write_u8(rdram, g_rumble_enabled.address, 1);
    runtime::write_u16(rdram, g_sim_enabled.address, 1);
}

// The index is cut to 16 bits before use, so upper bits left in the register do not matter.
void vehicle_sound_reset(std::uint8_t* rdram, GuestCpuContext* ctx) {
    reset_vehicle(rdram, ctx, static_cast<std::uint16_t>(ctx->r[runtime::kS2]));
}

void sound_slot_clear(std::uint8_t* rdram, GuestCpuContext* ctx) { clear_slot(rdram, arg_u32(rdram, ctx, 0)); }

void sound_slot_stop(std::uint8_t* rdram, GuestCpuContext* ctx) {
    stop_and_clear(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1) == 0);
}

void sound_play_ex(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The volume is held to 0.0..1.0 and the balances to -1.0..1.0: a volume of -0.5 becomes 0.0,
    // while a balance of -0.5 stays. A NaN fails both comparisons and passes through unchanged.
    const auto clamp = [](float v, float low) { return v < low ? low : (v > 1.0f ? 1.0f : v); };
    runtime::return_u32(ctx, post_sound_play(rdram, ctx, arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1),
                                             arg_u32(rdram, ctx, 2), static_cast<std::uint8_t>(arg_u32(rdram, ctx, 3)),
                                             clamp(runtime::arg_f32_bits(rdram, ctx, 4), 0.0f),
                                             clamp(runtime::arg_f32_bits(rdram, ctx, 5), -1.0f),
                                             clamp(runtime::arg_f32_bits(rdram, ctx, 6), -1.0f)));
}

void race_sound_levels_post(std::uint8_t* rdram, GuestCpuContext* ctx) {
    post_race_levels(rdram, ctx, static_cast<std::uint32_t>(ctx->r[runtime::kT0]) != 0);
}

void race_sound_levels_post_flag0(std::uint8_t* rdram, GuestCpuContext* ctx) { post_race_levels(rdram, ctx, false); }

void race_sound_levels_post_flag1(std::uint8_t* rdram, GuestCpuContext* ctx) { post_race_levels(rdram, ctx, true); }

void sound_cmd_post_9(std::uint8_t* rdram, GuestCpuContext* ctx) { sound_command_post(rdram, ctx, 9); }

// Gives each player a node and writes it over the one in the record without returning the old one
// to the pool, so players_release_nodes has to run first when nodes are already held. A demo race
// is left without nodes and without the level post. The player count is held to 0..4.
void player_sound_nodes_start(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if ((mem_u32(rdram, g_game_mode.address) & kDemoMode) != 0) return;
    const auto players = static_cast<std::uint32_t>(std::clamp<std::int32_t>(
        runtime::mem_s16(rdram, g_player_count.address), 0, static_cast<std::int32_t>(kPlayerCountMax)));
    const bool no_nodes_for_humans = mem_u32(rdram, g_game_type.address) == kGameTypeNoNodes;
    for (std::uint32_t p = 0; p < players; ++p) {
        const std::uint32_t record = player_record(p);
        std::uint32_t node = kNoHandle;
        // In game type 2, a record whose first byte is not 0 gets no node; -1 is still written so
        // that nothing old stays in the record.
        if (!no_nodes_for_humans || mem_u8(rdram, record) == 0) {
            node = create_node(rdram, ctx, {kSoundOrigin, kSoundOrigin, kSoundVectorB, kSoundVectorC});
        }
        write_u32(rdram, record + player_field::kNode, node);
    }
    call_sound_cmd_post_level(rdram, ctx, setting_level(rdram, kSettingPlayerLevel), mem_f32(rdram, kPlayerNodesFade),
                              0, 1);
}

// Takes and gives the sound lock itself, unlike player_sound_node_take, so the caller must not be
// holding it.
void player_sound_node_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    const std::uint32_t vectors[4] = {arg_u32(rdram, ctx, 0), arg_u32(rdram, ctx, 1), arg_u32(rdram, ctx, 2),
                                      arg_u32(rdram, ctx, 3)};
    runtime::return_u32(ctx, create_node(rdram, ctx, vectors));
}

void player_sound_node_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, take_node(rdram, ctx));
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kRaceSoundsRows[] = {
    {routine::sound_slot_clear, sound_slot_clear, 0},
    {routine::sound_slot_stop, sound_slot_stop, 0},
    {routine::vehicle_sounds_stop, vehicle_sounds_stop, 0},
    {routine::vehicles_sounds_stop, vehicles_sounds_stop, 0},
    {routine::vehicle_sound_reset, vehicle_sound_reset, 0},
    {routine::sound_play_ex, sound_play_ex, 0},
    {routine::vehicle_sounds_start, vehicle_sounds_start, 0},
    {routine::race_sim_resume, race_sim_resume, 0},
    {routine::race_sound_levels_post, race_sound_levels_post, 0},
    {routine::race_sound_levels_post_flag0, race_sound_levels_post_flag0, 0},
    {routine::race_sound_levels_post_flag1, race_sound_levels_post_flag1, 0},
    {routine::sound_cmd_post_9, sound_cmd_post_9, 0},
    {routine::player_sound_node_take, player_sound_node_take, 0},
    {routine::player_sound_node_create, player_sound_node_create, 0},
    {routine::player_sound_nodes_start, player_sound_nodes_start, 0},
};

}  // namespace

runtime::GuestFunctionRows race_sounds_rows() { return kRaceSoundsRows; }

}  // namespace game
