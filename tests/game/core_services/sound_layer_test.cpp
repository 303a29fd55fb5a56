// The sound layer on a layer the test lays out as the set-up does: the command pool, handles
// and their serials, taking, releasing and requeueing instances, the emitter a positional
// instance gives back, and the game's sound calls with the commands they post (the server
// is not running: the tests read its queue). After every step each instance is on exactly the
// list its word +8 names.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "game/core_services/guest_lists.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_banks.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_command_server.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/sound_sequences.h"
#include "game/sound/sample_table_bounds.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "tests/game/core_services/core_services_machine.h"
#include "tests/game/core_services/sound_layer_fixture.h"
#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_thread_runner.h"

namespace core_services_test {
namespace {

// The set-up filled the pool with 0x5A, so the argument word shows that taking a record writes the
// mark and the in-use byte and leaves the argument as it was. A poster therefore has to fill in
// what the handler will read, or the handler sees what the record held before.
TEST_F(SoundLayer, TheCommandPoolHandsOutRecordsInAddressOrderUntilItIsUsedUp) {
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
        ASSERT_EQ(call().call(game::sound_cmd_alloc), command(c));
        EXPECT_EQ(runtime::mem_s16(rdram(), command(c) + game::kSoundCommandMark), -1);
        EXPECT_EQ(mem_u8(rdram(), command(c) + game::kSoundCommandInUse), 1u);
        EXPECT_EQ(mem_u32(rdram(), command(c) + game::kSoundCommandArgument), 0x5A5A5A5Au) << "nothing else cleared";
    }
    EXPECT_EQ(call().call(game::sound_cmd_alloc), 0u) << "the 129th";
    // Clearing the in-use byte is all it takes to free a record. With the other 127 still taken,
    // the next allocation has to come back to number 77.
    write_u8(rdram(), command(77) + game::kSoundCommandInUse, 0);
    EXPECT_EQ(call().call(game::sound_cmd_alloc), command(77));
}

// Follows one record through take, release and second take, and asks after each step which handles
// still lead to it. A handle holds the index in its low 7 bits and the serial above them, and it
// resolves only when the record it points at carries exactly the same value.
TEST_F(SoundLayer, AHandleResolvesOnlyWhileItsInstanceCarriesIt) {
    EXPECT_EQ(resolve(0xFFFFFFFFu), 0u);
    const std::uint32_t first = alloc();
    ASSERT_EQ(first, instance(kInstances - 1)) << "the highest index is first on the free list";
    EXPECT_EQ(mem_u32(rdram(), first + si::kList), game::g_sound_active_list.address);
    EXPECT_EQ(mem_f32(rdram(), first + si::kAge), -1.0f);
    EXPECT_EQ(mem_f32(rdram(), first + si::kPitch), 1.0f);
    const std::uint32_t handle = handle_of(first);
    // Serial 1 and index 79 give 128 + 79 = 207.
    EXPECT_EQ(handle, (1u << kShift) | (kInstances - 1));
    EXPECT_EQ(resolve(handle), first);
    // 207 & 0x7F is 79, the right index, but the record carries 207, so the comparison fails.
    EXPECT_EQ(resolve(handle & 0x7Fu), 0u) << "the bare index is no handle";
    // (5 << 7) | 100 is 740. Its index 100 fits in 7 bits but lies beyond the 80 records, so it
    // has to be refused by range and not by reading whatever follows the table.
    EXPECT_EQ(resolve((5u << kShift) | 100u), 0u) << "an index past the table";

    with_s0(game::sound_instance_release, first);
    EXPECT_EQ(resolve(handle), 0u) << "stale after the release";
    EXPECT_EQ(head(game::g_sound_free_list), first) << "back at the head of the free list";
    // The free list works like a stack here: the record released last is the next one taken. Both
    // takes thus share index 79, and only the serial tells the old handle from the new one.
    const std::uint32_t again = alloc();
    ASSERT_EQ(again, first) << "the same record is taken again";
    EXPECT_EQ(resolve(handle), 0u) << "stale after the reuse";
    EXPECT_EQ(resolve(handle_of(again)), again);
    expect_lists_consistent();
}

// A handle is read as a signed number with -1 for none, so the serial may not reach the sign bit.
// The largest one is 0x7FFFFFFF >> shift: 0xFFFFFF for shift 7 and 0x7FFFFFF for shift 4. After it
// comes 1 and not 0, because with serial 0 a handle would equal a bare index.
TEST_F(SoundLayer, TheSerialWrapsToOneAndHandlesStayPositive) {
    struct Case {
        std::uint32_t shift, serial, next;
    };
    // The cases are the largest serial, the one before it, the largest for a smaller shift, and
    // one already past the limit: 0x1000000 << 7 is 0x80000000, which sets the sign bit, and it
    // too is followed by 1.
    for (const Case& c :
         {Case{7, 0xFFFFFFu, 1}, Case{7, 0xFFFFFEu, 0xFFFFFFu}, Case{4, 0x7FFFFFFu, 1}, Case{7, 0x1000000u, 1}}) {
        SCOPED_TRACE(c.shift);
        write_u32(rdram(), game::g_sound_handle_shift.address, c.shift);
        write_u32(rdram(), game::g_sound_handle_mask.address, (1u << c.shift) - 1);
        write_u32(rdram(), game::g_sound_handle_serial.address, c.serial);
        const std::uint32_t record = alloc();
        EXPECT_EQ(mem_u32(rdram(), game::g_sound_handle_serial.address), c.next);
        // Index 79 needs seven bits, more than shift 4 leaves. That case still compares equal
        // because all bits of 0x7FFFFFF are set, so index bits that reach into the serial cannot
        // change it. Another serial with shift 4 might not have this property.
        EXPECT_EQ(handle_of(record) >> c.shift, c.serial & (0xFFFFFFFFu >> c.shift));
        if (c.serial <= (0x7FFFFFFFu >> c.shift)) {
            EXPECT_GE(static_cast<std::int32_t>(handle_of(record)), 0) << "no handle reads as -1 or below";
        }
        // Giving the record back puts it at the head of the free list, so each case works on the
        // same record and starts from the same lists.
        with_s0(game::sound_instance_release, record);
    }
}

// A release while commands still name the instance leaves it stopped where it is; the release
// of the last command frees it; further releases change nothing.
TEST_F(SoundLayer, PendingCommandsHoldAnInstanceUntilTheLastIsHandled) {
    // The count is set by hand to 2, as if two commands were queued, and lowered by hand before
    // the later releases; no command is really posted. This checks the release alone, without the
    // handler.
    const std::uint32_t record = alloc();
    write_u32(rdram(), record + si::kState, game::kSoundAskedFor);
    write_u8(rdram(), record + si::kPending, 2);
    const std::uint32_t handle = handle_of(record);
    with_s0(game::sound_instance_release, record);
    // The first release ends the sound at once: the state is 0 and the handle is dead. Just the
    // return to the free list is put off, since a queued command still holds the record's address
    // and would otherwise act on whichever sound took the record next.
    EXPECT_EQ(mem_u32(rdram(), record + si::kState), 0u);
    EXPECT_EQ(resolve(handle), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_active_list.address);
    write_u8(rdram(), record + si::kPending, 1);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_active_list.address);
    write_u8(rdram(), record + si::kPending, 0);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_free_list.address);
    const std::uint32_t free_count = count(game::g_sound_free_list.address);
    // The record is on the free list by now. Linking it in a second time would raise the count and
    // spoil the links, which the list walk at the end would also catch.
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(count(game::g_sound_free_list.address), free_count) << "a double release changes nothing";
    expect_lists_consistent();
}

TEST_F(SoundLayer, ARequeuedInstanceWaitsAtTheHeadOfTheActiveList) {
    // b stays on the active list throughout, so that the requeue has a neighbour to go in front
    // of; with an empty list, head and tail would be the same place.
    const std::uint32_t a = alloc();
    const std::uint32_t b = alloc();
    // The move to the voiced list is done by hand in the three steps that belong together: the
    // links, the list word and the state. If the list word were left behind, the record would
    // claim to be on one list while linked into another.
    game::guest_list_remove(rdram(), game::g_sound_active_list.address, a);
    game::guest_list_insert(rdram(), game::g_sound_voiced_list.address, a, 0);
    write_u32(rdram(), a + si::kList, game::g_sound_voiced_list.address);
    write_u32(rdram(), a + si::kState, game::kSoundVoiced);
    with_s0(game::sound_instance_requeue, a);
    EXPECT_EQ(mem_u32(rdram(), a + si::kState), static_cast<std::uint32_t>(game::kSoundWaiting));
    EXPECT_EQ(head(game::g_sound_active_list), a);
    EXPECT_EQ(mem_u32(rdram(), a + si::kNext), b);
    EXPECT_EQ(count(game::g_sound_voiced_list.address), 0u);
    expect_lists_consistent();
}

