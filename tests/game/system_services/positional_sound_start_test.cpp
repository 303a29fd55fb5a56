// The positional sound start on the sound layer as its set-up leaves it, with the runtime's own
// message queues: the record, the posted play command and the instance with the caller's
// handle, sound 14 at half volume, the clamps, switched-off sounds that never touch the lock,
// and empty pools that give back what was taken.
#include "game/system_services/sound_start/positional_sound_start.h"

#include <gtest/gtest.h>

#include <bit>

#include "game/core_services/sound_positional.h"
#include "tests/game/core_services/sound_layer_fixture.h"

namespace system_services_test {
namespace {

using core_services_test::kScratch;
using core_services_test::sound_lock_free;
using runtime::mem_f32;
using runtime::mem_u32;
using runtime::mem_u8;
namespace si = game::sound_instance;

// Three floats, the position of the sound, lie here in guest memory; the play routines get their
// address.
constexpr std::uint32_t kPlace = kScratch + 0x6000;
constexpr std::uint32_t kFirstEmitter = core_services_test::kEmitters;  // the set-up appends them in order

// Builds on the sound layer's own set-up and then adds what the start routines check before they
// play: the pointer to the emitter records and the switch for sound effects. The tests turn these
// off one at a time.
class PositionalSoundStart : public core_services_test::CoreServicesTest {
protected:
    PositionalSoundStart() {
        core_services_test::lay_out_sound_layer(rdram(), game::kSoundCommandCount);
        test_support::GuestMachine::register_rows(game::positional_sound_start_rows());
        runtime::write_u32(rdram(), game::g_sound_emitters.address, core_services_test::kEmitters);
        runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
        // Sound 14 is flagged as persistent so that the first test can see the flag copied into
        // the instance.
        runtime::write_u8(rdram(), game::kSoundPersistentFlags + 14, 1);
        // The coordinates become 10, 20 and 30, all different, so a mixed-up axis would show in
        // the record.
        for (std::uint32_t k = 0; k < 3; ++k) runtime::write_f32(rdram(), kPlace + 4 * k, 10.0f * (k + 1));
    }
    // Both play routines are called with this same argument list. The fixed values are chosen to
    // be recognised later: 0x1234 turns up as the instance's owner, 0x77 as the command's
    // argument, and 0x180 as the priority base, where only its low byte 0x80 fits. A result of
    // 0xFFFFFFFF means that nothing was started.
    std::uint32_t play(std::uint32_t routine, float volume, float level, std::int32_t sound) {
        return call()
            .u32(kPlace)
            .u32(0)
            .u32(std::bit_cast<std::uint32_t>(300.0f))
            .u32(0)
            .f32(volume)
            .f32(level)
            .s32(sound)
            .u32(0x1234)
            .u32(0x77)
            .u32(0x180)
            .call(routine);
    }
    // The command posted to the sound-command queue, 0 when none.
    std::uint32_t posted() {
        constexpr std::uint32_t kMessage = kScratch + 0x7000;
        // The message word is cleared first because a receive that does not block leaves it alone
        // when the queue is empty; the 0 is then the answer for "none". Each call takes one
        // command off the queue, so asking twice does not give the same command again.
        runtime::write_u32(rdram(), kMessage, 0);
        guestos::receive_message(rdram(), game::g_sound_cmd_queue.address, kMessage, guestos::kMessageNoBlock);
        return mem_u32(rdram(), kMessage);
    }
};

TEST_F(PositionalSoundStart, FillsTheRecordPostsThePlayAndAnswersTheHandle) {
    const std::uint32_t handle = play(game::routine::sound_play_at, 0.8f, 1.5f, 14);
    ASSERT_NE(handle, 0xFFFFFFFFu);
    // The free list hands out records from its front and the set-up appended them in address
    // order, so the first play gets the first emitter.
    const std::uint32_t r = kFirstEmitter;
    EXPECT_EQ(mem_f32(rdram(), r + 0x0C), 10.0f);
    EXPECT_EQ(mem_f32(rdram(), r + 0x14), 30.0f);
    EXPECT_EQ(mem_f32(rdram(), r + 0x18), 300.0f);
    // The volume 0.8 is within range and the sound is 14, so 0.8 / 2 = 0.4 is stored.
    EXPECT_EQ(mem_f32(rdram(), r + 0x1C), 0.4f) << "sound 14 at half volume";
    EXPECT_EQ(mem_f32(rdram(), r + 0x20), 1.0f) << "the second level clamped";
    EXPECT_EQ(mem_f32(rdram(), r + 0x24), 1.0f);
    EXPECT_EQ(mem_u32(rdram(), r + 0x28), handle);
    EXPECT_EQ(mem_u8(rdram(), r + 0x09), 1) << "on the active list";
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_emitter_list.address + game::guest_list::kHead), r);

    const std::uint32_t c = posted();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(mem_u8(rdram(), c + game::kSoundCommandNumber), game::kSoundCmdPlay);
    EXPECT_EQ(mem_u32(rdram(), c + game::kSoundCommandArgument), 0x77u);
    EXPECT_EQ(mem_f32(rdram(), c + game::kSoundCommandFourth), -2.0f);
    // Follows the chain the start routine builds: the command points to the instance, and the
    // instance points back to the emitter record through kSource. Record and instance both carry
    // the handle that the caller was given.
    const std::uint32_t i = mem_u32(rdram(), c + game::kSoundCommandInstance);
    EXPECT_EQ(mem_u32(rdram(), i + si::kHandle), handle);
    EXPECT_EQ(mem_u32(rdram(), i + si::kState), 1u);
    EXPECT_EQ(mem_u32(rdram(), i + si::kKind), 1u);
    EXPECT_EQ(mem_u8(rdram(), i + si::kPersistent), 1);
    EXPECT_EQ(mem_u8(rdram(), i + si::kPending), 1);
    EXPECT_EQ(mem_u8(rdram(), i + si::kPriorityBase), 0x80);
    EXPECT_EQ(mem_u32(rdram(), i + si::kSound), 14u);
    EXPECT_EQ(mem_u32(rdram(), i + si::kOwner), 0x1234u);
    EXPECT_EQ(mem_u32(rdram(), i + si::kSource), r);
    EXPECT_TRUE(sound_lock_free(rdram()));
}

