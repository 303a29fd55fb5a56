// Microcode detection with injected database rows over fabricated segments: the largest
// matching size wins, text and data must share a descriptor, type-0 microcode runs RDP commands
// only, the flags follow the last detection, and an unknown microcode is reported once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lantern/src/hle/gbi.h"
#include "lantern/src/hle/interpreter.h"
#include "lantern/src/hle/rsp.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/renderer/lantern_fakes.h"
#include "tests/support/synthetic_game/gbi_writer.h"

namespace {

using namespace test_support;

// The segments lie 0x4000 bytes apart, more than the largest size hashed below (0x1430), so no row
// reads into its neighbour.
constexpr std::uint32_t kText = 0x100000;
constexpr std::uint32_t kData = 0x104000;
constexpr std::uint32_t kOtherText = 0x108000;
constexpr std::uint32_t kOtherData = 0x10C000;
constexpr std::uint32_t kList = 0x200000;

// An unknown label fails the test with its name, but the null pointer is still returned and the
// test goes on.
const Lantern::GBIDescriptor* named(const char* label) {
    const Lantern::GBIDescriptor* descriptor = descriptorNamed(label);
    EXPECT_NE(descriptor, nullptr) << label;
    return descriptor;
}

// Holds guest memory with two fabricated microcodes. The tests build their database rows from that
// same memory, so no real microcode is needed.
class GBIDetection : public ::testing::Test {
protected:
    GBIDetection() {
        fabricateMicrocode(rdram(), kText, kData, nullptr, 1);
        fabricateMicrocode(rdram(), kOtherText, kOtherData, nullptr, 2);
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Hashes the segment as it is in memory now, so the row matches by construction. A write to
    // the segment after this call would make the row stop matching.
    Lantern::GBIDatabaseEntry row(std::uint32_t address, std::uint32_t size,
                                  std::vector<const Lantern::GBIDescriptor*> candidates) {
        return {size, segmentHash(rdram(), address, size), std::move(candidates)};
    }
    // Detection on a fresh interpreter with the given rows; standard error is captured.
    Lantern::GBI* detect(LanternHarness& harness, std::uint32_t text, std::uint32_t data) {
        ::testing::internal::CaptureStderr();
        harness.interpreter->loadUCode(text, data, true);
        messages_ = ::testing::internal::GetCapturedStderr();
        return harness.interpreter->currentGBI;
    }

    GuestMachine machine_;
    std::string messages_;
};

// Both text rows are hashed from the same address, so both match: 0x13F8 bytes for one descriptor
// and 0x1430 for the other. The data row allows either, which leaves the text size to decide.
TEST_F(GBIDetection, TheLargestMatchingTextSizeWins) {
    const Lantern::GBIDescriptor* small = named("F3DEX2.fifo 2.04H");
    const Lantern::GBIDescriptor* large = named("S2DEX2.fifo 2.05");
    LanternHarness harness(rdram(), {row(kText, 0x1430, {large}), row(kText, 0x13F8, {small})},
                           {row(kData, 0x420, {small, large})});
    Lantern::GBI* gbi = detect(harness, kText, kData);
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->type, Lantern::kGBIS2DEX2);
    EXPECT_EQ(messages_, "");
}

// Each segment matches a row, but the two candidate lists have nothing in common. This gets its
// own message, unlike a segment that is not found at all.
TEST_F(GBIDetection, TextAndDataThatShareNoDescriptorAreRefused) {
    LanternHarness harness(rdram(), {row(kText, 0x1390, {named("F3DEX2.fifo 2.08")})},
                           {row(kData, 0x420, {named("F3DEX2.fifo 2.07")})});
    EXPECT_EQ(detect(harness, kText, kData), nullptr);
    EXPECT_EQ(messages_,
              "Unable to find a GBI that is shared between the text and data segment. Is the GBI database configured "
              "incorrectly?\n");
}

// The descriptor is found, but its type selects the registry's entry for no microcode, so the
// result is not null and RDP commands still run.
TEST_F(GBIDetection, ATypeZeroMicrocodeRunsOnlyRDPCommands) {
    const Lantern::GBIDescriptor* l3dex = named("L3DEX 1.23");
    LanternHarness harness(rdram(), {row(kText, 0x1000, {l3dex})}, {row(kData, 0x800, {l3dex})});
    Lantern::GBI* gbi = detect(harness, kText, kData);
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi, &harness.interpreter->registry().gbi(Lantern::kGBINone));
    EXPECT_NE(gbi->table[0xF6], nullptr) << "RDP commands are installed";
    // 0x01 is the vertex load in F3DEX2.
    EXPECT_EQ(gbi->table[0x01], nullptr) << "no RSP command is";
    writeVertices(rdram(), 0x300000, {{0, 0, 0, 0, 0, 0, 0, 0, 0}});
    GbiWriter list(rdram(), kList);
    // The vertex command stands between two RDP commands. It must be passed over without loading
    // anything, and the rectangle after it must still be drawn.
    list.colorImage(0, 2, 320, 0x400000).vertex(0x300000, 1, 0).fillRect(0, 0, 40, 40).fullSync().raw(0xB8000000, 0);
    ASSERT_TRUE(harness.runTask(kText, kData, kList));
    EXPECT_EQ(harness.published().drawData.srcWorldIndices.size(), 0u);
    EXPECT_EQ(harness.published().framebufferPairs[0].drawCallCount, 1u);
}

