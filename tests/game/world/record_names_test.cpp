// Record names against recording fakes of the menu sounds, the frame timer and the word
// filter: the cursor from every position in every direction against the grid's geometry, the
// typing rules, the remembered names' reuse, ageing and eviction, and the preparation that
// copies a pak save's name into the 13-byte entry without running past it.
#include "game/world/record_names.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core_services/player_records.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system_services/pak_saves/save_records.h"
#include "game/world/saved_records.h"
#include "tests/game/world/player_saves.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace world_test {
namespace record_names_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u16;
using runtime::write_u32;
using runtime::write_u8;
using Log = std::vector<std::string>;

constexpr std::uint32_t kCharset = 0x80285000u;
constexpr std::uint32_t kUp = 0x400, kDown = 0x800, kLeft = 0x1000, kRight = 0x2000;

void write_text(std::uint8_t* rdram, std::uint32_t address, const std::string& text) {
    for (std::uint32_t i = 0; i < text.size(); ++i) write_u8(rdram, address + i, static_cast<std::uint8_t>(text[i]));
    write_u8(rdram, address + static_cast<std::uint32_t>(text.size()), 0);
}
std::string read_text(const std::uint8_t* rdram, std::uint32_t address, std::uint32_t limit = 64) {
    std::string text;
    for (std::uint32_t i = 0; i < limit && mem_u8(rdram, address + i) != 0; ++i)
        text += static_cast<char>(mem_u8(rdram, address + i));
    return text;
}

// The grid's geometry: six rows of nine cells, under them three buttons of three columns each
// (space, delete, end, left to right); moving off an edge wraps within the row or between the
// grid and the buttons, and a button steps into the middle column of its three.
int expected_move(int c, std::uint32_t direction) {
    const auto button_of_column = [](int column) { return column < 3 ? -3 : column < 6 ? -2 : -1; };
    const auto middle_column = [](int button) { return button == -3 ? 1 : button == -2 ? 4 : 7; };
    if (c < 0) {
        const int index = c + 3;  // space 0, delete 1, end 2
        if (direction == kUp) return 45 + middle_column(c);
        if (direction == kDown) return middle_column(c);
        if (direction == kLeft) return (index + 2) % 3 - 3;
        return (index + 1) % 3 - 3;
    }
    const int row = c / 9;
    const int column = c % 9;
    if (direction == kUp) return row == 0 ? button_of_column(column) : c - 9;
    if (direction == kDown) return row == 5 ? button_of_column(column) : c + 9;
    if (direction == kLeft) return row * 9 + (column + 8) % 9;
    return row * 9 + (column + 1) % 9;
}

