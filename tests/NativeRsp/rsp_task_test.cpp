// The task runner: which task records get the audio microcode, and what run_rsp_task puts in
// DMEM before it calls a microcode and how it reports one that fails or is missing.
#include "NativeRsp/rsp_task.h"

#include <gtest/gtest.h>

#include <string>

#include "NativeRsp/dmem.h"
#include "NativeRsp/velkor_audio.h"
#include "runtime/base/guest_memory.h"
#include "runtime/base/sp_task.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::write_u32;

// Both tests go through the selector, the function that maps a task record to a microcode or to
// nullptr. The first test alters one field of an accepted record at a time, then asks the selector
// directly and again through run_rsp_task with the record in guest memory at kTask. The second
// test installs a fake microcode that copies what it finds in DMEM into g_seen, which is then
// checked against guest memory. The installed selector, the DMEM and g_seen outlive a single run,
// so the tests set them before use and put the selector back to nullptr at the end.
constexpr std::uint32_t kTask = 0x80200000u;

guestos::OSTask audio_task() {
    guestos::OSTask task{};
    task.type = 2;
    task.ucode = 0x8002A050u;
    task.ucode_size = 0x1000;
    task.ucode_data = 0x8002E210u;
    task.ucode_data_size = 0x800;
    return task;
}

TEST(RspMicrocodeSelector, OnlyTheGameAudioTaskShapeGetsTheAudioMicrocode) {
    EXPECT_EQ(rsp::get_rsp_microcode(audio_task()), &rsp::velkor_audio_rsp);
    // Only the segment bits differ here: 0xA002A050 and 0x8002A050 both name physical 0x0002A050.
    guestos::OSTask uncached = audio_task();
    uncached.ucode = 0xA002A050u;
    uncached.ucode_data = 0x0002E210u;
    EXPECT_EQ(rsp::get_rsp_microcode(uncached), &rsp::velkor_audio_rsp) << "addresses compare physically";
    EXPECT_EQ(rsp::get_rsp_microcode_callback(), &rsp::get_rsp_microcode);

    struct Change {
        const char* field;
        std::uint32_t guestos::OSTask::*member;
        std::int32_t by;
    };
    // One step either side of the accepted value shows that a field is compared exactly: ucode is
    // tried as 0x8002A051 and 0x8002A04F, ucode_size as 0x1001 and 0xFFF.
    const Change changes[] = {
        {"type", &guestos::OSTask::type, 1},
        {"type", &guestos::OSTask::type, -1},
        {"ucode", &guestos::OSTask::ucode, 1},
        {"ucode", &guestos::OSTask::ucode, -1},
        {"ucode_data", &guestos::OSTask::ucode_data, 1},
        {"ucode_data", &guestos::OSTask::ucode_data, -1},
        {"ucode_size", &guestos::OSTask::ucode_size, 1},
        {"ucode_size", &guestos::OSTask::ucode_size, -1},
        {"ucode_data_size", &guestos::OSTask::ucode_data_size, 1},
        {"ucode_data_size", &guestos::OSTask::ucode_data_size, -1},
    };
    test_support::GuestMachine machine;
    rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode);
    for (const Change& change : changes) {
        guestos::OSTask task = audio_task();
        // The cast turns -1 into 0xFFFFFFFF, and unsigned addition wraps, so adding it subtracts
        // one.
        task.*change.member += static_cast<std::uint32_t>(change.by);
        EXPECT_EQ(rsp::get_rsp_microcode(task), nullptr) << change.field << " " << change.by;

        // The record goes over as 16 words through write_u32, which relies on OSTask having the
        // guest's field order with no padding.
        const auto* words = reinterpret_cast<const std::uint32_t*>(&task);
        for (std::uint32_t i = 0; i < 16; ++i) write_u32(machine.rdram(), kTask + 4 * i, words[i]);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(rsp::run_rsp_task(machine.rdram(), kTask));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "No registered RSP ucode for " + std::to_string(task.type) + " (returned `nullptr`)\n")
            << change.field;
    }
    rsp::set_rsp_microcode_selector(nullptr);
}

// What the fake microcode saw.
struct Seen {
    std::uint32_t ucode = 0;
    std::uint32_t task_words[16] = {};
    std::uint8_t data_first = 0;
    std::uint8_t data_last = 0;
    std::uint8_t above_data = 0;
    // The one field the test sets for the fake to return; the others are filled in by the fake.
    runtime::RspExitReason reason = runtime::kRspTaskComplete;
};
// A microcode is a plain function without a context argument, so its findings have to go through a
// global.
Seen g_seen;

runtime::RspExitReason fake_microcode(std::uint8_t*, std::uint32_t ucode) {
    const rsp::Dmem& dmem = rsp::rsp_dmem();
    g_seen.ucode = ucode;
    // The 64-byte record fills the top of DMEM: 0xFC0 + 64 is 0x1000.
    for (std::uint32_t i = 0; i < 16; ++i) g_seen.task_words[i] = dmem.u32(0xFC0 + 4 * i);
    g_seen.data_first = dmem.u8(0x000);
    g_seen.data_last = dmem.u8(0xF7F);
    g_seen.above_data = dmem.u8(0xF80);
    return g_seen.reason;
}

runtime::RspMicrocode select_fake(const guestos::OSTask&) { return fake_microcode; }

TEST(RunRspTask, LoadsTheTaskAndItsDataThenReportsTheExitReason) {
    test_support::GuestMachine machine;
    std::uint8_t* rdram = machine.rdram();
    // Distinct words expose a swapped or misplaced one: word 3 is 0x03001003.
    for (std::uint32_t i = 0; i < 16; ++i) write_u32(rdram, kTask + 4 * i, 0x01000000u * i + 0x1000 + i);
    write_u32(rdram, kTask, 2);
    write_u32(rdram, kTask + 0x10, 0x8002A050u);
    write_u32(rdram, kTask + 0x18, 0x8002E214u);  // data is read from the address aligned down to 8
    // The source runs past the 0xF80 bytes that are loaded, so a longer copy would leave 0x83 at
    // DMEM 0xF80 instead of 0.
    for (std::uint32_t i = 0; i < 0x1000; ++i)
        runtime::write_u8(rdram, 0x8002E210u + i, static_cast<std::uint8_t>(i + 3));
    // The zero expected at 0xF80 proves something only if no earlier contents remain there.
    rsp::rsp_dmem().clear();
    rsp::set_rsp_microcode_selector(select_fake);

    g_seen = {};
    EXPECT_TRUE(rsp::run_rsp_task(rdram, kTask));
    EXPECT_EQ(g_seen.ucode, 0x8002A050u);
    for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(g_seen.task_words[i], runtime::mem_u32(rdram, kTask + 4 * i)) << i;
    // The byte at 0x8002E210 is 3; a read from the unaligned 0x8002E214 would give 7.
    EXPECT_EQ(g_seen.data_first, 3);
    EXPECT_EQ(g_seen.data_last, static_cast<std::uint8_t>(0xF7F + 3));
    EXPECT_EQ(g_seen.above_data, 0) << "3968 bytes of data, no more";

    g_seen = {};
    // Set after the reset above, which would otherwise put the reason back to kRspTaskComplete.
    g_seen.reason = 3;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rsp::run_rsp_task(rdram, kTask));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "RSP ucode 2 exited unexpectedly. exit_reason: 3\n");
    rsp::set_rsp_microcode_selector(nullptr);
}

}  // namespace
