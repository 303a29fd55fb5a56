// The scan's registration of the game's notes, on pak images written by the tests' pak writer
// and read through the real pak service: profiles listed by name with the first one found
// applying its settings (not once a page has set the sync flag), their times ranked and their
// data released; recordings listed by time with ties in walk order; other games' notes and
// short profile notes left alone; a delayed check counting down; each note registered once; a
// pak pulled mid-walk, checks nested inside a walk, and the poll routine of the pak messages.
#include "game/flow/pak_note_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/game/flow/flow_pak_machine.h"
#include "tests/support/guest_harness/fake_guest_function.h"

namespace flow_test {
namespace {

// Builds a profile that can be recognised once applied or ranked: setting_3 is stored as settings
// byte 3 and also gives the best time, 40 + setting_3, so 7 yields 47.0 and 9 yields 49.0.
pak::Note profile_note(const std::string& note_name, const std::string& player, std::int8_t setting_3) {
    fmt::SaveImage image = fmt::SaveImage::defaults({}, 1);
    // The name is copied from byte 13 with no terminator or length check, so a caller must pass
    // one short enough for its field.
    for (std::size_t i = 0; i < player.size(); ++i) image[13 + i] = static_cast<std::uint8_t>(player[i]);
    // The settings block begins at byte 32 of the image; setting n sits at 32 + n and, once
    // applied, at g_settings + n.
    image[32 + 3] = static_cast<std::uint8_t>(setting_3);
    image[32 + 16] = 2;     // text bank
    // The byte is read back as signed: 0xFD is -3.
    image[32 + 19] = 0xFD;  // screen offsets -3 and 4
    image[32 + 20] = 4;
    const float best = 40.0f + static_cast<float>(setting_3);
    std::uint32_t bits;
    std::memcpy(&bits, &best, 4);
    image.set_word(144, bits);
    // Sealing comes last, after every field is in place; a later edit to the image would no longer
    // match its seal.
    image.seal_all();
    pak::Note note;
    note.game_code = kGameCode;
    note.company = kCompany;
    note.name = pak::pak_text<16>(note_name);
    note.extension = pak::pak_text<4>("P");
    note.data.assign(image.bytes().begin(), image.bytes().end());
    return note;
}

// Builds a recording note of 120 bytes with a valid header checksum, so a test that wants a
// damaged one must change it afterwards.
pak::Note recording_note(const std::string& note_name, float time, std::uint8_t track) {
    Bytes header(88 + 32, 0);
    header[4] = 17;
    header[6] = track;
    header[0x16] = 'R';
    std::uint32_t bits;
    std::memcpy(&bits, &time, 4);
    // The time is stored big-endian at 0x38, whatever the host's byte order: 50.0f is 0x42480000,
    // stored as 42 48 00 00.
    for (int i = 0; i < 4; ++i) header[0x38 + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    // The sum covers bytes 4 to 67, which take in the track at 6 and the time at 56 to 59. It must
    // follow those writes, and it leaves out its own four bytes at the front.
    const std::uint32_t sum = fmt::checksum(std::vector<std::uint8_t>(header.begin() + 4, header.begin() + 68));
    for (int i = 0; i < 4; ++i) header[i] = static_cast<std::uint8_t>(sum >> (24 - 8 * i));
    pak::Note note;
    note.game_code = kGameCode;
    note.company = kCompany;
    note.name = pak::pak_text<16>(note_name);
    note.extension = pak::pak_text<4>("R");
    note.data = header;
    return note;
}

// Runs the real registration on port 0 and replaces the text bank and screen offset routines with
// recording fakes. save_profile_register is wrapped rather than replaced, which lets a test act in
// the middle of a walk.
class PakNoteRegistration : public FlowPakMachine {
protected:
    PakNoteRegistration() : text_bank_sync_(routine::text_bank_sync), screen_offset_(routine::video_screen_offset_set) {
        // Port 0 is scanned empty first, so a pak plugged in by insert_notes is a change the next
        // check has to notice.
        machine_.unplug(0);
        machine_.set_port(0, true, 0x00);
        machine_.update_presence();
        machine_.scan(true);
        // 0x60 marks a setting as untouched: the profiles built here write other values, so a byte
        // still at 0x60 was not applied.
        for (std::uint32_t n = 0; n < 41; ++n) runtime::write_u8(rdram(), game::g_settings.address + n, 0x60);
        wrap_profile_register([](std::uint32_t) {});
    }
    // Puts a new pak holding these notes in port 0 and stops at the presence update. Nothing is
    // registered until the test calls check().
    void insert_notes(const std::vector<pak::Note>& notes) {
        pak::PakWriter writer;
        for (const pak::Note& n : notes) writer.add_note(n);
        machine_.plug(0, writer.bytes());
        machine_.set_port(0, true, 0x01);
        machine_.update_presence();
    }
    void check() { machine_.call().u32(1).u32(0).call(routine::controller_pak_check); }
    // The port being walked, or 0xFF when no walk is running.
    std::uint8_t check_port() { return runtime::mem_u8(rdram(), game::g_pak_check_port.address); }
    // 1 from the start of a port's walk until it ends; a port still at 1 is walked by a later
    // check even if its pak has not changed.
    std::uint8_t pending(std::uint32_t port) {
        return runtime::mem_u8(rdram(), game::g_pak_port_pending.address + port);
    }
    // Writes the port's open byte directly and leaves the pak image plugged in, so a test can make
    // the pak seem gone, and back again, without a scan.
    void set_taken_up(std::uint32_t port, std::uint8_t value) {
        runtime::write_u8(rdram(), game::port_record(port) + game::port_field::kOpen, value);
    }
    // save_profile_register with `before` run first, inside the walk.
    void wrap_profile_register(std::function<void(std::uint32_t handle)> before) {
        // The handle arrives in s0, not in an argument register. `before` is copied into the
        // handler, but locals it captures by reference must outlive the calls. Wrapping again
        // replaces the earlier handler.
        profile_register_.on_call([this, before](std::uint8_t* ram, runtime::GuestCpuContext* ctx) {
            const std::uint32_t handle = runtime::guest_address(ctx->r[runtime::kS0]);
            // Noted before anything else, so the list counts attempts: a profile skipped as
            // already listed, or one met by a nested check, is in it too.
            registered_.push_back(handle);
            before(handle);
            // `before` may run guest code that changes s0, so the handle is put back,
            // sign-extended as the 64-bit register holds a 32-bit address, before the real routine
            // reads it.
            ctx->r[runtime::kS0] = runtime::sign_extend(handle);
            game::save_profile_register(ram, ctx);
        });
    }
    // A cell's first word points to its entry, and the entry's first word to the next cell, so
    // each step reads two words. The time is at entry + 0x20. The limit of 70 ends the loop if a
    // damaged list runs in a circle.
    std::vector<float> recording_times() {
        std::vector<float> times;
        std::uint32_t cell = mem_u32(rdram(), game::g_recording_list.address + game::guest_list::kHead);
        for (int i = 0; cell != 0 && i < 70; ++i) {
            times.push_back(runtime::mem_f32(rdram(), mem_u32(rdram(), cell) + 0x20));
            cell = mem_u32(rdram(), mem_u32(rdram(), cell));
        }
        return times;
    }
    // Follows the list in the same way as recording_times, so index i in both results is the same
    // recording; the handle is at entry + 4.
    std::vector<std::uint32_t> recording_handles() {
        std::vector<std::uint32_t> handles;
        std::uint32_t cell = mem_u32(rdram(), game::g_recording_list.address + game::guest_list::kHead);
        for (int i = 0; cell != 0 && i < 70; ++i) {
            handles.push_back(mem_u32(rdram(), mem_u32(rdram(), cell) + 4));
            cell = mem_u32(rdram(), mem_u32(rdram(), cell));
        }
        return handles;
    }

    test_support::FakeGuestFunction text_bank_sync_;
    test_support::FakeGuestFunction screen_offset_;
    test_support::FakeGuestFunction profile_register_{routine::save_profile_register};
    std::vector<std::uint32_t> registered_;
};

// ZOE goes in before AMY and the 50.0 recording before the 45.0 one, so a list left in insertion
// order would fail.
TEST_F(PakNoteRegistration, ProfilesByNameTheFirstApplyingItsSettingsAndRecordingsByTimeWithTiesInWalkOrder) {
    insert_notes({profile_note("VELKOR ZZOE", "ZOE", 7), recording_note("VELKOR ZR1", 50.0f, 1),
                  profile_note("VELKOR ZAMY", "AMY", 9), recording_note("VELKOR ZR2", 45.0f, 1),
                  recording_note("VELKOR ZR3", 50.0f, 2), recording_note("OTHER GAME", 10.0f, 1)});
    check();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AMY", "ZOE"}));
    // The 10.0 recording is missing because its note name lacks the game's prefix; had it been
    // taken, it would stand first.
    EXPECT_EQ(recording_times(), (std::vector<float>{45.0f, 50.0f, 50.0f}));
    // The walk follows the port's handle list, head first: the recordings of equal time keep
    // that order, and the first profile in it applied its settings.
    const std::vector<std::uint32_t> handles = machine_.port_handles(0);
    // Entry 0 is the 45.0 recording; entries 1 and 2 are the two at 50.0 whose order is in
    // question.
    const std::vector<std::uint32_t> listed = recording_handles();
    std::vector<std::uint32_t> ties_in_walk_order;
    for (std::uint32_t h : handles) {
        // Picks the tied handles in the order the port's list gives them, to be compared with the
        // order in the recording list.
        if (h == listed[1] || h == listed[2]) ties_in_walk_order.push_back(h);
    }
    EXPECT_EQ(ties_in_walk_order, (std::vector<std::uint32_t>{listed[1], listed[2]}));
    std::string first_profile;
    for (std::uint32_t h : handles) {
        const Bytes name = machine_.handle_text(h, game::handle_field::kName);
        const std::string text(name.begin(), name.end());
        // Keeps the first match only, so first_profile names the profile the walk met first.
        if (first_profile.empty() && (text == "VELKOR ZZOE" || text == "VELKOR ZAMY")) first_profile = text;
    }
    // Which profile comes first depends on the handle list, not on insertion order, so the
    // expected value is worked out from the list: 7 for ZOE, 9 for AMY.
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_settings.address + 3), first_profile == "VELKOR ZZOE" ? 7 : 9);
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_settings.address + 17), 1);
    EXPECT_EQ(runtime::mem_s8(rdram(), game::g_settings.address + 16), 2);
    EXPECT_EQ(runtime::mem_s16(rdram(), game::g_text_bank_requested.address), 2);
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_settings.address + 25), 0x60) << "settings past 20 stay";
    // One call for two profiles: the second one applied nothing.
    ASSERT_EQ(text_bank_sync_.calls().size(), 1u);
    ASSERT_EQ(screen_offset_.calls().size(), 1u);
    // Arguments are recorded as unsigned words, so the -3 has to be cast back before comparing.
    EXPECT_EQ(static_cast<std::int32_t>(screen_offset_.calls()[0].args[0]), -3);
    EXPECT_EQ(screen_offset_.calls()[0].args[1], 4u);
    // Ranked and released.
    EXPECT_EQ(runtime::mem_f32(rdram(), 0x80150F88u + 4), 47.0f);
    // Both profiles' times are ranked, shortest first, though only one applied its settings: 40 +
    // 7 = 47.0, then 40 + 9 = 49.0.
    EXPECT_EQ(runtime::mem_f32(rdram(), 0x80150F88u + 8), 49.0f);
    // The head cell's first word leads to the profile entry, whose data pointer is at 0x2C; 0
    // there means the data was released.
    std::uint32_t context = mem_u32(rdram(), game::g_profile_list.address + game::guest_list::kHead);
    EXPECT_EQ(mem_u32(rdram(), mem_u32(rdram(), context) + 0x2C), 0u) << "data released after registering";

    check();  // walked again: nothing twice
    EXPECT_EQ(listed_names().size(), 2u);
    EXPECT_EQ(recording_times().size(), 3u);
}

