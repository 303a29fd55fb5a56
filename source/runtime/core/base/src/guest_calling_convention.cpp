// Placing arguments for a call from C++ into guest code. The o32 rules: a float or double
// argument goes to f12 or f14 only while no integer argument came before it and at most
// two float arguments came before; its slots in the argument area are reserved all the same.
#include "runtime/base/guest_calling_convention.h"

#include <algorithm>

namespace runtime {

bool GuestCall::float_registers_open() const { return !integer_seen_ && float_arguments_ < 2; }

GuestCall& GuestCall::u32(std::uint32_t value) {
    integer_seen_ = true;
    slots_.push_back(value);
    return *this;
}

GuestCall& GuestCall::u64(std::uint64_t value) {
    integer_seen_ = true;
    if ((slots_.size() & 1) != 0) slots_.push_back(0);
    slots_.push_back(static_cast<std::uint32_t>(value >> 32));
    slots_.push_back(static_cast<std::uint32_t>(value));
    return *this;
}

GuestCall& GuestCall::f32(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (float_registers_open()) {
        int reg = 12 + 2 * float_arguments_;
        float_registers_.emplace_back(reg, value);
        single_registers_.push_back(reg);
        ++float_arguments_;
    }
    slots_.push_back(bits);
    return *this;
}

GuestCall& GuestCall::f64(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if (float_registers_open()) {
        float_registers_.emplace_back(12 + 2 * float_arguments_, value);
        ++float_arguments_;
    }
    if ((slots_.size() & 1) != 0) slots_.push_back(0);
    slots_.push_back(static_cast<std::uint32_t>(bits >> 32));
    slots_.push_back(static_cast<std::uint32_t>(bits));
    return *this;
}

std::uint32_t GuestCall::call(RecompiledFunction function) {
    std::uint32_t area = std::max<std::uint32_t>(16u, static_cast<std::uint32_t>(slots_.size()) * 4u);
    GuestStackFrame frame(ctx_, area);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (i < 4) {
            ctx_->r[kA0 + i] = sign_extend(slots_[i]);
        } else {
            write_u32(rdram_, frame.address(static_cast<std::uint32_t>(4 * i)), slots_[i]);
        }
    }
    for (const auto& [reg, value] : float_registers_) {
        bool single = std::find(single_registers_.begin(), single_registers_.end(), reg) != single_registers_.end();
        if (single) {
            set_fpr_float(*ctx_, reg, static_cast<float>(value));
        } else {
            set_fpr_double(*ctx_, reg, value);
        }
    }
    function(rdram_, ctx_);
    return static_cast<std::uint32_t>(ctx_->r[kV0]);
}

}  // namespace runtime
