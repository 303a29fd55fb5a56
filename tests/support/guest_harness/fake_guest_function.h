#pragma once
// A stand-in for a neighbouring guest function, registered at its guest address: it records
// every call (a0-a3 and the first stack arguments) and returns scripted values in v0.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "runtime/base/guest_cpu_context.h"

namespace test_support {

class FakeGuestFunction {
public:
    struct Call {
        std::uint32_t args[8];  // a0-a3, then sp+16 .. sp+28
    };

    explicit FakeGuestFunction(std::uint32_t vram);
    ~FakeGuestFunction();
    FakeGuestFunction(const FakeGuestFunction&) = delete;
    FakeGuestFunction& operator=(const FakeGuestFunction&) = delete;

    // Values returned in v0 by successive calls; the last one repeats. Default 0.
    FakeGuestFunction& returns(std::vector<std::uint32_t> values);
    // Runs after the call is recorded and v0 is set, for fakes that must act on memory.
    FakeGuestFunction& on_call(std::function<void(std::uint8_t* rdram, runtime::GuestCpuContext* ctx)> action);

    const std::vector<Call>& calls() const { return calls_; }
    std::uint32_t vram() const { return vram_; }

    void invoke(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

private:
    std::uint32_t vram_;
    int slot_;
    std::deque<std::uint32_t> returns_;
    std::uint32_t last_return_ = 0;
    std::function<void(std::uint8_t*, runtime::GuestCpuContext*)> action_;
    std::vector<Call> calls_;
};

}  // namespace test_support
