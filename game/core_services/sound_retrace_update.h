#pragma once
// The per-retrace sound update on thread 10: every instance that sounds or waits is ranked by
// a priority key in a small binary tree, only the best ranks may hold a voice, and drop-voice
// and start-voice commands are posted to the server's own queue after the walk. It runs the
// positional and sequence updates first and the channel update last.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

namespace sound_tree {
inline constexpr std::uint32_t kComparator = 0x0;
inline constexpr std::uint32_t kCount = 0x4;
inline constexpr std::uint32_t kRoot = 0x8;
inline constexpr std::uint32_t kNodeSize = 12;
inline constexpr std::uint32_t kLeft = 0x0;
inline constexpr std::uint32_t kRight = 0x4;
inline constexpr std::uint32_t kInstance = 0x8;
}  // namespace sound_tree

// Guest routines.
void sound_retrace_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 instance; v0 its priority key (smaller ranks better).
void sound_instance_priority(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 tree node, a1 rank.
void sound_voice_assign(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0, a1 tree nodes; v0 the difference of their instances' keys.
void sound_priority_compare(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 tree, a1 slot to start from, a2 node.
void sound_tree_insert_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_tree_insert(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 tree, a1 node, a2 counter word, a3 callback.
void sound_tree_walk_node(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_tree_walk(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_tree_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_retrace_update_rows();

}  // namespace game
