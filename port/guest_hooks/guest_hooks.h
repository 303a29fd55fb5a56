#pragma once
// The port's hooks: guest functions placed in the function table in place of chosen console
// OS calls and game routines. Each checks that the guest boots as the verified game does,
// prints its diagnostic records, and then forwards to the runtime entry or runs the routine
// it wraps. Arguments are those of the routine the hook stands for.
#include <cstdint>

#include "runtime/base/guest_cpu_context.h"

namespace velkor {

using runtime::GuestCpuContext;

// The game's entry in its registration: runs the guest's boot entry with phase records.
void guest_boot_entry(std::uint8_t* rdram, GuestCpuContext* ctx);

// Code loads and decompression.
void guest_load_code(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_clear_memory(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_rom_dma(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_pi_read_io(std::uint8_t* rdram, GuestCpuContext* ctx);

// Start-up queues and managers.
void guest_create_message_queue(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_create_vi_manager(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_create_pi_manager(std::uint8_t* rdram, GuestCpuContext* ctx);

// Threads.
void guest_create_thread(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_start_thread(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_stop_thread(std::uint8_t* rdram, GuestCpuContext* ctx);
// Called directly by translated sound code, not through the table.
void guest_yield_thread(std::uint8_t* rdram, GuestCpuContext* ctx);

// Messages and events.
void guest_receive_message(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_send_message(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_set_event_message(std::uint8_t* rdram, GuestCpuContext* ctx);

// Video interface.
void guest_vi_black(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_vi_set_event(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_vi_swap_buffer(std::uint8_t* rdram, GuestCpuContext* ctx);

// Audio.
void guest_queue_audio_buffer(std::uint8_t* rdram, GuestCpuContext* ctx);

// Game screens of the main section and the first overlay.
void guest_startup_mode_handler(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_mode_transition(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_main_loop_frame(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_overlay_screen(std::uint8_t* rdram, GuestCpuContext* ctx);
void guest_cheat_menu_screen(std::uint8_t* rdram, GuestCpuContext* ctx);

}  // namespace velkor
