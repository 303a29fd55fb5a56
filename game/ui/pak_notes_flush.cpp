// The handles of each port are a list of cells, each cell holding its SaveHandle, whose first
// word is the next cell. A handle whose note data is loaded is flushed (the pak service writes
// what changed). The walk of a list ends at a cell or record outside guest RAM and after the 64
// handles there are, so a damaged list cannot keep it going.
#include "game/ui/pak_notes_flush.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/pak_port_records.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/ui/save_handle_records.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

std::uint32_t handle_record_of(const std::uint8_t* rdram, std::uint32_t cell) {
    if (runtime::guest_ram_bytes_from(cell) < 4) return 0;
    const std::uint32_t record = runtime::mem_u32(rdram, cell);
    return runtime::guest_ram_bytes_from(record) >= kSaveHandleBytes ? record : 0;
}

}  // namespace

void pak_notes_flush_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t passed_on = runtime::arg_u32(rdram, ctx, 0);
    for (std::uint32_t port = 0; port < kPakPorts; ++port) {
        const std::uint32_t list = g_save_handle_lists.address + guest_list::kSize * port;
        std::uint32_t cell = runtime::mem_u32(rdram, list + guest_list::kHead);
        for (std::uint32_t n = 0; n < kSaveHandles; ++n) {
            const std::uint32_t record = handle_record_of(rdram, cell);
            if (record == 0) break;
            if (runtime::mem_u32(rdram, record + handle_field::kBuffer) != 0) {
                runtime::GuestCall(rdram, ctx).u32(cell).u32(passed_on).call(routine::pak_note_flush);
            }
            cell = runtime::mem_u32(rdram, record + handle_field::kNext);
        }
    }
}

namespace {

// The size is 0: the extent of the game's code of this routine is not known here.
constexpr runtime::GuestFunctionRow kPakNotesFlushRows[] = {
    {routine::pak_notes_flush_all, pak_notes_flush_all, 0},
};

}  // namespace

runtime::GuestFunctionRows pak_notes_flush_rows() { return kPakNotesFlushRows; }

}  // namespace game
