// The default binding of every console OS entry to the runtime service that implements it.
#include "runtime/entries/os_services.h"

#include "runtime/hardware/audio_rate.h"
#include "runtime/hardware/cartridge_dma.h"
#include "runtime/hardware/controllers.h"
#include "runtime/hardware/graphics_threads.h"
#include "runtime/hardware/video_interface.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/os/runtime_clock.h"
#include "runtime/os/thread_scheduler.h"
#include "runtime/os/timers.h"

namespace guestos {

namespace {

// Holds the table of function pointers through which the OS entries reach the runtime, in two
// copies: a constant one with the default bindings and a changeable one that the entries read. A
// caller can swap single pointers through os_services() and go back by assigning
// default_os_services() to it. The initialisers must keep the order in which OsServices declares
// its fields, as C++ requires. The two cartridge functions are qualified because they live in
// namespace runtime, while the others are found in guestos.
constexpr OsServices kDefaultServices{
    .set_vi_mode = set_vi_mode,
    .swap_vi_buffer = swap_vi_buffer,
    .set_vi_black = set_vi_black,
    .set_vi_special_features = set_vi_special_features,
    .set_vi_event = set_vi_event,
    .get_current_framebuffer = get_current_framebuffer,
    .get_next_framebuffer = get_next_framebuffer,
    .virtual_to_physical = virtual_to_physical,
    .get_time = get_time,
    .get_count = get_count,
    .set_timer = set_timer,
    .create_message_queue = create_message_queue,
    .send_message = send_message,
    .jam_message = jam_message,
    .receive_message = receive_message,
    .set_event_message = set_event_message,
    .create_guest_thread = create_guest_thread,
    .start_guest_thread = start_guest_thread,
    .stop_guest_thread = stop_guest_thread,
    .destroy_guest_thread = destroy_guest_thread,
    .get_thread_priority = get_thread_priority,
    .set_thread_priority = set_thread_priority,
    .yield_thread = yield_thread,
    .submit_rsp_task = submit_rsp_task,
    .init_controllers = init_controllers,
    .start_controller_query = start_controller_query,
    .get_controller_status = get_controller_status,
    .start_controller_read = start_controller_read,
    .copy_controller_pads_to_guest = copy_controller_pads_to_guest,
    .init_motor = init_motor,
    .set_motor_state = set_motor_state,
    .stop_motor = stop_motor,
    .set_audio_frequency = set_audio_frequency,
    .queue_audio_samples = queue_audio_samples,
    .pi_read_io = runtime::pi_read_io,
    .pi_start_dma = runtime::pi_start_dma,
};

// Starts as a full copy, so a change here never reaches kDefaultServices. One instance serves the
// whole process, and a replaced pointer stays in force until it is written again.
OsServices g_services = kDefaultServices;

}  // namespace

OsServices& os_services() { return g_services; }
const OsServices& default_os_services() { return kDefaultServices; }

}  // namespace guestos