class RecordNames : public ::testing::Test {
protected:
    RecordNames() {
        test_support::GuestMachine::register_rows(game::record_name_rows());
        calls_.add("move", game::routine::menu_sound_move, 1);
        calls_.add("adjust", game::routine::menu_sound_adjust, 1);
        calls_.add("choice", game::routine::menu_sound_choice, 1);
        calls_.add("expired", game::routine::frame_timer_expired);
        calls_.add("filter", game::routine::string_list_match);
        write_text(rdram(), kCharset, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-!?abcdefghijklmn");
        write_u32(rdram(), game::g_name_entry_charset.address, kCharset);
        saves_.players(2, true);
        for (std::uint32_t e = 0; e < 15; ++e) write_u8(rdram(), game::g_records_holders.address + e, 0xFF);
        for (std::uint32_t port = 0; port < 4; ++port)
            write_u32(rdram(), game::g_port_name_index.address + 4 * port, 0xFFFFFFFFu);
        for (std::uint32_t h = 0; h < game::g_group_lists.width; h += 4)
            write_u32(rdram(), game::g_group_lists.address + h, 0xFFFFFFFFu);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    std::int16_t cursor(std::uint32_t p) { return mem_s16(rdram(), game::g_name_entry_cursor.address + 2 * p); }
    std::int16_t length(std::uint32_t p) { return mem_s16(rdram(), game::g_name_entry_length.address + 2 * p); }
    std::string text(std::uint32_t p) { return read_text(rdram(), game::name_entry_text(p), 13); }
    // One frame of player p with the given direction and pressed words.
    Log frame(std::uint32_t p, std::uint32_t direction, std::uint32_t pressed) {
        write_u32(rdram(), game::player_record(p) + game::player_field::kRepeat, direction);
        write_u32(rdram(), game::player_record(p) + game::player_field::kPressed, pressed);
        calls_.clear();
        machine_.ctx().r[runtime::kS0] = p;
        machine_.call().call(game::routine::results_name_entry_update);
        return calls_.log();
    }
    void start_entry(std::uint32_t p, std::int16_t c) {
        write_u8(rdram(), game::g_name_entry_active.address + p, 1);
        write_u16(rdram(), game::g_name_entry_cursor.address + 2 * p, static_cast<std::uint16_t>(c));
        write_u16(rdram(), game::g_name_entry_length.address + 2 * p, 0);
        fill(rdram(), game::name_entry_text(p), 13, 0);
    }
    std::uint32_t register_name(const std::string& name) {
        write_text(rdram(), 0x80286000u, name);
        return machine_.call().u32(0x80286000u).call(game::routine::name_list_register);
    }
    std::uint16_t age(std::uint32_t i) { return runtime::mem_u16(rdram(), game::name_age(i)); }

    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
    PlayerSaves saves_{machine_.rdram()};
};

TEST_F(RecordNames, TheCursorMovesFromEveryPositionAsTheGridLiesAndPlaysItsSound) {
    for (int c = -3; c < 54; ++c) {
        for (std::uint32_t direction : {kUp, kDown, kLeft, kRight}) {
            start_entry(0, static_cast<std::int16_t>(c));
            const Log log = frame(0, direction | 0x10, 0);
            EXPECT_EQ(cursor(0), expected_move(c, direction)) << "from " << c << " by " << std::hex << direction;
            const std::string sound = (direction & (kUp | kDown)) ? "move" : "adjust";
            EXPECT_EQ(log, (Log{sound + "(" + std::to_string(direction | 0x10) + ")", "expired"}));
        }
    }
    // Only the first set bit counts, in the order up, down, left, right.
    start_entry(0, 20);
    frame(0, kDown | kUp | kRight, 0);
    EXPECT_EQ(cursor(0), 11);
}

TEST_F(RecordNames, ANameCannotStartWithASpaceAndTheTwelfthCharacterMovesToTheEndButton) {
    start_entry(0, -3);
    frame(0, 0, 0x2);
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(length(0), 0);
    start_entry(0, 0);  // 'A'
    for (int i = 0; i < 11; ++i) frame(0, 0, 0x2);
    EXPECT_EQ(text(0), "AAAAAAAAAAA");
    EXPECT_EQ(cursor(0), 0);
    write_u16(rdram(), game::g_name_entry_cursor.address, static_cast<std::uint16_t>(-3));
    frame(0, 0, 0x2);  // the twelfth: a space
    EXPECT_EQ(text(0), "AAAAAAAAAAA ");
    EXPECT_EQ(length(0), 12);
    EXPECT_EQ(cursor(0), -1);
    // The next press ends the entry and the trailing space is gone.
    const Log log = frame(0, 0, 0x2);
    EXPECT_EQ(log, (Log{"choice(2)", "expired", "filter"}));
    EXPECT_EQ(text(0), "AAAAAAAAAAA");
    EXPECT_EQ(mem_u8(rdram(), game::g_name_entry_active.address), 0);
    EXPECT_EQ(read_text(rdram(), game::remembered_name(0)), "AAAAAAAAAAA");
}

TEST_F(RecordNames, DeletingAndTheButtonsThatEndAnEntry) {
    start_entry(1, 10);  // 'K'
    frame(1, 0, 0x2);
    frame(1, 0, 0x2);
    EXPECT_EQ(text(1), "KK");
    EXPECT_EQ(frame(1, 0, 0x4), (Log{"expired", "choice(4)"}));  // erase button
    EXPECT_EQ(text(1), "K");
    write_u16(rdram(), game::g_name_entry_cursor.address + 2, static_cast<std::uint16_t>(-2));
    frame(1, 0, 0x2);
    frame(1, 0, 0x2);  // nothing left to delete
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(length(1), 0);
    // Button 0x1 ends from anywhere; an expired timer too.
    start_entry(1, 10);
    frame(1, 0, 0x2);
    frame(1, 0, 0x1);
    EXPECT_EQ(mem_u8(rdram(), game::g_name_entry_active.address + 1), 0);
    start_entry(1, 10);
    calls_["expired"].returns({1});
    frame(1, 0, 0);
    EXPECT_EQ(mem_u8(rdram(), game::g_name_entry_active.address + 1), 0);
}

TEST_F(RecordNames, AFinishedNameBecomesTheHolderOfThePlayersNewEntriesAndThePortsName) {
    write_u16(rdram(), game::g_results_course.address, 7);
    write_u8(rdram(), game::record_new_entry(0, 2), 1);
    write_u8(rdram(), game::record_new_entry(2, 0), 1);
    write_u8(rdram(), game::record_new_entry(1, 1), 0);
    register_name("FIRST");
    start_entry(1, 3);  // 'D'
    frame(1, 0, 0x2);
    frame(1, 0, 0x1);
    EXPECT_EQ(mem_u32(rdram(), game::course_record_holder(7, 0, 2)), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::course_record_holder(7, 2, 0)), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::course_record_holder(7, 1, 1)), 0xFFFFFFFFu);
    EXPECT_EQ(mem_u32(rdram(), game::g_port_name_index.address + 4), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::g_player_name_ref.address + 4), 1u);
}

