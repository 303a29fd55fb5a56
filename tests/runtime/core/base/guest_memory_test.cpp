/*
 * Checks that host accessors see guest memory as the big-endian console does, whatever the size,
 * alignment or overlap of an access. Typed writes are compared with a byte image, typed reads
 * start from such an image, and block copies are checked against single-byte reads or a plain byte
 * loop. Text reads are bounded three ways, by the terminator, by a limit and by the end of a
 * memory range, which is either the console's RAM or the larger guest window. The tests share one
 * base address but build their own machine, so no bytes carry over between them.
 */
#include "runtime/base/guest_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::copy_from_guest;
using runtime::copy_to_guest;

// Word aligned, so adding 1 to 3 reaches the other byte positions within a word.
constexpr std::uint32_t kBase = 0x80100000u;

// Reads the guest image of [kBase, kBase + n) as the console would see it: big-endian bytes.
std::vector<std::uint8_t> guest_image(const std::uint8_t* rdram, std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    copy_from_guest(rdram, kBase, bytes.data(), n);
    return bytes;
}

TEST(GuestMemory, TypedWritesProduceTheBigEndianImage) {
    struct Case {
        const char* name;
        std::function<void(std::uint8_t*)> write;
        std::vector<std::uint8_t> image;  // bytes from kBase
    };
    const std::vector<Case> cases = {
        {"byte at 0", [](std::uint8_t* m) { runtime::write_u8(m, kBase, 0xAB); }, {0xAB, 0, 0, 0}},
        {"byte at 3", [](std::uint8_t* m) { runtime::write_u8(m, kBase + 3, 0xCD); }, {0, 0, 0, 0xCD}},
        {"halfword at 0", [](std::uint8_t* m) { runtime::write_u16(m, kBase, 0x1234); }, {0x12, 0x34, 0, 0}},
        {"halfword at 2", [](std::uint8_t* m) { runtime::write_u16(m, kBase + 2, 0x5678); }, {0, 0, 0x56, 0x78}},
        {"word", [](std::uint8_t* m) { runtime::write_u32(m, kBase, 0x89ABCDEF); }, {0x89, 0xAB, 0xCD, 0xEF}},
        {"u64 high word first",
         [](std::uint8_t* m) { runtime::write_u64(m, kBase, 0x0102030405060708ull); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"float 1.0", [](std::uint8_t* m) { runtime::write_f32(m, kBase, 1.0f); }, {0x3F, 0x80, 0, 0}},
        {"double -2.5", [](std::uint8_t* m) { runtime::write_f64(m, kBase, -2.5); }, {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new machine for each case: the zero bytes in the expected images are memory that the
        // write must leave untouched, so nothing from the previous case may remain.
        test_support::GuestMachine machine;
        c.write(machine.rdram());
        EXPECT_EQ(guest_image(machine.rdram(), c.image.size()), c.image) << c.name;
    }
}

TEST(GuestMemory, TypedReadsOfAHandLaidImage) {
    test_support::GuestMachine machine;
    const std::vector<std::uint8_t> image = {0xFE, 0xDC, 0xBA, 0x98, 0x40, 0x09, 0x21, 0xFB,
                                             0x54, 0x44, 0x2D, 0x18, 0x80, 0x00, 0x00, 0x01};
    copy_to_guest(machine.rdram(), kBase, image.data(), image.size());
    std::uint8_t* m = machine.rdram();
    EXPECT_EQ(runtime::mem_u8(m, kBase + 1), 0xDC);
    // 0xFE has its top bit set and must come back sign-extended: 0xFE - 0x100 = -2.
    EXPECT_EQ(runtime::mem_s8(m, kBase), -2);
    EXPECT_EQ(runtime::mem_u16(m, kBase + 2), 0xBA98);
    EXPECT_EQ(runtime::mem_s16(m, kBase), static_cast<std::int16_t>(0xFEDC));
    EXPECT_EQ(runtime::mem_u32(m, kBase), 0xFEDCBA98u);
    // kBase + 4 is a multiple of 4 but not of 8, so this 64-bit read spans the words 0x400921FB
    // and 0x54442D18, high word first. The same bytes are pi when read as a double.
    EXPECT_EQ(runtime::mem_u64(m, kBase + 4), 0x400921FB54442D18ull);
    EXPECT_DOUBLE_EQ(runtime::mem_f64(m, kBase + 4), 3.141592653589793);
    EXPECT_EQ(runtime::mem_s32(m, kBase + 12), static_cast<std::int32_t>(0x80000001u));
}

TEST(GuestMemory, BlockCopiesRoundTripAtEveryAlignment) {
    test_support::GuestMachine machine;
    // 37 bytes are nine words and one byte, so the lengths 36 and 37 end on a word and just past
    // one.
    std::vector<std::uint8_t> source(37);
    // The values run from 1 to 36 * 7 + 1 = 253 without wrapping, so they are distinct, and none
    // equals the 0xEE used as filler below.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::uint32_t misalign = 0; misalign < 4; ++misalign) {
        for (std::size_t length : {0u, 1u, 3u, 4u, 5u, 36u, 37u}) {
            // Refills the surroundings before each copy. The furthest byte checked is at 3 + 37 =
            // 40, inside the 48 filled bytes.
            runtime::fill_guest(machine.rdram(), kBase, 0xEE, 48);
            copy_to_guest(machine.rdram(), kBase + misalign, source.data(), length);
            std::vector<std::uint8_t> back(length);
            copy_from_guest(machine.rdram(), kBase + misalign, back.data(), length);
            EXPECT_EQ(back, std::vector<std::uint8_t>(source.begin(), source.begin() + length))
                << "misalign " << misalign << " length " << length;
            // Neighbours untouched.
            if (misalign > 0) {
                // With no misalignment the byte before would be kBase - 1, which the fill did not
                // set, hence the condition.
                EXPECT_EQ(runtime::mem_u8(machine.rdram(), kBase + misalign - 1), 0xEE);
            }
            // For length 0 this is the first byte at the destination itself, which shows that an
            // empty copy writes nothing there.
            EXPECT_EQ(runtime::mem_u8(machine.rdram(), static_cast<std::uint32_t>(kBase + misalign + length)), 0xEE);
            // Each byte sits where a byte write would put it.
            for (std::size_t i = 0; i < length; ++i) {
                ASSERT_EQ(runtime::mem_u8(machine.rdram(), static_cast<std::uint32_t>(kBase + misalign + i)),
                          source[i]);
            }
        }
    }
}

TEST(GuestMemory, StringsAreReadUpToTheTerminatorOrLimit) {
    test_support::GuestMachine machine;
    // Starts off a word boundary, so the six letters cross into the next word and the terminator
    // falls on kBase + 1 + 6 = kBase + 7.
    runtime::write_guest_string(machine.rdram(), kBase + 1, "Velkor");
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), kBase + 1), "Velkor");
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), kBase + 1, 3), "Vel");
    EXPECT_EQ(runtime::mem_u8(machine.rdram(), kBase + 7), 0);
}

