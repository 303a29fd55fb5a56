// The Controller Pak a new player gets, mounted by the game's own pak file system: it opens as
// it is, with no repair and nothing written, holds no note and has every page free.
#include "tools/setup/blank_controller_pak.h"

#include <gtest/gtest.h>

#include "game/system/pak_file_system/pak_layout.h"
#include "runtime/base/guest_memory.h"
#include "tests/game/system/pak_machine.h"
#include "tests/support/formats/pak_format.h"

namespace {

namespace fmt = test_support::pak_format;
using Bytes = std::vector<std::uint8_t>;

std::uint16_t word_at(const Bytes& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

TEST(BlankControllerPak, MountsWithoutRepairAndStaysAsWritten) {
    const Bytes blank = velkor::setup::new_blank_controller_pak();
    ASSERT_EQ(blank.size(), 32768u);
    pak_test::PakMachine machine;
    test_support::MemoryPak& pak = machine.plug(0, blank);
    EXPECT_EQ(machine.mount(), 0);
    EXPECT_EQ(runtime::mem_s32(machine.rdram(), pak_test::kPfs + game::pak::kPfsStatus), game::pak::kStatusOpen);
    EXPECT_TRUE(pak.bytes() == blank);

    const fmt::PakContents contents = fmt::read_pak(blank);
    EXPECT_EQ(contents.problems, std::vector<std::string>{});
    EXPECT_TRUE(contents.notes.empty());
    EXPECT_EQ(contents.free_pages, 123u);
    machine.expect_si_events_balanced();
}

// Worked by hand: the identification block's two checksums add up to 0xFFF2 in each of its
// four copies, and the index table's checksum (byte 1) over 123 free-page marks 0x0003 is
// 369 mod 256 = 0x71, in both copies.
TEST(BlankControllerPak, ChecksumsWorkedByHand) {
    const Bytes blank = velkor::setup::new_blank_controller_pak();
    for (std::size_t id : {0x20u, 0x60u, 0x80u, 0xC0u}) {
        SCOPED_TRACE(id);
        std::uint16_t sum = 0;
        for (std::size_t i = 0; i < 28; i += 2) sum = static_cast<std::uint16_t>(sum + word_at(blank, id + i));
        EXPECT_EQ(word_at(blank, id + 28), sum);
        EXPECT_EQ(static_cast<std::uint16_t>(word_at(blank, id + 28) + word_at(blank, id + 30)), 0xFFF2);
        EXPECT_TRUE(Bytes(blank.begin() + id, blank.begin() + id + 32) ==
                    Bytes(blank.begin() + 0x20, blank.begin() + 0x40));
    }
    for (std::size_t table : {0x100u, 0x200u}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(blank[table + 1], 0x71);
        for (std::size_t page = 5; page < 128; ++page) EXPECT_EQ(word_at(blank, table + page * 2), 0x0003);
    }
}

TEST(BlankControllerPak, EachPakGetsItsOwnSerial) {
    const Bytes first = velkor::setup::new_blank_controller_pak();
    const Bytes second = velkor::setup::new_blank_controller_pak();
    EXPECT_FALSE(Bytes(first.begin() + 0x20, first.begin() + 0x38) ==
                 Bytes(second.begin() + 0x20, second.begin() + 0x38));
    EXPECT_TRUE(Bytes(first.begin() + 0x100, first.end()) == Bytes(second.begin() + 0x100, second.end()));
}

}  // namespace