// A positional instance gives its emitter back once: off the emitter list, onto the head of
// the free list; a second release finds no emitter and changes nothing.
TEST_F(SoundLayer, APositionalInstanceGivesItsEmitterBackOnce) {
    // Takes an emitter the way a positional sound would hold one: off the free list, onto the list
    // in use, with both flags turned over to match. The release finds it through the record's
    // source word, which is why kind and source are set before it.
    const std::uint32_t emitter = head(game::g_sound_emitter_free_list.address);
    game::guest_list_remove(rdram(), game::g_sound_emitter_free_list.address, emitter);
    write_u8(rdram(), emitter + game::sound_emitter::kOnFreeList, 0);
    game::guest_list_insert(rdram(), game::g_sound_emitter_list.address, emitter, 0);
    write_u8(rdram(), emitter + game::sound_emitter::kOnList, 1);
    const std::uint32_t record = alloc();
    write_u32(rdram(), record + si::kKind, 1);
    write_u32(rdram(), record + si::kSource, emitter);
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(head(game::g_sound_emitter_free_list.address), emitter);
    EXPECT_EQ(count(game::g_sound_emitter_free_list.address), 4u);
    EXPECT_EQ(count(game::g_sound_emitter_list.address), 0u);
    EXPECT_EQ(mem_u8(rdram(), emitter + game::sound_emitter::kOnFreeList), 1u);
    EXPECT_EQ(mem_u8(rdram(), emitter + game::sound_emitter::kOnList), 0u);
    // Clearing the source word is what makes a later release of the same record find no emitter.
    EXPECT_EQ(mem_u32(rdram(), record + si::kSource), 0u);
    // An emitter already free is not linked in again, even when a record still names it.
    write_u32(rdram(), record + si::kSource, emitter);
    // The source word names the emitter once more, so the word alone no longer protects it. The
    // count staying at 4 shows that the emitter's own flag is looked at as well.
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(count(game::g_sound_emitter_free_list.address), 4u);
}

// Taking every instance, then releasing them in a scrambled order, keeps the lists whole.
TEST_F(SoundLayer, TakingAndReleasingEveryInstanceKeepsTheListsWhole) {
    std::vector<std::uint32_t> taken;
    for (std::uint32_t i = 0; i < kInstances; ++i) taken.push_back(alloc());
    EXPECT_EQ(count(game::g_sound_free_list.address), 0u);
    EXPECT_EQ(call().call(game::sound_instance_alloc), 0u) << "an empty free list gives nothing";
    // 37 and 80 have no common factor, so k * 37 modulo 80 meets each index exactly once, in the
    // order 0, 37, 74, 31 and so on. A step such as 40 would release the same two records over and
    // over.
    for (std::uint32_t k = 0; k < kInstances; ++k) with_s0(game::sound_instance_release, taken[(k * 37) % kInstances]);
    EXPECT_EQ(count(game::g_sound_free_list.address), kInstances);
    expect_lists_consistent();
}

// Checks both halves of a play: what is written into the instance straight away, and what travels
// in the command for the server. Owner, sound number and priority are in the instance before the
// server has run; the exclusive mode, here 2, goes along in the command's argument word.
TEST_F(SoundLayer, APlayTakesAnInstanceAndPostsItsCommand) {
    // The flags are one byte per sound number. Setting the one for 21 before the play lets the
    // test see it arrive in the instance.
    write_u8(rdram(), game::kSoundPersistentFlags + 21, 1);
    const std::uint32_t handle = play(21, 0xBEEF, 2, 0x1234);
    const std::uint32_t record = resolve(handle);
    ASSERT_NE(record, 0u);
    EXPECT_TRUE(lock_free());
    EXPECT_EQ(mem_u32(rdram(), record + si::kState), static_cast<std::uint32_t>(game::kSoundAskedFor));
    EXPECT_EQ(mem_u32(rdram(), record + si::kKind), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kSound), 21u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kOwner), 0xBEEFu);
    // Just the low byte of the priority is kept: 0x1234 becomes 0x34.
    EXPECT_EQ(mem_u8(rdram(), record + si::kPriorityBase), 0x34u);
    // The one pending command is the play itself. It keeps the instance off the free list until
    // the server has handled it, even if the sound is stopped first.
    EXPECT_EQ(mem_u8(rdram(), record + si::kPending), 1u);
    EXPECT_EQ(mem_u8(rdram(), record + si::kPersistent), 1u);
    const std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 1u);
    const std::uint32_t c = commands[0];
    EXPECT_EQ(mem_u8(rdram(), c + game::kSoundCommandNumber), game::kSoundCmdPlay);
    EXPECT_EQ(mem_u32(rdram(), c + game::kSoundCommandArgument), 2u);
    EXPECT_EQ(mem_f32(rdram(), c + game::kSoundCommandSecond), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), c + game::kSoundCommandThird), 0.0f);
    // -2.0 marks a level that was not given; the server turns it into 0 when it handles the play.
    EXPECT_EQ(mem_f32(rdram(), c + game::kSoundCommandFourth), -2.0f);
    EXPECT_EQ(mem_u32(rdram(), c + game::kSoundCommandInstance), record);
    expect_lists_consistent();
}

// A play that cannot take a command record or an instance returns -1 and takes nothing.
TEST_F(SoundLayer, APlayWithoutARecordOrAnInstanceTakesNothing) {
    // A play needs both a command record and an instance. Here the records are all taken and the
    // instances free, and the unchanged free count shows that no instance was lost on the way.
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) write_u8(rdram(), command(c) + 3, 1);
    EXPECT_EQ(play(3), 0xFFFFFFFFu);
    EXPECT_EQ(free_count(), kInstances);
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) write_u8(rdram(), command(c) + 3, 0);
    // Now it is the other way round: records are free and instances are not. The play must leave
    // no record in use, or repeated failures would drain the pool; the lock's token has to be back
    // on this path too.
    for (std::uint32_t i = 0; i < kInstances; ++i) alloc();
    EXPECT_EQ(play(3), 0xFFFFFFFFu);
    EXPECT_EQ(commands_in_use(), 0u);
    EXPECT_TRUE(lock_free());
    EXPECT_TRUE(posted().empty());
}

TEST_F(SoundLayer, AStopPostsOnlyForALiveHandle) {
    const std::uint32_t handle = play(9);
    // Drops the play's own command from the queue, so that what is read later comes from the
    // stops. The pending count stays at 1, which is why it is 2 after the one stop that gets
    // through.
    posted();
    const std::uint32_t record = resolve(handle);
    // Three ways of being dead: the value for none, the right index with a serial one higher (207
    // + 128 = 335), and the bare index 79 without a serial.
    for (std::uint32_t dead : {0xFFFFFFFFu, handle + (1u << kShift), handle & 0x7Fu}) {
        call().u32(dead).call(game::sound_stop);
        call().u32(dead).call(game::sound_stop_if_valid);
    }
    EXPECT_TRUE(posted().empty());
    call().u32(handle).call(game::sound_stop_if_valid);
    const std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(mem_u8(rdram(), commands[0] + game::kSoundCommandNumber), game::kSoundCmdStop);
    EXPECT_EQ(mem_u32(rdram(), commands[0] + game::kSoundCommandArgument), record);
    EXPECT_EQ(mem_u8(rdram(), record + si::kPending), 2u);
    EXPECT_TRUE(lock_free());
}

