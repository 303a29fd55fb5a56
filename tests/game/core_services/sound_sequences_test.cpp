// Sound sequences on a laid-out layer: sounds started one after another as each ends, empty
// slots passed over, the time-out of the first sound (across the clock's wrap), stop requests,
// plays that fail, and the handle that stops naming a released record. The server is not
// running: the tests make sounds end by writing their state.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/core_services/sound_sequences.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "tests/game/core_services/sound_layer_fixture.h"

namespace core_services_test {
namespace {

namespace ss = game::sound_sequence;

// The constructor publishes this address in g_sound_sequences_block, and sequence(i) steps from it
// by ss::kSize, so the game code and the helpers look at the same records.
constexpr std::uint32_t kSequences = kScratch + 0x6000;
// Stands in kCurrent while a sequence has no sound. It is also what an empty slot's -1 becomes
// once stored as an unsigned word.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// Builds the sequence records and their two lists by hand, then lets sound_sequences_update work
// on them. Tests steer the update through the game clock, the stop flag, the in-use marks of the
// commands and the answer of playing_.
class SoundSequences : public SoundLayer {
protected:
    // The order matters here: list headers are cleared before records go in, and a record is
    // cleared before its index is written as its handle. The serial starts at 1 so that the first
    // handle made by start() already differs from the bare index.
    SoundSequences() : playing_(game::routine::sound_channel_is_playing) {
        for (std::uint32_t list : {game::g_sound_sequence_free_list.address, game::g_sound_sequence_list.address}) {
            runtime::fill_guest(rdram(), list, 0, game::guest_list::kSize);
            // Set after the fill, which covers the whole header and would wipe the flag.
            write_u8(rdram(), list + game::guest_list::kDoubly, 1);
        }
        write_u32(rdram(), game::g_sound_sequences_block.address, kSequences);
        write_u32(rdram(), game::g_sound_sequence_serial.address, 1);
        for (std::uint32_t i = 0; i < ss::kCount; ++i) {
            const std::uint32_t s = sequence(i);
            runtime::fill_guest(rdram(), s, 0, ss::kSize);
            write_u32(rdram(), s + ss::kHandle, i);
            write_u8(rdram(), s + ss::kOnFreeList, 1);
            game::guest_list_insert(rdram(), game::g_sound_sequence_free_list.address, s,
                                    head(game::g_sound_sequence_free_list));
        }
        write_f32(rdram(), game::g_game_clock.address, 100.0f);
        // By default a voice reports that it is still playing, so a sound ends only in a test that
        // changes this answer to 0.
        playing_.returns({1});
    }

    static std::uint32_t sequence(std::uint32_t i) { return kSequences + ss::kSize * i; }

    // The race code's sequence start: a free record filled and put at the head of the active
    // list. Returns the record.
    std::uint32_t start(std::array<std::int32_t, 4> sounds, float timeout, std::uint32_t owner = 3,
                        std::uint32_t mode = 1, std::uint8_t priority = 9) {
        // Needs a free record, so at most ss::kCount sequences can be active at once. A record
        // released last is at the head and is the next one handed out.
        const std::uint32_t s = head(game::g_sound_sequence_free_list);
        game::guest_list_remove(rdram(), game::g_sound_sequence_free_list.address, s);
        write_u8(rdram(), s + ss::kOnFreeList, 0);
        const std::uint32_t serial = mem_u32(rdram(), game::g_sound_sequence_serial.address);
        write_u32(rdram(), game::g_sound_sequence_serial.address, serial + 1);
        // The serial goes above the index: serial 1 on record 5 gives (1 << kShift) | 5. This
        // relies on the stored handle being the bare index, which the constructor sets up and a
        // release restores.
        write_u32(rdram(), s + ss::kHandle, (serial << kShift) | mem_u32(rdram(), s + ss::kHandle));
        write_u8(rdram(), s + ss::kPriorityBase, priority);
        // The time-out is measured from the clock at this moment, so a test sets the clock before
        // calling start() and moves it on afterwards.
        write_f32(rdram(), s + ss::kStartTime, mem_f32(rdram(), game::g_game_clock.address));
        write_f32(rdram(), s + ss::kTimeout, timeout);
        write_u32(rdram(), s + ss::kMode, mode);
        write_u32(rdram(), s + ss::kOwner, owner);
        // Cleared here because the record may have been used before: the stop test starts a second
        // sequence on the record it has just released with this flag set.
        write_u8(rdram(), s + ss::kStop, 0);
        write_u8(rdram(), s + ss::kNextSlot, 0);
        for (std::uint32_t k = 0; k < 4; ++k)
            write_u32(rdram(), s + ss::kSounds + 4 * k, static_cast<std::uint32_t>(sounds[k]));
        write_u32(rdram(), s + ss::kCurrent, kNone);
        game::guest_list_insert(rdram(), game::g_sound_sequence_list.address, s, head(game::g_sound_sequence_list));
        write_u8(rdram(), s + ss::kActive, 1);
        return s;
    }

