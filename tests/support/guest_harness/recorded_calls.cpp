// One call log for many fakes: the order in which a routine calls its neighbours is what a
// test checks, so every fake writes into the same log.
#include "tests/support/guest_harness/recorded_calls.h"

#include "runtime/base/guest_calling_convention.h"

namespace test_support {

FakeGuestFunction& RecordedCalls::add(const std::string& name, std::uint32_t vram, int logged_arguments) {
    return add(name, vram, [name, logged_arguments](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        if (logged_arguments == 0) return name;
        std::string text = name + "(";
        for (int i = 0; i < logged_arguments; ++i) {
            if (i > 0) text += ",";
            text += std::to_string(runtime::arg_s32(rdram, ctx, i));
        }
        return text + ")";
    });
}

FakeGuestFunction& RecordedCalls::add(const std::string& name, std::uint32_t vram, Describe describe) {
    auto fake = std::make_unique<FakeGuestFunction>(vram);
    fake->on_call([this, name, describe](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        log_.push_back(describe(rdram, ctx));
        auto action = actions_.find(name);
        if (action != actions_.end()) action->second(rdram, ctx);
    });
    auto& placed = *fake;
    fakes_[name] = std::move(fake);
    return placed;
}

void RecordedCalls::on(const std::string& name, std::function<void(std::uint8_t*, runtime::GuestCpuContext*)> action) {
    actions_[name] = std::move(action);
}

}  // namespace test_support
