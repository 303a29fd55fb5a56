// The engine's one record for sound data it refuses to follow. Each refusal prints one line;
// the count lets tests tell that a fault was seen exactly once.
#include "game/sound/sound_data_guard.h"

#include <atomic>
#include <cstdio>

namespace game {

namespace {

std::atomic<std::uint64_t> g_faults{0};

}  // namespace

void record_sound_data_fault(const char* what, std::uint32_t address) {
    g_faults.fetch_add(1);
    std::printf("SOUND_DATA_FAULT: %s at 0x%08X\n", what, address);
    std::fflush(stdout);
}

std::uint64_t sound_data_fault_count() { return g_faults.load(); }

}  // namespace game
