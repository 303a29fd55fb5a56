// Hook slots and their dispatcher. A hook function starts from the registers of the hooked
// function at the hook point, and the hooked function continues with its own registers
// afterwards: the context is saved when the slot starts and put back after every function.
// The saved contexts form a per-thread stack, which the return-value getters read: the newest
// entry belongs to the innermost hook running on the thread, so a hook that itself calls a
// hooked function reads its own return values again once that call is over.
#include "runtime/mods/mod_hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "guest_context_copy.h"
#include "platform/thread_owned.h"
#include "runtime/base/error_reporting.h"
#include "runtime/mods/base_exports.h"
#include "runtime/mods/mod_registry.h"

namespace runtime::mods {

namespace {

struct ModCallback {
    std::uint64_t mod_index;
    RecompiledFunction function;
};

struct HookSlot {
    std::vector<ModCallback> functions;
    bool at_return = false;
};

std::vector<HookSlot>& hook_table() {
    static std::vector<HookSlot> table;
    return table;
}

// A deque keeps the saved contexts in place as the stack grows: each points into itself.
std::deque<GuestCpuContext>& hook_context_stack() {
    thread_local platform::ThreadOwned<std::deque<GuestCpuContext>> stack_of_thread;
    std::deque<GuestCpuContext>& stack = *stack_of_thread;
    return stack;
}

// The context the current hook started from; a zeroed one outside any hook.
const GuestCpuContext& saved_hook_context() {
    static const GuestCpuContext outside_hooks = [] {
        GuestCpuContext context;
        reset_context(context);
        return context;
    }();
    const std::deque<GuestCpuContext>& stack = hook_context_stack();
    return stack.empty() ? outside_hooks : stack.back();
}

std::uint64_t sign_extend(std::uint64_t value, int bits) {
    const int shift = 64 - bits;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value << shift) >> shift);
}

void return_s32(std::uint8_t*, GuestCpuContext* ctx) { ctx->r[kV0] = sign_extend(saved_hook_context().r[kV0], 32); }
void return_s16(std::uint8_t*, GuestCpuContext* ctx) { ctx->r[kV0] = sign_extend(saved_hook_context().r[kV0], 16); }
void return_u16(std::uint8_t*, GuestCpuContext* ctx) { ctx->r[kV0] = saved_hook_context().r[kV0] & 0xFFFFu; }
void return_s8(std::uint8_t*, GuestCpuContext* ctx) { ctx->r[kV0] = sign_extend(saved_hook_context().r[kV0], 8); }
void return_u8(std::uint8_t*, GuestCpuContext* ctx) { ctx->r[kV0] = saved_hook_context().r[kV0] & 0xFFu; }
void return_64(std::uint8_t*, GuestCpuContext* ctx) {
    ctx->r[kV0] = sign_extend(saved_hook_context().r[kV0], 32);
    ctx->r[kV1] = sign_extend(saved_hook_context().r[kV1], 32);
}
void return_float(std::uint8_t*, GuestCpuContext* ctx) { set_fpr_bits(*ctx, 0, fpr_bits(saved_hook_context(), 0)); }
void return_double(std::uint8_t*, GuestCpuContext* ctx) {
    set_fpr_bits(*ctx, 0, fpr_bits(saved_hook_context(), 0));
    set_fpr_bits(*ctx, 1, fpr_bits(saved_hook_context(), 1));
}

struct HookExport {
    const char* name;
    RecompiledFunction function;
};

constexpr HookExport kHookExports[] = {
    {"runtimehook_get_return_s32", return_s32},       {"runtimehook_get_return_u32", return_s32},
    {"runtimehook_get_return_ptr", return_s32},       {"runtimehook_get_return_s16", return_s16},
    {"runtimehook_get_return_u16", return_u16},       {"runtimehook_get_return_s8", return_s8},
    {"runtimehook_get_return_u8", return_u8},         {"runtimehook_get_return_s64", return_64},
    {"runtimehook_get_return_u64", return_64},        {"runtimehook_get_return_float", return_float},
    {"runtimehook_get_return_double", return_double},
};

}  // namespace

void resize_hook_table(std::size_t count) { hook_table().resize(count); }
std::size_t hook_slot_count() { return hook_table().size(); }
void set_hook_slot_at_return(std::size_t slot, bool at_return) { hook_table().at(slot).at_return = at_return; }

void add_hook_function(std::size_t slot, std::uint64_t mod_index, RecompiledFunction function) {
    hook_table().at(slot).functions.push_back({mod_index, function});
}

void sort_hook_functions(const ModRegistry& registry) {
    for (HookSlot& slot : hook_table()) {
        std::stable_sort(slot.functions.begin(), slot.functions.end(), [&](const ModCallback& a, const ModCallback& b) {
            const std::size_t first = registry.get_mod_order_position(a.mod_index);
            const std::size_t second = registry.get_mod_order_position(b.mod_index);
            return slot.at_return ? first > second : first < second;
        });
    }
}

void clear_hook_table() { hook_table().clear(); }

void run_hook(std::uint8_t* rdram, GuestCpuContext* ctx, std::size_t slot) {
    const std::vector<HookSlot>& table = hook_table();
    if (slot >= table.size()) {
        std::printf("Hook slot %zu triggered, but only %zu hook slots have been registered!\n", slot, table.size());
        show_error_message("Encountered an error with loaded mods: hook slot out of bounds");
        fatal_exit(__FILE__, __LINE__, "run_hook", 1);
    }
    std::deque<GuestCpuContext>& stack = hook_context_stack();
    copy_guest_context(stack.emplace_back(), *ctx);
    for (const ModCallback& callback : table[slot].functions) {
        callback.function(rdram, ctx);
        copy_guest_context(*ctx, stack.back());
    }
    stack.pop_back();
}

void register_hook_exports() {
    for (const HookExport& hook_export : kHookExports) register_base_export(hook_export.name, hook_export.function);
}

}  // namespace runtime::mods
