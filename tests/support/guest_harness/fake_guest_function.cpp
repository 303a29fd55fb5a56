// Fakes are plain RecompiledFunction pointers, which carry no state; each live fake takes
// one of a fixed set of trampolines that forwards to it.
#include "tests/support/guest_harness/fake_guest_function.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"

namespace test_support {

namespace {

// The limit on fakes alive at the same time; a slot is free again once its fake is destroyed.
constexpr int kSlots = 64;
std::array<FakeGuestFunction*, kSlots> g_slots{};

// The slot number is part of the function's type, so each N has an address of its own and finds
// its fake without any state passed in.
template <int N>
void trampoline(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    g_slots[N]->invoke(rdram, ctx);
}

template <int... N>
constexpr std::array<runtime::RecompiledFunction, kSlots> make_trampolines(std::integer_sequence<int, N...>) {
    return {&trampoline<N>...};
}

constexpr std::array<runtime::RecompiledFunction, kSlots> kTrampolines =
    make_trampolines(std::make_integer_sequence<int, kSlots>{});

}  // namespace

FakeGuestFunction::FakeGuestFunction(std::uint32_t vram) : vram_(vram), slot_(-1) {
    for (int i = 0; i < kSlots; ++i) {
        if (g_slots[i] == nullptr) {
            slot_ = i;
            break;
        }
    }
    // With 64 fakes alive the next one throws here, before anything is registered.
    if (slot_ < 0) throw std::runtime_error("Too many fake guest functions at once.");
    g_slots[slot_] = this;
    runtime::register_function(vram, kTrampolines[slot_]);
}

// Frees the slot but leaves the function table entry, so a fake must outlive the last call to its
// address.
FakeGuestFunction::~FakeGuestFunction() { g_slots[slot_] = nullptr; }

FakeGuestFunction& FakeGuestFunction::returns(std::vector<std::uint32_t> values) {
    returns_.assign(values.begin(), values.end());
    return *this;
}

FakeGuestFunction& FakeGuestFunction::on_call(
    std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)> action) {
    action_ = std::move(action);
    return *this;
}

void FakeGuestFunction::invoke(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    Call call{};
    for (int i = 0; i < 8; ++i) call.args[i] = runtime::arg_u32(rdram, ctx, i);
    calls_.push_back(call);
    // The last value is kept in the queue, so returns({1, 2}) gives 1, 2, 2 and so on. With an
    // empty queue the previous value, at first 0, is returned again.
    if (!returns_.empty()) {
        last_return_ = returns_.front();
        if (returns_.size() > 1) returns_.pop_front();
    }
    runtime::return_u32(ctx, last_return_);
    // Runs last, so the action can still replace the value in v0, and any calls it makes to this
    // fake are recorded after this one.
    if (action_) action_(rdram, ctx);
}

}  // namespace test_support