// Only values that differ from the stored ones go out; a post with none uses no record.
TEST_F(SoundLayer, IsPlayingAnswersForAskedForWaitingAndSoundingSounds) {
    // The answer comes from the instance's state first, and the channel has a say just for a
    // voiced sound. The fake is set against the expected answer where the channel should not
    // matter: it says no for the sounds asked for or waiting, and yes for the stopped one, so
    // relying on it there would give the wrong result.
    test_support::FakeGuestFunction channel_plays(game::routine::sound_channel_is_playing);
    const std::uint32_t handle = play(21);
    const std::uint32_t record = resolve(handle);
    struct Case {
        const char* name;
        std::int32_t state;
        std::uint32_t channel_plays, expected;
    };
    const Case cases[] = {
        {"asked for, before the server ran", game::kSoundAskedFor, 0, 1},
        {"waiting for a voice", game::kSoundWaiting, 0, 1},
        {"voiced, channel playing", game::kSoundVoiced, 1, 1},
        {"voiced, channel ended", game::kSoundVoiced, 0, 0},
        {"stopped", game::kSoundStopped, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_u32(rdram(), record + si::kState, static_cast<std::uint32_t>(c.state));
        // The channel word is filled in for all the states, so that the number seen by the fake
        // can be traced back to this record.
        write_u32(rdram(), record + si::kChannel, 0x1234u);
        channel_plays.returns({c.channel_plays});
        EXPECT_EQ(call().u32(handle).call(game::routine::sound_is_playing), c.expected);
        EXPECT_TRUE(lock_free());
    }
    ASSERT_FALSE(channel_plays.calls().empty());
    EXPECT_EQ(channel_plays.calls().back().args[0], 0x1234u) << "the instance's channel handle";
    write_u32(rdram(), record + si::kState, game::kSoundAskedFor);
    EXPECT_EQ(call().u32(0xFFFFFFFFu).call(game::sound_is_playing), 0u);
    // The play's command was never handled, so the pending count is still 1 and this release
    // leaves the record on the active list. The handle is dead all the same, and that is enough
    // for the answer 0.
    with_s0(game::sound_instance_release, record);
    EXPECT_EQ(call().u32(handle).call(game::sound_is_playing), 0u) << "a stale handle";
    EXPECT_TRUE(lock_free());
}

TEST_F(SoundLayer, ParameterPostsCarryOnlyChangedValues) {
    const std::uint32_t handle = play(9);
    posted();
    const std::uint32_t record = resolve(handle);
    // The comparison is made against the levels stored in the instance. They are written here by
    // hand because the play's command is not handled in this test.
    write_f32(rdram(), record + si::kVolume, 0.5f);
    write_f32(rdram(), record + si::kPan, -0.25f);
    const std::uint32_t used = commands_in_use();
    // Nothing is left to send: volume and pan equal the stored values, -2.0 leaves the balance
    // alone, and 1.0 is the pitch an instance gets when it is taken.
    set_params(handle, 0.5f, -0.25f, -2.0f, 1.0f);
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(commands_in_use(), used);
    // Volume and balance differ from what is stored. The pan of -0.25 does not, so its slot
    // carries -2.0, and the pitch is passed as -2.0 to begin with. One command holds all four
    // slots, and the server can tell from -2.0 which of them to leave as they are.
    set_params(handle, 0.75f, -0.25f, 0.5f, -2.0f);
    std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(mem_u8(rdram(), commands[0] + game::kSoundCommandNumber), game::kSoundCmdSetParams);
    EXPECT_EQ(mem_f32(rdram(), commands[0] + game::kSoundCommandArgument), 0.75f);
    EXPECT_EQ(mem_f32(rdram(), commands[0] + game::kSoundCommandSecond), -2.0f);
    EXPECT_EQ(mem_f32(rdram(), commands[0] + game::kSoundCommandThird), 0.5f);
    EXPECT_EQ(mem_f32(rdram(), commands[0] + game::kSoundCommandFourth), -2.0f);
    EXPECT_EQ(mem_u32(rdram(), commands[0] + game::kSoundCommandInstance), record);
    EXPECT_EQ(mem_u8(rdram(), record + si::kPending), 2u);

    struct Case {
        runtime::RecompiledFunction routine;
        float given, sent;
        std::uint32_t slot;
    };
    // The single-level calls post through the same four slots. Volume is held to the range 0 to 1,
    // so 1.5 goes out as 1.0 and -0.2 as 0.0, while a pitch of 3.0 goes out unchanged. Both
    // volumes differ from the stored 0.5, which nothing updates here, so both are posted.
    for (const Case& c : {Case{game::sound_set_volume, 1.5f, 1.0f, game::kSoundCommandArgument},
                          Case{game::sound_set_volume, -0.2f, 0.0f, game::kSoundCommandArgument},
                          Case{game::sound_set_pitch, 3.0f, 3.0f, game::kSoundCommandFourth}}) {
        std::uint32_t bits;
        std::memcpy(&bits, &c.given, sizeof(bits));
        call().u32(handle).u32(bits).call(c.routine);
        commands = posted();
        ASSERT_EQ(commands.size(), 1u) << c.given;
        EXPECT_EQ(mem_f32(rdram(), commands[0] + c.slot), c.sent) << c.given;
    }
    EXPECT_TRUE(lock_free());
}

// The position call writes straight into the emitter and does not wait for the server. Sound 14
// has a rule of its own: a pitch of 0.8 is stored as 0.4, half of it, while 1.2 is kept. The value
// -2.0 passes through unhalved, as it is a mark and not a pitch, and sound 15 shows that 0.8 is
// otherwise stored as given.
TEST_F(SoundLayer, APositionGoesToTheEmitterOfAPositionalSoundOnly) {
    struct Case {
        std::int32_t sound;
        float pitch, stored;
    };
    const std::uint32_t position = kScratch + 0x3E00;
    runtime::write_f32(rdram(), position, 1.0f);
    runtime::write_f32(rdram(), position + 4, -2.0f);
    runtime::write_f32(rdram(), position + 8, 3.5f);
    for (const Case& c : {Case{14, 0.8f, 0.4f}, Case{14, 1.2f, 1.2f}, Case{14, -2.0f, -2.0f}, Case{15, 0.8f, 0.8f}}) {
        SCOPED_TRACE(c.pitch);
        const std::uint32_t handle = play(static_cast<std::uint32_t>(c.sound));
        const std::uint32_t record = resolve(handle);
        const std::uint32_t emitter = kEmitters;
        // The play makes a plain sound, kind 0. Kind 1 and a source word turn it into a positional
        // one for this call.
        write_u32(rdram(), record + si::kKind, 1);
        write_u32(rdram(), record + si::kSource, emitter);
        std::uint32_t pitch_bits;
        std::memcpy(&pitch_bits, &c.pitch, sizeof(pitch_bits));
        // 0x3FC00000 is 1.5 as a float; floats are passed here by their bits.
        call().u32(handle).u32(position).u32(0).u32(0x3FC00000u).u32(pitch_bits).call(game::sound_set_position);
        EXPECT_EQ(mem_f32(rdram(), emitter + game::sound_emitter::kPitch), c.stored);
        EXPECT_EQ(mem_f32(rdram(), emitter + game::sound_emitter::kNearGain), 1.0f) << "1.5 is held to 1";
        EXPECT_EQ(mem_f32(rdram(), emitter + game::sound_emitter::kPosition + 8), 3.5f);
        // Lets go of the emitter, because the next case hands the same one to another record.
        write_u32(rdram(), record + si::kSource, 0);
    }
    // A plain sound's record names no emitter: nothing is written.
    runtime::fill_guest(rdram(), kEmitters, 0, kEmitterBytes);
    const std::uint32_t plain = play(14);
    // 0x3F000000 is 0.5, which is not zero. If the call wrote to the emitter after all, the
    // cleared pitch word would show it.
    call().u32(plain).u32(position).u32(0).u32(0x3F000000u).u32(0x3F000000u).call(game::sound_set_position);
    EXPECT_EQ(mem_u32(rdram(), kEmitters + game::sound_emitter::kPitch), 0u);
    EXPECT_TRUE(lock_free());
}

// Stopping everything first only marks the channels; ending them is left to later updates. A fifth
// channel is laid out behind the four that count and made active as well, so a loop that ran one
// too far would mark it and fail the check.
TEST_F(SoundLayer, StoppingEveryChannelMarksOnlyTheActiveOnes) {
    constexpr std::uint32_t kCount = 4;
    write_u32(rdram(), game::g_sound_channels.address, kChannels);
    write_u32(rdram(), game::g_sound_channel_count.address, kCount);
    runtime::fill_guest(rdram(), kChannels, 0, game::sound_channel::kSize * (kCount + 1));
    write_u8(rdram(), kChannels + game::sound_channel::kSize * 1, 1);
    write_u8(rdram(), kChannels + game::sound_channel::kSize * 3, 1);
    write_u8(rdram(), kChannels + game::sound_channel::kSize * kCount, 1);  // behind the array
    call().call(game::sound_channels_stop_all);
    for (std::uint32_t i = 0; i <= kCount; ++i) {
        EXPECT_EQ(mem_u8(rdram(), kChannels + game::sound_channel::kSize * i + game::sound_channel::kStopAll),
                  (i == 1 || i == 3) ? 1u : 0u)
            << i;
    }
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stop_all.address), 1u);
}

