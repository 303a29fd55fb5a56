// The runtime services handed to the mod system at start. They are set before the first mod is
// opened and read by the loader and by the functions exported to mods, so a copy under a lock
// is all the sharing they need.
#include "runtime/mods/runtime_services.h"

#include <mutex>

namespace runtime::mods {

namespace {

struct ServicesState {
    std::mutex mutex;
    RuntimeServices services;
};

ServicesState& state() {
    static ServicesState instance;
    return instance;
}

}  // namespace

void set_runtime_services(const RuntimeServices& services) {
    std::lock_guard lock(state().mutex);
    state().services = services;
}

RuntimeServices runtime_services() {
    std::lock_guard lock(state().mutex);
    return state().services;
}

}  // namespace runtime::mods