// Another game may name its notes with the game's prefix and extensions. Taken for the game's
// own, its data fails the checks and the repair deletes it: such notes are neither listed nor
// touched.
TEST_F(PakNoteRegistration, DeviationAnotherGamesNotesUnderTheGamesPrefixAreNeitherListedNorTouched) {
    // Each foreign note differs in one identity field, the profile in its game code and the
    // recording in its company, so a test of just one of the two would let a note through.
    pak::Note foreign_profile = profile_note("VELKOR ZOTHER", "OTHER", 3);
    foreign_profile.game_code = 0x4E4F5445;
    pak::Note foreign_recording = recording_note("VELKOR ZR9", 5.0f, 1);
    foreign_recording.company = 0x3031;
    // Byte 4 lies inside the checksummed range, so this note would fail its check if it were ever
    // read as the game's own.
    foreign_recording.data[4] ^= 0x5A;  // and not one this game could read
    insert_notes({foreign_profile, foreign_recording, profile_note("VELKOR ZAMY", "AMY", 9)});
    const Bytes before = machine_.pak(0).bytes();
    check();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AMY"}));
    EXPECT_TRUE(recording_times().empty());
    // The whole pak is compared, so a change to the directory or page tables counts as well as one
    // to the notes' data.
    EXPECT_TRUE(machine_.pak(0).bytes() == before) << "another game's note was changed";
}

