// The sequence players tick by tick. The engine's note start is a recording fake that hands
// out handles, so every note the song plays shows up with the tick it started on; releases
// and fader ramps are recorded the same way, and controller values are read back from the
// controller table.
#include <gtest/gtest.h>

#include <set>

#include "game/sound/player_control.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_groups.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using runtime::mem_u16;
using runtime::mem_u32;
using runtime::mem_u8;
using test_support::ControllerStream;
using test_support::GuestImage;
using test_support::PatternListEntrySpec;
using test_support::SongEvents;
using test_support::SongSpec;
using P = game::SoundEnginePlayer;

// The first instrument record carries this reference, and the note-start fake expects it on every
// call, so a note resolved to another record fails the test that played it.
constexpr std::uint32_t kReference = 0x01000000u;
// Handles are handed out upwards from here, so the first accepted note is 500 and the second 501.
// That lets the release checks name a note by its order.
constexpr std::uint32_t kFirstNoteHandle = 500;
// Bit 31 of a player handle marks a transition that is still waiting. A started song's handle
// stays below it, 0x7FFFFFFF being the largest.
constexpr std::uint32_t kQueued = 0x80000000u;
// The entry that ends a slot's pattern list.
const PatternListEntrySpec kEnd{100000, 0xFFFF};

// One recorded call of the engine's note start. The defaulted comparison covers every field, so a
// test can compare whole lists and catch a wrong tick or fader as well as a wrong note. The field
// order matters, because both the fake and the tests fill it by position.
struct NoteOn {
    int tick;
    std::uint32_t note, velocity, channel, player, slot, fader;
    std::int32_t priority;
    bool operator==(const NoteOn&) const = default;
};

