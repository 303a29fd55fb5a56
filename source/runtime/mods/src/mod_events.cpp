// Events and their dispatcher. Event indices count the game's own events first, then the events
// each loaded mod declares; every callback runs from the registers of the trigger point.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "guest_context_copy.h"
#include "runtime/base/error_reporting.h"
#include "runtime/mods/mod_hooks.h"
#include "runtime/mods/mod_registry.h"

namespace runtime::mods {

namespace {

// Keeps one list of callbacks for each event index and runs the list when that event is triggered.
// The table has to be sized before callbacks are added, because adding uses a checked access that
// throws for an index beyond the size. Sorting comes after the last addition, as a new callback
// goes to the end of its list.
struct EventCallback {
    std::uint64_t mod_index;
    RecompiledFunction function;
};

std::vector<std::vector<EventCallback>>& event_table() {
    static std::vector<std::vector<EventCallback>> table;
    return table;
}

}  // namespace

void resize_event_table(std::size_t count) { event_table().resize(count); }
std::size_t event_table_size() { return event_table().size(); }

void add_event_callback(std::size_t event, std::uint64_t mod_index, RecompiledFunction function) {
    event_table().at(event).push_back({mod_index, function});
}

// The sort is stable, so callbacks of one mod keep the order in which they were added.
void sort_event_callbacks(const ModRegistry& registry) {
    for (std::vector<EventCallback>& callbacks : event_table()) {
        std::stable_sort(callbacks.begin(), callbacks.end(), [&](const EventCallback& a, const EventCallback& b) {
            return registry.get_mod_order_position(a.mod_index) < registry.get_mod_order_position(b.mod_index);
        });
    }
}

void clear_event_table() { event_table().clear(); }

void runtime_trigger_event(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t event) {
    const std::vector<std::vector<EventCallback>>& table = event_table();
    if (event >= table.size()) {
        std::printf("Event %u triggered, but only %zu events have been registered!\n", event, table.size());
        show_error_message("Encountered an error with loaded mods: event index out of bounds");
        fatal_exit(__FILE__, __LINE__, "runtime_trigger_event", 1);
    }
    GuestCpuContext saved;
    copy_guest_context(saved, *ctx);
    for (const EventCallback& callback : table[event]) {
        callback.function(rdram, ctx);
        // Restoring after the last callback matters too: the code that triggered the event goes on
        // with this context and must not see registers a callback changed.
        copy_guest_context(*ctx, saved);
    }
}

}  // namespace runtime::mods
