// Malformed sound data on guest memory that faults past the console's RAM: chains that do not
// move on, loop or leave RAM, lists and tables without their end marker at the end of RAM,
// songs whose offsets point away, a song that loops inside one tick, a truncated stream bank.
// Each walk stops with exactly one record, reads nothing outside RAM and returns; indices that
// name nothing change nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/sound/player_control.h"
#include "game/sound/sequence_players.h"
#include "game/sound/sequence_tick.h"
#include "game/sound/sound_data_guard.h"
#include "game/sound/sound_groups.h"
#include "game/sound/sound_registries.h"
#include "game/sound/stream_player.h"
#include "game/sound/synth_voices.h"
#include "game/symbols/boot_segment_globals.h"
#include "tests/game/sound/sound_machine.h"
#include "tests/support/synthetic_game/sound_data_writer.h"

namespace sound_test {
namespace {

using runtime::mem_u32;
using runtime::mem_u8;
using test_support::GuestImage;
using test_support::PatternListEntrySpec;
using test_support::SongEvents;
using test_support::SongSpec;

// The first address past the console's RAM. Data laid out by `at_ram_end` stops right before it,
// so a walk that goes one element too far leaves RAM at once instead of reading leftover bytes.
constexpr std::uint32_t kRamEnd = game::kGuestRamEnd;
// Below the data placed at the end of RAM.
constexpr std::uint32_t kStackTop = 0x80780000u;

// An engine on guest memory that faults past the console's RAM.
struct ProtectedSound {
    // The stack is moved before the engine starts, so that no guest call made from then on pushes
    // its frames over the data the cases place at the end of RAM.
    ProtectedSound() : machine_(runtime::kGuestRamSize) {
        test_support::GuestMachine::reset_to_thread_start(machine_.ctx(), kStackTop);
        machine_.start_engine(4);
    }

    // Lays out what `build` writes so that its last byte is the last byte of RAM; returns the
    // address `build` returned.
    std::uint32_t at_ram_end(const std::function<std::uint32_t(GuestImage&)>& build) {
        // `build` runs twice: once at an arbitrary base just to learn the size, then at the
        // address that size gives. It must therefore write the same number of bytes each time and
        // keep no state between runs. An 8-byte record, for example, ends up at kRamEnd - 8. Only
        // the second run's result is returned, because addresses from the first belong to the
        // measuring base.
        GuestImage measure(0x80300000u);
        build(measure);
        const auto size = static_cast<std::uint32_t>(measure.bytes().size());
        // A size that is a multiple of four keeps the start of the image word-aligned when it is
        // counted back from the end of RAM.
        EXPECT_EQ(size % 4, 0u);
        GuestImage image(kRamEnd - size);
        const std::uint32_t result = build(image);
        image.write_to(rdram());
        return result;
    }

    // With an empty program table.
    std::int32_t start_song(std::uint32_t song) {
        // The two 255 bytes at offsets 4 and 5 of the very first entry end the table before it
        // holds a program. The result is read as signed so that a refused song compares as -1,
        // while an accepted one gives its player's number.
        const std::uint32_t programs = machine_.allocate(8);
        runtime::write_u8(rdram(), programs + 4, 255);
        runtime::write_u8(rdram(), programs + 5, 255);
        return static_cast<std::int32_t>(
            machine_.call().u32(programs).u32(programs).u32(0).u32(song).u32(0).call(game::sound_player_start));
    }
    void tick() { machine_.call().call(game::sound_players_tick); }
    // Looks into player 0 only, so a case has to see `start_song` return 0 before it reads a slot
    // here.
    std::uint32_t player_slot(std::uint32_t s) {
        return game::player_address(0) + game::SoundEnginePlayer::kSlots + game::SoundSlotState::kSize * s;
    }
    std::uint8_t* rdram() { return machine_.rdram(); }

