/*
 * Builds a sound layer by hand in guest memory and gives tests the means to drive it and look
 * inside. Game calls made through SoundLayer leave command records in a queue that nothing empties
 * by itself; a test reads them with posted() or, through SoundServer, has serve() pass them to the
 * game's handler. Instances move between a free, an active and a voiced list, and a pending count
 * in the instance tells how many commands still name it. The layout must be complete before the
 * first sound routine runs, so the fixture's constructor makes it.
 */
#pragma once
// The sound layer laid out as the set-up leaves it, for the layer's tests: instances, emitters,
// the lock, the command queue and pool; the fixture that plays, stops and reads what was
// posted; and the server fixture that handles the posts with fake channel and bank routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_banks.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_command_server.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_sequences.h"
#include "game/race_support/trigger_check.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/os/message_queue.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace core_services_test {

namespace si = game::sound_instance;
using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_f32;
using runtime::write_u32;
using runtime::write_u8;

// Fewer than the 128 indexes that kShift leaves room for, so a handle can carry an index past the
// table, such as 100.
constexpr std::uint32_t kInstances = 80;
constexpr std::uint32_t kShift = 7;
// These regions must not run into each other. The 80 records have the 0x2000 bytes up to
// kEmitters, at most 102 bytes each; the four emitters take 176 bytes of the next region.
constexpr std::uint32_t kTable = kScratch;
constexpr std::uint32_t kEmitters = kScratch + 0x2000;
constexpr std::uint32_t kEmitterBytes = 44;
constexpr std::uint32_t kQueueBuffers = kScratch + 0x3000;
constexpr std::uint32_t kChannels = kScratch + 0x4000;

// The layer as the set-up leaves it: 80 free instances (the highest index first), four free
// emitters, the lock with its token, an empty command queue of `command_slots` entries and a
// free command pool (filled with 0x5A otherwise).
inline void lay_out_sound_layer(std::uint8_t* r, std::uint32_t command_slots) {
    // The heads are cleared and marked doubly linked before the inserts below, which build on the
    // head and count kept there.
    for (std::uint32_t list :
         {game::g_sound_free_list.address, game::g_sound_active_list.address, game::g_sound_voiced_list.address,
          game::g_sound_emitter_free_list.address, game::g_sound_emitter_list.address}) {
        runtime::fill_guest(r, list, 0, game::guest_list::kSize);
        write_u8(r, list + game::guest_list::kDoubly, 1);
    }
    write_u32(r, game::g_sound_instances.address, kTable);
    write_u32(r, game::g_sound_instance_count.address, kInstances);
    write_u32(r, game::g_sound_handle_shift.address, kShift);
    write_u32(r, game::g_sound_handle_mask.address, (1u << kShift) - 1);
    // With serial 1 the first handle is (1 << 7) | 79 = 207 when record 79 is taken first, which
    // differs from the bare index 79 that the free record holds.
    write_u32(r, game::g_sound_handle_serial.address, 1);
    for (std::uint32_t i = 0; i < kInstances; ++i) {
        const std::uint32_t record = kTable + si::kSize * i;
        runtime::fill_guest(r, record, 0, si::kSize);
        write_u32(r, record + si::kHandle, i);
        write_u32(r, record + si::kList, game::g_sound_free_list.address);
        // Inserting before the current head turns the order round: record 0 goes in first and ends
        // up last, record 79 goes in last and becomes the head.
        game::guest_list_insert(r, game::g_sound_free_list.address, record,
                                mem_u32(r, game::g_sound_free_list.address + game::guest_list::kHead));
    }
    for (std::uint32_t e = 0; e < 4; ++e) {
        const std::uint32_t emitter = kEmitters + kEmitterBytes * e;
        runtime::fill_guest(r, emitter, 0, kEmitterBytes);
        // Flag and list must agree, since a release must not link in an emitter that is already
        // free.
        write_u8(r, emitter + game::sound_emitter::kOnFreeList, 1);
        game::guest_list_insert(r, game::g_sound_emitter_free_list.address, emitter, 0);
    }
    guestos::create_message_queue(r, game::g_sound_lock.address, game::g_sound_lock_message.address, 1);
    // The lock is a one-slot queue: a message in it means free, and taking the lock means
    // receiving it. Without this send the lock would count as held from the start.
    guestos::send_message(r, game::g_sound_lock.address, 0, guestos::kMessageNoBlock);
    guestos::create_message_queue(r, game::g_sound_cmd_queue.address, kQueueBuffers,
                                  static_cast<std::int32_t>(command_slots));
    // The fill comes before the in-use bytes are cleared, because 0x5A in such a byte would not
    // read as free. A field that still holds 0x5A later is one the allocation left alone.
    runtime::fill_guest(r, game::g_sound_cmd_pool.address, 0x5A, game::g_sound_cmd_pool.width);
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
        write_u8(r, game::g_sound_cmd_pool.address + game::kSoundCommandSize * c + game::kSoundCommandInUse, 0);
    }
}

