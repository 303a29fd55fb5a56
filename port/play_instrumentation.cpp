// The listeners are read on guest threads at every controller read and every hooked call, and are
// installed before those threads start, so each is one atomic pointer read without a lock.
#include "port/play_instrumentation.h"

#include <atomic>

namespace velkor {

namespace {

std::atomic<ControllerInstrumentation*> g_controllers{nullptr};
std::atomic<HookInstrumentation*> g_hooks{nullptr};

}  // namespace

void install_play_instrumentation(PlayInstrumentation instrumentation) {
    g_controllers.store(instrumentation.controllers);
    g_hooks.store(instrumentation.hooks);
}

ControllerInstrumentation* controller_instrumentation() { return g_controllers.load(); }

HookInstrumentation* hook_instrumentation() { return g_hooks.load(); }

}  // namespace velkor