// The server's handling, command by command, with the channel, bank and engine routines it
// calls faked so that their calls can be read.
TEST_F(SoundServer, ASoundWaitsGetsAChannelTakesChangesAndStops) {
    // Takes one sound through its whole life: asked for, waiting, refused a channel, given one,
    // changed and stopped. Each serve() stands for the server catching up, so the state checked
    // after it is what the handler leaves.
    const std::uint32_t handle = play(9);
    const std::uint32_t record = resolve(handle);
    serve();
    EXPECT_EQ(state(record), static_cast<std::uint32_t>(game::kSoundWaiting));
    EXPECT_EQ(mem_f32(rdram(), record + si::kVolume), 1.0f);
    EXPECT_EQ(mem_f32(rdram(), record + si::kBalance), 0.0f) << "-2.0 in the play means 0";
    // The play has been handled and nothing else names the instance, so the count is back at 0.
    EXPECT_EQ(mem_u8(rdram(), record + si::kPending), 0u);

    // 0xFFFFFFFF is the answer for no channel. The sound must survive that: it stays waiting on
    // the active list, where a later start command can try again.
    start_.returns({0xFFFFFFFFu});
    post_for(game::kSoundCmdStartVoice, record);
    serve();
    EXPECT_EQ(state(record), static_cast<std::uint32_t>(game::kSoundWaiting)) << "no channel: it keeps waiting";
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_active_list.address);

    // Changed while the sound is waiting, so there is no channel to send it to yet. The start call
    // is checked for the sound number and the volume; the pitch follows in a call of its own once
    // the channel exists. The balance is still 0 and causes no call.
    write_f32(rdram(), record + si::kPitch, 1.25f);
    start_.returns({0x105});
    post_for(game::kSoundCmdStartVoice, record);
    serve();
    ASSERT_EQ(start_.calls().size(), 2u);
    EXPECT_EQ(start_.calls()[1].args[0], 9u);
    EXPECT_EQ(start_.calls()[1].args[1], bits(1.0f));
    EXPECT_EQ(state(record), static_cast<std::uint32_t>(game::kSoundVoiced));
    EXPECT_EQ(head(game::g_sound_voiced_list), record);
    EXPECT_EQ(mem_f32(rdram(), record + si::kAge), 12.5f) << "the voice's start time";
    ASSERT_EQ(pitch_.calls().size(), 1u) << "a stored pitch goes to the new channel";
    EXPECT_EQ(pitch_.calls()[0].args[1], bits(1.25f));
    EXPECT_TRUE(balance_.calls().empty());

    // From here on a change has somewhere to go: the handler stores the new volume and also passes
    // it to channel 0x105.
    call().u32(handle).u32(bits(0.5f)).call(game::sound_set_volume);
    serve();
    ASSERT_EQ(volume_.calls().size(), 1u);
    EXPECT_EQ(volume_.calls()[0].args[0], 0x105u);
    EXPECT_EQ(volume_.calls()[0].args[1], bits(0.5f));
    EXPECT_EQ(mem_f32(rdram(), record + si::kVolume), 0.5f);

    // The stop ends the channel, kills the handle and frees the instance in one serve(), because
    // its own command was the last one pending.
    call().u32(handle).call(game::sound_stop);
    serve();
    ASSERT_EQ(stop_.calls().size(), 1u);
    EXPECT_EQ(stop_.calls()[0].args[0], 0x105u);
    EXPECT_EQ(resolve(handle), 0u);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_free_list.address);
    EXPECT_EQ(commands_in_use(), 0u);
    expect_lists_consistent();
}

// Exclusive modes: 0 lets both play, 2 keeps the older and drops the newer, any other value
// stops the older one's channel and lets the newer wait.
TEST_F(SoundServer, ExclusiveModesKeepOrReplaceTheOlderSound) {
    // Two sounds count as the same when number and owner agree, here 30 and 4. The mode that
    // decides is that of the newer play, as the older one is always started with mode 0.
    struct Case {
        std::uint32_t mode;
        bool older_lives, newer_lives, older_channel_stopped;
    };
    for (const Case& c : {Case{0, true, true, false}, Case{2, true, false, false}, Case{1, false, true, true},
                          Case{7, false, true, true}}) {
        SCOPED_TRACE(c.mode);
        // The fake keeps its calls from case to case, so stops are counted from this mark and not
        // from zero.
        const std::size_t stops = stop_.calls().size();
        const std::uint32_t older = voiced(30, 0x200 + c.mode, 4);
        // The handle is read before the newer plays are handled. Afterwards the older sound may be
        // gone, and its record would no longer tell.
        const std::uint32_t older_handle = handle_of(older);
        const std::uint32_t newer_handle = play(30, 4, c.mode);
        const std::uint32_t other_owner = play(30, 5, c.mode);
        // Both plays are handled here in the order they were posted, so the play of owner 5 comes
        // after the older sound was kept or replaced, and it must touch neither.
        serve();
        EXPECT_EQ(resolve(older_handle) != 0, c.older_lives);
        EXPECT_EQ(resolve(newer_handle) != 0, c.newer_lives);
        EXPECT_NE(resolve(other_owner), 0u) << "another owner tag is another sound";
        EXPECT_EQ(stop_.calls().size() - stops, c.older_channel_stopped ? 1u : 0u);
        // Stops what survived, so that the next case finds no sound 30 to compare with and the
        // full free list can be checked.
        for (std::uint32_t h : {older_handle, newer_handle, other_owner}) {
            if (resolve(h) != 0) call().u32(h).call(game::sound_stop);
        }
        serve();
        EXPECT_EQ(free_count(), kInstances);
    }
    expect_lists_consistent();
}

// A stop posted before the play is handled: no channel is ever asked for, and the instance
// returns to the free list only with the last command.
TEST_F(SoundServer, AStopBeforeThePlayIsHandledNeverOpensAChannel) {
    // The stop is posted while the play is still queued, so two commands name the instance.
    // Handling the play lowers the count to 1, handling the stop lowers it to 0, and with that the
    // record can go back to the free list.
    const std::uint32_t handle = play(9);
    const std::uint32_t record = resolve(handle);
    call().u32(handle).call(game::sound_stop);
    const std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 2u);
    game::handle_sound_command(rdram(), &ctx(), commands[0]);
    game::handle_sound_command(rdram(), &ctx(), commands[1]);
    EXPECT_EQ(mem_u32(rdram(), record + si::kList), game::g_sound_free_list.address);
    EXPECT_EQ(mem_u8(rdram(), record + si::kPending), 0u);
    // Sends a late start command for a record that is already free. Its state is no longer
    // waiting, so the handler may not ask for a channel; if it did, a channel would sound with no
    // instance to stop it.
    post_for(game::kSoundCmdStartVoice, record);
    write_u8(rdram(), record + si::kPending, 1);
    serve();
    EXPECT_TRUE(start_.calls().empty());
    expect_lists_consistent();
}

// Loads and unloads in the steps are running totals. Bank 3 is loaded; 5 and then 3 again are
// ignored while it is current, so a switch needs an unload first. The unload sets the current bank
// to -1, a second one finds nothing to do, and then bank 5 goes in as the second load.
TEST_F(SoundServer, BanksLoadOnlyWhenNoneIsCurrent) {
    struct Step {
        std::uint8_t number;
        std::int32_t bank;
        int loads, unloads;
        std::int32_t current;
    };
    const Step steps[] = {
        {game::kSoundCmdLoadBank, 3, 1, 0, 3},    {game::kSoundCmdLoadBank, 5, 1, 0, 3},
        {game::kSoundCmdLoadBank, 3, 1, 0, 3},    {game::kSoundCmdUnloadBank, 0, 1, 1, -1},
        {game::kSoundCmdUnloadBank, 0, 1, 1, -1}, {game::kSoundCmdLoadBank, 5, 2, 1, 5},
    };
    for (const Step& step : steps) {
        // Guest memory is big-endian, so the first byte of the word 0xFE000000 is the one at the
        // lowest address. It is read as a signed byte, -2, and reaches the bank routine as
        // 0xFFFFFFFE.
        post(step.number, static_cast<std::uint32_t>(step.bank), 0xFE000000u);
        serve();
        EXPECT_EQ(static_cast<int>(load_.calls().size()), step.loads);
        EXPECT_EQ(static_cast<int>(unload_.calls().size()), step.unloads);
        EXPECT_EQ(runtime::mem_s32(rdram(), game::g_sound_bank_current.address), step.current);
    }
    EXPECT_EQ(load_.calls().back().args[0], 5u);
    EXPECT_EQ(load_.calls().back().args[1], 0xFFFFFFFEu) << "the signed byte at +8";
}

TEST_F(SoundServer, HoldSilencesVoicesAndItsReleaseRestoresTheirPitch) {
    // One sound with a channel and one without: both are marked as held, but only the first has a
    // pitch to silence, so a hold makes one pitch call and not two.
    const std::uint32_t record = voiced(9, 0x300);
    const std::uint32_t waiting = resolve(play(10));
    serve();
    post(game::kSoundCmdReleaseHold);
    serve();
    EXPECT_TRUE(pitch_.calls().empty()) << "a release without a hold changes nothing";
    post(game::kSoundCmdHold);
    serve();
    ASSERT_EQ(pitch_.calls().size(), 1u);
    EXPECT_EQ(pitch_.calls()[0].args[1], bits(0.0f));
    EXPECT_EQ(mem_u8(rdram(), record + si::kHeld), 1u);
    EXPECT_EQ(mem_u8(rdram(), waiting + si::kHeld), 1u);
    // A change made during the hold may not reach the channel, or the silenced voice would be
    // heard again. It is kept in the instance, and the release then sends 0.75 in place of the 1.0
    // from before the hold.
    call().u32(handle_of(record)).u32(bits(0.75f)).call(game::sound_set_pitch);
    serve();
    EXPECT_EQ(pitch_.calls().size(), 1u) << "a held voice's pitch is stored, not sent";
    EXPECT_EQ(mem_f32(rdram(), record + si::kPitch), 0.75f);
    post(game::kSoundCmdReleaseHold);
    serve();
    ASSERT_EQ(pitch_.calls().size(), 2u);
    EXPECT_EQ(pitch_.calls()[1].args[1], bits(0.75f));
    EXPECT_EQ(mem_u8(rdram(), record + si::kHeld), 0u);
    EXPECT_EQ(mem_u8(rdram(), waiting + si::kHeld), 0u);
}