// The sound lock's token is there (taken and given back to see it).
inline bool sound_lock_free(std::uint8_t* r) {
    // The receive does not block, so a held lock gives false at once instead of stalling the test,
    // and then there is no token to put back.
    if (guestos::receive_message(r, game::g_sound_lock.address, 0, guestos::kMessageNoBlock) != 0) return false;
    guestos::send_message(r, game::g_sound_lock.address, 0, guestos::kMessageNoBlock);
    return true;
}

// Fixture without a server: a command posted by a game call stays queued, with its record in use
// and its instance's pending count raised, until the test deals with it.
class SoundLayer : public CoreServicesTest {
protected:
    SoundLayer() {
        // The state query behind sound_is_playing belongs to the race support.
        test_support::GuestMachine::register_rows(game::trigger_check_rows());
        lay_out_sound_layer(rdram(), game::kSoundCommandCount);
    }

    void make_command_queue(std::uint32_t slots) {
        guestos::create_message_queue(rdram(), game::g_sound_cmd_queue.address, kQueueBuffers,
                                      static_cast<std::int32_t>(slots));
    }
    // The commands posted so far, in order; the queue is left empty.
    std::vector<std::uint32_t> posted() {
        // Reading a command does not free it: the in-use byte and the pending count stay as the
        // post left them, so commands_in_use() still counts it.
        std::vector<std::uint32_t> commands;
        // The receive writes the message to a guest address. This one lies behind the queue's
        // slots, which take 4 bytes each from 0x3000 on, 512 bytes for 128 commands.
        const std::uint32_t out = kScratch + 0x3F00;
        while (guestos::receive_message(rdram(), game::g_sound_cmd_queue.address, out, guestos::kMessageNoBlock) == 0) {
            commands.push_back(mem_u32(rdram(), out));
        }
        return commands;
    }
    // The sound lock's token is back.
    bool lock_free() { return sound_lock_free(rdram()); }

    // Gives the new handle, or 0xFFFFFFFF when the play found no command record or no instance.
    std::uint32_t play(std::uint32_t number, std::uint32_t owner = 0, std::uint32_t mode = 0,
                       std::uint32_t priority = 0) {
        return call().u32(number).u32(owner).u32(mode).u32(priority).call(game::sound_play);
    }
    void set_params(std::uint32_t handle, float volume, float pan, float balance, float pitch) {
        // The routine takes its four levels in float registers, not in argument registers, so they
        // are set before the call. A level of -2.0 stands for no change.
        runtime::set_fpr_float(ctx(), 22, volume);
        runtime::set_fpr_float(ctx(), 24, pan);
        runtime::set_fpr_float(ctx(), 26, balance);
        runtime::set_fpr_float(ctx(), 28, pitch);
        call().u32(handle).call(game::sound_set_params);
    }
    std::uint32_t free_count() { return count(game::g_sound_free_list.address); }
    std::uint32_t commands_in_use() {
        std::uint32_t used = 0;
        for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
            used += mem_u8(rdram(), command(c) + game::kSoundCommandInUse);
        }
        return used;
    }

    static std::uint32_t instance(std::uint32_t i) { return kTable + si::kSize * i; }
    static std::uint32_t command(std::uint32_t c) {
        return game::g_sound_cmd_pool.address + game::kSoundCommandSize * c;
    }
    std::uint32_t head(const game::GuestGlobal& list) { return head(list.address); }
    std::uint32_t head(std::uint32_t list) { return mem_u32(rdram(), list + game::guest_list::kHead); }
    std::uint32_t count(std::uint32_t list) { return mem_u32(rdram(), list + game::guest_list::kCount); }

    std::uint32_t alloc() { return call().call(game::sound_instance_alloc); }
    std::uint32_t resolve(std::uint32_t handle) { return call().u32(handle).call(game::sound_handle_resolve); }
    void with_s0(runtime::RecompiledFunction routine, std::uint32_t record) {
        // These routines expect their record in s0, not in an argument register. The address is
        // sign-extended because that is how a 64-bit register holds a 32-bit address.
        ctx().r[runtime::kS0] = runtime::sign_extend(record);
        call().call(routine);
    }
    std::uint32_t handle_of(std::uint32_t record) { return mem_u32(rdram(), record + si::kHandle); }

    // Walks the three instance lists: every instance on exactly one, the one its word +8 names,
    // and each list's count its length.
    void expect_lists_consistent() {
        std::set<std::uint32_t> seen;
        for (std::uint32_t list :
             {game::g_sound_free_list.address, game::g_sound_active_list.address, game::g_sound_voiced_list.address}) {
            std::uint32_t length = 0;
            // The length bound ends the walk if a damaged list runs in a circle; a record met
            // twice also fails the set insert below.
            for (std::uint32_t at = head(list); at != 0 && length <= kInstances;
                 at = mem_u32(rdram(), at + si::kNext)) {
                ++length;
                EXPECT_TRUE(seen.insert(at).second) << "an instance on two lists";
                EXPECT_EQ(mem_u32(rdram(), at + si::kList), list);
            }
            EXPECT_EQ(count(list), length);
        }
        // Since a repeated record is not added to the set, 80 entries mean that no instance has
        // dropped off all three lists.
        EXPECT_EQ(seen.size(), kInstances);
    }
};