TEST_F(RecordNames, RemembersReusesAgesAndEvictsNames) {
    EXPECT_EQ(register_name("ANN"), 0u);
    EXPECT_EQ(register_name("BOB"), 1u);
    EXPECT_EQ(age(0), 1);
    EXPECT_EQ(register_name("ANN"), 0u);  // already remembered: its index, youngest again
    EXPECT_EQ(age(0), 0);
    EXPECT_EQ(age(1), 1);
    for (std::uint32_t i = 2; i < 20; ++i) EXPECT_EQ(register_name("N" + std::to_string(i)), i);
    // All 20 taken: the first name no record refers to is replaced.
    for (std::uint32_t i = 0; i < 20; ++i) write_u32(rdram(), game::course_record_holder(i % 12, i / 12, i % 5), i);
    write_u32(rdram(), game::course_record_holder(11, 2, 4), 0xFFFFFFFFu);
    write_u32(rdram(), game::course_record_holder(3, 0, 3), 0xFFFFFFFFu);  // name 3 no longer referred to
    EXPECT_EQ(register_name("NEW"), 3u);
    EXPECT_EQ(read_text(rdram(), game::remembered_name(3)), "NEW");
    // Every name referred to: the oldest (BOB, never used since) goes and its references clear.
    write_u32(rdram(), game::course_record_holder(3, 0, 3), 3);
    write_u32(rdram(), game::course_record_holder(5, 2, 0), 1);
    EXPECT_EQ(register_name("LAST"), 1u);
    EXPECT_EQ(read_text(rdram(), game::remembered_name(1)), "LAST");
    for (std::uint32_t k = 0; k < 12; ++k)
        for (std::uint32_t l = 0; l < 3; ++l)
            for (std::uint32_t s = 0; s < 5; ++s) EXPECT_NE(mem_u32(rdram(), game::course_record_holder(k, l, s)), 1u);
    EXPECT_EQ(mem_u32(rdram(), game::course_record_holder(5, 2, 0)), 0xFFFFFFFFu);
}

TEST_F(RecordNames, PreparationTakesAPakSavesNameWithAtMostTwelveCharactersAndOffersTheOthersTheirLastName) {
    saves_.on_pak(0);
    write_text(rdram(), PlayerSaves::profile(0) + game::save_profile::kName, "ABCDEFGHIJKLMNOPQRST");
    write_u8(rdram(), game::record_new_entry(0, 0), 0);
    write_u8(rdram(), game::record_new_entry(1, 4), 1);
    write_u32(rdram(), game::g_port_name_index.address + 4, 2);
    write_text(rdram(), game::remembered_name(2), "CAROL");
    fill(rdram(), game::name_entry_text(0), 26, 0xEE);
    machine_.call().call(game::routine::results_name_entry_prepare);
    EXPECT_EQ(mem_u8(rdram(), game::g_name_entry_active.address), 0);
    EXPECT_EQ(text(0), "ABCDEFGHIJKL");
    EXPECT_EQ(mem_u32(rdram(), game::g_player_name_ref.address), PlayerSaves::cell(0));
    EXPECT_EQ(mem_u8(rdram(), game::g_name_entry_active.address + 1), 1);
    EXPECT_EQ(text(1), "CAROL");
    EXPECT_EQ(length(1), 5);
    EXPECT_EQ(cursor(1), -1);
    EXPECT_EQ(mem_u32(rdram(), game::g_player_name_ref.address + 4), 2u);
    // A player whose cell is unset types a name, starting empty.
    write_u32(rdram(), game::player_record(1) + game::player_field::kSaveContext, 0);
    write_u32(rdram(), game::g_port_name_index.address + 4, 0xFFFFFFFFu);
    machine_.call().call(game::routine::results_name_entry_prepare);
    EXPECT_EQ(text(1), "");
    EXPECT_EQ(length(1), 0);
}

}  // namespace
}  // namespace record_names_test
}  // namespace world_test
