// Exports of the mod system and the hook context stack. A hook runs guest code of a mod in the
// middle of a guest function; the stack keeps the context of each nested hook so that the
// hook-return exports can read the value the hooked function returned. Contexts live in a
// deque so that the odd-register view, which points into the context itself, never dangles.
#include "mod_exports.h"

#include <deque>

namespace runtime::mods {

namespace {

std::deque<GuestCpuContext>& hook_contexts() {
    thread_local std::deque<GuestCpuContext> contexts = [] {
        std::deque<GuestCpuContext> initial(1);
        reset_context(initial.front());
        return initial;
    }();
    return contexts;
}

}  // namespace

GuestCpuContext& push_hook_context() {
    GuestCpuContext& context = hook_contexts().emplace_back();
    reset_context(context);
    return context;
}

void pop_hook_context() {
    if (hook_contexts().size() > 1) hook_contexts().pop_back();
}

GuestCpuContext& top_hook_context() { return hook_contexts().back(); }

std::size_t hook_context_depth() { return hook_contexts().size(); }

}  // namespace runtime::mods
