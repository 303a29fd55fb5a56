/*
 * Checks how host code calls a guest function: a call builder places arguments in guest registers
 * and on the guest stack, runs the callee, and reads the result back from the registers. The
 * callee is either a fake at a guest address, which records the argument slots it saw, or a lambda
 * given the guest memory and CPU context. Slots are 32 bits wide, four in registers and the rest
 * on the stack, so the place of an argument depends on those added before it.
 */
#include "runtime/base/guest_calling_convention.h"

#include <gtest/gtest.h>

#include "tests/support/guest_harness/fake_guest_function.h"
#include "tests/support/guest_harness/guest_machine.h"

namespace {

using runtime::GuestCpuContext;
using runtime::kA0;
using runtime::kSp;

constexpr std::uint32_t kCallee = 0x80010000;

TEST(GuestCall, IntegerArgumentsFillRegistersThenTheStackAboveTheHomeArea) {
    test_support::GuestMachine machine;
    test_support::FakeGuestFunction callee(kCallee);
    callee.returns({0xFFFFFFFE});
    // Slots 0 to 3 are registers with a 16-byte home area reserved on the stack, so slot 4 lies at
    // sp + 4 * 4 = sp + 16.
    std::uint32_t v0 = machine.call().u32(1).u32(2).s32(-3).u32(0x80001234).u32(5).u32(6).call(kCallee);
    ASSERT_EQ(callee.calls().size(), 1u);
    const auto& args = callee.calls()[0].args;
    EXPECT_EQ(args[0], 1u);
    EXPECT_EQ(args[2], static_cast<std::uint32_t>(-3));
    EXPECT_EQ(args[3], 0x80001234u);
    EXPECT_EQ(args[4], 5u);  // sp+16
    EXPECT_EQ(args[5], 6u);  // sp+20
    EXPECT_EQ(v0, 0xFFFFFFFEu);
    // Registers hold addresses sign-extended, and the caller's sp is back where it was.
    EXPECT_EQ(machine.ctx().r[kA0 + 3], 0xFFFFFFFF80001234ull);
    EXPECT_EQ(machine.ctx().r[kSp], runtime::sign_extend(test_support::kGuestStackTop));
}

TEST(GuestCall, FloatsGoToF12AndF14OnlyBeforeAnyIntegerArgument) {
    struct Seen {
        float f12, f14;
        std::uint32_t a1, a2, a3;
    };
    // Static, so that the lambda can write to it without a capture.
    static Seen seen;
    auto record = [](std::uint8_t*, GuestCpuContext* ctx) {
        seen = {runtime::fpr_float(*ctx, 12), runtime::fpr_float(*ctx, 14), static_cast<std::uint32_t>(ctx->r[kA0 + 1]),
                static_cast<std::uint32_t>(ctx->r[kA0 + 2]), static_cast<std::uint32_t>(ctx->r[kA0 + 3])};
    };
    test_support::GuestMachine machine;

    seen = {};
    machine.call().f32(1.5f).f32(-2.0f).call(record);
    EXPECT_EQ(seen.f12, 1.5f);
    EXPECT_EQ(seen.f14, -2.0f);

    // After an integer argument, floats travel as bit patterns in the integer slots.
    seen = {};
    // Clears the 1.5 that the first call put in f12, so that a float wrongly sent there would
    // show.
    runtime::set_fpr_float(machine.ctx(), 12, 0.0f);
    machine.call().u32(7).f32(1.0f).f32(2.0f).call(record);
    EXPECT_EQ(seen.f12, 0.0f);
    EXPECT_EQ(seen.a1, 0x3F800000u);
    EXPECT_EQ(seen.a2, 0x40000000u);
}

TEST(GuestCall, SixtyFourBitValuesTakeAnEvenSlotPairHighWordFirst) {
    test_support::GuestMachine machine;
    test_support::FakeGuestFunction callee(kCallee);
    // The 9 takes slot 0, slot 1 is skipped to reach an even index, and the pairs take slots 2-3
    // and 4-5, the second one on the stack.
    machine.call().u32(9).u64(0x0102030405060708ull).u64(0x1112131415161718ull).call(kCallee);
    const auto& args = callee.calls()[0].args;
    EXPECT_EQ(args[0], 9u);
    EXPECT_EQ(args[2], 0x01020304u);  // slot 1 is padding
    EXPECT_EQ(args[3], 0x05060708u);
    EXPECT_EQ(args[4], 0x11121314u);
    EXPECT_EQ(args[5], 0x15161718u);
}

TEST(GuestCall, ResultsComeBackInV0V1AndF0) {
    test_support::GuestMachine machine;
    auto call = machine.call();
    call.call([](std::uint8_t*, GuestCpuContext* ctx) { runtime::return_u64(ctx, 0x8000000100000002ull); });
    EXPECT_EQ(call.result_u64(), 0x8000000100000002ull);
    // v0 carries the high word 0x80000001, whose set top bit fills the upper half of the 64-bit
    // register.
    EXPECT_EQ(machine.ctx().r[runtime::kV0], 0xFFFFFFFF80000001ull);
    call.call([](std::uint8_t*, GuestCpuContext* ctx) { runtime::return_f32(ctx, 0.25f); });
    EXPECT_EQ(call.result_f32(), 0.25f);
}

TEST(GuestCall, ArgumentsReadBackThroughTheCalleeAccessors) {
    test_support::GuestMachine machine;
    static std::uint64_t pair;
    static std::int32_t fifth;
    machine.call()
        .u32(0)
        .u32(0)
        .u64(0xAABBCCDD00112233ull)
        .s32(-77)
        .call([](std::uint8_t* rdram, GuestCpuContext* ctx) {
            // The index counts slots, not arguments: the pair is the third argument at slots 2-3,
            // which puts the fourth at slot 4, read from the stack through rdram.
            pair = runtime::arg_u64(rdram, ctx, 2);
            fifth = runtime::arg_s32(rdram, ctx, 4);
        });
    EXPECT_EQ(pair, 0xAABBCCDD00112233ull);
    EXPECT_EQ(fifth, -77);
}

TEST(GuestStackFrame, ReservesAlignedSpaceAndRestoresSp) {
    test_support::GuestMachine machine;
    GuestCpuContext& ctx = machine.ctx();
    {
        runtime::GuestStackFrame outer(&ctx, 13);
        EXPECT_EQ(outer.size(), 16u);
        EXPECT_EQ(outer.address(), test_support::kGuestStackTop - 16);
        // 13 bytes became 16 above, while 8 stay 8 here: 16 + 8 = 24 below the top, so frames
        // round to 8 bytes and not to 16.
        runtime::GuestStackFrame inner(&ctx, 8);
        EXPECT_EQ(inner.address(), test_support::kGuestStackTop - 24);
    }
    EXPECT_EQ(ctx.r[kSp], runtime::sign_extend(test_support::kGuestStackTop));
}

}  // namespace