// Level and time are turned into whole numbers and cut off, not rounded. Fader 21 also takes the
// scale set here: 127 x 0.5 x 1.5 is 95.25 and goes out as 95. Fader 22 does not: 127 x 0.5 is
// 63.5 and goes out as 63. Two seconds become 2000.
TEST_F(SoundServer, FadesGoToTheMasterFadersInMilliseconds) {
    write_f32(rdram(), game::kSoundFadeScale, 1.5f);
    struct Case {
        float level, seconds;
        std::uint8_t fader21, fader22;
        std::vector<std::array<std::uint32_t, 4>> calls;
    };
    // With both flags set there are two calls, fader 21 first, and with none there is no call. A
    // negative time is sent as 0xFFFF and not as -500.
    const Case cases[] = {
        {0.5f, 2.0f, 1, 1, {{95, 2000, 1, 0}, {63, 2000, 0, 1}}},
        {1.0f, 0.25f, 0, 1, {{127, 250, 0, 1}}},
        {0.5f, -0.5f, 1, 0, {{95, 0xFFFF, 1, 0}}},
        {0.5f, 1.0f, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::size_t before = fade_.calls().size();
        post(game::kSoundCmdFade, bits(c.level), bits(c.seconds), c.fader21, c.fader22);
        serve();
        ASSERT_EQ(fade_.calls().size() - before, c.calls.size());
        for (std::size_t k = 0; k < c.calls.size(); ++k) {
            const auto& seen = fade_.calls()[before + k].args;
            EXPECT_EQ((std::array<std::uint32_t, 4>{seen[0], seen[1], seen[2], seen[3]}), c.calls[k]);
        }
    }
    // The option is the signed first byte of the argument word, 0xFD or -3, widened to 0xFFFFFFFD.
    // The command numbered 200 behind it adds no option call.
    post(game::kSoundCmdEngineOption, 0xFD000000u);
    post(200);
    serve();
    ASSERT_EQ(option_.calls().size(), 1u);
    EXPECT_EQ(option_.calls()[0].args[0], 0xFFFFFFFDu);
    EXPECT_EQ(commands_in_use(), 0u);
}

TEST_F(SoundServer, StopEverythingEndsSequencesChannelsAndInstances) {
    // Two sequences on the list, so that a loop ending after the first would be noticed.
    const std::uint32_t sequences = kScratch + 0x5000;
    for (std::uint32_t k = 0; k < 2; ++k) {
        runtime::fill_guest(rdram(), sequences + 60 * k, 0, 60);
        game::guest_list_insert(rdram(), game::g_sound_sequence_list.address, sequences + 60 * k, 0);
    }
    write_u32(rdram(), game::g_sound_channels.address, 0);
    // Has an instance in each stage when the stop arrives: two voiced, one waiting, and one whose
    // play is still in the queue ahead of the stop. All of them must end on the free list with no
    // command pending.
    voiced(1, 0x401);
    voiced(2, 0x402);
    play(3);
    serve();
    play(4);
    post(game::kSoundCmdStopEverything);
    serve();
    // Sequences are only marked here, like the channels through the stop-all flag. The instances,
    // in contrast, are freed by the command itself.
    EXPECT_EQ(mem_u8(rdram(), sequences + game::sound_sequence::kStop), 1u);
    EXPECT_EQ(mem_u8(rdram(), sequences + 60 + game::sound_sequence::kStop), 1u);
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stop_all.address), 1u);
    EXPECT_EQ(free_count(), kInstances);
    EXPECT_EQ(commands_in_use(), 0u);
    expect_lists_consistent();
}

// The bank routines with the resource and engine routines they call faked.
class SoundBanks : public CoreServicesTest {
protected:
    SoundBanks()
        : load_(0x80097798u),
          pin_(0x8009638Cu),
          unload_(0x80096130u),
          push_(game::routine::sound_engine_group_push),
          start_(game::routine::sound_engine_group_start_entry),
          stop_(game::routine::sound_engine_player_stop),
          pop_(game::routine::sound_engine_group_pop) {
        // -1 means that no bank is started; the load and unload routines go by this handle.
        write_u32(rdram(), game::g_sound_bank_handle.address, 0xFFFFFFFFu);
        write_u8(rdram(), game::g_sound_disabled.address, 0);
        write_u32(rdram(), game::g_sound_group_chain.address, 0x80300000u);
        write_u32(rdram(), game::g_sound_group_work.address, 0x80300100u);
        write_u32(rdram(), game::g_sound_res8_data.address, 0x80300200u);
        write_u32(rdram(), game::g_sound_res7_data.address, 0x80300300u);
        // Each table entry takes 4 bytes with the group number in its second half, so bank k
        // belongs to group 40 + k. There are 16 entries, which makes 15 the last valid bank.
        for (std::uint32_t k = 0; k < 16; ++k) runtime::write_u16(rdram(), game::kSoundBankGroups + 4 * k + 2, 40 + k);
        // The loader fake answers with slot 7, so slot 7 is where the bank's data address has to
        // be.
        write_u32(rdram(), game::resource_slot_address(7) + game::resource_slot::kData, 0x80310000u);
        load_.returns({7});
        start_.returns({0x1234});
    }
    void load(std::uint32_t bank) { call().u32(bank).u32(0xFF).call(game::sound_bank_load); }
    void unload() { call().u32(0).call(game::sound_bank_unload); }
    std::uint32_t handle() { return mem_u32(rdram(), game::g_sound_bank_handle.address); }

    test_support::FakeGuestFunction load_, pin_, unload_, push_, start_, stop_, pop_;
};

// Follows bank 2 through the calls: resource 12 is read into slot 7, the slot is pinned, group 42
// is pushed with the four addresses from the globals, and the group's entry 2 is started on the
// slot's data. The player handle that comes back, 0x1234, is kept for the unload.
TEST_F(SoundBanks, ABankIsReadPushedStartedAndStoppedOnce) {
    load(2);
    ASSERT_EQ(load_.calls().size(), 1u);
    EXPECT_EQ(load_.calls()[0].args[0], 12u) << "banks are resources 10 and up";
    EXPECT_EQ(pin_.calls().at(0).args[0], 7u);
    ASSERT_EQ(push_.calls().size(), 1u);
    EXPECT_EQ(
        (std::array<std::uint32_t, 5>{push_.calls()[0].args[0], push_.calls()[0].args[1], push_.calls()[0].args[2],
                                      push_.calls()[0].args[3], push_.calls()[0].args[4]}),
        (std::array<std::uint32_t, 5>{0x80300000u, 42, 0x80300100u, 0x80300200u, 0x80300300u}));
    ASSERT_EQ(start_.calls().size(), 1u);
    EXPECT_EQ(start_.calls()[0].args[0], 42u);
    EXPECT_EQ(start_.calls()[0].args[1], 2u);
    EXPECT_EQ(start_.calls()[0].args[2], 0x80310000u);
    EXPECT_EQ(handle(), 0x1234u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_bank_number.address), 2u);

    // The count of loader calls stays at 1, so a repeated load is caught before the resource is
    // read again.
    load(2);
    EXPECT_EQ(load_.calls().size(), 1u) << "the same bank is already started";
    // Undoes the load piece by piece: the player is stopped by its kept handle, the group popped
    // and slot 7 given up. The handle then goes back to -1, while the bank number keeps its last
    // value; whether a bank is started can therefore be told from the handle and not from the
    // number.
    unload();
    ASSERT_EQ(stop_.calls().size(), 1u);
    EXPECT_EQ(stop_.calls()[0].args[0], 0x1234u);
    EXPECT_EQ(pop_.calls().size(), 1u);
    EXPECT_EQ(unload_.calls().at(0).args[0], 7u);
    EXPECT_EQ(handle(), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_bank_number.address), 2u) << "the number stays";
    unload();
    EXPECT_EQ(stop_.calls().size(), 1u) << "a second unload does nothing";
    EXPECT_EQ(pop_.calls().size(), 1u);
}

// The push learns how large the resource holding the sample table is (64 bytes here, as in
// a damaged bank), so that the bank set-up stays inside it.
TEST_F(SoundBanks, ThePushKnowsTheSizeOfTheResourceHoldingTheSampleTable) {
    // Slot 3 is made to hold resource 8, at the very address that the push receives as its sample
    // table. The size list has one word per resource number, so the word at 4 x 8 gives the 64
    // bytes.
    constexpr std::uint32_t kTableSlot = 3;
    write_u32(rdram(), game::resource_slot_address(kTableSlot) + game::resource_slot::kData, 0x80300200u);
    write_u8(rdram(), game::resource_slot_address(kTableSlot) + game::resource_slot::kId, 8);
    write_u32(rdram(), game::kResourceSizes + 4 * 8, 64);
    // The known size is kept outside guest memory and would outlast a test. It is dropped before
    // the load, and again at the end so that later tests do not see the 64.
    game::forget_sample_table_bytes();
    std::vector<std::uint32_t> room_at_push;
    // Asks for the size from inside the fake push. Reading it after the load would not show that
    // it was known in time, which is what the set-up done by the push depends on.
    push_.on_call([&](std::uint8_t*, runtime::GuestCpuContext*) {
        room_at_push.push_back(game::sample_table_room(0x80300200u));
    });
    load(2);
    EXPECT_EQ(room_at_push, (std::vector<std::uint32_t>{64}));
    game::forget_sample_table_bytes();
}

