// The progress screen's code keyboard: every key and the delete key under each of the four moves
// against a model of the keyboard's geometry (rows of 12, 12 and 8 keys with a wide delete key
// after the last, whose own column is 9 and which covers columns 8 to 11), the typing, the code
// check's three kinds of answer, deleting, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/progress_screen.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "tests/game/frontend/progress_machine.h"

namespace frontend_test {
namespace {

using runtime::mem_s16;
using runtime::mem_u8;
using runtime::write_u8;
using Log = std::vector<std::string>;

constexpr int kDelete = -2;

// The model: a key's row and column; the delete key sits on the third row after key 31.
struct Place {
    int row, column;
};
Place place_of(int key) { return key == kDelete ? Place{2, 8} : Place{key / 12, key % 12}; }
int key_at(int row, int column) {
    if (row == 2 && column >= 8) return kDelete;
    return row * 12 + column;
}
int row_length(int row) { return row == 2 ? 9 : 12; }
int model_move(int key, std::uint32_t button) {
    Place p = place_of(key);
    if (button == kUp || button == kDown) {
        const int column = key == kDelete ? 9 : p.column;  // the delete key leaves from its middle
        const int row = (p.row + (button == kUp ? 2 : 1)) % 3;
        return key_at(row, column);
    }
    const int length = row_length(p.row);
    const int column = (p.column + (button == kLower ? length - 1 : 1)) % length;
    return key_at(p.row, column);
}

class CodeKeyboard : public ProgressMachine {
protected:
    CodeKeyboard() {
        calls_.add("rows", game::routine::fe_progress_rows_update);
        write_u8(rdram(), game::g_progress_code_entry.address, 1);
        for (std::uint32_t i = 0; i < 20; ++i) write_u8(rdram(), game::g_progress_code_text.address + i, '.');
        write_u8(rdram(), game::g_progress_code_text.address + 20, 0);
    }
    void frame(std::uint32_t repeat, std::uint32_t pressed = 0) {
        runtime::write_u32(rdram(), game::g_menu_buttons_repeat.address, repeat);
        runtime::write_u32(rdram(), game::g_menu_buttons_pressed.address, pressed);
        call(game::routine::fe_progress_code_keyboard);
    }
    void set_key(int key) { runtime::write_u16(rdram(), game::g_code_key.address, static_cast<std::uint16_t>(key)); }
    int key() { return mem_s16(rdram(), game::g_code_key.address); }
    int length() { return mem_s16(rdram(), game::g_code_length.address); }
    std::string code() {
        std::string text;
        for (std::uint32_t i = 0; i < 20; ++i)
            text += static_cast<char>(mem_u8(rdram(), game::g_progress_code_text.address + i));
        return text;
    }
    // Types `count` keys, key k typing 'A' + k.
    void type(int count) {
        for (int i = 0; i < count; ++i) {
            set_key(i % 32);
            frame(0, 0x2);
        }
    }
};

TEST_F(CodeKeyboard, EveryKeyMovesAsTheKeyboardIsLaidOut) {
    const std::pair<std::uint32_t, int> moves[] = {{kUp, 40}, {kDown, 39}, {kLower, 41}, {kRaise, 44}};
    for (int key = kDelete; key < 32; ++key) {
        if (key == -1) continue;
        for (const auto& [button, sound] : moves) {
            set_key(key);
            calls_.clear();
            frame(button);
            EXPECT_EQ(this->key(), model_move(key, button)) << "key " << key << " button " << button;
            EXPECT_EQ(calls_.log(), (Log{"sound(" + std::to_string(sound) + ")"}));
        }
    }
}

TEST_F(CodeKeyboard, OnlyTheFirstMoveActs) {
    set_key(5);
    frame(kUp | kRaise);
    EXPECT_EQ(key(), 29);
}

TEST_F(CodeKeyboard, TypingFillsTheCodeAndAFullCodeGoesToTheCheck) {
    type(3);
    EXPECT_EQ(length(), 3);
    EXPECT_EQ(code(), "ABC.................");
    calls_["code_check"].returns({0});
    type(17);
    EXPECT_EQ(length(), 20);
    ASSERT_EQ(calls_["code_check"].calls().size(), 1u);
    EXPECT_EQ(calls_["code_check"].calls()[0].args[0], game::g_progress_code_text.address);
    EXPECT_EQ(mem_u8(rdram(), game::g_code_invalid.address), 1);
    EXPECT_EQ(mem_u8(rdram(), game::g_code_refused.address), 0);
    // A full code takes no more characters, though the key still sounds.
    calls_.clear();
    set_key(7);
    frame(0, 0x2);
    EXPECT_EQ(length(), 20);
    EXPECT_EQ(calls_.log(), (Log{"sound(37)"}));
    // Deleting restores the place's full stop and clears the flags; at length 0 it does nothing.
    set_key(kDelete);
    frame(0, 0x2);
    EXPECT_EQ(length(), 19);
    EXPECT_EQ(code(), "ABCABCDEFGHIJKLMNOP.");
    EXPECT_EQ(mem_u8(rdram(), game::g_code_invalid.address), 0);
    for (int i = 0; i < 25; ++i) frame(0, 0x2);
    EXPECT_EQ(length(), 0);
    EXPECT_EQ(code(), "....................");
}

TEST_F(CodeKeyboard, CheckAnswersSetTheirFlagOrAcceptTheCode) {
    struct Case {
        std::uint32_t answer;
        bool invalid, refused, open;
    };
    const Case cases[] = {{0, true, false, true}, {0xFFFFFFFFu, false, true, true}, {1, false, false, false}};
    set_record(true, 1, 5);
    for (const Case& c : cases) {
        runtime::write_u16(rdram(), game::g_code_length.address, 19);
        write_u8(rdram(), game::g_progress_code_entry.address, 1);
        write_u8(rdram(), game::g_code_invalid.address, 0);
        write_u8(rdram(), game::g_code_refused.address, 0);
        runtime::write_u32(rdram(), game::g_progress_snap.address, 0);
        runtime::write_u16(rdram(), game::g_progress_start_from.address, 0);
        calls_["code_check"].returns({c.answer});
        calls_.clear();
        set_key(3);
        frame(0, 0x2);
        EXPECT_EQ(mem_u8(rdram(), game::g_code_invalid.address) != 0, c.invalid);
        EXPECT_EQ(mem_u8(rdram(), game::g_code_refused.address) != 0, c.refused);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_code_entry.address) != 0, c.open);
        EXPECT_EQ(calls_["rows"].calls().size(), c.open ? 0u : 1u);
        EXPECT_EQ(mem_s16(rdram(), game::g_progress_start_from.address), c.open ? 0 : 5);
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_progress_snap.address), c.open ? 0u : 1u);
    }
}

TEST_F(CodeKeyboard, BackOrQuickCloses) {
    for (std::uint32_t button : {0x1u, 0x4u}) {
        write_u8(rdram(), game::g_progress_code_entry.address, 1);
        calls_.clear();
        frame(0, button);
        EXPECT_EQ(mem_u8(rdram(), game::g_progress_code_entry.address), 0);
        EXPECT_EQ(calls_.log(), (Log{"confirm(" + std::to_string(button) + ")"}));
        EXPECT_EQ(runtime::mem_u32(rdram(), game::g_progress_snap.address), 1u);
    }
}

}  // namespace
}  // namespace frontend_test