// Both versions resolve to the same GBI object, and each detection rewrites its flags.
TEST_F(GBIDetection, FlagsFollowTheLastDetectedVersionOfAFamily) {
    const Lantern::GBIDescriptor* h = named("F3DEX2.fifo 2.04H");
    const Lantern::GBIDescriptor* plain = named("F3DEX2.fifo 2.08");
    LanternHarness harness(rdram(), {row(kText, 0x1390, {h}), row(kOtherText, 0x1390, {plain})},
                           {row(kData, 0x420, {h}), row(kOtherData, 0x420, {plain})});
    Lantern::GBI* first = detect(harness, kText, kData);
    ASSERT_NE(first, nullptr);
    // This has to be read before the second detection, since first and second point to the same
    // object and the flag is 0 afterwards.
    EXPECT_EQ(first->flags.H, 1);
    Lantern::GBI* second = detect(harness, kOtherText, kOtherData);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->flags.H, 0);
}

// What is reported depends on the name found in the data: none, a name alone, or a name with sizes
// estimated from the data segment.
TEST_F(GBIDetection, AnUnknownMicrocodeIsReportedOnceAndNotSearchedAgain) {
    struct Case {
        const char* name;
        const char* dataName;  // written into the data segment; null for none
        std::string expected;
    };
    const std::string head =
        "Unable to find a matching GBI in the current database. This game is not supported in HLE.\n";
    const Case cases[] = {
        {"data without a name", nullptr, head},
        {"a name of neither family", "RSP Gfx ucode ZSort 0.33 x",
         head + "Detected name in data: RSP Gfx ucode ZSort 0.33 x\n"},
        {"an F3DEX name without a version 2", "RSP Gfx ucode F3DEX 1.23",
         head + "Detected name in data: RSP Gfx ucode F3DEX 1.23\n"},
        {"an F3DEX2 name", "RSP Gfx ucode F3DEX fifo 2.08",
         head + "Detected name in data: RSP Gfx ucode F3DEX fifo 2.08\nDetected text size is 0x1390\nEstimated data "
                "size is 0x420\n"},
        {"an S2DEX2 name", "RSP Gfx ucode S2DEX fifo 2.05",
         head + "Detected name in data: RSP Gfx ucode S2DEX fifo 2.05\nDetected text size is 0x18C0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets new memory, so a name written by an earlier case cannot be found by a
        // later one.
        GuestMachine machine;
        std::uint8_t* memory = machine.rdram();
        const std::uint32_t data = runtime::kGuestMemoryBase + kData;
        if (c.dataName != nullptr) {
            const std::size_t length = std::strlen(c.dataName);
            for (std::size_t i = 0; i < length; ++i) runtime::write_u8(memory, data + 0x100 + i, c.dataName[i]);
        }
        // The text size comes from two values, 0x1000 + 0x38F + 1 = 0x1390 for an F3DEX2 name. All
        // these fields are written in every case, so a message without sizes is due to the name
        // and not to absent data.
        runtime::write_u32(memory, data + 0x410, 0x1000);
        runtime::write_u16(memory, data + 0x414, 0x38F);
        runtime::write_u16(memory, data + 0x380, 0x420);
        // The S2DEX2 size is read from another place in the same way: 0x1800 + 0xBF + 1 = 0x18C0.
        runtime::write_u32(memory, data + 0x31C, 0x1800);
        runtime::write_u16(memory, data + 0x320, 0xBF);
        LanternHarness harness(memory);
        ::testing::internal::CaptureStderr();
        harness.interpreter->loadUCode(kText, kData, true);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
        // The result stays null after a failure, so the refused addresses must be remembered apart
        // from it. Otherwise the next load would search and report again.
        EXPECT_EQ(harness.interpreter->currentGBI, nullptr);
        ::testing::internal::CaptureStderr();
        // The low three bits and the top byte are ignored, so 0x80100005 is the same text address
        // as 0x100000.
        harness.interpreter->loadUCode(kText | 0x80000005, kData, true);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no second attempt at the same addresses";
    }
}

// Rows added to the built-in database make a microcode it does not list known, as that row's
// descriptor; the built-in rows still refuse it before.
TEST_F(GBIDetection, AddedRowsMakeAnUnlistedMicrocodeKnown) {
    const Lantern::GBIDescriptor* descriptor = named("F3DEX2.fifo 2.08");
    LanternHarness harness(rdram());
    // The refusal is tried at the other pair of addresses on purpose. A failed pair is not
    // searched again, so failing at kText and kData first would make the detection below skip its
    // search even with the new rows.
    EXPECT_EQ(detect(harness, kOtherText, kOtherData), nullptr);
    harness.interpreter->registry().addDatabaseRows(row(kText, 0x1390, {descriptor}), row(kData, 0x420, {descriptor}));
    Lantern::GBI* gbi = detect(harness, kText, kData);
    ASSERT_NE(gbi, nullptr) << messages_;
    EXPECT_EQ(gbi->type, descriptor->type);
}

// A task may load the same microcode again with its addresses written differently. The search is
// skipped then, but the state that a task start resets must still be reset.
TEST_F(GBIDetection, UnchangedAddressesSkipDetectionButRunTheTaskHook) {
    const Lantern::GBIDescriptor* f3dex2 = named("F3DEX2.fifo 2.08");
    LanternHarness harness(rdram(), {row(kText, 0x1390, {f3dex2})}, {row(kData, 0x420, {f3dex2})});
    ASSERT_NE(detect(harness, kText, kData), nullptr);
    // Sets a value the hook does not use, so that finding 2 afterwards can only come from the hook
    // having run again.
    harness.state->rsp->setClipRatio(0, 9);
    // Bits 0..2 and above bit 23 are not part of the address.
    harness.interpreter->loadUCode(kText | 0x03000007, kData | 0x5, true);
    EXPECT_EQ(harness.state->rsp->clipRatios[0], 2) << "the task-start hook ran again";
}

}  // namespace