// Loads that find nothing to load push and start nothing: sound switched off, a bank number
// past the group table, a resource the loader refuses (mend).
TEST_F(SoundBanks, LoadsWithoutABankPushNothing) {
    // Three ways to fail, one after the other. The first two, sound switched off and bank 16 in a
    // table of 16, stop before the loader is called; bank 3 gets as far as the loader and is
    // refused there. That is why the loader has exactly one call and the routines after it have
    // none.
    write_u8(rdram(), game::g_sound_disabled.address, 1);
    load(2);
    write_u8(rdram(), game::g_sound_disabled.address, 0);
    load(16);
    load_.returns({0xFFFFFFFFu});
    load(3);
    EXPECT_EQ(load_.calls().size(), 1u);
    EXPECT_TRUE(pin_.calls().empty());
    EXPECT_TRUE(push_.calls().empty());
    EXPECT_TRUE(start_.calls().empty());
    EXPECT_EQ(handle(), 0xFFFFFFFFu);
    // After failed loads the handle is still -1, so the unload has no player to stop.
    unload();
    EXPECT_TRUE(stop_.calls().empty());
}

// The channel layer with the engine's per-sound calls faked: the engine hands out handles
// from 0x500 and keeps a sound alive until it is stopped or the test ends it.
class SoundChannels : public CoreServicesTest {
protected:
    // The channel array has the 0x1000 bytes up to the requests, at most 256 bytes for each of the
    // 16 channels. The 48 requests of 32 bytes take 0x600.
    static constexpr std::uint32_t kCount = 16;
    static constexpr std::uint32_t kChannelArray = kScratch + 0x6000;
    static constexpr std::uint32_t kRequests = kScratch + 0x7000;

    SoundChannels()
        : play_(0x80020174u),
          stop_(0x8001FE58u),
          alive_(0x800201D0u),
          volume_(0x8001FEA4u),
          pan_(0x8001FFF4u),
          balance_(0x8001FF4Cu),
          pitch_(0x8001FFA0u),
          option_(0x80020518u) {
        write_u32(rdram(), game::g_sound_channels.address, kChannelArray);
        write_u32(rdram(), game::g_sound_channel_count.address, kCount);
        runtime::fill_guest(rdram(), kChannelArray, 0, game::sound_channel::kSize * kCount);
        for (std::uint32_t list : {game::g_sound_request_free_list.address, game::g_sound_request_list.address}) {
            runtime::fill_guest(rdram(), list, 0, game::guest_list::kSize);
            write_u8(rdram(), list + game::guest_list::kDoubly, 1);
        }
        // Three requests per channel. Tests compare the free list's count with this number to see
        // that no request is lost.
        for (std::uint32_t r = 0; r < 3 * kCount; ++r) {
            runtime::fill_guest(rdram(), kRequests + 32 * r, 0, 32);
            game::guest_list_insert(rdram(), game::g_sound_request_free_list.address, kRequests + 32 * r, 0);
        }
        // Five words, matching the five updates that pass before a voice counts again.
        runtime::fill_guest(rdram(), game::g_sound_voice_release_history.address, 0, 20);
        // As many voices as channels, so in most tests the budget holds nothing back.
        write_u32(rdram(), game::g_sound_voice_budget.address, kCount);
        write_u32(rdram(), game::g_sound_channel_serial.address, 1);
        write_u8(rdram(), game::g_sound_stop_all.address, 0);
        write_u8(rdram(), game::g_sound_channels_ready.address, 1);
        // The play, stop and alive fakes act together as a small engine around living_: play adds
        // a new handle, stop takes it out, and alive gives the handle back or 0xFFFFFFFF. A test
        // lets a sound end on its own by clearing the set.
        play_.on_call([this](std::uint8_t*, runtime::GuestCpuContext* c) {
            const std::uint32_t handle = next_engine_handle_++;
            living_.insert(handle);
            runtime::return_u32(c, handle);
        });
        stop_.on_call([this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            living_.erase(runtime::arg_u32(r, c, 0));
            runtime::return_u32(c, 0);
        });
        alive_.on_call([this](std::uint8_t* r, runtime::GuestCpuContext* c) {
            const std::uint32_t handle = runtime::arg_u32(r, c, 0);
            runtime::return_u32(c, living_.count(handle) != 0 ? handle : 0xFFFFFFFFu);
        });
    }
    std::uint32_t start(std::uint32_t sound, float volume = 1.0f, float pan = 0.0f) {
        return call().u32(sound).u32(bits(volume)).u32(bits(pan)).call(game::sound_channel_start);
    }
    void update() { call().call(game::sound_channels_update); }
    void set(runtime::RecompiledFunction routine, std::uint32_t handle, float value) {
        call().u32(handle).u32(bits(value)).call(routine);
    }
    static std::uint32_t bits(float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof(b));
        return b;
    }
    std::uint32_t count_of(std::uint32_t list) { return mem_u32(rdram(), list + game::guest_list::kCount); }
    static std::uint32_t channel(std::uint32_t i) { return kChannelArray + game::sound_channel::kSize * i; }

    test_support::FakeGuestFunction play_, stop_, alive_, volume_, pan_, balance_, pitch_, option_;
    std::set<std::uint32_t> living_;
    std::uint32_t next_engine_handle_ = 0x500;
};

// A start only queues a request and hands out the channel's handle; the engine hears of it at the
// next update. The handle has the channel in the low 8 bits and the serial above, so serial 1 and
// channel 0 give 0x100.
TEST_F(SoundChannels, AStartReachesTheEngineAtTheNextUpdateWithItsLevels) {
    const std::uint32_t handle = start(0x12345, 0.5f, 1.0f);
    EXPECT_EQ(handle, 0x100u) << "serial 1, channel 0";
    EXPECT_TRUE(play_.calls().empty());
    EXPECT_EQ(call().u32(handle).call(game::sound_channel_is_playing), 1u) << "its start is still queued";
    update();
    ASSERT_EQ(play_.calls().size(), 1u);
    // The engine gets the low 16 bits of the sound number, so 0x12345 arrives as 0x2345. The
    // volume 0.5 becomes 63, cut off from 63.5, and the pan 1.0 becomes 127, the top of its scale.
    EXPECT_EQ(play_.calls()[0].args[0], 0x2345u);
    EXPECT_EQ(volume_.calls().at(0).args[1], 63u);
    EXPECT_EQ(pan_.calls().at(0).args[1], 127u);
    EXPECT_EQ(runtime::mem_s32(rdram(), game::g_sound_voice_budget.address), static_cast<std::int32_t>(kCount) - 1);
    EXPECT_EQ(count_of(game::g_sound_request_list.address), 0u);
    // The question whether the sound is playing asks the engine directly and turns to 0 at once.
    // The channel's active byte lags behind until the next update, so the two may differ for a
    // while.
    living_.clear();
    EXPECT_EQ(call().u32(handle).call(game::sound_channel_is_playing), 0u) << "the engine ended it";
    update();
    EXPECT_EQ(mem_u8(rdram(), channel(0) + game::sound_channel::kActive), 0u) << "the update noticed";
}

TEST_F(SoundChannels, AStopBeforeTheStartCancelsItWithoutTheEngine) {
    // Leaves a start in the queue and a volume change after it. The stop has to remove all that is
    // queued for the channel: a start left behind would play a sound whose handle is already dead,
    // and a request not given back would be missing from the 48.
    const std::uint32_t handle = start(7);
    set(game::sound_channel_set_volume, handle, 0.25f);
    call().u32(handle).call(game::sound_channel_stop);
    EXPECT_EQ(count_of(game::g_sound_request_list.address), 0u);
    EXPECT_EQ(count_of(game::g_sound_request_free_list.address), 3 * kCount);
    EXPECT_EQ(mem_u8(rdram(), channel(0) + game::sound_channel::kActive), 0u);
    update();
    EXPECT_TRUE(play_.calls().empty());
    EXPECT_TRUE(stop_.calls().empty());
    EXPECT_EQ(call().u32(handle).call(game::sound_channel_is_playing), 0u);
}