class SoundServer : public SoundLayer {
protected:
    SoundServer()
        : start_(game::routine::sound_channel_start),
          stop_(game::routine::sound_channel_stop),
          volume_(game::routine::sound_channel_set_volume),
          pitch_(game::routine::sound_channel_set_pitch),
          balance_(game::routine::sound_channel_set_balance),
          load_(game::routine::sound_bank_load),
          unload_(game::routine::sound_bank_unload),
          fade_(game::routine::sound_engine_fade_21_22),
          option_(game::routine::sound_channel_post_option) {
        // -1 stands for no current bank; a load command is ignored while a bank number is here.
        write_u32(rdram(), game::g_sound_bank_current.address, 0xFFFFFFFFu);
        runtime::fill_guest(rdram(), game::g_sound_sequence_list.address, 0, game::guest_list::kSize);
        write_u8(rdram(), game::g_sound_sequence_list.address + game::guest_list::kDoubly, 1);
        // A voice's start time is taken from this clock, and 12.5 is exact in a float, so it can
        // be compared for equality.
        write_f32(rdram(), game::g_game_clock.address, 12.5f);
    }

    // Handles every posted command in order, as the server does, freeing each record.
    void serve() {
        // posted() empties the queue before the first command is handled, so a command posted
        // during the handling would wait for the next serve().
        for (std::uint32_t c : posted()) {
            game::handle_sound_command(rdram(), &ctx(), c);
            write_u8(rdram(), c + game::kSoundCommandInUse, 0);
        }
    }
    // Posts a command that names an instance at +4, as the per-retrace update does.
    void post_for(std::uint8_t number, std::uint32_t record) {
        const std::uint32_t c = game::take_sound_command(rdram());
        write_u8(rdram(), c + game::kSoundCommandNumber, number);
        write_u32(rdram(), c + game::kSoundCommandArgument, record);
        // The handler takes one off this count when it is done with the command. Without the raise
        // the count would not match the queue, and the instance could be freed while a command
        // still names it.
        write_u8(rdram(), record + si::kPending, static_cast<std::uint8_t>(mem_u8(rdram(), record + si::kPending) + 1));
        guestos::send_message(rdram(), game::g_sound_cmd_queue.address, c, guestos::kMessageNoBlock);
    }
    // A plain command without an instance.
    void post(std::uint8_t number, std::uint32_t argument = 0, std::uint32_t second = 0, std::uint8_t a = 0,
              std::uint8_t b = 0) {
        const std::uint32_t c = game::take_sound_command(rdram());
        write_u8(rdram(), c + game::kSoundCommandNumber, number);
        write_u32(rdram(), c + game::kSoundCommandArgument, argument);
        write_u32(rdram(), c + game::kSoundCommandSecond, second);
        write_u8(rdram(), c + game::kSoundCommandFlagA, a);
        write_u8(rdram(), c + game::kSoundCommandFlagB, b);
        guestos::send_message(rdram(), game::g_sound_cmd_queue.address, c, guestos::kMessageNoBlock);
    }
    // A sound played, handled and given channel `channel`.
    std::uint32_t voiced(std::uint32_t number, std::uint32_t channel, std::uint32_t owner = 0) {
        // The first serve() handles the play and leaves the sound waiting; the channel comes with
        // the start command posted after it, which is where the fake's answer is used.
        const std::uint32_t record = resolve(play(number, owner));
        serve();
        start_.returns({channel});
        post_for(game::kSoundCmdStartVoice, record);
        serve();
        return record;
    }
    // Floats travel in integer registers and command words, so they are compared as bit patterns:
    // 1.0f is 0x3F800000.
    static std::uint32_t bits(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof(b));
        return b;
    }
    std::uint32_t state(std::uint32_t record) { return mem_u32(rdram(), record + si::kState); }

    test_support::FakeGuestFunction start_, stop_, volume_, pitch_, balance_, load_, unload_, fade_, option_;
};

}  // namespace core_services_test