// Only the console's RAM is mapped here, so a walk that left it would fault.
TEST(GuestMemory, TextsEndWithTheConsolesRam) {
    test_support::GuestMachine machine(runtime::kGuestRamSize);
    constexpr std::uint32_t kLastBytes = runtime::kGuestRamEnd - 16;
    runtime::fill_guest(machine.rdram(), kLastBytes, 'x', 16);  // no terminator before the end
    runtime::write_guest_string(machine.rdram(), kBase, "Velkor");
    struct Case {
        const char* name;
        std::uint32_t address;
        std::uint32_t limit;
        std::uint32_t bytes_from;  // guest_ram_bytes_from
        std::uint32_t length;
    };
    // The limit kGuestRamSize exceeds what remains from any of these addresses, so where it is
    // given, the terminator or the end of RAM has to stop the walk. An address outside RAM has 0
    // bytes left and yields an empty text instead of a read.
    const Case cases[] = {
        {"a text inside", kBase, runtime::kGuestRamSize, runtime::kGuestRamEnd - kBase, 6},
        {"a text shorter than the limit", kBase, 3, runtime::kGuestRamEnd - kBase, 3},
        {"a text that runs into the end", kLastBytes, runtime::kGuestRamSize, 16, 16},
        {"the last byte", runtime::kGuestRamEnd - 1, runtime::kGuestRamSize, 1, 1},
        {"the end itself", runtime::kGuestRamEnd, runtime::kGuestRamSize, 0, 0},
        {"an offset that was never relocated", 0x0000021Du, runtime::kGuestRamSize, 0, 0},
        {"just below guest memory", 0x7FFFFFFFu, runtime::kGuestRamSize, 0, 0},
        {"the uncached mirror", 0xA0100000u, runtime::kGuestRamSize, 0, 0},
        {"the top of the address space", 0xFFFFFFF0u, runtime::kGuestRamSize, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes left depend on the address alone. The text length is the smallest of the
        // distance to the terminator, the limit and these bytes: for the Velkor text with limit 3
        // that is min(6, 3, ...) = 3.
        EXPECT_EQ(runtime::guest_ram_bytes_from(c.address), c.bytes_from);
        EXPECT_EQ(runtime::guest_text_length(machine.rdram(), c.address, c.limit), c.length);
        EXPECT_EQ(runtime::read_guest_string(machine.rdram(), c.address, c.limit).size(), c.length);
    }
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), kLastBytes), std::string(16, 'x'));
}

