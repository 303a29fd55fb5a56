/*
 * Checks the video interface's double state: setters change the next state, and
 * latch_next_vi_state makes it current. The first two tests write a mode record into guest memory,
 * hand its address to set_vi_mode, latch, and compare the registers, framebuffer and event. The
 * placeholder test takes its mode from the runtime instead, and the special-features test reads
 * the next state without latching. The interface's state lives outside the fixture, so it is reset
 * around each test.
 */
#include "runtime/hardware/video_interface.h"

#include <gtest/gtest.h>

#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

constexpr std::uint32_t kMode = 0x80310000;

// A mode record in guest memory whose every register is distinct.
void write_test_mode(std::uint8_t* rdram, std::uint32_t mode, std::uint32_t control) {
    // The record is one byte, nine words from +4, then two blocks of five words at +0x28 and
    // +0x3C.
    runtime::write_u8(rdram, mode, 0x0E);
    const std::uint32_t common[] = {control, 0x280, 0x03E52239, 0x20C, 0xC15, 0x0C150C15, 0x006C02EC, 0x400, 0x99};
    for (std::uint32_t i = 0; i < std::size(common); ++i) runtime::write_u32(rdram, mode + 4 + 4 * i, common[i]);
    const std::uint32_t field[] = {0x500, 0x800, 0x002301FD, 0x000E0204, 3};
    for (std::uint32_t i = 0; i < std::size(field); ++i) runtime::write_u32(rdram, mode + 0x28 + 4 * i, field[i]);
    // The second block is filled with a marker. The registers are expected to come from the first
    // block, so 0xEEEE in one of them would mean the wrong block was read.
    for (std::uint32_t i = 0; i < std::size(field); ++i) runtime::write_u32(rdram, mode + 0x3C + 4 * i, 0xEEEE);
}

class VideoInterface : public ::testing::Test {
protected:
    VideoInterface() { guestos::reset_video_interface(); }
    ~VideoInterface() override { guestos::reset_video_interface(); }
    std::uint8_t* rdram() { return machine_.rdram(); }
    test_support::GuestMachine machine_;
};

TEST_F(VideoInterface, RegistersFollowTheModeTheFramebufferAndBlanking) {
    write_test_mode(rdram(), kMode, 0x3216);
    guestos::set_vi_mode(rdram(), kMode);
    guestos::swap_vi_buffer(0x80400000);
    guestos::latch_next_vi_state(rdram());

    guestos::ViRegisters expected{};
    expected[guestos::kViControl] = 0x3216;
    // The origin is the framebuffer's physical address plus the block's first word: 0x80400000
    // becomes 0x00400000, and adding 0x500 gives 0x00400500.
    expected[guestos::kViOrigin] = 0x00400000 + 0x500;
    expected[guestos::kViWidth] = 0x280;
    expected[guestos::kViIntr] = 3;
    expected[guestos::kViCurrent] = 0;  // never written
    expected[guestos::kViBurst] = 0x03E52239;
    expected[guestos::kViSync] = 0x20C;
    expected[guestos::kViHSync] = 0xC15;
    expected[guestos::kViLeap] = 0x0C150C15;
    expected[guestos::kViHStart] = 0x006C02EC;
    expected[guestos::kViVStart] = 0x002301FD;
    expected[guestos::kViVBurst] = 0x000E0204;
    expected[guestos::kViXScale] = 0x400;
    expected[guestos::kViYScale] = 0x800;
    EXPECT_EQ(guestos::current_vi_registers(), expected);
    EXPECT_EQ(guestos::get_current_framebuffer(), 0x80400000u);

    guestos::set_vi_black(true);
    guestos::latch_next_vi_state(rdram());
    expected[guestos::kViHStart] = 0;
    EXPECT_EQ(guestos::current_vi_registers(), expected) << "black keeps mode and framebuffer, only hStart is 0";
}

TEST_F(VideoInterface, ChangesWaitInNextUntilARetraceWithAMode) {
    guestos::swap_vi_buffer(0x80400000);
    guestos::set_vi_event(0x80100000, 7, 2);
    // The framebuffer and event are set but no mode is, so this latch must leave them in next,
    // where the later latch still finds them.
    guestos::latch_next_vi_state(rdram());
    EXPECT_EQ(guestos::get_current_framebuffer(), 0u) << "without a mode nothing is latched";
    EXPECT_EQ(guestos::get_next_framebuffer(), 0x80400000u);

    write_test_mode(rdram(), kMode, 0x3216);
    guestos::set_vi_mode(rdram(), kMode);
    guestos::latch_next_vi_state(rdram());
    EXPECT_EQ(guestos::get_current_framebuffer(), 0x80400000u);
    guestos::ViEvent event = guestos::current_vi_event();
    EXPECT_EQ(event.queue, 0x80100000u);
    EXPECT_EQ(event.message, 7u);
    EXPECT_EQ(event.retrace_count, 2u);
    EXPECT_EQ(guestos::next_vi_state().framebuffer, 0x80400000u) << "the new next starts as a copy of current";
}

TEST_F(VideoInterface, PlaceholderFramesUseTheBuiltInMode) {
    guestos::show_placeholder_frame(guestos::kPlaceholderFramebuffers[1]);
    guestos::latch_next_vi_state(rdram());
    guestos::ViRegisters registers = guestos::current_vi_registers();
    EXPECT_EQ(registers[guestos::kViControl], 0x311Eu);
    // The same sum with the built-in mode's offset: 0x00725800 + 0x280 = 0x00725A80.
    EXPECT_EQ(registers[guestos::kViOrigin], 0x00725800u + 0x280u);
    EXPECT_EQ(registers[guestos::kViWidth], 0x140u);
    EXPECT_EQ(registers[guestos::kViIntr], 2u);
    EXPECT_EQ(registers[guestos::kViHStart], 0x006C02ECu);
}

TEST_F(VideoInterface, SpecialFeaturesSwitchControlBitsInOrder) {
    struct Case {
        const char* name;
        std::uint32_t mode_control;
        std::uint32_t features;
        std::uint32_t control_after;
    };
    // Turning the dither filter on sets 0x10000 and clears 0x300, so 0x3300 becomes 0x13000. With
    // 0x40 | 0x80 on a mode of 0x3200, on gives 0x13000 first, then off clears 0x10000 and brings
    // 0x200 back from the mode record: 0x3200.
    const Case cases[] = {
        {"gamma on", 0x3000, 0x01, 0x3008},
        {"gamma off", 0x300C, 0x02, 0x3004},
        {"gamma dither on", 0x3000, 0x04, 0x3004},
        {"gamma dither off", 0x300C, 0x08, 0x3008},
        {"divot on", 0x3000, 0x10, 0x3010},
        {"divot off", 0x3010, 0x20, 0x3000},
        {"dither filter on drops anti-alias", 0x3300, 0x40, 0x13000},
        {"dither filter off takes anti-alias back from the mode", 0x3200, 0x40 | 0x80, 0x3200},
        {"on and off in one call: off is applied last", 0x3000, 0x01 | 0x02, 0x3000},
    };
    for (const Case& c : cases) {
        // The fixture resets only once per test, so without this a case would start from the
        // control word the previous one left.
        guestos::reset_video_interface();
        write_test_mode(rdram(), kMode, c.mode_control);
        guestos::set_vi_mode(rdram(), kMode);
        guestos::set_vi_special_features(rdram(), c.features);
        EXPECT_EQ(guestos::next_vi_state().control, c.control_after) << c.name;
    }
}

}  // namespace
