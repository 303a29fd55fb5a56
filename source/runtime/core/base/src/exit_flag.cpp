/*
 * A process-wide flag whose release stores pair with acquire loads, so a thread that sees it set
 * also sees what the setter wrote before.
 */
#include "runtime/base/exit_flag.h"

#include <atomic>

namespace runtime {

namespace {
std::atomic<bool> g_exit_flag{false};
}

bool exit_requested() { return g_exit_flag.load(std::memory_order_acquire); }
void set_exit_flag() { g_exit_flag.store(true, std::memory_order_release); }
void clear_exit_flag() { g_exit_flag.store(false, std::memory_order_release); }

}  // namespace runtime