// Fixture that starts the sound engine and puts fakes in place of four routines the players call.
// A test builds a song in guest memory, starts it, calls tick() and then reads the recorded calls
// and the player's own fields.
class Sequencer : public ::testing::Test {
protected:
    Sequencer()
        : note_start_(game::routine::sound_note_start),
          release_(game::routine::sound_handle_mark_stop),
          alive_(game::routine::sound_engine_handle_alive),
          ramp_(game::routine::func_8001B9F8) {
        machine_.start_engine(4);
        // Arguments 0 and 3 are checked here and the others used go into the record; argument 6 is
        // neither checked nor kept. The tick comes from the fixture, since the engine does not
        // pass one.
        note_start_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            auto arg = [&](int i) { return runtime::arg_u32(rdram, ctx, i); };
            EXPECT_EQ(arg(0), kReference);
            EXPECT_EQ(arg(3), 64u) << "pan";
            notes_.push_back(
                {tick_, arg(1), arg(2), arg(4), arg(5), arg(7), arg(8), static_cast<std::int32_t>(arg(9))});
            // The note is recorded before this answer, so a refused note still appears in notes_.
            // A refusal returns all ones and uses up no handle.
            runtime::return_u32(ctx, refuse_notes_ ? 0xFFFFFFFFu : next_handle_++);
        });
        release_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            released_.push_back({tick_, runtime::arg_u32(rdram, ctx, 0)});
        });
        // A handle answers with itself while its note lives and with all ones once a test has put
        // it in ended_. Nothing ends by itself, so a released note counts as sounding until the
        // test says otherwise.
        alive_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t handle = runtime::arg_u32(rdram, ctx, 0);
            runtime::return_u32(ctx, ended_.count(handle) != 0 ? 0xFFFFFFFFu : handle);
        });
        instruments_ = table({{kReference, 255, 0}, {kReference + 1, 255, 1}});
    }

    // Writes a program table and returns its address. A record takes 8 bytes: reference, channel,
    // program and a zero half-word. The closing record has reference 0 with 255 in both bytes,
    // which is why the block has 8 bytes more than the records need; two records take 24.
    std::uint32_t table(const std::vector<test_support::ProgramRecord>& records) {
        GuestImage image(machine_.allocate(8 * static_cast<std::uint32_t>(records.size()) + 8));
        std::vector<test_support::SoundGroup> unused;
        for (const auto& r : records) {
            image.u32(r.reference);
            image.u8(r.channel);
            image.u8(r.program);
            image.u16(0);
        }
        image.u32(0);
        image.u8(255);
        image.u8(255);
        image.u16(0);
        image.write_to(rdram());
        return image.base();
    }
    // The address to start is the one write_song returns, which need not be the start of the
    // block. The image has to be copied to guest memory before the engine can read the song.
    std::uint32_t song(const SongSpec& spec) {
        GuestImage image(machine_.allocate(0x2000));
        const std::uint32_t at = test_support::write_song(image, spec);
        image.write_to(rdram());
        return at;
    }
    // Writes a song entry with id 1 and the default channel settings. The header is 4 bytes, and
    // each channel takes 8: five settings and three bytes of padding.
    std::uint32_t entry() {
        GuestImage image(machine_.allocate(132 * 2));
        for (int c = 0; c < 16; ++c) image.zeros(0);
        test_support::SongEntry e{1, {}};
        image.u16(e.id);
        image.u16(0);
        for (const auto& ch : e.channels) {
            image.u8(ch.program);
            image.u8(ch.volume);
            image.u8(ch.pan);
            image.u8(ch.effect);
            image.u8(ch.chorus);
            image.zeros(3);
        }
        image.write_to(rdram());
        return image.base();
    }
    // Starts a song with the same instrument table in both table arguments and a fresh entry for
    // each call. The result is signed so that a refused start reads as -1; options of 0 means no
    // options block.
    std::int32_t start(std::uint32_t song_address, std::uint32_t options = 0) {
        return static_cast<std::int32_t>(machine_.call()
                                             .u32(instruments_)
                                             .u32(instruments_)
                                             .u32(entry())
                                             .u32(song_address)
                                             .u32(options)
                                             .call(game::sound_player_start));
    }
    // The count goes up before the engine runs, so whatever the fakes record during the first call
    // carries tick 1, not 0.
    void tick() {
        ++tick_;
        machine_.call().call(game::sound_players_tick);
    }
    std::uint32_t player(std::uint32_t k) { return game::player_address(k); }
    // Reads one byte of the controller table. A code's block is 2144 bytes, which is 16 rows of
    // 134. For example, code 0, row 3, controller 7 lies 3 * 134 + 7 = 409 bytes in.
    std::uint8_t controller(std::uint32_t code, std::uint32_t row, std::uint32_t c) {
        return mem_u8(rdram(), game::g_sound_controller_values.address + 2144 * code + 134 * row + c);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    // Declared ahead of the fakes, so the machine is built before they are installed and outlives
    // them when the fixture is destroyed.
    SoundMachine machine_;
    test_support::FakeGuestFunction note_start_;
    test_support::FakeGuestFunction release_;
    test_support::FakeGuestFunction alive_;
    test_support::FakeGuestFunction ramp_;
    std::uint32_t instruments_ = 0;
    int tick_ = 0;
    std::uint32_t next_handle_ = kFirstNoteHandle;
    bool refuse_notes_ = false;
    std::vector<NoteOn> notes_;
    // Pairs of tick and note handle, in the order the releases were asked for.
    std::vector<std::pair<int, std::uint32_t>> released_;
    std::set<std::uint32_t> ended_;
};

// 120 beats per minute at 22050 Hz with 384-sample engine ticks: 13 whole ticks and a
// fraction of 24320 per engine tick, so events fall due on a schedule worked out here.
struct TickClock {
    // Song position in whole ticks, with the remainder in 65536ths.
    std::uint32_t whole = 0, fraction = 0;
    void advance() {
        // The carry has to be taken before the mask drops it. Positions run 0, 13, 26, 40: after
        // the third step the fraction is 72960, which carries one whole tick and leaves 7424.
        fraction += 24320;
        whole += 13 + (fraction >> 16);
        fraction &= 0xFFFF;
    }
};

TEST_F(Sequencer, TheTickStepFollowsTempoAndSpeed) {
    const std::int32_t handle = start(song({}));
    ASSERT_EQ(handle, 0);
    tick();
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kStepWhole), 13u);
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kStepFraction), 24320u);
    // Half of 13, rounded down. An event counts as due up to this many ticks early, so it falls on
    // the nearest engine tick.
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kHalfStep), 6u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_tempo_table.address), 6144u) << "tempo slot of player 0";
}

