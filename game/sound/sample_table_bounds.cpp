// The declared sizes of the resources that hold sample tables. They are kept on the host side:
// the guest's own records have no room for them and the game's calls into the engine carry
// only the table's address. A handful of tables exist at a time (one per resource the game
// hands the engine), so a short list under a lock is enough; engine threads and test threads
// may ask at once.
#include "game/sound/sample_table_bounds.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "game/sound/sound_data_guard.h"

namespace game {

namespace {

struct DeclaredTable {
    std::uint32_t table;
    std::uint32_t bytes;
};

std::mutex g_lock;
std::vector<DeclaredTable> g_tables;

}  // namespace

void declare_sample_table_bytes(std::uint32_t table, std::uint32_t bytes) {
    const std::lock_guard<std::mutex> hold(g_lock);
    for (DeclaredTable& declared : g_tables) {
        if (declared.table == table) {
            declared.bytes = bytes;
            return;
        }
    }
    g_tables.push_back({table, bytes});
}

std::uint32_t sample_table_room(std::uint32_t table) {
    if (!sound_ram_holds(table)) return 0;
    const std::uint32_t to_ram_end = kGuestRamEnd - table;
    const std::lock_guard<std::mutex> hold(g_lock);
    for (const DeclaredTable& declared : g_tables) {
        if (declared.table == table) return std::min(declared.bytes, to_ram_end);
    }
    return to_ram_end;
}

void forget_sample_table_bytes() {
    const std::lock_guard<std::mutex> hold(g_lock);
    g_tables.clear();
}

}  // namespace game
