// The core services' test machine.
#include "tests/game/core_services/core_services_machine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "game/core_services/arctangent.h"
#include "game/core_services/asset_instances.h"
#include "game/core_services/chunk_dma.h"
#include "game/core_services/display_list_prep.h"
#include "game/core_services/effect_particles.h"
#include "game/core_services/game_objects.h"
#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/keyed_lists.h"
#include "game/core_services/object_handles.h"
#include "game/core_services/random_numbers.h"
#include "game/core_services/resource_chunks.h"
#include "game/core_services/resource_slots.h"
#include "game/core_services/scene_nodes.h"
#include "game/core_services/service_threads.h"
#include "game/core_services/sound_banks.h"
#include "game/core_services/sound_channels.h"
#include "game/core_services/sound_command_server.h"
#include "game/core_services/sound_controls.h"
#include "game/core_services/sound_layer.h"
#include "game/core_services/sound_positional.h"
#include "game/core_services/sound_retrace_update.h"
#include "game/core_services/sound_sequences.h"
#include "game/core_services/sprite_slots.h"
#include "game/core_services/string_search.h"
#include "game/core_services/ui_pulse.h"
#include "game/core_services/vector_math.h"
#include "game/core_services/vehicle_body.h"
#include "game/core_services/vehicle_effect_objects.h"
#include "game/core_services/vehicle_parts.h"
#include "game/core_services/vehicle_point_effects.h"
#include "game/core_services/vehicle_wheels.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/loading/resource_loader.h"
#include "game/system_services/memory/pool_lists.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/start/game_start.h"
#include "tests/game/system/system_library_fixture.h"