// Changes of one channel merge into one request; the values reach the engine scaled as the
// engine takes them.
TEST_F(SoundChannels, ParameterChangesMergeAndAreScaledForTheEngine) {
    const std::uint32_t handle = start(7);
    update();
    // A later value replaces the earlier one in the queued request, so the engine sees only 0.3.
    // The volume sent with the start was the first call, this one is the second.
    for (float v : {0.1f, 0.2f, 0.3f}) set(game::sound_channel_set_volume, handle, v);
    EXPECT_EQ(count_of(game::g_sound_request_list.address), 1u);
    update();
    ASSERT_EQ(volume_.calls().size(), 2u);
    EXPECT_EQ(volume_.calls()[1].args[1], 38u) << "trunc(127 x 0.3)";
    struct Case {
        runtime::RecompiledFunction routine;
        test_support::FakeGuestFunction* engine;
        float value;
        std::uint32_t sent;
    };
    // Pitch 1.0 is the middle, 8191, and 2.0 the top, 16383. Pan and balance run from -1 to 1 over
    // 0 to 127, so -1 gives 0 and 0 gives 63, cut off from 63.5. A negative volume arrives as 0xFF
    // and not as a scaled number, so it must not be taken for silence.
    const Case cases[] = {
        {game::sound_channel_set_pitch, &pitch_, 0.0f, 0},      {game::sound_channel_set_pitch, &pitch_, 1.0f, 8191},
        {game::sound_channel_set_pitch, &pitch_, 2.0f, 16383},  {game::sound_channel_set_pan, &pan_, -1.0f, 0},
        {game::sound_channel_set_balance, &balance_, 0.0f, 63}, {game::sound_channel_set_volume, &volume_, -0.5f, 0xFF},
    };
    for (const Case& c : cases) {
        set(c.routine, handle, c.value);
        update();
        ASSERT_FALSE(c.engine->calls().empty());
        EXPECT_EQ(c.engine->calls().back().args[1], c.sent) << c.value;
    }
}

// With every channel marked, each update stops three (the fourth candidate waits), and the
// sixth update stops the last and ends the stop of everything.
TEST_F(SoundChannels, AStopOfEveryChannelIsSpreadOverUpdates) {
    // The budget equals the number of channels, so all 16 can start in a single update.
    for (std::uint32_t i = 0; i < kCount; ++i) start(i);
    update();
    ASSERT_EQ(play_.calls().size(), kCount);
    call().call(game::sound_channels_stop_all);
    std::vector<std::size_t> stopped;
    for (int u = 0; u < 6; ++u) {
        // The flag is checked before each of the six updates. It must stay set until the last
        // channel is done, since 16 channels at three per update need five full updates and one
        // more for the last.
        ASSERT_EQ(mem_u8(rdram(), game::g_sound_stop_all.address), 1u) << u;
        update();
        stopped.push_back(stop_.calls().size());
    }
    EXPECT_EQ(stopped, (std::vector<std::size_t>{3, 6, 9, 12, 15, 16}));
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_stop_all.address), 0u);
    for (std::uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(mem_u8(rdram(), channel(i)), 0u) << i;
}

// A voice given back in one update returns to the budget at the start of the fifth after it.
TEST_F(SoundChannels, GivenBackVoicesReturnToTheBudgetFiveUpdatesLater) {
    // With one voice in the budget the first sound uses it up, and the second can only start once
    // that voice has come back.
    write_u32(rdram(), game::g_sound_voice_budget.address, 1);
    const std::uint32_t first = start(1);
    update();
    ASSERT_EQ(play_.calls().size(), 1u);
    call().u32(first).call(game::sound_channel_stop);
    update();  // update k: the stop ends the sound and gives its voice back
    start(2);
    std::vector<std::size_t> plays;
    for (int u = 1; u <= 5; ++u) {
        update();
        plays.push_back(play_.calls().size());
    }
    // The total number of plays after each update: the second sound waits through four updates and
    // starts in the fifth.
    EXPECT_EQ(plays, (std::vector<std::size_t>{1, 1, 1, 1, 2}));
}

// The per-retrace update on the layer: keys, ranks, the voice limit, ageing.
class SoundUpdate : public SoundLayer {
protected:
    // Positional and sequence updates are faked, so that a retrace update can be checked for its
    // ranking and ageing alone. The start threshold of 0.1 lies between the two volumes used
    // below, 1.0 and 0.05.
    SoundUpdate()
        : positional_(game::routine::sound_positional_update), sequences_(game::routine::sound_sequences_update) {
        write_u32(rdram(), game::g_sound_tree.address + game::sound_tree::kComparator, 0x8009539Cu);
        write_u32(rdram(), game::g_sound_tree_nodes.address, kScratch + 0x8000);
        write_u32(rdram(), game::g_sound_voice_limit.address, 16);
        write_f32(rdram(), game::kSoundStartThreshold, 0.1f);
        write_f32(rdram(), game::kSoundSilentTimeout, 3.0f);
        write_f32(rdram(), game::g_game_clock.address, 100.0f);
        write_u8(rdram(), game::g_sound_layer_ready.address, 1);
        write_u8(rdram(), game::g_sound_channels_ready.address, 0);
    }
    // Plays `count` sounds and lets the server make them wait.
    std::vector<std::uint32_t> waiting(std::uint32_t count, float volume) {
        std::vector<std::uint32_t> records;
        for (std::uint32_t k = 0; k < count; ++k) records.push_back(resolve(play(50 + k)));
        for (std::uint32_t c : posted()) {
            game::handle_sound_command(rdram(), &ctx(), c);
            write_u8(rdram(), c + game::kSoundCommandInUse, 0);
        }
        // Written after the plays are handled, because handling a play stores the volume 1.0 in
        // its instance and would overwrite an earlier value.
        for (std::uint32_t r : records) write_f32(rdram(), r + si::kVolume, volume);
        return records;
    }
    void update() { call().call(game::sound_retrace_update); }
    std::int32_t key(std::uint32_t record) {
        return static_cast<std::int32_t>(call().u32(record).call(game::sound_instance_priority));
    }

    test_support::FakeGuestFunction positional_, sequences_;
};

TEST_F(SoundUpdate, KeysFollowVolumeBaseTimeSoundingAndPersistence) {
    const std::uint32_t r = waiting(1, 1.0f)[0];
    struct Case {
        const char* name;
        float volume;
        std::uint8_t base, persistent;
        std::int32_t state;
        float start, clock;
        std::int32_t key;
    };
    // The numbers fit 80 x (1 - volume) + base, with 4 more per second of sounding: 40 + 10 = 50,
    // and after two seconds 58. With base 0 nothing is added for time, so the sound stays at 40
    // after ten seconds. The persistent one also sounds for ten seconds but stands at 58, not at
    // the 90 that 4 per second would give.
    const Case cases[] = {
        {"loud, base 0", 1.0f, 0, 0, 3, -1.0f, 100.0f, 0},
        {"half, base 10", 0.5f, 10, 0, 3, -1.0f, 100.0f, 50},
        {"sounding two seconds", 0.5f, 10, 0, 2, 98.0f, 100.0f, 58},
        {"base 0 does not age", 0.5f, 0, 0, 2, 90.0f, 100.0f, 40},
        {"persistent", 0.5f, 10, 1, 2, 90.0f, 100.0f, 58},
        {"across the clock's wrap", 0.5f, 10, 0, 2, 14399.5f, 0.5f, 54},
    };
    for (const Case& c : cases) {
        write_f32(rdram(), r + si::kVolume, c.volume);
        write_u8(rdram(), r + si::kPriorityBase, c.base);
        write_u8(rdram(), r + si::kPersistent, c.persistent);
        write_u32(rdram(), r + si::kState, static_cast<std::uint32_t>(c.state));
        // The start time is compared with the clock across its wrap: from 14399.5 to 0.5 counts as
        // one second, which gives 50 + 4 = 54. A plain subtraction would come out negative.
        write_f32(rdram(), r + si::kAge, c.start);
        write_f32(rdram(), game::g_game_clock.address, c.clock);
        EXPECT_EQ(key(r), c.key) << c.name;
    }
}

// Of 14 loud waiting sounds the best 12 ranks get a start command, the rest wait; a quiet one
// never starts and is released at the tenth update that finds it waiting.
TEST_F(SoundUpdate, TheBestRanksGetVoicesAndQuietSoundsAgeOut) {
    const std::vector<std::uint32_t> loud = waiting(14, 1.0f);
    // The voice limit is 16, yet only 12 of the 14 sounds get a command, so the number of ranks
    // that may start is lower than the limit itself.
    update();
    std::vector<std::uint32_t> commands = posted();
    EXPECT_EQ(commands.size(), 12u);
    std::set<std::uint32_t> started;
    for (std::uint32_t c : commands) {
        EXPECT_EQ(mem_u8(rdram(), c + game::kSoundCommandNumber), game::kSoundCmdStartVoice);
        started.insert(mem_u32(rdram(), c + game::kSoundCommandArgument));
        write_u8(rdram(), c + game::kSoundCommandInUse, 0);
    }
    EXPECT_EQ(started.size(), 12u);
    for (std::uint32_t r : loud) {
        EXPECT_EQ(mem_u8(rdram(), r + si::kPending), started.count(r) != 0 ? 1u : 0u);
        // The start commands were read but not handed to the handler, so nobody lowered the counts
        // they raised. Without this reset the stops below would leave those instances on the
        // active list, and the check for 80 free ones would fail.
        write_u8(rdram(), r + si::kPending, 0);
        call().u32(handle_of(r)).call(game::sound_stop);
    }
    for (std::uint32_t c : posted()) {
        game::handle_sound_command(rdram(), &ctx(), c);
        write_u8(rdram(), c + game::kSoundCommandInUse, 0);
    }
    ASSERT_EQ(free_count(), kInstances);

    // 0.05 is below the start threshold of 0.1, so no update may post a start for it, although all
    // voices are free.
    const std::uint32_t quiet = waiting(1, 0.05f)[0];
    const std::uint32_t handle = handle_of(quiet);
    // Nothing in this test moves the clock from 100.0, so the sound is aged by the updates that
    // find it waiting and not by the time on the clock. The handle is checked before each update,
    // which rules out an earlier release.
    for (int u = 1; u <= 10; ++u) {
        ASSERT_NE(resolve(handle), 0u) << "still waiting before update " << u;
        update();
        EXPECT_TRUE(posted().empty()) << "too quiet to start";
    }
    EXPECT_EQ(resolve(handle), 0u) << "released at the tenth update";
    expect_lists_consistent();
}