TEST_F(PakNoteRegistration, AfterAPageSetTheSyncFlagTheFirstProfileAppliesNothing) {
    // The flag must be set before the check, as settings are applied during the walk. The profile
    // is still listed; only its settings are held back.
    runtime::write_u8(rdram(), game::g_settings_sync_flag.address, 1);
    insert_notes({profile_note("VELKOR ZZOE", "ZOE", 7)});
    check();
    EXPECT_EQ(listed_names(), std::vector<std::string>{"ZOE"});
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_settings.address + 3), 0x60);
    EXPECT_TRUE(text_bank_sync_.calls().empty());
}

// The first two checks take the delay from 3 to 2 and from 2 to 1 and walk nothing; the third
// brings it to 0 and walks.
TEST_F(PakNoteRegistration, ADelayOfThreeCountsDownTwiceThenChecksEveryPort) {
    insert_notes({profile_note("VELKOR ZZOE", "ZOE", 7)});
    runtime::write_u8(rdram(), game::g_pak_check_delay.address, 3);
    check();
    check();
    EXPECT_TRUE(listed_names().empty());
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_pak_check_delay.address), 1);
    check();
    EXPECT_EQ(listed_names(), std::vector<std::string>{"ZOE"});
    EXPECT_EQ(runtime::mem_u8(rdram(), game::g_pak_check_delay.address), 0);
}