TEST_F(Sequencer, NotesStartWhenDueAndAreReleasedWhenTheirDurationHasRunOut) {
    SongSpec spec;
    spec.channels[0] = 3;
    spec.slots[0] = {{0, 0}, {1000, 0xFFFF}};
    spec.patterns = {{SongEvents().note(0, 60, 100, 26).note(13, 62, 127, 13).controller(0, 7, 90).end(0), {}, {}}};
    start(song(spec));
    // Worked schedule: note 60 due at 0 (tick 1), note 62 at 13 (tick 2: 13 + 6 >= 13); both end
    // at 26, found on tick 3 (26 + 6 >= 26), most recent first.
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(notes_, (std::vector<NoteOn>{{1, 60, 100, 3, 0, 0, 23, 0}, {2, 62, 127, 3, 0, 0, 23, 0}}));
    EXPECT_EQ(released_,
              (std::vector<std::pair<int, std::uint32_t>>{{3, kFirstNoteHandle + 1}, {3, kFirstNoteHandle}}));
    EXPECT_EQ(controller(0, 3, 7), 90u);
    // The slot meets its end marker on the tick its clock reaches 1000 - 6; the song ends
    // on the tick after, the first on which no slot ran.
    TickClock clock;
    // Finds the tick on which the song ends without asking the engine. The clock is tested before
    // it advances, as position 0 belongs to tick 1. After 74 steps it reads 989, and 995 is short
    // of 1000; after 75 it reads 1002, so the marker is met on tick 76 and end_tick is 77.
    int end_tick = 0;
    for (int t = 1; end_tick == 0; ++t) {
        if (clock.whole + 6 >= 1000) end_tick = t + 1;
        clock.advance();
    }
    // From here the alive fake reports both notes as over. Without this they would stay on the
    // player's released list, and the last check would fail.
    ended_ = {kFirstNoteHandle, kFirstNoteHandle + 1};
    while (tick_ < end_tick) {
        // Checked before each remaining tick, so a song that ends too early is caught along with
        // the tick it stopped on.
        EXPECT_EQ(mem_u8(rdram(), player(0) + P::kActive), 1u) << tick_;
        tick();
    }
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kActive), 0u);
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kFree), 1u);
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kReleased), 0u) << "ended notes pruned";
}

TEST_F(Sequencer, OffsetsMoveNotesAndVelocitiesWithinTheirRange) {
    SongSpec spec;
    // The last two values are the slot's note and velocity offsets. 120 + 20 = 140 is held at 127,
    // and 5 - 10 is held at 0.
    spec.slots[0] = {{0, 0, 20, -10}, kEnd};
    spec.slots[1] = {{0, 1}, kEnd};
    spec.patterns = {{SongEvents().note(0, 120, 5, 5).end(0), {}, {}},
                     {SongEvents().note(0, 0x81, 0x02, 5).rest(0).raw(0, 0x9F, 0x40).end(0), {}, {}}};
    spec.channels[1] = 1;
    start(song(spec));
    tick();
    ASSERT_EQ(notes_.size(), 3u);
    EXPECT_EQ(notes_[0].note, 127u) << "120 + 20";
    EXPECT_EQ(notes_[0].velocity, 0u) << "5 - 10";
    EXPECT_EQ(notes_[1].note, 127u) << "a status with bit 7 and data 2 is a note";
    EXPECT_EQ(notes_[1].channel, 1u);
    EXPECT_EQ(notes_[2].note, 127u);
    EXPECT_EQ(notes_[2].velocity, 64u);
}

// The values handed to the controller write are 8-bit high parts and 7-bit low parts (the
// controller table keeps 7 bits of each).
TEST_F(Sequencer, ControllerStreamsSplitTheirValueIntoControllerPairs) {
    // With the write replaced, the full values can be seen before the controller table cuts them
    // to 7 bits.
    test_support::FakeGuestFunction write(game::routine::sound_controller_write);
    SongSpec spec;
    spec.channels[0] = 2;
    spec.slots[0] = {{0, 0}, kEnd};
    // The first stream bends from a centre of 8192 and the second starts at 0. The same byte 0x7F
    // counts as -1 in the first and as +127 in the second. The item at 13 is reached on tick 2;
    // the others fall on tick 1.
    spec.patterns = {{SongEvents().end(100), ControllerStream().item(0, 0x7F).item(13, -16384, true).end().bytes(),
                      ControllerStream().item(0, 0x7F).item(0, 16383, true).end().bytes()}};
    start(song(spec));
    const std::size_t at_start = write.calls().size();  // the start's channel set-ups
    tick();
    tick();
    std::vector<std::vector<std::uint32_t>> writes;
    for (std::size_t i = at_start; i < write.calls().size(); ++i) {
        writes.push_back(std::vector<std::uint32_t>(write.calls()[i].args, write.calls()[i].args + 4));
    }
    // The running value is 16 bits wide and wraps: 8191 - 16384 = -8193 becomes 57343. Its high
    // part is 447, cut to 191 by the 8-bit mask, and its low part is 127.
    const std::uint16_t bend = static_cast<std::uint16_t>(8191 - 16384);
    EXPECT_EQ(writes, (std::vector<std::vector<std::uint32_t>>{{128, 2, 0, 8191 >> 7},
                                                               {129, 2, 0, 8191 & 0x7F},  // tick 1: 8192 - 1
                                                               {1, 2, 0, 127 >> 7},
                                                               {33, 2, 0, 127 & 0x7F},  // 0 + 127
                                                               {1, 2, 0, (16510 >> 7) & 0xFF},
                                                               {33, 2, 0, 16510 & 0x7F},  // + 16383
                                                               {128, 2, 0, (bend >> 7) & 0xFFu},
                                                               {129, 2, 0, bend & 0x7Fu}}));  // tick 2: - 16384
    const std::uint32_t track = player(0) + P::kTracks;
    EXPECT_EQ(mem_u32(rdram(), track + game::SoundTrackState::kBend), 0u) << "the end marker ends the stream";
}