    void update() { call().call(game::sound_sequences_update); }
    std::uint32_t current(std::uint32_t s) { return mem_u32(rdram(), s + ss::kCurrent); }
    // The sound number the sequence's current sound plays; -1 when it names no instance.
    std::int32_t current_sound(std::uint32_t s) {
        // resolve gives 0 for a handle that no longer names an instance, so a stale handle and
        // kNone both end up as -1.
        const std::uint32_t record = resolve(current(s));
        return record == 0 ? -1 : static_cast<std::int32_t>(mem_u32(rdram(), record + si::kSound));
    }
    // The server started the sound's voice, handled every command, and the voice has ended.
    void end_current(std::uint32_t s) {
        // Makes the sound look voiced with nothing pending. Whether the next update sees it as
        // over still depends on playing_: with 1 it goes on, with 0 it is released. A failed
        // assertion here leaves this helper only, and the calling test continues.
        const std::uint32_t record = resolve(current(s));
        ASSERT_NE(record, 0u);
        write_u32(rdram(), record + si::kState, game::kSoundVoiced);
        write_u8(rdram(), record + si::kPending, 0);
        release_commands();
    }
    // Takes and drops what has been posted, then marks the command records unused. A later
    // posted() then shows just what the following updates sent, and those updates find room for
    // new commands.
    void release_commands() {
        posted();
        for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
            write_u8(rdram(), command(c) + game::kSoundCommandInUse, 0);
    }
    // Also asks that the record be the head of the free list, so it holds for the sequence
    // released last and not for one released before it.
    bool is_free(std::uint32_t s) {
        return mem_u8(rdram(), s + ss::kOnFreeList) == 1 && mem_u8(rdram(), s + ss::kActive) == 0 &&
               head(game::g_sound_sequence_free_list) == s;
    }

