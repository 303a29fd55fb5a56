#pragma once
// The guest calling contract, written once for all hand-written guest code.
//
// A guest function has the RecompiledFunction form (rdram, ctx) and follows the console's
// o32 convention:
// - Integer and pointer arguments arrive in a0-a3 (r4-r7), further ones on the guest stack
//   at sp+16, sp+20, ... (the caller reserves the 16-byte home area below them).
// - A float that is the first argument arrives in f12, a second float after it in f14;
//   floats after an integer argument travel as their bit patterns in the integer slots.
//   64-bit integers and doubles take an even-aligned pair of slots, high word first.
// - Results leave in v0 (32-bit, sign-extended), v0 (high) and v1 (low) for 64-bit values,
//   and f0 for floats.
// - A callee preserves s0-s7, sp, fp (s8), ra and the callee-saved float registers
//   f20-f30 (even); everything else may change.
// - A routine that passes a record to another guest function by address reserves space for
//   it on the guest stack (GuestStackFrame below), never in host memory.
// - Guest code never catches guestos::thread_terminated (and so never uses catch (...)):
//   it is how guest threads unwind at exit.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/base/function_table.h"
#include "runtime/base/guest_cpu_context.h"
#include "runtime/base/guest_memory.h"

namespace runtime {

inline std::uint64_t sign_extend(std::uint32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(value)));
}

// Argument slot `index` (0-3 from a0-a3, then from the stack) as 32 bits.
inline std::uint32_t arg_u32(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    if (index < 4) return static_cast<std::uint32_t>(ctx->r[kA0 + index]);
    return mem_u32(rdram, guest_address(ctx->r[kSp]) + 16u + 4u * static_cast<std::uint32_t>(index - 4));
}
inline std::int32_t arg_s32(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    return static_cast<std::int32_t>(arg_u32(rdram, ctx, index));
}
// A float passed in an integer slot.
inline float arg_f32_bits(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    std::uint32_t bits = arg_u32(rdram, ctx, index);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
// A 64-bit value in the slot pair starting at even `index` (high word first).
inline std::uint64_t arg_u64(const std::uint8_t* rdram, const GuestCpuContext* ctx, int index) {
    return (static_cast<std::uint64_t>(arg_u32(rdram, ctx, index)) << 32) | arg_u32(rdram, ctx, index + 1);
}

inline void return_u32(GuestCpuContext* ctx, std::uint32_t value) { ctx->r[kV0] = sign_extend(value); }
inline void return_s32(GuestCpuContext* ctx, std::int32_t value) { return_u32(ctx, static_cast<std::uint32_t>(value)); }
inline void return_u64(GuestCpuContext* ctx, std::uint64_t value) {
    ctx->r[kV0] = sign_extend(static_cast<std::uint32_t>(value >> 32));
    ctx->r[kV1] = sign_extend(static_cast<std::uint32_t>(value));
}
inline void return_f32(GuestCpuContext* ctx, float value) { set_fpr_float(*ctx, 0, value); }
inline void return_f64(GuestCpuContext* ctx, double value) { set_fpr_double(*ctx, 0, value); }

// Space on the guest stack for the lifetime of the object. The size is rounded up to 8.
class GuestStackFrame {
public:
    GuestStackFrame(GuestCpuContext* ctx, std::uint32_t bytes)
        : ctx_(ctx), saved_sp_(ctx->r[kSp]), size_((bytes + 7u) & ~7u) {
        ctx_->r[kSp] = sign_extend(guest_address(saved_sp_) - size_);
    }
    GuestStackFrame(const GuestStackFrame&) = delete;
    GuestStackFrame& operator=(const GuestStackFrame&) = delete;
    ~GuestStackFrame() { ctx_->r[kSp] = saved_sp_; }

    // Guest address of byte `offset` of the frame.
    std::uint32_t address(std::uint32_t offset = 0) const { return guest_address(ctx_->r[kSp]) + offset; }
    std::uint32_t size() const { return size_; }

private:
    GuestCpuContext* ctx_;
    std::uint64_t saved_sp_;
    std::uint32_t size_;
};

// Calls a guest function from C++ with its arguments placed by the o32 convention.
//
//   std::uint32_t n = GuestCall(rdram, ctx).u32(dest).u32(src).u32(len).call(0x80004E30);
//
// The arguments area is reserved below the caller's sp for the call and released after it.
class GuestCall {
public:
    GuestCall(std::uint8_t* rdram, GuestCpuContext* ctx) : rdram_(rdram), ctx_(ctx) {}

    GuestCall& u32(std::uint32_t value);
    GuestCall& s32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
    GuestCall& u64(std::uint64_t value);
    GuestCall& f32(float value);
    GuestCall& f64(double value);

    // Through the function table, as translated code calls a function pointer.
    std::uint32_t call(std::uint32_t vram) { return call(get_function(vram)); }
    // Directly, as translated code calls resident code.
    std::uint32_t call(RecompiledFunction function);

    std::uint64_t result_u64() const {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ctx_->r[kV0])) << 32) |
               static_cast<std::uint32_t>(ctx_->r[kV1]);
    }
    float result_f32() const { return fpr_float(*ctx_, 0); }
    double result_f64() const { return fpr_double(*ctx_, 0); }

private:
    bool float_registers_open() const;

    std::uint8_t* rdram_;
    GuestCpuContext* ctx_;
    std::vector<std::uint32_t> slots_;
    int float_arguments_ = 0;
    bool integer_seen_ = false;
    std::vector<std::pair<int, double>> float_registers_;  // (register, value) for f12/f14
    std::vector<int> single_registers_;                    // which of them are singles
};

}  // namespace runtime