TEST_F(Sequencer, TheTempoMapChangesTheStepWhenItsEventIsDue) {
    SongSpec spec;
    // The song starts at 120 and changes to 240 at position 26. Ticks 1 and 2 read positions 0 and
    // 13, so the third is the first to see the change.
    spec.tempo_map = {{26, 240}};
    spec.slots[0] = {{0, 0}, kEnd};
    spec.patterns = {{SongEvents().end(1000), {}, {}}};
    start(song(spec));
    tick();
    tick();
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kTempo), 120u);
    tick();  // the tempo clock reads 26
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kTempo), 240u);
    EXPECT_EQ(mem_u32(rdram(), game::g_sound_tempo_table.address), 12288u);
    // Twice the tempo doubles both halves of the step, 13 to 26 and 24320 to 48640. The doubled
    // fraction is still below 65536, so nothing carries.
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kStepWhole), 26u);
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kStepFraction), 48640u);
}

TEST_F(Sequencer, LoopMarkersJumpBackAndCountOnceAPlayerTick) {
    SongSpec spec;
    // Pattern number 0xFFFE makes the entry a loop marker, and jump is the index of the entry to
    // go back to. At 26 it is met on tick 3, as 13 + 6 on tick 2 falls short.
    PatternListEntrySpec loop{26, 0xFFFE};
    loop.jump = 0;
    spec.slots[0] = {{0, 0}, loop};
    spec.slots[1] = {{0, 0}, loop};
    spec.patterns = {{SongEvents().note(0, 60, 1, 5).end(0), {}, {}}};
    const std::int32_t handle = start(song(spec));
    for (int i = 0; i < 3; ++i) tick();
    // Both slots start the pattern on tick 1 and again when they loop on tick 3.
    ASSERT_EQ(notes_.size(), 4u);
    EXPECT_EQ(notes_[2].tick, 3);
    EXPECT_EQ(machine_.call().u32(static_cast<std::uint32_t>(handle)).call(game::sound_engine_player_loop_count), 1u)
        << "two slots looped in one tick";
    // With looping switched off the markers end their slots.
    machine_.call().u32(static_cast<std::uint32_t>(handle)).u32(0).call(game::sound_engine_player_set_loop);
    // The marker comes round again 26 song ticks after the loop, which these three ticks cover.
    for (int i = 0; i < 3; ++i) tick();
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kSlots + game::SoundSlotState::kCurrent), 0u);
    // Slot states lie 16 bytes apart, so this is slot 1.
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kSlots + 16 + game::SoundSlotState::kCurrent), 0u);
}

TEST_F(Sequencer, ALoopMarkerThatLeadsBackToItselfEndsItsSlotWithOneRecord) {
    SongSpec spec;
    // The marker is entry 0 and jumps to entry 0, so following it makes no progress in the song.
    // The player has to give up within the tick, or tick() would not return.
    PatternListEntrySpec loop{0, 0xFFFE};
    loop.jump = 0;
    spec.slots[0] = {loop};
    // The count is shared by the whole process, so only the difference is meaningful.
    const std::uint64_t faults = game::sound_data_fault_count();
    start(song(spec));
    tick();
    EXPECT_EQ(game::sound_data_fault_count(), faults + 1);
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kSlots + game::SoundSlotState::kCurrent), 0u);
    tick();
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kFree), 1u) << "the song has ended";
}