TEST_F(PositionalSoundStart, VolumesAreClampedAndOnlySound14InRangeIsHalved) {
    struct Case {
        float volume;
        std::int32_t sound;
        float stored;
    };
    for (const Case& c : {Case{1.5f, 14, 1.0f}, Case{-0.5f, 14, 0.0f}, Case{0.8f, 13, 0.8f}}) {
        // The record has to be looked up before the call, since playing takes it off the free
        // list. Each round uses up one record; the three cases fit into the pool of four.
        const std::uint32_t head = mem_u32(rdram(), game::g_sound_emitter_free_list.address + game::guest_list::kHead);
        ASSERT_NE(play(game::routine::sound_play_at, c.volume, 0.5f, c.sound), 0xFFFFFFFFu);
        EXPECT_EQ(mem_f32(rdram(), head + 0x1C), c.stored) << c.volume << " sound " << c.sound;
        // Takes this round's command off the queue so that it does not wait there during the next
        // one.
        posted();
    }
}

TEST_F(PositionalSoundStart, SwitchedOffSoundsNeverTakeTheLock) {
    // Three separate reasons to refuse are tried in turn: no emitter records, effects switched
    // off, and a negative sound number. Each earlier setting is restored before the next call, so
    // exactly one reason applies at a time.
    runtime::write_u32(rdram(), game::g_sound_emitters.address, 0);
    // With the lock's token gone a taking call would block forever.
    ASSERT_EQ(guestos::receive_message(rdram(), game::g_sound_lock.address, 0, guestos::kMessageNoBlock), 0);
    EXPECT_EQ(play(game::routine::sound_play_at, 0.5f, 0.5f, 3), 0xFFFFFFFFu);
    runtime::write_u32(rdram(), game::g_sound_emitters.address, core_services_test::kEmitters);
    runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 0);
    EXPECT_EQ(play(game::routine::sound_play_from_record, 0.5f, 0.5f, 3), 0xFFFFFFFFu);
    runtime::write_u8(rdram(), game::g_sound_effects_enabled.address, 1);
    EXPECT_EQ(play(game::routine::sound_play_from_record, 0.5f, 0.5f, -1), 0xFFFFFFFFu);
}

TEST_F(PositionalSoundStart, EmptyPoolsGiveBackWhatWasTaken) {
    // No free command: the record goes back to the free list, no instance is taken.
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
        runtime::write_u8(rdram(),
                          game::g_sound_cmd_pool.address + game::kSoundCommandSize * c + game::kSoundCommandInUse, 1);
    // The word at offset 4 of both free lists is noted before the call. Finding the same values
    // afterwards shows that the record was put back and that no instance was used up.
    const std::uint32_t free_records = mem_u32(rdram(), game::g_sound_emitter_free_list.address + 4);
    const std::uint32_t free_instances = mem_u32(rdram(), game::g_sound_free_list.address + 4);
    EXPECT_EQ(play(game::routine::sound_play_at, 0.5f, 0.5f, 3), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_emitter_free_list.address + 4), free_records);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_free_list.address + 4), free_instances);
    // The failing path has to return the lock too; otherwise the next sound call would wait for it
    // without end.
    EXPECT_TRUE(sound_lock_free(rdram()));
    // No free instance: the command is freed again as well.
    runtime::write_u8(rdram(), game::g_sound_cmd_pool.address + game::kSoundCommandInUse, 0);
    // Clears the twelve bytes behind the first word of the instance list, which leaves it empty.
    // With one command free again, the start now gets past the record and the command and fails at
    // the last step, the instance.
    runtime::fill_guest(rdram(), game::g_sound_free_list.address + 4, 0, 12);
    EXPECT_EQ(play(game::routine::sound_play_at, 0.5f, 0.5f, 3), 0xFFFFFFFFu);
    // Command 0 was the only free one, so the start must have claimed it; its in-use byte being 0
    // again shows that it was released.
    EXPECT_EQ(mem_u8(rdram(), game::g_sound_cmd_pool.address + game::kSoundCommandInUse), 0);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_emitter_free_list.address + 4), free_records);
    EXPECT_TRUE(sound_lock_free(rdram()));
}

TEST_F(PositionalSoundStart, RecordsAreTakenFromTheFrontOfTheFreeList) {
    const std::uint32_t first = mem_u32(rdram(), game::g_sound_emitter_free_list.address + game::guest_list::kHead);
    // Calls the take routine directly, without a play around it. Nothing puts the records back
    // during this test, so the pool shrinks by one with each call and the fifth call answers 0.
    EXPECT_EQ(call().call(game::routine::sound_record_take), first);
    EXPECT_EQ(mem_u8(rdram(), first + 0x08), 0);
    const std::uint32_t second = call().call(game::routine::sound_record_take);
    EXPECT_NE(second, first);
    call().call(game::routine::sound_record_take);
    call().call(game::routine::sound_record_take);
    EXPECT_EQ(call().call(game::routine::sound_record_take), 0u) << "four records, then none";
}

}  // namespace
}  // namespace system_services_test
