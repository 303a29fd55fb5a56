// The thread, address and device-register routines of section 0.
#include <gtest/gtest.h>

#include <vector>

#include "game/symbols/boot_segment_globals.h"
#include "game/system/scheduler/device_registers.h"
#include "game/system/scheduler/frame_clock.h"
#include "game/system/scheduler/scheduler.h"
#include "game/system/scheduler/system_threads.h"
#include "game/system/scheduler/thread_routines.h"
#include "game/system/scheduler/video_modes.h"
#include "runtime/base/guest_calling_convention.h"
#include "tests/game/system/system_layer_machine.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace system_layer_test {
namespace {

using runtime::mem_u32;
using runtime::write_u32;

// The list head is a single word that holds the first thread's address. Each thread's first word
// links to the next one, and 0 ends the list.
constexpr std::uint32_t kHead = 0x80400000u;
constexpr std::uint32_t kThreads[] = {0x80400100u, 0x80400300u, 0x80400500u};

// Uses the runtime's own console OS entries instead of logging fakes, so these tests judge the
// routines by return values and guest memory alone.
class Section0Routines : public ::testing::Test {
protected:
    Section0Routines() {
        register_system_layer_rows();
        register_console_os_entries();
    }
    std::uint8_t* rdram() { return machine_.rdram(); }
    // Rebuilds all four links, because a removal edits them in place and would otherwise carry
    // over into the next case.
    void link_list() {
        write_u32(rdram(), kHead, kThreads[0]);
        write_u32(rdram(), kThreads[0], kThreads[1]);
        write_u32(rdram(), kThreads[1], kThreads[2]);
        write_u32(rdram(), kThreads[2], 0);
    }
    // Follows the links from the head word. The limit of eight entries makes a list that was
    // wrongly tied into a ring fail the comparison instead of hanging the test.
    std::vector<std::uint32_t> list() {
        std::vector<std::uint32_t> threads;
        for (std::uint32_t t = mem_u32(rdram(), kHead); t != 0 && threads.size() < 8; t = mem_u32(rdram(), t))
            threads.push_back(t);
        return threads;
    }
    test_support::GuestMachine machine_;
};

TEST_F(Section0Routines, ThreadQueueRemoveUnlinksOnlyAThreadOnTheList) {
    struct Case {
        const char* name;
        std::uint32_t removed;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"the first thread: its link goes into the head word", kThreads[0], {kThreads[1], kThreads[2]}},
        {"a middle thread", kThreads[1], {kThreads[0], kThreads[2]}},
        {"the last thread", kThreads[2], {kThreads[0], kThreads[1]}},
        {"a thread not on the list changes nothing", 0x80400700u, {kThreads[0], kThreads[1], kThreads[2]}},
    };
    for (const Case& c : cases) {
        link_list();
        // The routine gets the address of the head word, not the first thread, so that it can
        // replace the head when the first thread is removed.
        machine_.call().u32(kHead).u32(c.removed).call(0x8000C050u);
        EXPECT_EQ(list(), c.expected) << c.name;
    }
}

TEST_F(Section0Routines, SpTaskToPhysicalTranslatesTheCopysNonZeroPointersOnly) {
    constexpr std::uint32_t kTask = 0x80400800u;
    // Each word has a different value, so a word copied to the wrong offset is noticed.
    for (std::uint32_t word = 0; word < 16; ++word) write_u32(rdram(), kTask + 4 * word, 0x80100000u + word);
    // Two of the pointer words are null. They must stay 0 in the copy, so the list of translated
    // offsets below leaves out 0x18 and 0x2C.
    write_u32(rdram(), kTask + 0x18, 0);
    write_u32(rdram(), kTask + 0x2C, 0);
    // The snapshot is taken before the call, so a routine that changed the task itself could not
    // change the expected values with it.
    std::vector<std::uint32_t> before(16);
    for (std::uint32_t word = 0; word < 16; ++word) before[word] = mem_u32(rdram(), kTask + 4 * word);

    EXPECT_EQ(machine_.call().u32(kTask).call(0x80007840u), game::g_sp_task_copy.address);
    const std::uint32_t copy = game::g_sp_task_copy.address;
    for (std::uint32_t word = 0; word < 16; ++word) {
        const std::uint32_t offset = 4 * word;
        const bool pointer = offset == 0x10 || offset == 0x20 || offset == 0x28 || offset == 0x30 || offset == 0x38;
        // Translation keeps the low 29 bits: the word at 0x10 goes from 0x80100004 to 0x00100004.
        // The words that are not pointers keep their top bits although they look like addresses
        // here.
        EXPECT_EQ(mem_u32(rdram(), copy + offset), pointer ? before[word] & 0x1FFFFFFFu : before[word]) << offset;
        EXPECT_EQ(mem_u32(rdram(), kTask + offset), before[word]) << "the task itself is untouched";
    }
    EXPECT_EQ(mem_u32(rdram(), copy + 0x18), 0u);
    EXPECT_EQ(mem_u32(rdram(), copy + 0x2C), 0u);
}