TEST_F(Sequencer, NotesOfDisabledSlotsAndUnmappedChannelsArePassedOver) {
    SongSpec spec;
    // Channels are assigned by slot and run from 0 to 15, so slot 1 has nowhere to play. Slot 0 is
    // masked off below, which leaves slot 2 as the one that sounds.
    spec.channels[1] = 16;  // no such channel
    spec.slots[0] = {{0, 0}, kEnd};
    spec.slots[1] = {{0, 0}, kEnd};
    spec.slots[2] = {{0, 1}, kEnd};
    spec.patterns = {{SongEvents().note(0, 60, 1, 5).end(0), {}, {}},
                     {SongEvents().program(0, 5).note(0, 61, 1, 5).end(0), {}, {}}};
    const std::uint32_t options = machine_.allocate(0x20);
    runtime::write_u32(rdram(), options, 1);        // slot mask given
    runtime::write_u32(rdram(), options + 4, ~1u);  // slot 0 off
    runtime::write_u32(rdram(), options + 8, 0xFFFFFFFFu);
    start(song(spec), options);
    tick();
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0].note, 61u) << "slot 2; program 5 has no record and keeps the channel's reference";
}

TEST_F(Sequencer, NotesTheEngineRefusesGiveTheirNodeBack) {
    SongSpec spec;
    spec.slots[0] = {{0, 0}, kEnd};
    // The duration of 500 is far longer than one tick, so an empty sounding list can only come
    // from the refusal and not from the note running out.
    spec.patterns = {{SongEvents().note(0, 60, 1, 500).end(0), {}, {}}};
    refuse_notes_ = true;
    start(song(spec));
    tick();
    EXPECT_EQ(notes_.size(), 1u);
    EXPECT_EQ(mem_u32(rdram(), player(0) + P::kSounding), 0u);
}

TEST_F(Sequencer, HandlesCountUpAndAreNeverSharedByPlayersInUse) {
    const std::uint32_t s = song({});
    // Eight players exist. While all are free, the handles happen to equal the player indexes;
    // after that the two part company, as handle 8 on player 3 shows.
    for (std::int32_t k = 0; k < 8; ++k) EXPECT_EQ(start(s), k);
    EXPECT_EQ(start(s), -1) << "no free player";
    machine_.call().u32(3).call(game::sound_engine_player_stop);
    EXPECT_EQ(start(s), 8) << "player 3, next handle";
    EXPECT_EQ(machine_.call().u32(8).call(game::sound_engine_player_lookup), 3u);
    machine_.call().u32(8).call(game::sound_engine_player_stop);
    // Puts the serial at its largest value. The next start uses it, and the one after wraps to 0
    // and has to step over 0, 1 and 2, which are held. 3 is free because its first owner was
    // stopped.
    runtime::write_u32(rdram(), game::g_sound_player_handle_serial.address, 0x7FFFFFFFu);
    EXPECT_EQ(start(s), 0x7FFFFFFF);
    machine_.call().u32(0x7FFFFFFFu).call(game::sound_engine_player_stop);
    EXPECT_EQ(start(s), 3) << "0, 1 and 2 are still in use";
}

TEST_F(Sequencer, PauseKeepsTheHandleAndStopFreesIt) {
    const std::int32_t handle = start(song({}));
    const auto h = static_cast<std::uint32_t>(handle);
    machine_.call().u32(h).call(game::sound_engine_player_pause);
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kActive), 0u);
    EXPECT_EQ(machine_.call().u32(h).call(game::sound_engine_player_alive), 1u);
    machine_.call().u32(h).call(game::sound_engine_player_resume);
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kActive), 1u);
    // A queued handle has no player yet, so the lookup returns the bare flag instead of an index,
    // even though the lower bits name a song that is playing.
    EXPECT_EQ(machine_.call().u32(h | kQueued).call(game::sound_engine_player_lookup), kQueued);
    machine_.call().u32(h | kQueued).call(game::sound_engine_player_stop);
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kActive), 1u) << "a queued handle only loses its destination";
    machine_.call().u32(h).call(game::sound_engine_player_stop);
    EXPECT_EQ(machine_.call().u32(h).call(game::sound_engine_player_alive), 0u);
}

