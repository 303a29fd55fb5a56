#pragma once
// Globals of other game subsystems that the core services read (and a few they write), with
// the guest record layouts they share. Their owners are not translated yet; each entry moves
// to its owner's header when that subsystem lands, so that every global is declared once.
#include <cstdint>

#include "game/system/guest_global.h"

namespace game {

// Game flow and race state machine.
inline constexpr GuestGlobal g_game_mode{0x801174B4u, 4, "g_game_mode"};
inline constexpr GuestGlobal g_race_state{0x801170FCu, 4, "g_race_state"};
inline constexpr GuestGlobal g_player_count{0x8014A108u, 2, "player_count"};  // s16
inline constexpr GuestGlobal g_game_type{0x8014A110u, 4, "g_game_type"};
inline constexpr GuestGlobal g_player_records{0x8014A118u, 76 * 4, "g_player_records"};
inline constexpr GuestGlobal g_model_variant_option{0x80152570u, 1, "g_model_variant_option"};

// Game world, track set-up and race start.
inline constexpr GuestGlobal g_current_track{0x8014978Cu, 1, "g_current_track"};  // s8
inline constexpr GuestGlobal g_mirror_mode{0x80140A04u, 1, "g_mirror_mode"};
inline constexpr GuestGlobal g_race_clock{0x801543CCu, 4, "g_race_clock"};  // float, seconds
inline constexpr GuestGlobal g_vehicle_markers_enabled{0x801613A8u, 1, "g_vehicle_markers_enabled"};

// Front-end screens and the cheat menu.
inline constexpr GuestGlobal g_cheat_visual_flag{0x80140418u, 1, "g_cheat_visual_flag"};
inline constexpr GuestGlobal g_parts_not_wanted{0x8013FECBu, 1, "g_parts_not_wanted"};
inline constexpr GuestGlobal g_cheat_switch_2{0x8013FECDu, 1, "g_cheat_switch_2"};
inline constexpr GuestGlobal g_part_b_race_hide{0x8013F1D8u, 1, "g_part_b_race_hide"};

// Text and 2D element library: the view records and their count.
inline constexpr GuestGlobal g_view_records{0x80150B70u, 152 * 4, "g_view_records"};
inline constexpr GuestGlobal g_view_count{0x80151AD0u, 2, "view_count"};  // s16
inline constexpr std::uint32_t kViewRecordSize = 152;
inline constexpr std::uint32_t kViewCameraPosition = 0x24;  // Vec3
inline constexpr std::uint32_t kViewCameraShake = 0x90;     // float

// Race support: the switch that lets the wheel effects of every kind run.
inline constexpr GuestGlobal g_effects_switch{0x80143F14u, 1, "g_effects_switch"};

// Game system services: the four Controller Pak port records. The pak service
// (game/system_services/pak_ports.h) owns them; they are declared here, below it, because the
// core services' rumble thread and accessors read them too.
inline constexpr GuestGlobal g_pak_ports{0x80144030u, 772 * 4, "g_pak_ports"};
inline constexpr std::uint32_t kPakPortRecordSize = 772;
inline constexpr std::uint32_t kPakPortRumblePak = 0x06;      // s8: a rumble pak was found
inline constexpr std::uint32_t kPakPortPfs = 0x0C;            // OSPfs of the port
inline constexpr std::uint32_t kPakPortMotorRunning = 0x7C;   // s8
inline constexpr std::uint32_t kPakPortRumbleRequest = 0x7D;  // s8
inline constexpr std::uint32_t kPakPortRumbleLevel = 0x7E;    // s8
inline constexpr std::uint32_t kPakPortPhase = 0x80;          // s16
inline constexpr std::uint32_t kPakPorts = 4;

// Player records: the controller port byte (5 = no controller) and the keyed element in use.
inline constexpr std::uint32_t kPlayerRecordSize = 76;
inline constexpr std::uint32_t kPlayerControllerPort = 0x01;
inline constexpr std::uint32_t kPlayerKeyedElement = 0x48;

// Sound layer: its one-message lock (the sound start-up in game/flow creates it).
inline constexpr GuestGlobal g_sound_lock{0x80142728u, 24, "g_sound_lock"};

GuestGlobals neighbour_globals();

}  // namespace game
