#pragma once
// The track's route and path data as the race code keeps it in guest memory: the route table
// with its gates, the main path, the path nodes (side paths) and the four driving routes. The
// loaders copy and bind them out of the track's route block; every other routine reads them
// through these layouts.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_memory.h"

namespace game {

// RouteTable at g_route_table_data: a 12-byte header and ten 80-byte records.
namespace route_table {
inline constexpr std::uint32_t kStartTime = 0x00;  // s16
inline constexpr std::uint32_t kLoopBack = 0x02;   // s16 record index
inline constexpr std::uint32_t kLapLine = 0x04;    // s16 record index
inline constexpr std::uint32_t kArming = 0x06;     // s16 record index
inline constexpr std::uint32_t kCount = 0x08;      // s16 records in use
inline constexpr std::uint32_t kRecords = 12;
inline constexpr std::uint32_t kRecordSize = 80;
inline constexpr std::int32_t kMaxRecords = 10;
inline constexpr std::uint32_t kSize = kRecords + kRecordSize * kMaxRecords;
}  // namespace route_table

// RouteRecord: a gate that starts a section of the circuit.
namespace route_record {
inline constexpr std::uint32_t kPosition = 0x00;   // f32 x, y, z
inline constexpr std::uint32_t kDirection = 0x0C;  // f32 x, y, z
inline constexpr std::uint32_t kRadius = 0x18;     // s32, squared
inline constexpr std::uint32_t kFlags = 0x1C;      // u16
inline constexpr std::uint32_t kFirstPassTime = 0x1E;
inline constexpr std::uint32_t kLapPassTime = 0x20;
inline constexpr std::uint32_t kAnchors = 0x22;  // s16 x 20
inline constexpr std::uint32_t kLength = 0x4C;   // f32
inline constexpr std::uint16_t kFlagLapLine = 0x1;
inline constexpr std::uint16_t kFlagArming = 0x2;
inline constexpr std::uint16_t kFlagLoopBack = 0x4;
// Anchor slots: the main path, then driving routes 0..3, then path nodes 0..14.
inline constexpr std::int32_t kAnchorCount = 20;
inline constexpr std::int32_t kMainSlot = 0;
inline constexpr std::int32_t kFirstRouteSlot = 1;
inline constexpr std::int32_t kFirstNodeSlot = 5;
}  // namespace route_record

// PathHeader at g_path_header_data.
namespace path_header {
inline constexpr std::uint32_t kMainCount = 0x00;   // u16
inline constexpr std::uint32_t kMainPoints = 0x04;  // u32 address
inline constexpr std::uint32_t kNodeCount = 0x08;   // u8
inline constexpr std::uint32_t kNodes = 0x0C;       // u32 address, 0 when none
inline constexpr std::uint32_t kSize = 16;
inline constexpr std::int32_t kMaxNodes = 15;
}  // namespace path_header

// PathNode: a side path that leaves one path and joins another.
namespace path_node {
inline constexpr std::uint32_t kKind = 0x00;          // u8: 0, 1 or 2
inline constexpr std::uint32_t kEntryNode = 0x01;     // s8, -1 = main path
inline constexpr std::uint32_t kEntryPoint = 0x02;    // u16
inline constexpr std::uint32_t kExitNode = 0x04;      // s8, -1 = main path
inline constexpr std::uint32_t kExitPoint = 0x06;     // u16
inline constexpr std::uint32_t kStartSection = 0x08;  // s8, -1 = none
inline constexpr std::uint32_t kPointCount = 0x0A;    // u16
inline constexpr std::uint32_t kPoints = 0x0C;        // u32 address
inline constexpr std::uint32_t kSize = 16;
inline constexpr std::uint8_t kKindBounded = 1;
inline constexpr std::uint8_t kKindDetached = 2;
}  // namespace path_node

// RouteList (at g_route_node_lists, one per driving route) and its 8-byte RouteNodes.
namespace route_list {
inline constexpr std::uint32_t kCount = 0x00;  // u16
inline constexpr std::uint32_t kNodes = 0x04;  // u32 address
inline constexpr std::uint32_t kSize = 8;
inline constexpr std::int32_t kRoutes = 4;
inline constexpr std::uint32_t kNodeSize = 8;   // s16 x, y, z, u8 speed rating, s8 steering kind
inline constexpr std::uint32_t kNodeSpeed = 6;  // u8
inline constexpr std::uint32_t kNodeSteer = 7;  // s8
}  // namespace route_list

inline constexpr std::uint32_t kPathPointSize = 6;  // s16 x, y, z

inline constexpr std::uint32_t route_record_address(std::int32_t record) {
    return g_route_table_data.address + route_table::kRecords +
           route_table::kRecordSize * static_cast<std::uint32_t>(record);
}
inline constexpr std::uint32_t route_anchor_address(std::int32_t record, std::int32_t slot) {
    return route_record_address(record) + route_record::kAnchors + 2 * static_cast<std::uint32_t>(slot);
}
inline constexpr std::uint32_t route_list_address(std::int32_t route) {
    return g_route_node_lists.address + route_list::kSize * static_cast<std::uint32_t>(route);
}

// Header fields of the loaded table and path.
inline std::int32_t route_record_count(const std::uint8_t* rdram) {
    return runtime::mem_s16(rdram, g_route_table_data.address + route_table::kCount);
}
inline std::int32_t route_loop_back(const std::uint8_t* rdram) {
    return runtime::mem_s16(rdram, g_route_table_data.address + route_table::kLoopBack);
}
inline std::int32_t route_anchor(const std::uint8_t* rdram, std::int32_t record, std::int32_t slot) {
    return runtime::mem_s16(rdram, route_anchor_address(record, slot));
}
inline std::int32_t main_point_count(const std::uint8_t* rdram) {
    return runtime::mem_u16(rdram, g_path_header_data.address + path_header::kMainCount);
}
inline std::int32_t path_node_count(const std::uint8_t* rdram) {
    return runtime::mem_u8(rdram, g_path_header_data.address + path_header::kNodeCount);
}
inline std::uint32_t path_node_address(const std::uint8_t* rdram, std::int32_t node) {
    return runtime::mem_u32(rdram, g_path_header_data.address + path_header::kNodes) +
           path_node::kSize * static_cast<std::uint32_t>(node);
}
inline std::int32_t route_entry_count(const std::uint8_t* rdram, std::int32_t route) {
    return runtime::mem_u16(rdram, route_list_address(route) + route_list::kCount);
}

// A path point (or the x, y, z of a route node) read from guest memory.
struct PathPosition {
    std::int16_t x, y, z;
};
// Says once that a path point was read outside RAM (route_loading.cpp).
void report_path_point_outside_ram(std::uint32_t address);
// A point outside RAM (a track whose route data is absent leaves every path address 0) reads as
// the origin.
inline PathPosition read_path_position(const std::uint8_t* rdram, std::uint32_t address) {
    if (runtime::guest_ram_bytes_from(address) < kPathPointSize) {
        report_path_point_outside_ram(address);
        return {0, 0, 0};
    }
    return {runtime::mem_s16(rdram, address), runtime::mem_s16(rdram, address + 2),
            runtime::mem_s16(rdram, address + 4)};
}
inline PathPosition main_point(const std::uint8_t* rdram, std::int32_t index) {
    return read_path_position(rdram, runtime::mem_u32(rdram, g_path_header_data.address + path_header::kMainPoints) +
                                         kPathPointSize * static_cast<std::uint32_t>(index));
}
inline PathPosition node_point(const std::uint8_t* rdram, std::int32_t node, std::int32_t index) {
    return read_path_position(rdram, runtime::mem_u32(rdram, path_node_address(rdram, node) + path_node::kPoints) +
                                         kPathPointSize * static_cast<std::uint32_t>(index));
}
inline std::uint32_t route_entry_address(const std::uint8_t* rdram, std::int32_t route, std::int32_t entry) {
    return runtime::mem_u32(rdram, route_list_address(route) + route_list::kNodes) +
           route_list::kNodeSize * static_cast<std::uint32_t>(entry);
}

}  // namespace game
