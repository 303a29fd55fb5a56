/*
 * Calls from the entries go through the mutable record returned by os_services(), so assigning a
 * member redirects later calls, while the read-only default_os_services() offers values to
 * restore. Guest objects travel as 32-bit guest addresses, not host pointers, and services that
 * receive rdram can resolve them against guest memory. The remaining services get plain values
 * only.
 */
#pragma once
// The runtime services behind the console OS entries, as one record of function pointers.
// The entries call through it, so a test can put recording stand-ins in place and see
// exactly which guest-level values reach each service; the runtime uses the defaults.
#include <cstdint>

namespace guestos {

// No member has an initializer, so a record must be filled completely before use: members left out
// of a braced list become null. Positional initialization also depends on the order here.
struct OsServices {
    // Video interface.
    void (*set_vi_mode)(const std::uint8_t* rdram, std::uint32_t mode);
    void (*swap_vi_buffer)(std::uint32_t framebuffer);
    void (*set_vi_black)(bool black);
    void (*set_vi_special_features)(const std::uint8_t* rdram, std::uint32_t features);
    // As in the console OS, a retrace count of 2 posts the message on every second retrace, 30
    // times a second at 60 Hz.
    void (*set_vi_event)(std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count);
    std::uint32_t (*get_current_framebuffer)();
    std::uint32_t (*get_next_framebuffer)();
    // A KSEG0 address maps to its low 29 bits: 0x80006D40 becomes 0x00006D40.
    std::uint32_t (*virtual_to_physical)(std::uint32_t address);
    // Time and timers.
    std::uint64_t (*get_time)();
    std::uint64_t (*get_count)();
    // Both times are in console counter ticks, 46,875,000 to the second. An interval of 0 makes a
    // one-shot timer.
    std::int32_t (*set_timer)(std::uint8_t* rdram, std::uint32_t timer, std::uint64_t countdown, std::uint64_t interval,
                              std::uint32_t queue, std::uint32_t message);
    // Messages and events.
    void (*create_message_queue)(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t msg, std::int32_t count);
    std::int32_t (*send_message)(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags);
    // Differs from send_message in placing the message at the front of the queue, so it is
    // received next.
    std::int32_t (*jam_message)(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flags);
    // The out argument is the guest address that receives the message.
    std::int32_t (*receive_message)(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, std::int32_t flags);
    void (*set_event_message)(std::uint32_t event, std::uint32_t queue, std::uint32_t message);
    // Threads.
    void (*create_guest_thread)(std::uint8_t* rdram, std::uint32_t thread, std::int32_t id, std::uint32_t entry,
                                std::uint32_t arg, std::uint32_t stack, std::int32_t priority);
    void (*start_guest_thread)(std::uint8_t* rdram, std::uint32_t thread);
    void (*stop_guest_thread)(std::uint8_t* rdram, std::uint32_t thread);
    void (*destroy_guest_thread)(std::uint8_t* rdram, std::uint32_t thread);
    // In the console OS a thread address of 0 means the calling thread, here and in
    // set_thread_priority.
    std::int32_t (*get_thread_priority)(std::uint8_t* rdram, std::uint32_t thread);
    void (*set_thread_priority)(std::uint8_t* rdram, std::uint32_t thread, std::int32_t priority);
    void (*yield_thread)(std::uint8_t* rdram);
    // Signal processor.
    void (*submit_rsp_task)(std::uint8_t* rdram, std::uint32_t task);
    // Controllers and rumble.
    std::int32_t (*init_controllers)(std::uint8_t* rdram, std::uint32_t queue, std::uint8_t& present,
                                     std::uint32_t status_array);
    // Queries and reads come in two steps: the start call names the queue that is told of
    // completion, and the matching copy call then fills the guest array.
    std::int32_t (*start_controller_query)(std::uint32_t queue);
    void (*get_controller_status)(std::uint8_t* rdram, std::uint32_t status_array);
    std::int32_t (*start_controller_read)(std::uint32_t queue);
    void (*copy_controller_pads_to_guest)(std::uint8_t* rdram, std::uint32_t pads);
    // Prepares the guest pak object that set_motor_state and stop_motor take, so it comes first.
    std::int32_t (*init_motor)(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t pak, std::int32_t channel);
    std::int32_t (*set_motor_state)(std::uint8_t* rdram, std::uint32_t pak, std::uint32_t on);
    std::int32_t (*stop_motor)(std::uint8_t* rdram, std::uint32_t pak);
    // Audio.
    std::uint32_t (*set_audio_frequency)(std::uint32_t frequency);
    // The size is in bytes: 1,600 bytes hold 400 stereo frames of 16-bit samples.
    std::int32_t (*queue_audio_samples)(std::uint8_t* rdram, std::uint32_t buffer, std::uint32_t bytes);
    // Cartridge.
    std::int32_t (*pi_read_io)(std::uint8_t* rdram, std::uint32_t rom_offset, std::uint32_t destination);
    std::int32_t (*pi_start_dma)(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t cart_address,
                                 std::uint32_t dram_address, std::uint32_t size, std::uint32_t queue);
};

// The services the entries call now.
OsServices& os_services();
// The runtime's own services.
const OsServices& default_os_services();

}  // namespace guestos