TEST_F(Sequencer, ProgramMapsSkipProgramNumbersTheMapHasNoRoomFor) {
    const std::uint32_t map = machine_.allocate(256);
    // The map has 128 entries. The second half of the block is filled with a pattern so that a
    // write past the end shows up.
    runtime::fill_guest(rdram(), map + 128, 0x77, 128);
    // Program 3 appears twice to show which record wins. 200 is well outside the map and 128 is
    // the first number past its end. The two together raise the fault count by one, not two.
    const std::uint32_t programs = table({{1, 255, 3}, {2, 255, 200}, {3, 255, 3}, {4, 255, 128}});
    const std::uint64_t faults = game::sound_data_fault_count();
    machine_.call().u32(map).u32(programs).call(game::sound_program_map_build);
    EXPECT_EQ(mem_u8(rdram(), map + 3), 2u) << "a later record of a program wins";
    EXPECT_EQ(mem_u8(rdram(), map + 0), 255u);
    for (std::uint32_t i = 128; i < 256; ++i) ASSERT_EQ(mem_u8(rdram(), map + i), 0x77u) << i;
    EXPECT_EQ(game::sound_data_fault_count(), faults + 1);
}

// A transition queued on a playing song waits for that song's marker event, then fades it
// out and starts the new song from a group.
TEST_F(Sequencer, AQueuedTransitionRunsAtTheMarker) {
    GuestImage bank(machine_.allocate(0x800));
    test_support::SoundGroup group;
    group.id = 1;
    group.instruments = {{kReference, 255, 0}};
    // Song 7 of group 1 is what the transition below asks for by number, so the group has to be
    // pushed before the transition can start it.
    group.songs = {{7, {}}};
    const std::uint32_t chain = test_support::write_group_chain(bank, {group});
    const std::uint32_t samples = test_support::write_sample_table(bank, {});
    const std::uint32_t directory = test_support::write_directory(bank, {});
    bank.write_to(rdram());
    machine_.call().u32(chain).u32(1).u32(0x80340000u).u32(samples).u32(directory).call(game::sound_engine_group_push);

    SongSpec playing;
    playing.slots[0] = {{0, 0}, kEnd};
    // The end lies far past the marker, so the first song is still playing when the transition
    // runs.
    playing.patterns = {{SongEvents().marker(26).end(1000), {}, {}}};
    const std::uint32_t next_song = song({});
    const std::int32_t first = start(song(playing));
    const std::uint32_t transition = machine_.allocate(48);
    const std::uint32_t destination = machine_.allocate(4);
    runtime::write_u32(rdram(), transition + 0x00, static_cast<std::uint32_t>(first));
    runtime::write_u16(rdram(), transition + 0x04, 300);  // fade-out time
    runtime::write_u16(rdram(), transition + 0x0C, 200);  // fade-in time
    runtime::write_u32(rdram(), transition + 0x10, next_song);
    runtime::write_u16(rdram(), transition + 0x14, 1);
    runtime::write_u16(rdram(), transition + 0x16, 7);
    // The new song's volume, which the second ramp is expected to reach.
    runtime::write_u8(rdram(), transition + 0x18, 100);
    runtime::write_u8(rdram(), transition + 0x26, 0x04 | 0x01);  // queue; fade out to a pause
    machine_.call().u32(transition).u32(destination).call(game::sound_engine_player_transition);
    // Until the marker is met the destination holds the playing song's handle with the queued bit;
    // the transition then overwrites it with the new handle.
    EXPECT_EQ(mem_u32(rdram(), destination), static_cast<std::uint32_t>(first) | kQueued);
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kTransition + 0x2C), 1u) << "armed";
    tick();
    tick();
    EXPECT_TRUE(ramp_.calls().empty()) << "the marker is due at 26";
    tick();
    EXPECT_EQ(mem_u32(rdram(), destination), 1u) << "the started song's handle";
    EXPECT_EQ(mem_u8(rdram(), player(0) + P::kTransition + 0x2C), 0u);
    // Stops the test here if a ramp is missing, since the lines below index the first two calls.
    ASSERT_GE(ramp_.calls().size(), 2u);
    const auto& out = ramp_.calls()[0].args;
    EXPECT_EQ(std::vector<std::uint32_t>(out, out + 5), (std::vector<std::uint32_t>{0, 300, 23, 2, 0}))
        << "player 0's fader to 0, then pause";
    const auto& in = ramp_.calls()[1].args;
    EXPECT_EQ(std::vector<std::uint32_t>(in, in + 5), (std::vector<std::uint32_t>{100, 200, 24, 0, 0}))
        << "player 1's fader up";
}

}  // namespace
}  // namespace sound_test
