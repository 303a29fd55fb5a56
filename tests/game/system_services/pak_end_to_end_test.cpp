// The whole road of a save: the game's code, on the runtime's scheduler and guest threads,
// opens the Controller Pak that the port's input reports on the first controller, creates a
// note, saves it and flushes it through the joybus exchange onto the player's pak file. A
// fresh process then checks the file with the tests' reader and mounts it as the game does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/service_threads.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_mount.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/pak_presence.h"
#include "game/system_services/pak_saves/pak_scan.h"
#include "game/system_services/pak_saves/save_notes.h"
#include "game/vehicle_simulation/heap_management.h"
#include "platform/forked_call.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/controllers.h"
#include "runtime/hardware/pif_exchange.h"
#include "runtime/os/external_messages.h"
#include "runtime/start/game_start.h"
#include "tests/game/system_services/pak_end_to_end.h"
#include "tests/play/program_process.h"
#include "tests/support/formats/pak_format.h"
#include "tests/support/guest_harness/guest_thread_runner.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace pak_test {
namespace {

namespace e2e = end_to_end;
using runtime::GuestCall;

// The port's input: a controller on the first port with a Controller Pak in its slot.
runtime::InputCallbacks first_port_with_pak() {
    return runtime::InputCallbacks{
        .poll_input = nullptr,
        .get_input = nullptr,
        .set_rumble = nullptr,
        .get_connected_device_info = [](int channel) -> std::uint64_t { return channel == 0 ? (2ull << 32 | 1) : 0; },
    };
}

void register_game() {
    guestos::register_os_entries();
    struct Hooked {
        std::uint32_t vram;
        runtime::RecompiledFunction entry;
    };
    for (Hooked hooked :
         {Hooked{game::os::kCreateMesgQueue, guestos::osCreateMesgQueue},
          Hooked{game::os::kSetEventMesg, guestos::osSetEventMesg},
          Hooked{game::os::kCreateThread, guestos::osCreateThread},
          Hooked{game::os::kStartThread, guestos::osStartThread}, Hooked{game::os::kStopThread, guestos::osStopThread},
          Hooked{game::os::kRecvMesg, guestos::osRecvMesg}, Hooked{game::os::kSendMesg, guestos::osSendMesg}}) {
        runtime::register_function(hooked.vram, hooked.entry);
    }
    for (runtime::GuestFunctionRows rows :
         {game::memory_routine_rows(), game::block_memory_rows(), game::pak_serial_rows(), game::pak_volume_rows(),
          game::pak_note_rows(), game::pak_mount_rows(), game::pak_port_rows(), game::save_note_rows(),
          game::pak_presence_rows(), game::pak_scan_rows(), game::game_string_rows(), game::guest_list_rows(),
          game::heap_rows(), game::heap_management_rows(), game::service_thread_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
}

// What the game's data and its other threads have set up by the time the start screen
// starts the pak service: the character table, no port reported, the game heap formatted by
// the game's start-up (below the runner's memory from 0x80200000 up), and the controller
// thread's view of port 0 (a controller that answers, a pak present).
void game_state_before_the_start_screen(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    for (int i = 0; i < 26; ++i) {
        runtime::write_u16(rdram, game::g_pak_char_table.address + 2 * (0x1A + i), static_cast<std::uint16_t>('A' + i));
    }
    runtime::write_u16(rdram, game::g_pak_char_table.address + 2 * 0x0F, ' ');
    runtime::write_u8(rdram, game::g_pak_report_port.address, 0xFF);
    runtime::write_u32(rdram, runtime::kBootMemorySizeWord, 0x200000u);
    GuestCall(rdram, ctx).u32(50).u32(10).call(game::heap_init);
    runtime::write_u8(rdram, game::g_controller_states.address, 1);
    runtime::write_u8(rdram, game::g_controller_status.address + 2, 0x01);
}

std::uint32_t guest_text(std::uint8_t* rdram, test_support::GuestThreadRunner& runner, const std::string& text) {
    std::uint32_t address = runner.allocate(static_cast<std::uint32_t>(text.size()) + 1);
    runtime::write_guest_string(rdram, address, text);
    return address;
}

// The game's side, run in a process of its own so that the pak's lock goes with it.
void save_a_note() {
    guestos::reset_controllers();
    guestos::reset_pif_exchange();
    guestos::set_input_callbacks(first_port_with_pak());
    test_support::GuestThreadRunner runner;
    register_game();
    std::uint32_t status = runner.allocate(16);
    std::uint32_t present = runner.allocate(8);
    std::uint32_t motor_queue_buffer = runner.allocate(32);
    std::int32_t flushed = -1;
    std::uint32_t thread = runner.create_thread(10, 10, [&](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        game_state_before_the_start_screen(rdram, ctx);
        GuestCall(rdram, ctx)
            .u32(game::g_motor_queue.address)
            .u32(motor_queue_buffer)
            .s32(8)
            .call(game::os::kCreateMesgQueue);
        GuestCall(rdram, ctx)
            .u32(guestos::kEventSi)
            .u32(game::g_motor_queue.address)
            .u32(0)
            .call(game::os::kSetEventMesg);
        GuestCall(rdram, ctx).u32(game::g_motor_queue.address).u32(present).u32(status).call(game::os::kContInit);
        GuestCall(rdram, ctx).u32(0x800DE20Cu).call(game::pak_service_start);
        GuestCall(rdram, ctx).u32(1).u32(0).call(game::pak_scan_ports);
        std::uint32_t handle = GuestCall(rdram, ctx)
                                   .u32(0)
                                   .u32(guest_text(rdram, runner, e2e::kNoteName))
                                   .u32(guest_text(rdram, runner, e2e::kNoteExtension))
                                   .u32(e2e::kNoteBytes)
                                   .u32(e2e::kCompany)
                                   .u32(e2e::kGameCode)
                                   .call(game::pak_note_create);
        if (handle != 0) {
            std::uint32_t buffer =
                runtime::mem_u32(rdram, runtime::mem_u32(rdram, handle) + game::handle_field::kBuffer);
            std::uint32_t data = runtime::mem_u32(rdram, buffer);
            std::vector<std::uint8_t> bytes = e2e::note_data();
            runtime::copy_to_guest(rdram, data, bytes.data(), bytes.size());
            GuestCall(rdram, ctx).u32(handle).u32(data).u32(e2e::kNoteBytes).call(game::pak_note_request_save);
            flushed = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(handle).u32(0).call(game::pak_note_flush));
        }
        runner.finish_and_park(rdram);
    });
    bool finished = runner.run({thread}, std::chrono::seconds(60));
    runner.shutdown();
    std::printf("finished=%d flushed=%d\n", finished ? 1 : 0, flushed);
}

TEST(PakEndToEnd, ANoteSavedByTheGameIsOnThePlayersPakFile) {
    test_support::ScratchFolder profile;
    std::filesystem::path pak = profile / "controller.mpk";
    test_support::pak_format::PakWriter blank;
    std::ofstream(pak, std::ios::binary)
        .write(reinterpret_cast<const char*>(blank.bytes().data()), static_cast<std::streamsize>(blank.bytes().size()));

    platform::ForkedCallResult game = platform::run_forked([&] {
        setenv("VELKOR_CONTROLLER_PAK", pak.c_str(), 1);
        save_a_note();
    });
    ASSERT_TRUE(game.exited) << game.standard_error;
    EXPECT_NE(game.standard_output.find("finished=1 flushed=1\n"), std::string::npos)
        << game.standard_output << game.standard_error;

    test_support::ProgramCommand check;
    check.program = VELKOR_PAK_NOTE_CHECKER;
    check.arguments = {pak.string()};
    check.environment = {{"VELKOR_CONTROLLER_PAK", pak.string()}};
    check.timeout_seconds = 60;
    std::filesystem::create_directories(profile / "check");
    test_support::ProgramRun run = test_support::run_program(check, profile / "check");
    EXPECT_EQ(run.exit_status, 0) << run.standard_output << run.standard_error;
    EXPECT_EQ(run.standard_output,
              "READER: one note of 9 pages with the saved data\nGUEST: the note read back exactly\n");
}

}  // namespace
}  // namespace pak_test