// Texts of mods and of the runtime heap lie above the console's RAM: they end with the window.
TEST(GuestMemory, WindowTextsReachPastTheRamAndEndWithTheWindow) {
    test_support::GuestMachine machine;
    // 0x800000 bytes (8 MiB) past the end of RAM but still inside the window, so the two kinds of
    // reader must disagree about this address.
    constexpr std::uint32_t kModText = runtime::kGuestRamEnd + 0x800000u;
    constexpr std::uint32_t kLastBytes = runtime::kGuestWindowEnd - 8;
    runtime::write_guest_string(machine.rdram(), kModText, "mod option");
    runtime::fill_guest(machine.rdram(), kLastBytes, 'x', 8);
    EXPECT_EQ(runtime::read_guest_string(machine.rdram(), kModText), "") << "the game's own texts end with RAM";
    EXPECT_EQ(runtime::read_guest_window_string(machine.rdram(), kModText), "mod option");
    EXPECT_EQ(runtime::read_guest_window_string(machine.rdram(), kModText, 3), "mod");
    // There is no terminator in these 8 bytes, so the end of the window alone stops the read.
    EXPECT_EQ(runtime::read_guest_window_string(machine.rdram(), kLastBytes), std::string(8, 'x'));
    // The end is exclusive: the address itself already has no bytes left.
    EXPECT_EQ(runtime::read_guest_window_string(machine.rdram(), runtime::kGuestWindowEnd), "");
    EXPECT_EQ(runtime::read_guest_window_string(machine.rdram(), 0x0000021Du), "");
    EXPECT_EQ(runtime::guest_window_bytes_from(kLastBytes), 8u);
}

TEST(GuestMemory, GuestToGuestCopyIsBytewiseFrontToBack) {
    test_support::GuestMachine machine;
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    copy_to_guest(machine.rdram(), kBase, bytes, sizeof(bytes));
    // An overlapping forward copy repeats the pattern, as a byte loop on the console does.
    runtime::copy_guest_to_guest(machine.rdram(), kBase + 2, kBase, 4);
    // Bytes 0 and 1 go to 2 and 3, and are then read again from there for 4 and 5. A copy that
    // preserved the overlapped source would give 1, 2, 1, 2, 3, 4.
    EXPECT_EQ(guest_image(machine.rdram(), 6), (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2}));
}

TEST(GuestMemory, GuestToGuestCopyMatchesAByteLoopAtEveryOverlapAndAlignment) {
    // The destination from 40 bytes before the source to 40 after it, the source at each
    // alignment, lengths around word boundaries and past the distance: the guest image must
    // be what a byte loop front to back makes of the same bytes, neighbours included.
    test_support::GuestMachine machine;
    // Wide enough for the extremes: the lowest destination is 100 - 40 = 60, and the highest end
    // is 103 + 40 + 100 = 243, so the byte loop stays inside the vector.
    constexpr std::size_t kRegion = 256;
    std::vector<std::uint8_t> initial(kRegion);
    // 37 is odd, so the 256 values are all different and a byte taken from the wrong place is
    // noticed.
    for (std::size_t i = 0; i < kRegion; ++i) initial[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::uint32_t source = 100; source < 104; ++source) {
        for (int delta = -40; delta <= 40; ++delta) {
            for (std::size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 64u, 100u}) {
                // Added as signed integers because delta can be negative: 100 - 40 gives 60.
                std::uint32_t destination = static_cast<std::uint32_t>(static_cast<int>(source) + delta);
                std::vector<std::uint8_t> expected = initial;
                // Reads from expected and not from initial, so that bytes already overwritten are
                // copied again, as a front-to-back loop does on overlap.
                for (std::size_t i = 0; i < length; ++i) expected[destination + i] = expected[source + i];
                // Restores the whole region, since the previous combination changed it and
                // expected starts from initial.
                copy_to_guest(machine.rdram(), kBase, initial.data(), kRegion);
                runtime::copy_guest_to_guest(machine.rdram(), kBase + destination, kBase + source, length);
                ASSERT_EQ(guest_image(machine.rdram(), kRegion), expected)
                    << "source " << source << " destination " << destination << " length " << length;
            }
        }
    }
}

}  // namespace
