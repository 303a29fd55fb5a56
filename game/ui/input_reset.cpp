// The controller tables are cleared under the controller lock, which the input code holds while
// it writes them; the player records belong to the thread that runs the screens and are cleared
// without it. A player count outside the four records counts only the records there are.
#include "game/ui/input_reset.h"

#include <algorithm>

#include "game/core_services/player_records.h"
#include "game/core_services/queue_lock.h"
#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

void clear_controller_tables(std::uint8_t* rdram) {
    for (const GuestGlobal& word : {g_menu_buttons_held, g_menu_buttons_repeat, g_menu_buttons_pressed}) {
        write_u32(rdram, word.address, 0);
    }
    for (std::uint32_t port = 0; port < kPorts; ++port) {
        write_u32(rdram, g_port_stick.address + 8 * port + 4, 0);
        write_u32(rdram, g_port_stick.address + 8 * port, 0);
        for (const GuestGlobal& table : {g_input_pressed_pending, g_port_repeat, g_port_held, g_port_pressed}) {
            write_u32(rdram, table.address + 4 * port, 0);
        }
    }
}

}  // namespace

void controller_state_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    take_queue_lock(rdram, ctx, g_input_lock.address);
    clear_controller_tables(rdram);
    give_queue_lock(rdram, ctx, g_input_lock.address);
}

void players_clear_input(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).call(routine::controller_state_clear);
    const auto players = static_cast<std::uint32_t>(
        std::clamp<std::int32_t>(runtime::mem_s16(rdram, g_player_count.address), 0, kPlayerRecordCount));
    for (std::uint32_t i = 0; i < players; ++i) {
        const std::uint32_t record = player_record(i);
        write_u32(rdram, record + player_field::kPressed, 0);
        write_u32(rdram, record + player_field::kHeld, 0);
        write_u32(rdram, record + player_field::kRepeat, 0);
        write_f32(rdram, record + player_field::kStickX, 0.0f);
        write_f32(rdram, record + player_field::kStickY, 0.0f);
    }
}

namespace {

// Sizes are 0: the extent of the game's code of these routines is not known here.
constexpr runtime::GuestFunctionRow kInputResetRows[] = {
    {routine::controller_state_clear, controller_state_clear, 0},
    {routine::players_clear_input, players_clear_input, 0},
};

}  // namespace

runtime::GuestFunctionRows input_reset_rows() { return kInputResetRows; }

}  // namespace game