    SoundMachine machine_;
};

// `run` gets a machine of its own and must cause exactly one record over its whole course, setup
// and follow-up calls included.
struct Case {
    const char* name;
    std::function<void(ProtectedSound&)> run;
};

// A song whose only slot plays pattern 0 at time 0.
SongSpec one_pattern(SongEvents events) {
    SongSpec spec;
    spec.slots[0] = {{0, 0}, {100000, 0xFFFF}};
    spec.patterns = {{std::move(events), {}, {}}};
    return spec;
}

// The list is left open on purpose: callers that want a well-formed one append `.end(0)`, and the
// case of the endless event list uses it as it is.
SongEvents controllers(int count) {
    SongEvents events;
    for (int i = 0; i < count; ++i) events.controller(0, 7, static_cast<std::uint8_t>(i));
    return events;
}

const Case kCases[] = {
    {"chain whose distance is zero",
     [](ProtectedSound& t) {
         const std::uint32_t record = t.at_ram_end([](GuestImage& image) {
             // The record holds a distance to the next one, then its id. The search below asks for
             // id 2 and the record has id 1, so the walk must follow the distance, and a distance
             // of 0 would keep it on this record forever.
             const std::uint32_t first = image.s32(0);
             image.u16(1);
             image.u16(0);
             return first;
         });
         EXPECT_EQ(t.machine_.call().u32(2).u32(record).call(game::sound_chain_find), 0u);
     }},
    {"chain that leaves RAM",
     [](ProtectedSound& t) {
         const std::uint32_t record = t.at_ram_end([](GuestImage& image) {
             // The record is 8 bytes long and ends RAM, so a distance of 8 leads from kRamEnd - 8
             // to exactly kRamEnd, the first address that may not be read.
             const std::uint32_t first = image.s32(8);
             image.u16(1);
             image.u16(0);
             return first;
         });
         EXPECT_EQ(t.machine_.call().u32(2).u32(record).call(game::sound_chain_find), 0u);
     }},
    {"chain that starts outside RAM",
     [](ProtectedSound& t) { EXPECT_EQ(t.machine_.call().u32(2).u32(0x00001000u).call(game::sound_chain_find), 0u); }},
    {"chain that leads back to its start",
     [](ProtectedSound& t) {
         const std::uint32_t record = t.machine_.allocate(16);
         // The walk goes from `record` to `record` + 8 and back by -8. Both distances are non-zero
         // and both targets lie in RAM, so checking a single step finds nothing wrong; the walk as
         // a whole has to be bounded.
         runtime::write_u32(t.rdram(), record, 8);
         runtime::write_u32(t.rdram(), record + 8, static_cast<std::uint32_t>(-8));
         EXPECT_EQ(t.machine_.call().u32(2).u32(record).call(game::sound_chain_find), 0u);
     }},
    {"directory outside RAM",
     [](ProtectedSound& t) {
         EXPECT_EQ(t.machine_.call().u32(5).u32(0x00000040u).call(game::sound_directory_find_0), 0u);
     }},
    {"id list without end",
     [](ProtectedSound& t) {
         // The directory is well-formed but empty and lies in ordinary memory, so the one record
         // can come only from the id list.
         GuestImage bank(t.machine_.allocate(0x400));
         const std::uint32_t directory = test_support::write_directory(bank, {});
         bank.write_to(t.rdram());
         const std::uint32_t list = t.at_ram_end([](GuestImage& image) {
             // Ten ids, 10 to 19, fill 20 bytes up to the end of RAM with no end marker behind
             // them.
             const std::uint32_t at = image.u16(10);
             for (std::uint16_t id = 11; id < 20; ++id) image.u16(id);
             return at;
         });
         t.machine_.call().u32(list).u32(directory).call(game::sound_id_list_register_0);
         // Id 10 was read from the list, but the empty directory has nothing for it, so it must
         // not be registered. This lookup misses without adding a second record.
         EXPECT_EQ(t.machine_.call().u32(10).u32(t.machine_.allocate(4)).call(game::sound_registry0_find), 0u);
     }},
    {"sample table without end",
     [](ProtectedSound& t) {
         // Three records of 28 bytes each, an id and 26 zero bytes, make 84 bytes; the fourth
         // would start at kRamEnd.
         const std::uint32_t table = t.at_ram_end([](GuestImage& image) {
             const std::uint32_t at = image.here();
             for (std::uint16_t id = 1; id <= 3; ++id) {
                 image.u16(id);
                 image.zeros(26);
             }
             return at;
         });
         EXPECT_EQ(t.machine_.call().u32(table).u32(0x80300000u).call(game::sound_sample_bank_add), 1u)
             << "the records before the end of RAM make the bank";
     }},
    {"record table past the end of RAM",
     [](ProtectedSound& t) {
         const std::uint32_t records = t.at_ram_end([](GuestImage& image) { return image.zeros(24); });
         // The call claims 40 records where 24 bytes are left, too few even at one byte each.
         // Unlike the sample table above, this table is refused as a whole.
         EXPECT_EQ(t.machine_.call().u32(3).u32(records).u32(40).call(game::sound_record_table_add), 0u);
     }},
    {"song data outside RAM", [](ProtectedSound& t) { EXPECT_EQ(t.start_song(0x00400000u), -1); }},
    {"song slot table outside RAM",
     [](ProtectedSound& t) {
         GuestImage image(t.machine_.allocate(0x800));
         const std::uint32_t song = test_support::write_song(image, one_pattern(controllers(1).end(0)));
         // The song's first word is the offset of its slot table, counted from the start of the
         // song; the patch moves the table out of RAM and leaves the rest of the song intact.
         image.patch_u32(song, 0x01000000u);
         image.write_to(t.rdram());
         // The song is still accepted: only the slot stays without a current entry. The tick that
         // follows must pass over it and not record the same fault again.
         EXPECT_EQ(t.start_song(song), 0);
         EXPECT_EQ(mem_u32(t.rdram(), t.player_slot(0) + game::SoundSlotState::kCurrent), 0u);
         t.tick();
     }},
    {"pattern index past the pattern table",
     [](ProtectedSound& t) {
         // The song lies at the end of RAM: the table word of pattern 0xF000 lies past it.
         const std::uint32_t song = t.at_ram_end([](GuestImage& image) {
             // With four bytes to a table word, pattern 0xF000 would be found 0x3C000 bytes into
             // the table, far beyond a song that ends with RAM.
             SongSpec spec;
             spec.slots[0] = {{0, 0xF000}, {100000, 0xFFFF}};
             return test_support::write_song(image, spec);
         });
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
         EXPECT_EQ(mem_u32(t.rdram(), t.player_slot(0) + game::SoundSlotState::kCurrent), 0u) << "the slot ends";
     }},
    {"pattern list without end",
     [](ProtectedSound& t) {
         GuestImage image(t.machine_.allocate(0x800));
         const std::uint32_t song = test_support::write_song(image, one_pattern(controllers(1).end(0)));
         image.write_to(t.rdram());
         const std::uint32_t list = t.at_ram_end([](GuestImage& tail) {
             // A single 12-byte entry that plays pattern 0 at time 0. It is valid in itself, so
             // the walk takes it and then looks for the next one at kRamEnd.
             const std::uint32_t at = tail.u32(0);
             tail.u8(255);
             tail.u8(255);
             tail.u16(0);
             tail.u16(0);
             tail.u16(0);
             return at;
         });
         // The song's first word plus `song` gives the address of the slot table, whose first word
         // belongs to slot 0. Offsets count from the start of the song, hence `list - song` and
         // not the address itself.
         runtime::write_u32(t.rdram(), mem_u32(t.rdram(), song) + song, list - song);
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
         EXPECT_EQ(mem_u32(t.rdram(), t.player_slot(0) + game::SoundSlotState::kCurrent), 0u);
     }},
    {"loop marker that leads back to itself",
     [](ProtectedSound& t) {
         SongSpec spec;
         // The marker is the only entry and stands at time 0, so following it neither reaches
         // another entry nor moves time on; without a bound the tick would never return.
         PatternListEntrySpec loop{0, 0xFFFE};
         spec.slots[0] = {loop};
         GuestImage image(t.machine_.allocate(0x800));
         const std::uint32_t song = test_support::write_song(image, spec);
         image.write_to(t.rdram());
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
     }},
    {"event list without end",
     [](ProtectedSound& t) {
         const std::uint32_t song = t.at_ram_end(
             [](GuestImage& image) { return test_support::write_song(image, one_pattern(controllers(6))); });
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
     }},
    {"controller stream without end",
     [](ProtectedSound& t) {
         const std::uint32_t song = t.at_ram_end([](GuestImage& image) {
             SongSpec spec = one_pattern(controllers(1).end(0));
             // The event list is closed, so only the bend stream runs on: four byte pairs are
             // added to it and nothing ends it.
             for (int i = 0; i < 4; ++i) spec.patterns[0].bend.insert(spec.patterns[0].bend.end(), {0x00, 0x05});
             return test_support::write_song(image, spec);
         });
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
     }},
    {"tempo map without end",
     [](ProtectedSound& t) {
         GuestImage image(t.machine_.allocate(0x800));
         const std::uint32_t song = test_support::write_song(image, one_pattern(controllers(1).end(0)));
         image.write_to(t.rdram());
         // One 8-byte entry, 0 and 90, with the next one due at kRamEnd. The song's tempo map
         // field is then pointed here, again as an offset from the song.
         const std::uint32_t map = t.at_ram_end([](GuestImage& tail) {
             const std::uint32_t at = tail.u32(0);
             tail.u32(90);
             return at;
         });
         runtime::write_u32(t.rdram(), song + game::SoundSongData::kTempoMap, map - song);
         EXPECT_EQ(t.start_song(song), 0);
         t.tick();
     }},
    {"truncated stream bank",
     [](ProtectedSound& t) {
         t.machine_.call().u32(0).call(game::sound_stream_system_start);
         const std::uint32_t bank = t.at_ram_end([](GuestImage& image) {
             const std::uint32_t at = image.u32(5);
             image.u32(0);
             return at;
         });
         // The bank is cut off after 8 bytes. Opening it fails and leaves the bank count at 0, so
         // the play request below finds no bank and is turned down without a second record.
         EXPECT_EQ(t.machine_.call().u32(bank).u32(0).call(game::sound_stream_bank_open), 0u);
         EXPECT_EQ(mem_u32(t.rdram(), game::g_sound_stream_bank_count.address), 0u);
         EXPECT_EQ(t.machine_.call().u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).call(game::sound_stream_play),
                   0xFFFFFFFFu);
     }},
};

TEST(MalformedSoundData, EachWalkStopsWithOneRecord) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProtectedSound sound;
        // The count does not belong to the machine and carries on from case to case, so only the
        // difference counts. It is taken after the engine has started, which keeps the setup out
        // of it.
        const std::uint64_t before = game::sound_data_fault_count();
        c.run(sound);
        EXPECT_EQ(game::sound_data_fault_count(), before + 1);
    }
}