TEST_F(Section0Routines, SmallQueriesAndTheInterruptMask) {
    EXPECT_EQ(machine_.call().u32(0x00123456u).call(0x80009C00u), 0x80123456u);
    // An address that already has the top bit comes back unchanged. Adding 0x80000000 instead of
    // setting the bit would wrap it round to 0x00123456.
    EXPECT_EQ(machine_.call().u32(0x80123456u).call(0x80009C00u), 0x80123456u);

    write_u32(rdram(), 0x80400900u + 0x14, 42);
    EXPECT_EQ(machine_.call().u32(0x80400900u).call(0x8000BE50u), 42u);
    // An argument of 0 asks for the current thread, so the same 42 has to be found through
    // g_running_thread.
    write_u32(rdram(), game::g_running_thread.address, 0x80400900u);
    EXPECT_EQ(machine_.call().u32(0).call(0x8000BE50u), 42u) << "outside a guest thread the OS word is used";

    EXPECT_EQ(machine_.call().call(0x8000E390u), 0u) << "no active PI manager";
    // The first word marks the manager as active, and only then is the word at offset 8 returned
    // as its queue.
    write_u32(rdram(), game::g_pi_manager.address, 1);
    write_u32(rdram(), game::g_pi_manager.address + 8, 0x8002C388u);
    EXPECT_EQ(machine_.call().call(0x8000E390u), 0x8002C388u);

    write_u32(rdram(), game::g_global_int_mask.address, 0xFFFFFFFFu);
    // Even a request to clear all bits leaves 0x401 set. The following call then adds its bits to
    // what is left, giving 0x00FF0401.
    machine_.call().u32(0xFFFFFFFFu).call(0x8000FDA0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_global_int_mask.address), 0x401u) << "clearing keeps 0x401";
    machine_.call().u32(0x00FF0000u).call(0x800100C0u);
    EXPECT_EQ(mem_u32(rdram(), game::g_global_int_mask.address), 0x00FF0401u);
}

TEST_F(Section0Routines, DeviceRegisterRoutinesSeeAnIdleDeviceAndRefuseTransfers) {
    constexpr std::uint32_t kIdleQueries[] = {0x8000FD70u, 0x8000D2A0u, 0x8000D740u, 0x8000FB60u};
    for (std::uint32_t routine : kIdleQueries) EXPECT_EQ(machine_.call().call(routine), 0u) << std::hex << routine;
    constexpr std::uint32_t kDestination = 0x80400A00u;
    // The marker shows whether a refused transfer wrote something. It is read once after the loop
    // and so covers all six routines.
    write_u32(rdram(), kDestination, 0x5555AAAAu);
    constexpr std::uint32_t kTransfers[] = {0x8000DC80u, 0x8000DCD0u, 0x8000DDA0u,
                                            0x8000FE00u, 0x8000FF60u, 0x8000D7F0u};
    for (std::uint32_t routine : kTransfers) {
        // The destination is passed in three argument positions, because the routines do not all
        // take their parameters in the same order.
        EXPECT_EQ(machine_.call().u32(0).u32(kDestination).u32(kDestination).u32(kDestination).call(routine),
                  0xFFFFFFFFu)
            << std::hex << routine;
    }
    EXPECT_EQ(mem_u32(rdram(), kDestination), 0x5555AAAAu);
}

}  // namespace
}  // namespace system_layer_test
