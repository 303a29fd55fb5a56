// Service threads ask for a host priority (the video clock most urgent, timers next, the
// task threads below normal). The host may refuse a raise to an unprivileged process; the
// game then runs on ordinary priorities, which costs some pacing precision under load but
// never the start.
#include "runtime/os/service_thread_setup.h"

#include "platform/thread_priority.h"
#include "runtime/os/thread_scheduler.h"

namespace guestos {

void enter_service_thread(const char* name, int priority) {
    set_native_thread_name(name);
    check_native_thread_priority(priority);
    platform::request_current_thread_priority(static_cast<platform::ThreadPriority>(priority));
}

}  // namespace guestos
