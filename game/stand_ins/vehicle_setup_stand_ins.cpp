// Stand-ins for what the vehicle set-up screen calls and is not translated yet: the per-player
// validity tables' byte readers, the vehicle model loader, the preview models' slot binding,
// palette and creation, the transform records and the part models a single player's chosen
// vehicle shows. The tables are read the way the real readers read them (byte
// [player][value]); the loader loads nothing, no preview model is made (a preview whose record
// has no nodes is left alone), no transform record is handed out (0) and no part model is
// shown. The race entrants' set-up it also calls stands in with the world's stand-ins.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"

namespace game {

namespace {

void nothing(std::uint8_t*, runtime::GuestCpuContext*) {}

void no_record(std::uint8_t*, runtime::GuestCpuContext* ctx) { runtime::return_u32(ctx, 0); }

// Byte [a0][a1] of a per-player table of `Columns` columns at `Table`.
template <std::uint32_t Table, std::uint32_t Columns>
void table_byte(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const std::uint32_t row = runtime::arg_u32(rdram, ctx, 0);
    const std::uint32_t column = runtime::arg_u32(rdram, ctx, 1);
    runtime::return_u32(ctx, runtime::mem_u8(rdram, Table + row * Columns + column));
}

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 10> kVehicleSetupNeighbourRows{{
    {routine::transform_slot_alloc, no_record, 0},
    {routine::vehicle_palette_build, nothing, 0},
    {routine::vehicle_model_create, nothing, 0},
    {routine::model_slot_bind, nothing, 0},
    {routine::vehicle_models_load, nothing, 0},
    {routine::grid_byte_get_w6, table_byte<g_progress_table_7.address, 6>, 0},
    {routine::grid_byte_get_w5, table_byte<g_progress_table_6.address, 5>, 0},
    {routine::grid_byte_get_w8, table_byte<g_progress_table_4.address, 8>, 0},
    {routine::grid_byte_get_w9, table_byte<g_progress_table_5.address, 9>, 0},
    {routine::grid_byte_get_w13, table_byte<g_progress_table_2.address, 13>, 0},
}};

constexpr std::array<runtime::GuestFunctionRow, 1> kVehicleSetupSceneRows{{
    {routine::overlay_a_func_8039E444, nothing, 0},
}};

}  // namespace

runtime::GuestFunctionRows vehicle_setup_neighbour_stand_in_rows() { return kVehicleSetupNeighbourRows; }
runtime::GuestFunctionRows vehicle_setup_scene_stand_in_rows() { return kVehicleSetupSceneRows; }

}  // namespace game
