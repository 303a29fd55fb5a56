// The current route record says where each node list loops back to; stepping back from that
// position (or from the first node while the first route record is current) lands on the
// list's last node. Past the first route record, the first node is where a route starts, so
// stepping back from it stays there.
#include "game/flow/route_stepping.h"

#include <array>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

constexpr std::uint32_t kCurrentRecord = 0x02;  // s16
constexpr std::uint32_t kLoopBacks = 0x30;      // s16 per node list, in each record
constexpr std::uint32_t kRecordBytes = 80;
constexpr std::uint32_t kListHeaderBytes = 8;  // u16 node count at +0

std::int16_t last_node(const std::uint8_t* rdram, std::int16_t list) {
    const std::uint32_t header = g_route_node_lists.address + kListHeaderBytes * static_cast<std::uint32_t>(list);
    return static_cast<std::int16_t>(runtime::mem_u16(rdram, header) - 1);
}

}  // namespace

std::int16_t previous_route_node(const std::uint8_t* rdram, std::int16_t position, std::int16_t list) {
    const std::int16_t record = runtime::mem_s16(rdram, g_route_table_data.address + kCurrentRecord);
    if (position == 0) return record > 0 ? 0 : last_node(rdram, list);
    const std::uint32_t loop_back = g_route_table_data.address + kLoopBacks +
                                    kRecordBytes * static_cast<std::uint32_t>(record) +
                                    2 * static_cast<std::uint32_t>(list);
    if (position == runtime::mem_s16(rdram, loop_back)) return last_node(rdram, list);
    return static_cast<std::int16_t>(position - 1);
}

void route_node_prev(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    const auto position = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 0));
    const auto list = static_cast<std::int16_t>(runtime::arg_u32(rdram, ctx, 1));
    runtime::return_s32(ctx, previous_route_node(rdram, position, list));
}

namespace {

constexpr std::array<runtime::GuestFunctionRow, 1> kRouteSteppingRows{{
    {routine::route_node_prev, route_node_prev, 0xA0},
}};

}  // namespace

runtime::GuestFunctionRows route_stepping_rows() { return kRouteSteppingRows; }

}  // namespace game
