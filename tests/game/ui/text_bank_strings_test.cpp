// The three ways the screens find a string in the bound text bank: a message by number, a
// choice of a text group, and a text of a list entry, on a bank laid out by hand, and the
// lookups that leave guest RAM answering 0 instead of reading past it.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/ui/text_bank_records.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace ui_test::text_bank {
namespace {

using runtime::write_u16;
using runtime::write_u32;

constexpr std::uint32_t kMessages = 0x80300000u;
constexpr std::uint32_t kGroups = 0x80300100u;
constexpr std::uint32_t kChoices = 0x80300200u;
constexpr std::uint32_t kListBase = 0x80300300u;
constexpr std::uint32_t kListFirsts = 0x80300400u;
constexpr std::uint32_t kListTexts = 0x80300500u;

// Stands for the string numbered n of a table: its "address" is recognisable by its number.
constexpr std::uint32_t string_address(std::uint32_t table, std::uint32_t n) { return table + 0x10000u + n; }

class TextBankStrings : public ::testing::Test {
protected:
    TextBankStrings() {
        std::uint8_t* ram = machine_.rdram();
        const std::uint32_t bank = game::g_text_bank.address;
        write_u32(ram, bank + game::text_bank_index::kMessages, kMessages);
        write_u32(ram, bank + game::text_bank_index::kList1, kGroups);
        write_u32(ram, bank + game::text_bank_index::kTable2, kChoices);
        write_u32(ram, bank + game::text_bank_index::kList3, kListBase);
        write_u32(ram, bank + game::text_bank_index::kList4, kListFirsts);
        write_u32(ram, bank + game::text_bank_index::kTable5, kListTexts);
        for (std::uint32_t n = 0; n < 32; ++n) {
            write_u32(ram, kMessages + 4 * n, string_address(kMessages, n));
            write_u32(ram, kChoices + 4 * n, string_address(kChoices, n));
            write_u32(ram, kListTexts + 4 * n, string_address(kListTexts, n));
        }
        // Group g starts at choice 3g + 1; the lists start at entry 2 of the first-string
        // array, and entry e's texts at 4e.
        for (std::uint16_t g = 0; g < 8; ++g) write_u16(ram, kGroups + 2 * g, static_cast<std::uint16_t>(3 * g + 1));
        write_u16(ram, kListBase, 2);
        for (std::uint16_t e = 0; e < 8; ++e)
            write_u16(ram, kListFirsts + 2 * (2 + e), static_cast<std::uint16_t>(4 * e));
    }
    test_support::GuestMachine machine_;
};

TEST_F(TextBankStrings, FindsMessagesGroupChoicesAndListTextsWhereTheIndexSays) {
    const std::uint8_t* ram = machine_.rdram();
    EXPECT_EQ(game::text_bank_message(ram, 5), string_address(kMessages, 5));
    // Group 2 starts at 7: its choice 1 is string 8.
    EXPECT_EQ(game::text_bank_group_string(ram, 2, 1), string_address(kChoices, 8));
    EXPECT_EQ(game::text_bank_group_string(ram, 0, 0), string_address(kChoices, 1));
    // List entry 3: first-string array entry 2 + 3 holds 12; its label is 12, value 1's text 14.
    EXPECT_EQ(game::text_bank_list_string(ram, 3, 0), string_address(kListTexts, 12));
    EXPECT_EQ(game::text_bank_list_string(ram, 3, 2), string_address(kListTexts, 14));
}

TEST_F(TextBankStrings, AnIndexOrTableOutsideGuestRamAnswersNothing) {
    std::uint8_t* ram = machine_.rdram();
    const std::uint32_t bank = game::g_text_bank.address;
    // A group whose first index runs the string table past the end of RAM.
    write_u32(ram, bank + game::text_bank_index::kTable2, runtime::kGuestRamEnd - 4);
    EXPECT_EQ(game::text_bank_group_string(ram, 0, 0), 0u);
    EXPECT_EQ(game::text_bank_group_string(ram, 0, 1), 0u);
    // An unbound bank: every table address is 0.
    write_u32(ram, bank + game::text_bank_index::kList1, 0);
    write_u32(ram, bank + game::text_bank_index::kList3, 0);
    EXPECT_EQ(game::text_bank_group_string(ram, 1, 0), 0u);
    EXPECT_EQ(game::text_bank_list_string(ram, 0, 0), 0u);
}

}  // namespace
}  // namespace ui_test::text_bank
