#pragma once
// What the test mods' hooks report: each calls the base export "record_hook" with a tag and a
// value (its a0 and a1), and the tests compare the calls in the order they came.
#include <cstdint>
#include <vector>

#include "runtime/base/guest_cpu_context.h"

namespace mods_test {

struct HookCall {
    char tag;
    std::int32_t value;
    bool operator==(const HookCall&) const = default;
};

inline std::vector<HookCall>& hook_log() {
    static std::vector<HookCall> log;
    return log;
}

inline void record_hook(std::uint8_t*, runtime::GuestCpuContext* ctx) {
    hook_log().push_back({static_cast<char>(ctx->r[runtime::kA0]), static_cast<std::int32_t>(ctx->r[runtime::kA1])});
}

}  // namespace mods_test
