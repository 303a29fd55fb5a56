// The engine's one record for sound data it refuses to follow. Bad data in a bank is met again
// at every frame that walks it, so each place (what was refused, and where) prints one line the
// first time only; the count still grows with every refusal so tests can tell how often the
// guard stopped a walk. The engine runs on several guest threads, so both are shared safely.
#include "game/sound/sound_data_guard.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace game {

namespace {

std::atomic<std::uint64_t> g_faults{0};
std::mutex g_printed_lock;
std::set<std::pair<std::string, std::uint32_t>>& printed_places() {
    static std::set<std::pair<std::string, std::uint32_t>> places;
    return places;
}

}  // namespace

void record_sound_data_fault(const char* what, std::uint32_t address) {
    g_faults.fetch_add(1);
    const std::lock_guard<std::mutex> hold(g_printed_lock);
    if (!printed_places().emplace(what, address).second) return;
    std::printf("SOUND_DATA_FAULT: %s at 0x%08X\n", what, address);
    std::fflush(stdout);
}

std::uint64_t sound_data_fault_count() { return g_faults.load(); }

}  // namespace game