namespace core_services_test {

namespace {

using runtime::write_f32;
using C = TestConstants;

}  // namespace

// Gathers the row tables of the modules and registers them one after another. A new module with
// rows of its own has to be added to this list for the tests built on this machine to have its
// routines registered.
void register_core_service_rows() {
    for (runtime::GuestFunctionRows rows : {game::guest_list_rows(),
                                            game::heap_rows(),
                                            game::resource_slot_rows(),
                                            game::resource_chunk_rows(),
                                            game::display_list_prep_rows(),
                                            game::chunk_dma_rows(),
                                            game::string_search_rows(),
                                            game::scene_node_rows(),
                                            game::game_object_rows(),
                                            game::vector_math_rows(),
                                            game::arctangent_rows(),
                                            game::random_number_rows(),
                                            game::service_thread_rows(),
                                            game::sprite_slot_rows(),
                                            game::keyed_list_rows(),
                                            game::object_handle_rows(),
                                            game::ui_pulse_rows(),
                                            game::asset_instance_rows(),
                                            game::effect_particle_rows(),
                                            game::vehicle_effect_object_rows(),
                                            game::vehicle_part_rows(),
                                            game::vehicle_point_effect_rows(),
                                            game::vehicle_wheel_rows(),
                                            game::vehicle_body_rows(),
                                            game::heap_management_rows(),
                                            game::pool_list_rows(),
                                            game::resource_loader_rows(),
                                            game::sound_layer_rows(),
                                            game::sound_control_rows(),
                                            game::sound_command_server_rows(),
                                            game::sound_bank_rows(),
                                            game::sound_channel_rows(),
                                            game::sound_retrace_update_rows(),
                                            game::sound_positional_rows(),
                                            game::sound_sequence_rows()}) {
        // Registration is a call on the class, not on one machine, so it needs no GuestMachine
        // object and can run before any guest call is made.
        test_support::GuestMachine::register_rows(rows);
    }
    // The system library's rows come from the system tests' own helper, so both groups of tests
    // share one list of them.
    game_system_test::register_system_library_rows();
}

// Binds runtime functions, rather than game routines, to guest addresses. The general set comes
// first, then the queue, thread and DMA calls are registered one by one at the addresses that
// game::os names.
void register_runtime_entries() {
    guestos::register_os_entries();
    runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
    runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
    runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
    runtime::register_function(game::os::kCreateThread, guestos::osCreateThread);
    runtime::register_function(game::os::kStartThread, guestos::osStartThread);
    runtime::register_function(game::os::kPiStartDma, guestos::osPiStartDma);
}

// Fills the constants that the routines load from guest memory at run time. Without them the
// routines would work with whatever the memory holds, such as a zero limit or coefficient. Only
// the given memory is changed, so each new machine needs its own call.
void write_game_constants(std::uint8_t* rdram) {
    namespace v = game::vector_constants;
    namespace a = game::arctangent_constants;
    write_f32(rdram, v::kInvSqrtLowest, C::kInvSqrtLowest);
    write_f32(rdram, v::kInvLengthLowestSquare, C::kInvLengthLowestSquare);
    write_f32(rdram, v::kSmallestSideAxis, C::kSmallestSideAxis);
    write_f32(rdram, v::kNormalizeInPlaceLowest, C::kNormalizeInPlaceLowest);
    // Writes the x axis, (1, 0, 0), as three floats 4 bytes apart.
    for (std::uint32_t i = 0; i < 3; ++i) write_f32(rdram, v::kFallbackSideAxis + 4 * i, i == 0 ? 1.0f : 0.0f);
    // Each band is a pair of floats, the low end at its address and the high end 4 bytes on, here
    // from -1e-6 to 1e-6. The four rotations share the same values but have separate addresses, so
    // all four must be written.
    for (std::uint32_t band : {v::kRotateYBand, v::kRotateXBand, v::kPostRotateXBand, v::kPostRotateZBand}) {
        write_f32(rdram, band, C::kBandLow);
        write_f32(rdram, band + 4, C::kBandHigh);
    }
    // The array is laid out in guest order: element i goes to offset 4 * i, so reordering it would
    // give the polynomial wrong coefficients.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, a::kCoefficients + 4 * i, C::kAtanCoefficients[i]);
    // The two limits are the tangents of pi/8 and 3 pi/8, about 0.414 and 2.414.
    write_f32(rdram, a::kLowLimit, C::kTanPiOver8);
    write_f32(rdram, a::kHighLimit, C::kTan3PiOver8);
    write_f32(rdram, a::kHalfPi, C::kPi / 2.0f);
    write_f32(rdram, a::kQuarterPi, C::kPi / 4.0f);
    // For atan2 the signed values are stored as separate constants, a positive and a negative one
    // for both pi/2 and pi.
    write_f32(rdram, a::kAtan2PositiveY, C::kPi / 2.0f);
    write_f32(rdram, a::kAtan2NegativeY, -C::kPi / 2.0f);
    write_f32(rdram, a::kAtan2Pi, C::kPi);
    write_f32(rdram, a::kAtan2MinusPi, -C::kPi);
    // A 3 by 3 matrix has its diagonal at elements 0, 4 and 8, which are the multiples of 4 below
    // 9; these get 1 and the other six get 0.
    for (std::uint32_t i = 0; i < 9; ++i) write_f32(rdram, game::kIdentityMatrix + 4 * i, i % 4 == 0 ? 1.0f : 0.0f);
    game_system_test::write_section0_test_values(rdram);
}

// Returns a copy, so later guest writes don't change it and a test can compare the memory before
// and after a call. The runtime's copy function does the reading, which keeps the layout of guest
// memory out of this helper.
std::vector<std::uint8_t> read_bytes(const std::uint8_t* rdram, std::uint32_t address, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    runtime::copy_from_guest(rdram, address, bytes.data(), length);
    return bytes;
}

// The vector's size sets the length, so the caller must leave that much room at the address.
// Writing back what read_bytes returned restores the range.
void write_bytes(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    runtime::copy_to_guest(rdram, address, bytes.data(), bytes.size());
}

// Polls instead of being notified. It returns nothing and ends the same way whether the entry came
// or the ten seconds ran out, so a caller that depends on the entry has to check the trace
// afterwards.
void wait_for_trace_entry(const test_support::GuestThreadRunner& runner, const std::string& entry) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        // The list is held in a local so that begin and end belong to the same list during the
        // search. The entry must match a whole line of the trace exactly.
        const std::vector<std::string> trace = runner.trace();
        if (std::find(trace.begin(), trace.end(), entry) != trace.end()) return;
        // The short sleep leaves the processor to the guest threads between two looks.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The test framework builds a new fixture for each test, so each one starts with the routines
// registered and the constants freshly written. The machine is a member and therefore exists
// before this body runs.
CoreServicesTest::CoreServicesTest() {
    register_core_service_rows();
    register_runtime_entries();
    // 0x400000 bytes from 0x80000000 end at 0x80400000, the value of kHeapEnd. The word is set
    // here so that it is in place before a test calls init_heap.
    runtime::write_u32(rdram(), runtime::kBootMemorySizeWord, kReportedRam);
    write_game_constants(rdram());
}

// The constructor doesn't call this, so a test that allocates from the heap must do so first. The
// two cell counts are passed to the guest routine in this order.
void CoreServicesTest::init_heap(std::uint32_t first_cells, std::uint32_t later_cells) {
    call().u32(first_cells).u32(later_cells).call(game::heap_init);
}

}  // namespace core_services_test
