// Freeing and recolouring one frame box on guest memory, the sprite routines recording fakes:
// which descriptors go, what stays, and what each descriptor draws with afterwards.
#include "game/flow/frame_box_changes.h"

#include <gtest/gtest.h>

#include "game/core_services/sprite_desc_records.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/frame_boxes.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/guest_harness/recorded_calls.h"

namespace flow_test {
namespace {

using Log = std::vector<std::string>;
using runtime::mem_u32;
using runtime::mem_u8;
using runtime::write_u32;
using runtime::write_u8;
namespace box = game::ui_box;

// The last descriptor starts at 0x80430000 + 4 x 64 = 0x80430100, well short of the colours.
constexpr std::uint32_t kDescriptors = 0x80430000u;  // five 64-byte descriptors
constexpr std::uint32_t kColours = 0x80431000u;      // interior then frame colour
// The order gives each part its descriptor number: top 0, left 1, interior 2, right 3, bottom 4.
// The expected logs depend on it, since the routines are expected to visit the parts in this
// order.
constexpr std::uint32_t kBoxParts[] = {box::kTop, box::kLeft, box::kInterior, box::kRight, box::kBottom};

// Box record 3 starts in use, with the keep byte set and a descriptor for each of the five parts.
// The box routines are the real ones, while the two sprite routines they call are replaced by
// fakes that log one argument, the descriptor's address.
class FrameBoxChanges : public ::testing::Test {
protected:
    FrameBoxChanges() {
        test_support::GuestMachine::register_rows(game::frame_box_change_rows());
        calls_.add("free", game::routine::sprite_desc_group_free, 1);
        calls_.add("set", game::routine::sprite_set, 1);
        write_u8(rdram(), b + box::kInUse, 1);
        write_u8(rdram(), b + box::kKeep, 1);
        for (std::uint32_t i = 0; i < 5; ++i) write_u32(rdram(), b + kBoxParts[i], descriptor(i));
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    static std::uint32_t descriptor(std::uint32_t i) { return kDescriptors + 64 * i; }
    // Builds the text the log is expected to hold. The address is printed as a signed number, so
    // descriptor 0 at 0x80430000 reads free(-2143092736) with "free".
    static std::string named(const char* what, std::uint32_t i) {
        return std::string(what) + "(" + std::to_string(static_cast<std::int32_t>(descriptor(i))) + ")";
    }
    // Four colour bytes as one number, red first (they are not word-aligned).
    std::uint32_t colour(std::uint32_t address) {
        std::uint32_t value = 0;
        for (std::uint32_t i = 0; i < 4; ++i) value = value << 8 | mem_u8(rdram(), address + i);
        return value;
    }
    void free_box(std::uint32_t address) { machine_.call().u32(address).call(game::routine::ui_box_free); }

    // Computed from the index alone, so it can be initialised ahead of the machine.
    const std::uint32_t b = game::ui_box_record(3);
    test_support::GuestMachine machine_;
    test_support::RecordedCalls calls_;
};

TEST_F(FrameBoxChanges, FreeingTakesTheDescriptorsItHasAndKeepsTheRest) {
    // With left and bottom zeroed, descriptors 1 and 4 are missing, so the free calls must be for
    // 0, 2 and 3 and none may be made with a null descriptor.
    write_u32(rdram(), b + box::kLeft, 0);
    write_u32(rdram(), b + box::kBottom, 0);
    for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram(), b + box::kInteriorColour + i, std::uint8_t(i + 1));
    free_box(b);
    EXPECT_EQ(calls_.log(), (Log{named("free", 0), named("free", 2), named("free", 3)}));
    for (std::uint32_t part : kBoxParts) EXPECT_EQ(mem_u32(rdram(), b + part), 0u);
    EXPECT_EQ(mem_u8(rdram(), b + box::kInUse), 0u);
    EXPECT_EQ(mem_u8(rdram(), b + box::kKeep), 1u) << "the keep byte stays";
    EXPECT_EQ(colour(b + box::kInteriorColour), 0x01020304u) << "the colours stay";

    // Emptying the log makes the next check cover just the repeated free and the null box.
    calls_.clear();
    free_box(b);
    free_box(0);
    EXPECT_TRUE(calls_.log().empty()) << "a free box and no box do nothing";
}

TEST_F(FrameBoxChanges, NewColoursReachTheInteriorAndTheFourFrameLinesWithTheirOwnAlpha) {
    // The interior gets 10 11 12 13 and the frame A0 A1 A2 A3, so a swapped source or a wrong byte
    // order shows up in the value read back.
    for (std::uint32_t i = 0; i < 4; ++i) {
        write_u8(rdram(), kColours + i, static_cast<std::uint8_t>(0x10 + i));
        write_u8(rdram(), kColours + 4 + i, static_cast<std::uint8_t>(0xA0 + i));
    }
    machine_.call().u32(b).u32(kColours).u32(kColours + 4).call(game::routine::ui_box_set_colors);
    EXPECT_EQ(colour(b + box::kInteriorColour), 0x10111213u);
    EXPECT_EQ(colour(b + box::kFrameColour), 0xA0A1A2A3u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        const bool interior = kBoxParts[i] == box::kInterior;
        // A descriptor must point at the colour bytes inside the box record and not at the
        // caller's buffer, which need not outlive the call.
        EXPECT_EQ(mem_u32(rdram(), descriptor(i) + game::sprite_desc::kWord04),
                  b + (interior ? box::kInteriorColour : box::kFrameColour))
            << "part " << i;
        // The alpha is the fourth colour byte: 0x13 for the interior and 0xA3 for the four lines.
        EXPECT_EQ(mem_u8(rdram(), descriptor(i) + game::sprite_desc::kAlpha), interior ? 0x13u : 0xA3u) << "part " << i;
    }
    // One set call per part shows that the sprites are refreshed after a change of colour, with
    // none left out or done twice.
    EXPECT_EQ(calls_.log(), (Log{named("set", 0), named("set", 1), named("set", 2), named("set", 3), named("set", 4)}));
}

// A null box must return before any sprite is set; the colour pointers are valid, so the box is
// the one thing missing.
TEST_F(FrameBoxChanges, RecolouringNoBoxIsIgnored) {
    machine_.call().u32(0).u32(kColours).u32(kColours + 4).call(game::routine::ui_box_set_colors);
    EXPECT_TRUE(calls_.log().empty());
}

}  // namespace
}  // namespace flow_test