// An unknown id is an ordinary miss, not malformed data: the calls answer with their "nothing"
// value, 0 or 0xFFFFFFFF depending on the function, and the fault count stays put.
TEST(MalformedSoundData, IndicesThatNameNothingChangeNothing) {
    ProtectedSound sound;
    SoundMachine& machine_ = sound.machine_;
    const std::uint64_t before = game::sound_data_fault_count();
    const std::uint32_t out = machine_.allocate(4);
    EXPECT_EQ(machine_.call().u32(77).u32(out).call(game::sound_registry0_find), 0u);
    EXPECT_EQ(machine_.call().u32(77).u32(out).call(game::sound_registry3_find), 0u);
    EXPECT_EQ(machine_.call().u32(77).u32(machine_.allocate(0x20)).call(game::sound_sample_find), 0xFFFFFFFFu);
    EXPECT_EQ(machine_.call().u32(77).call(game::sound_sample_release), 0u);
    EXPECT_EQ(machine_.call().u32(12345).call(game::sound_engine_player_lookup), 0xFFFFFFFFu);
    machine_.call().u32(12345).call(game::sound_engine_player_stop);
    EXPECT_EQ(machine_.call().u32(4).u32(0).call(game::sound_engine_group_start_entry), 0xFFFFFFFFu)
        << "no group pushed";
    EXPECT_EQ(machine_.call().call(game::sound_engine_group_pop), 0u);
    // A voice index past the engine's voices.
    const std::uint32_t desc = machine_.allocate(0x20);
    // The engine was started with 4, so 40 is out of range for all three voice calls. They return
    // nothing that is checked here; the fault count and the frames run at the end stand in for
    // that.
    machine_.call().u32(40).u32(desc).u32(1).call(game::synth_voice_start);
    machine_.call().u32(40).u32(0x2000).call(game::synth_voice_pitch_set);
    machine_.call().u32(40).call(game::synth_voice_key_on);
    machine_.call().u32(0).call(game::sound_stream_system_start);
    EXPECT_EQ(machine_.call().u32(9).call(game::sound_stream_stop), 0u);
    EXPECT_EQ(machine_.call().u32(9).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).call(game::sound_stream_play),
              0xFFFFFFFFu);
    EXPECT_EQ(game::sound_data_fault_count(), before);
    // Running frames afterwards shows that none of the refused calls left state behind that the
    // engine would trip over later.
    machine_.advance_frames(3);
    EXPECT_EQ(game::sound_data_fault_count(), before);
}

}  // namespace
}  // namespace sound_test
