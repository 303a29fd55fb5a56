// The audio microcode as the task runner calls it: the program text comes from guest memory at
// the task's ucode address with every task and runs on a unit whose state starts at zero; its
// decoding is reused while the text is the same; and a program that reaches a word the unit
// does not perform or never ends fails the task with the report the "SP Task Thread" turns
// into its fatal exit.
#include "NativeRsp/velkor_audio.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "NativeRsp/decoded_program.h"
#include "NativeRsp/dmem.h"
#include "NativeRsp/rsp_task.h"
#include "runtime/base/guest_memory.h"
#include "tests/support/guest_harness/guest_machine.h"
#include "tests/support/synthetic_game/sound_command_list.h"
#include "tests/support/synthetic_game/synthetic_audio_program.h"

namespace {

using test_support::FailingAudioProgram;

constexpr std::uint32_t kAudioTask = 0x80100000u;

class AudioMicrocode : public ::testing::Test {
protected:
    AudioMicrocode() {
        rsp::set_rsp_microcode_selector(rsp::get_rsp_microcode);
        test_support::write_sound_task(rdram(), kAudioTask, 0x80110000u, 0);
    }
    ~AudioMicrocode() override { rsp::set_rsp_microcode_selector(nullptr); }

    std::uint8_t* rdram() { return machine_.rdram(); }
    bool run(const char* source) {
        test_support::write_audio_program(rdram(), test_support::assemble_rsp(source));
        return rsp::run_rsp_task(rdram(), kAudioTask);
    }

    test_support::GuestMachine machine_;
};

// The report with the source line of the message replaced by N.
std::string report_of(FailingAudioProgram kind, std::uint8_t* rdram) {
    test_support::write_audio_program(rdram, test_support::failing_audio_program(kind));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(rsp::run_rsp_task(rdram, kAudioTask));
    return std::regex_replace(::testing::internal::GetCapturedStderr(), std::regex(R"(velkor_audio:[0-9]+\])"),
                              "velkor_audio:N]");
}

// Registers r11 to r31 are 0 in every failing program; r8 to r10 as the program left them.
std::string register_dump(const char* r10) {
    return std::string(
               "Register dump: r0  = 00000000 r1  = 00000000 r2  = 00000000 r3  = 00000000 r4  = 00000000 "
               "r5  = 00000000 r6  = 00000000 r7  = 00000000\n"
               "               r8  = 00001234 r9  = 80001000 r10 = ") +
           r10 +
           " r11 = 00000000 r12 = 00000000 r13 = 00000000 r14 = 00000000 r15 = 00000000\n"
           "               r16 = 00000000 r17 = 00000000 r18 = 00000000 r19 = 00000000 r20 = 00000000 "
           "r21 = 00000000 r22 = 00000000 r23 = 00000000\n"
           "               r24 = 00000000 r25 = 00000000 r26 = 00000000 r27 = 00000000 r28 = 00000000 "
           "r29 = 00000000 r30 = 00000000 r31 = 00000000\n";
}

TEST_F(AudioMicrocode, AProgramThatFailsEndsTheTaskWithTheAddressAndTheRegisterDump) {
    struct Case {
        FailingAudioProgram kind;
        std::string report;
    };
    const std::string coming_from = " in microcode velkor_audio_rsp, coming from [NativeRsp/velkor_audio:N]\n";
    const std::string exited = "RSP ucode 2 exited unexpectedly. exit_reason: 3\n";
    const Case cases[] = {
        {FailingAudioProgram::unknown_instruction,
         "velkor_audio_rsp: the word 0000001A at 0x0010 is no instruction the signal processor performs\n"
         "Unhandled jump target 0x0010" +
             coming_from + register_dump("00001235") + exited},
        // 62500000 instructions: three to start, then the three of the loop 20833332 times and
        // one more, the addiu at 0x00C, so the bound is reached at 0x010.
        {FailingAudioProgram::endless_loop,
         "velkor_audio_rsp: 62500000 instructions ran without the program ending\nUnhandled jump target 0x0010" +
             coming_from + register_dump("013DE435") + exited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EQ(report_of(c.kind, rdram()), c.report);
    }
}

TEST_F(AudioMicrocode, TheTextIsReadWithEveryTaskAndEveryTaskStartsFromZero) {
    ASSERT_TRUE(run("li $t3, 0x11\n sw $t3, 0x100($zero)\n li $t0, 0x7F\n mtc2 $t0, $v5[0]\n break\n"));
    EXPECT_EQ(rsp::rsp_dmem().u32(0x100), 0x11u);
    ASSERT_TRUE(run("sw $t3, 0x100($zero)\n mfc2 $t0, $v5[0]\n sw $t0, 0x104($zero)\n break\n"));
    EXPECT_EQ(rsp::rsp_dmem().u32(0x100), 0u) << "the scalar registers start at zero";
    EXPECT_EQ(rsp::rsp_dmem().u32(0x104), 0u) << "and the vector registers";
}

// A jump whose target has bits above IMEM set lands in IMEM and the program goes on there.
TEST_F(AudioMicrocode, AJumpWithBitsAboveImemSetGoesOnInTheProgram) {
    ASSERT_TRUE(run("j 0x0FFFF00C\n nop\n break\n li $t0, 0x5A\n sw $t0, 0x100($zero)\n break\n"));
    EXPECT_EQ(rsp::rsp_dmem().u32(0x100), 0x5Au) << "the words from 0x00C ran";
}

TEST_F(AudioMicrocode, AProgramThatSetsItsHaltBitCompletesTheTask) { EXPECT_TRUE(run("li $t0, 2\n mtc0 $t0, $4\n")); }

TEST(DecodedProgram, ATextIsDecodedOnceAndAgainOnlyWhenItChanges) {
    auto imem = std::make_unique<rsp::Imem>();
    imem->write_u32(0, 0x24080005u);  // addiu $t0, $zero, 5
    std::shared_ptr<const rsp::DecodedProgram> first = rsp::decoded_program_for(*imem);
    EXPECT_EQ(rsp::decoded_program_for(*imem), first);
    imem->write_u32(0xFFC, 0x0000000Du);
    std::shared_ptr<const rsp::DecodedProgram> changed = rsp::decoded_program_for(*imem);
    EXPECT_NE(changed, first) << "a change in the last word is a new text";
    imem->write_u32(0xFFC, 0);
    EXPECT_EQ(rsp::decoded_program_for(*imem), first) << "the first text is still known";
}

}  // namespace