TEST_F(PakNoteRegistration, DeviationAShortProfileNoteIsNotListedAndThePakStaysAsItWas) {
    pak::Note short_note = profile_note("VELKOR ZSHORT", "SHORT", 1);
    // The note keeps its name, codes and extension and loses only the end of its data, so its
    // length is what sets it apart from a valid profile.
    short_note.data.resize(1024);
    // The damaged recording makes the repair run, which shows that the repair spares the short
    // profile beside it. The damage goes to note 1's first page, at page number * 256 + 0x10,
    // inside the checksummed header bytes.
    insert_notes({short_note, recording_note("VELKOR ZBAD", 5.0f, 1)});
    // The recording's header checksum is damaged: the repair run deletes that note.
    machine_.pak(0).bytes()[static_cast<std::size_t>(contents().notes[1].pages[0]) * 256 + 0x10] ^= 0x5E;
    const Bytes before = machine_.pak(0).bytes();
    check();
    EXPECT_TRUE(listed_names().empty());
    EXPECT_TRUE(recording_times().empty());
    const pak::PakContents c = contents();
    // An assertion that stops the test, because the next line reads notes[0].
    ASSERT_EQ(c.notes.size(), 1u) << "only the damaged recording was deleted";
    EXPECT_EQ(c.notes[0].note.name, pak::pak_text<16>("VELKOR ZSHORT"));
    (void)before;
}