    // Answers in place of the game's sound_channel_is_playing, since no server runs to give a
    // voice a real state.
    test_support::FakeGuestFunction playing_;
};

TEST_F(SoundSequences, SoundsFollowOneAnotherAndEmptySlotsArePassedOver) {
    const std::uint32_t s = start({5, -1, 7, -1}, 2.0f);
    update();
    ASSERT_EQ(current_sound(s), 5);
    const std::uint32_t first = resolve(current(s));
    EXPECT_EQ(mem_u32(rdram(), first + si::kSource), s) << "the instance points back at its sequence";
    EXPECT_EQ(mem_u32(rdram(), first + si::kOwner), 3u);
    EXPECT_EQ(mem_u8(rdram(), first + si::kPriorityBase), 9u);
    const std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(mem_u32(rdram(), commands[0] + game::kSoundCommandArgument), 1u) << "the exclusive mode";
    // Holds the slot to try next, not the one playing: slot 0 is sounding, so it reads 1.
    EXPECT_EQ(mem_u8(rdram(), s + ss::kNextSlot), 1u);

    // Asked for, then sounding: nothing changes, however long it lasts.
    write_f32(rdram(), game::g_game_clock.address, 500.0f);
    // The play has been posted but not voiced. The clock is 400 past the start against a time-out
    // of 2, and the sequence must still survive.
    update();
    end_current(s);
    // The sound is now voiced and reported as playing, the second state in which the update has to
    // leave the sequence alone.
    playing_.returns({1});
    update();
    EXPECT_EQ(current_sound(s), 5);
    EXPECT_TRUE(posted().empty());

    // Kept before the update, which overwrites kCurrent with the handle of the next sound.
    const std::uint32_t first_handle = current(s);
    playing_.returns({0});
    update();
    EXPECT_EQ(resolve(first_handle), 0u) << "the ended sound released";
    EXPECT_EQ(current_sound(s), 7) << "slot 1 passed over in the same update";
    // Slot 0 has played, slot 1 was empty and slot 2 is now playing, so the next to try is 3.
    EXPECT_EQ(mem_u8(rdram(), s + ss::kNextSlot), 3u);

    end_current(s);
    // Read before the update because the release strips the serial from it and keeps the low
    // kShift bits, the record's index.
    const std::uint32_t handle = mem_u32(rdram(), s + ss::kHandle);
    update();
    EXPECT_TRUE(is_free(s));
    // The empty slot 3 is passed over in the update that ends sound 7, which takes the counter to
    // the end of the four slots and releases the record.
    EXPECT_EQ(mem_u8(rdram(), s + ss::kNextSlot), 4u);
    EXPECT_EQ(mem_u32(rdram(), s + ss::kHandle), handle & ((1u << kShift) - 1)) << "the handle stops matching";
    EXPECT_NE(mem_u32(rdram(), s + ss::kHandle), handle);
    EXPECT_EQ(count(game::g_sound_sequence_list.address), 0u);
    EXPECT_EQ(count(game::g_sound_sequence_free_list.address), ss::kCount);
    expect_lists_consistent();
}

TEST_F(SoundSequences, OnlyTheFirstSoundIsHeldToTheTimeout) {
    struct Case {
        const char* name;
        float start, clock, timeout;
        bool released;
    };
    // The limit is strict: 102 with start 100 and time-out 2 is still in time, 102.5 is not. From
    // 14399 across the wrap to 1 has to count as more than 1 and no more than 5, where a plain
    // subtraction would be negative.
    const Case cases[] = {
        {"time-out 0 and the clock moved on", 100.0f, 100.5f, 0.0f, true},
        {"within the time-out", 100.0f, 101.0f, 2.0f, false},
        {"the clock at the end exactly", 100.0f, 102.0f, 2.0f, false},
        {"past the time-out", 100.0f, 102.5f, 2.0f, true},
        {"started before the wrap, still within", 14399.0f, 1.0f, 5.0f, false},
        {"started before the wrap, past it", 14399.0f, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_f32(rdram(), game::g_game_clock.address, c.start);
        const std::uint32_t s = start({12, 13, -1, -1}, c.timeout);
        // Moved between start() and the first update, so that the sequence has already aged when
        // its first slot is looked at.
        write_f32(rdram(), game::g_game_clock.address, c.clock);
        update();
        EXPECT_EQ(is_free(s), c.released);
        EXPECT_EQ(posted().size(), c.released ? 0u : 1u);
        if (c.released) continue;
        // Once a sound has started, the time-out no longer counts.
        write_f32(rdram(), game::g_game_clock.address, c.clock + 1000.0f);
        update();
        EXPECT_EQ(current_sound(s), 12);
        // Returns the record before the next case. A sequence left active would stay on the list
        // and be walked again along with the new one.
        write_u8(rdram(), s + ss::kStop, 1);
        update();
        ASSERT_TRUE(is_free(s));
        release_commands();
    }
}

TEST_F(SoundSequences, AStopRequestStopsTheSoundAndReleasesTheSequence) {
    const std::uint32_t s = start({20, 21, 22, -1}, 2.0f);
    update();
    end_current(s);
    playing_.returns({0});
    update();
    ASSERT_EQ(current_sound(s), 21);
    const std::uint32_t second = resolve(current(s));
    release_commands();
    // The play command counts as handled, so the instance has nothing outstanding when the
    // stop-everything command reaches it.
    write_u8(rdram(), second + si::kPending, 0);
    // Stop-everything marks every active sequence.
    const std::uint32_t stop_all = game::take_sound_command(rdram());
    write_u8(rdram(), stop_all + game::kSoundCommandNumber, game::kSoundCmdStopEverything);
    // Called directly in the server's place. It frees the sound instance and marks the sequence,
    // but the sequence record itself goes back to the free list in the next update.
    game::handle_sound_command(rdram(), &ctx(), stop_all);
    release_commands();
    EXPECT_EQ(mem_u8(rdram(), s + ss::kStop), 1u);
    EXPECT_EQ(mem_u32(rdram(), second + si::kList), game::g_sound_free_list.address) << "stopped by command 7 too";
    update();
    EXPECT_TRUE(is_free(s));
    EXPECT_TRUE(posted().empty()) << "the stale handle posts no stop";

    // A stop before anything played releases the sequence too.
    const std::uint32_t t = start({30, -1, -1, -1}, 2.0f);
    write_u8(rdram(), t + ss::kStop, 1);
    update();
    EXPECT_TRUE(is_free(t));
    EXPECT_EQ(count(game::g_sound_free_list.address), kInstances);
}

TEST_F(SoundSequences, AStopWhileASoundPlaysPostsItsStop) {
    const std::uint32_t s = start({40, 41, -1, -1}, 2.0f);
    update();
    // Saved because the record is released below. The handle still resolves afterwards, as the
    // stop is posted and nothing here handles it.
    const std::uint32_t handle = current(s);
    // Clears away the play command, so that the single command counted later must be the stop.
    release_commands();
    write_u8(rdram(), s + ss::kStop, 1);
    update();
    EXPECT_TRUE(is_free(s));
    const std::vector<std::uint32_t> commands = posted();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(mem_u8(rdram(), commands[0] + game::kSoundCommandNumber), game::kSoundCmdStop);
    EXPECT_EQ(mem_u32(rdram(), commands[0] + game::kSoundCommandArgument), resolve(handle));
}

TEST_F(SoundSequences, AFailedPlaySkipsItsSlotAndTheTimeoutDecidesTheRest) {
    const std::uint32_t s = start({50, 51, -1, -1}, 2.0f);
    // Every command record in use: the play returns -1.
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
        write_u8(rdram(), command(c) + game::kSoundCommandInUse, 1);
    // A failed play uses up one slot and ends this sequence's turn: kNextSlot is 1, and slot 1
    // waits for the next update.
    update();
    EXPECT_EQ(current(s), kNone);
    EXPECT_EQ(mem_u8(rdram(), s + ss::kNextSlot), 1u);
    EXPECT_EQ(count(game::g_sound_free_list.address), kInstances) << "nothing taken";
    release_commands();
    update();
    EXPECT_EQ(current_sound(s), 51) << "the failed slot is not retried";

    const std::uint32_t t = start({60, 61, -1, -1}, 2.0f);
    for (std::uint32_t c = 0; c < game::kSoundCommandCount; ++c)
        write_u8(rdram(), command(c) + game::kSoundCommandInUse, 1);
    update();
    release_commands();
    // The clock is 3 past the start with a time-out of 2 and no sound has started, so the sequence
    // is released although slot 1 still holds 61.
    write_f32(rdram(), game::g_game_clock.address, 103.0f);
    update();
    EXPECT_TRUE(is_free(t)) << "no sound played in time";
}

TEST_F(SoundSequences, ASequenceOfEmptySlotsEndsAtOnceAndTheWalkGoesOn) {
    const std::uint32_t empty = start({-1, -1, -1, -1}, 2.0f);
    const std::uint32_t other = start({70, -1, -1, -1}, 2.0f);
    const std::uint32_t third = start({-1, -1, -1, 71}, 2.0f);  // at the head: walked first
    // The walk goes third, other, empty. The third sequence passes over three empty slots and
    // starts 71 within this one update.
    update();
    EXPECT_TRUE(mem_u8(rdram(), empty + ss::kOnFreeList) == 1 && mem_u8(rdram(), empty + ss::kActive) == 0);
    EXPECT_EQ(current_sound(other), 70);
    EXPECT_EQ(current_sound(third), 71);
    EXPECT_EQ(count(game::g_sound_sequence_list.address), 2u);
    EXPECT_EQ(posted().size(), 2u);
}

TEST_F(SoundSequences, TheReleaseRoutineTakesItsRecordInS0) {
    const std::uint32_t s = start({1, -1, -1, -1}, 2.0f);
    // The record travels in register s0 instead of an argument register. One call has to do the
    // whole job: unlink it from the active list, clear its active flag and put it at the head of
    // the free list.
    with_s0(game::sound_sequence_release, s);
    EXPECT_TRUE(is_free(s));
    EXPECT_EQ(count(game::g_sound_sequence_list.address), 0u);
    EXPECT_EQ(count(game::g_sound_sequence_free_list.address), ss::kCount);
}

}  // namespace
}  // namespace core_services_test