// On real guest threads, where a full queue refuses a send.
class SoundLayerOnThreads : public ::testing::Test {
protected:
    // This fixture does not build on the single-threaded machine, so it registers the game
    // routines and the runtime's entries itself.
    SoundLayerOnThreads() {
        register_core_service_rows();
        register_runtime_entries();
        guestos::reset_external_messages();
    }
    ~SoundLayerOnThreads() override {
        // The guest threads are ended first; a thread still running could otherwise meet the
        // messages while they are being reset.
        runner_.shutdown();
        guestos::reset_external_messages();
    }

    test_support::GuestThreadRunner runner_;
};

// Mend: a post that finds the server's queue full gives its record back and lowers the count
// it raised; the play's instance goes back to the free list and the play returns -1.
TEST_F(SoundLayerOnThreads, APostLostToAFullQueueLeavesNothingInUse) {
    // Two slots and no server thread: the first two plays fill the queue for good, and every later
    // post finds it full.
    lay_out_sound_layer(runner_.rdram(), 2);
    // Filled in by the guest thread and checked after run() has returned, so the expectations
    // stand on the test's own thread. It is captured by reference and has to live until then.
    struct Seen {
        std::uint32_t first, second, third;
        std::uint32_t in_use_after_plays, free_after_plays;
        std::uint32_t pending_after_stop, in_use_after_stop;
        std::uint32_t pending_after_volume, in_use_after_volume;
        bool lock_free;
    } seen{};
    auto in_use = [](const std::uint8_t* r) {
        std::uint32_t used = 0;
        for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
            used += mem_u8(r, game::g_sound_cmd_pool.address + game::kSoundCommandSize * c + game::kSoundCommandInUse);
        }
        return used;
    };
    const std::uint32_t thread = runner_.create_thread(20, 5, [&](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
        auto play = [&](std::uint32_t number) {
            return runtime::GuestCall(r, ctx).u32(number).u32(0).u32(0).u32(0).call(game::sound_play);
        };
        seen.first = play(5);
        seen.second = play(6);
        // Takes a record and an instance before the send is refused, and has to give both back.
        // That leaves 2 records in use and 78 instances free, as after the second play.
        seen.third = play(7);
        seen.in_use_after_plays = in_use(r);
        seen.free_after_plays = mem_u32(r, game::g_sound_free_list.address + game::guest_list::kCount);
        const std::uint32_t record = game::resolve_sound_handle(r, seen.first);
        // The play is still pending, so the count is 1. The stop raises it to 2, fails to send and
        // must bring it back to 1; a count left at 2 would never reach 0, and the instance could
        // never be freed.
        runtime::GuestCall(r, ctx).u32(seen.first).call(game::sound_stop);
        seen.pending_after_stop = mem_u8(r, record + si::kPending);
        seen.in_use_after_stop = in_use(r);
        // The same for a level change, with 0.5 given by its bits. It goes through another
        // routine, so its way back is checked separately.
        runtime::GuestCall(r, ctx).u32(seen.first).u32(0x3F000000u).call(game::sound_set_volume);
        seen.pending_after_volume = mem_u8(r, record + si::kPending);
        seen.in_use_after_volume = in_use(r);
        seen.lock_free = sound_lock_free(r);
        runner_.finish_and_park(r);
    });
    ASSERT_TRUE(runner_.run({thread}));
    EXPECT_NE(seen.first, 0xFFFFFFFFu);
    EXPECT_NE(seen.second, 0xFFFFFFFFu);
    EXPECT_EQ(seen.third, 0xFFFFFFFFu) << "the third play found the queue full";
    EXPECT_EQ(seen.in_use_after_plays, 2u) << "its record is free again";
    EXPECT_EQ(seen.free_after_plays, kInstances - 2) << "its instance is back on the free list";
    EXPECT_EQ(seen.pending_after_stop, 1u) << "the lost stop lowered the count again";
    EXPECT_EQ(seen.in_use_after_stop, 2u);
    EXPECT_EQ(seen.pending_after_volume, 1u);
    EXPECT_EQ(seen.in_use_after_volume, 2u);
    EXPECT_TRUE(seen.lock_free);
}

// Thread 10 on a real guest thread: commands posted by a game thread take effect in order, a
// retrace notice runs the per-retrace update, another notice of the scheduler is passed over,
// and every command record is free again afterwards, which is what the layer's shut-down
// waits for.
TEST_F(SoundLayerOnThreads, TheServerDrainsItsQueueAndPassesOverOtherNotices) {
    // Room for as many commands as there are records, so that no send is refused and the test sees
    // the server's work alone.
    lay_out_sound_layer(runner_.rdram(), game::kSoundCommandCount);
    test_support::FakeGuestFunction update(game::routine::sound_retrace_update),
        start(game::routine::sound_channel_start);
    start.returns({0xFFFFFFFFu});
    // Two notices of 8 bytes, each with its type in the first halfword.
    const std::uint32_t notices = runner_.allocate(16);
    runtime::write_u16(runner_.rdram(), notices, 1);      // a retrace
    runtime::write_u16(runner_.rdram(), notices + 8, 4);  // a pre-NMI notice
    struct Seen {
        std::uint32_t handle, in_use, free, pending;
        bool resolved_after;
    } seen{};
    // game::entity_ai_pathfind is the routine that runs as the server's thread here. The server
    // has priority 10 and the game thread 5, so a message sent by the game thread wakes the
    // server, which handles it before the sender goes on. The counts below can therefore be read
    // right after the sends, with no waiting in between.
    const std::uint32_t server = runner_.create_thread(
        10, 10, [](std::uint8_t* r, runtime::GuestCpuContext* ctx) { game::entity_ai_pathfind(r, ctx); });
    const std::uint32_t thread = runner_.create_thread(20, 5, [&](std::uint8_t* r, runtime::GuestCpuContext* ctx) {
        // Notices go into the same queue as the commands, so the server has to tell a notice from
        // a command record by itself.
        auto send = [&](std::uint32_t message) {
            runtime::GuestCall(r, ctx)
                .u32(game::g_sound_cmd_queue.address)
                .u32(message)
                .s32(guestos::kMessageBlock)
                .call(game::os::kSendMesg);
        };
        seen.handle = runtime::GuestCall(r, ctx).u32(9).u32(0).u32(0).u32(0).call(game::sound_play);
        // Looked up before the stop, while the handle still resolves. After it, the record's
        // address is the only way to read the pending count.
        const std::uint32_t record = game::resolve_sound_handle(r, seen.handle);
        runtime::GuestCall(r, ctx).u32(seen.handle).call(game::sound_stop);
        send(notices);
        send(notices + 8);
        // A second retrace behind the other notice shows that the server goes on with its loop
        // after passing one over.
        send(notices);
        std::uint32_t used = 0;
        for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c) {
            used += mem_u8(r, game::g_sound_cmd_pool.address + game::kSoundCommandSize * c + game::kSoundCommandInUse);
        }
        seen.in_use = used;
        seen.free = mem_u32(r, game::g_sound_free_list.address + game::guest_list::kCount);
        seen.pending = mem_u8(r, record + si::kPending);
        seen.resolved_after = game::resolve_sound_handle(r, seen.handle) != 0;
        runner_.finish_and_park(r);
    });
    ASSERT_TRUE(runner_.run({server, thread}));
    EXPECT_NE(seen.handle, 0xFFFFFFFFu);
    EXPECT_EQ(seen.in_use, 0u) << "every record is free again";
    EXPECT_EQ(seen.free, kInstances);
    EXPECT_EQ(seen.pending, 0u);
    EXPECT_FALSE(seen.resolved_after);
    EXPECT_EQ(update.calls().size(), 2u) << "one update per retrace notice, none for the other";
    EXPECT_TRUE(start.calls().empty()) << "the stopped sound never asked for a channel";
}

}  // namespace
}  // namespace core_services_test