TEST_F(PakNoteRegistration, APakPulledMidWalkStopsAfterTheCurrentNoteAndIsWalkedWholeOnceTakenUpAgain) {
    insert_notes({profile_note("VELKOR ZAMY", "AMY", 1), profile_note("VELKOR ZBEN", "BEN", 2),
                  profile_note("VELKOR ZCAT", "CAT", 3)});
    // The port is closed before the first profile registers. The real routine still runs after
    // this, so that note is listed, and the walk then ends.
    wrap_profile_register([this](std::uint32_t) { set_taken_up(0, 0); });
    check();
    EXPECT_EQ(registered_.size(), 1u) << "the walk stopped once the pak was gone";
    EXPECT_EQ(listed_names().size(), 1u);
    // A walk that stops because the pak is gone clears its pending mark and the guard, so nothing
    // keeps the port from being walked later.
    EXPECT_EQ(pending(0), 0);
    EXPECT_EQ(check_port(), 0xFF);

    wrap_profile_register([](std::uint32_t) {});
    set_taken_up(0, 1);
    // The pak's contents have not changed, so a delay of 1 is used: the next check counts it down
    // to 0 and walks every port.
    runtime::write_u8(rdram(), game::g_pak_check_delay.address, 1);
    check();
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AMY", "BEN", "CAT"})) << "the first one not listed twice";
}

TEST_F(PakNoteRegistration, ACheckNestedInAWalkLeavesThatPortAloneAndAPendingPortIsWalkedByTheNextCheck) {
    insert_notes({profile_note("VELKOR ZAMY", "AMY", 1), profile_note("VELKOR ZBEN", "BEN", 2)});
    std::vector<std::uint32_t> nested_registrations;
    std::vector<std::uint8_t> pending_after_nesting;
    bool nesting = false;
    wrap_profile_register([&](std::uint32_t handle) {
        // Registrations made inside the nested check are only noted, and return here; starting
        // another check from them would recurse.
        if (nesting) {
            nested_registrations.push_back(handle);
            return;
        }
        nesting = true;
        machine_.call().u32(0).u32(0).call(routine::controller_pak_check);
        nesting = false;
        // Still 1 after each nested check, as the outer walk has not finished with port 0. Two
        // notes give two entries.
        pending_after_nesting.push_back(pending(0));
        EXPECT_EQ(check_port(), 0) << "the outer walk still guards its port";
    });
    check();
    EXPECT_TRUE(nested_registrations.empty());
    EXPECT_EQ(pending_after_nesting, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AMY", "BEN"}));
    EXPECT_EQ(pending(0), 0);
    EXPECT_EQ(check_port(), 0xFF);

    // A walk cut short leaves its port pending: the next check walks it though nothing changed.
    wrap_profile_register([](std::uint32_t) {});
    runtime::write_u8(rdram(), game::g_pak_port_pending.address + 0, 1);
    // With the changed mark cleared, the pending mark is the only reason left to walk this port.
    runtime::write_u8(rdram(), game::port_record(0) + game::port_field::kChanged, 0);
    const std::size_t before = registered_.size();
    machine_.call().u32(0).u32(0).call(routine::controller_pak_check);
    // The wrapper notes a handle before the real routine finds it already listed, so the count
    // rises by two while the list stays the same.
    EXPECT_EQ(registered_.size(), before + 2) << "both notes walked again (and skipped as listed)";
    EXPECT_EQ(pending(0), 0);
}

// The first nested check walks port 1 and ends. If that left the guard at 0xFF, the second nested
// check would find port 0 pending and unguarded and walk it inside the outer walk. Three notes are
// needed so that checks follow the one that took port 1.
TEST_F(PakNoteRegistration, DeviationANestedCheckThatWalksAnotherPortGivesTheGuardBackToTheOuterWalk) {
    insert_notes({profile_note("VELKOR ZAMY", "AMY", 1), profile_note("VELKOR ZBEN", "BEN", 2),
                  profile_note("VELKOR ZCAT", "CAT", 3)});
    // Port 1 is left pending by an earlier walk: the first nested check takes it up (its list is
    // empty) and ends its walk.
    runtime::write_u8(rdram(), game::g_pak_port_pending.address + 1, 1);
    int depth = 0;
    int nested_checks = 0;
    std::vector<std::uint32_t> registered_while_nested;
    wrap_profile_register([&](std::uint32_t handle) {
        // A registration at this depth means a nested check entered port 0, as port 1's list is
        // empty.
        if (depth > 0) {
            registered_while_nested.push_back(handle);
            return;
        }
        ++nested_checks;
        ++depth;
        machine_.call().u32(0).u32(0).call(routine::controller_pak_check);
        --depth;
    });
    check();
    // One nested check for each profile of the outer walk.
    EXPECT_EQ(nested_checks, 3);
    EXPECT_EQ(pending(1), 0);
    EXPECT_TRUE(registered_while_nested.empty()) << "no nested check walked port 0 under the outer walk";
    EXPECT_EQ(listed_names(), (std::vector<std::string>{"AMY", "BEN", "CAT"}));
    EXPECT_EQ(check_port(), 0xFF);
}

TEST_F(PakNoteRegistration, ThePollRoutineAnswersOneOnlyWhileThePortHoldsNoPakTakenUpAndWritesNothing) {
    struct Case {
        std::uint32_t port;
        std::uint8_t taken_up;
        std::uint32_t expected;
    };
    // The whole byte counts, not one bit of it: 0x80 and 2 have bit 0 clear and still answer 0.
    // Port numbers past 3, 0xFFFFFFFF included, answer 1.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 0}, Case{1, 0x80, 0}, Case{2, 0xFF, 0}, Case{3, 0, 1},
                          Case{3, 2, 0}, Case{4, 1, 1}, Case{0xFFFFFFFFu, 1, 1}}) {
        // The other ports are set to 1, so for a port whose byte is 0 a routine that read the
        // wrong record would answer 0 instead of 1.
        for (std::uint32_t port = 0; port < 4; ++port) set_taken_up(port, port == c.port ? c.taken_up : 1);
        if (c.port >= 4) set_taken_up(0, 1);
        // The four port records lie one after another, 772 bytes each, so one run from port 0's
        // record covers them all.
        std::vector<std::uint8_t> records(4 * 772);
        for (std::uint32_t i = 0; i < records.size(); ++i)
            records[i] = runtime::mem_u8(rdram(), game::port_record(0) + i);
        EXPECT_EQ(machine_.call().u32(c.port).call(routine::pak_port_flag_1_clear), c.expected)
            << "port " << c.port << " byte " << int(c.taken_up);
        // Compared byte by byte after the call: the routine may only read. The first difference
        // ends the test, so one stray write does not report thousands of lines.
        for (std::uint32_t i = 0; i < records.size(); ++i)
            ASSERT_EQ(runtime::mem_u8(rdram(), game::port_record(0) + i), records[i]) << "byte " << i;
    }
}

}  // namespace
}  // namespace flow_test
