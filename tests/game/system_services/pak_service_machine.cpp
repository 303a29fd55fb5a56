// The pak service's test machine.
#include "tests/game/system_services/pak_service_machine.h"

#include "game/core_services/guest_lists.h"
#include "game/core_services/heap.h"
#include "game/core_services/service_threads.h"
#include "game/flow/pak_note_registration.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/loading/overlay_loading.h"
#include "game/system_services/memory/game_strings.h"
#include "game/system_services/pak_saves/pak_ports.h"
#include "game/system_services/pak_saves/pak_presence.h"
#include "game/system_services/pak_saves/pak_scan.h"
#include "game/system_services/pak_saves/save_notes.h"
#include "game/vehicle_simulation/heap_management.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/game_start.h"

namespace pak_test {

namespace {

// The game heap ends at 0x80200000, below kSiQueue and the scratch memory.
constexpr std::uint32_t kHeapTestRam = 0x200000u;

// Character codes as the tests' pak_text writes them: blank 0x0F, digits from 0x10, capitals
// from 0x1A; codes from 0x42 on stand for two-byte characters.
void fill_character_table(std::uint8_t* rdram) {
    // The table holds one 16-bit character per pak code, so the entry for code c lies at the table
    // address plus 2 * c. Code 0x1B, for example, is entry 27 and gives 'B'.
    std::uint32_t table = game::g_pak_char_table.address;
    runtime::write_u16(rdram, table + 2 * 0x0F, ' ');
    for (int i = 0; i < 10; ++i) runtime::write_u16(rdram, table + 2 * (0x10 + i), static_cast<std::uint16_t>('0' + i));
    for (int i = 0; i < 26; ++i) runtime::write_u16(rdram, table + 2 * (0x1A + i), static_cast<std::uint16_t>('A' + i));
    // The upper codes map to values with a nonzero high byte: code 0x44 becomes 0x8244, which the
    // name tests expect as the byte pair 0x82, 0x44.
    for (int i = 0x42; i < 0x50; ++i) runtime::write_u16(rdram, table + 2 * i, static_cast<std::uint16_t>(0x8200 + i));
}

}  // namespace

// Sets up in dependency order: first the routines, then the dialog fake, then guest memory. The
// heap is formatted by running the game's own heap_init, so the routine table has to be filled
// before that call, and the word with the memory size has to be written before it as well.
PakServiceMachine::PakServiceMachine() {
    test_support::GuestMachine::register_rows(game::pak_port_rows());
    test_support::GuestMachine::register_rows(game::save_note_rows());
    test_support::GuestMachine::register_rows(game::pak_presence_rows());
    test_support::GuestMachine::register_rows(game::pak_scan_rows());
    test_support::GuestMachine::register_rows(game::overlay_loading_rows());
    test_support::GuestMachine::register_rows(game::game_string_rows());
    for (runtime::GuestFunctionRows rows :
         {game::guest_list_rows(), game::heap_rows(), game::heap_management_rows(), game::service_thread_rows()}) {
        test_support::GuestMachine::register_rows(rows);
    }
    // The dialog is the scripted fake; its poll routine is the game's own.
    runtime::register_function(game::routine::pak_port_flag_1_clear, game::pak_port_flag_1_clear);
    // The callback captures this and works on answers_ and dialog_calls_, so the machine has to
    // stay at one address while the fake is in use. Arguments 0, 1, 2 and 6 are recorded as port,
    // code, pages and poll; arguments 4 and 5 are guest addresses that receive the two answer
    // bytes.
    dialog_.on_call([this](std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
        dialog_calls_.push_back({runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1),
                                 runtime::arg_u32(rdram, ctx, 2), runtime::arg_u32(rdram, ctx, 6)});
        // The answer is copied out of the queue because pop_front would end the life of a
        // referenced element, and because `during` may itself call answer_dialog and replace the
        // queue. With nothing scripted both answer bytes are 0.
        DialogAnswer answer = answers_.empty() ? DialogAnswer{} : answers_.front();
        // The last answer stays in the queue, so a game loop that keeps asking gets it again each
        // time instead of running out.
        if (answers_.size() > 1) answers_.pop_front();
        runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 4), answer.a);
        runtime::write_u8(rdram, runtime::arg_u32(rdram, ctx, 5), answer.b);
        // Runs before the dialog returns to the game, so a change made here, such as letting the
        // pak take writes again, is already in force at the game's next attempt.
        if (answer.during) answer.during();
    });
    // The game heap as the game's start-up formats it (which also makes the heap lock), ending
    // below the memory the tests use.
    runtime::write_u32(rdram(), runtime::kBootMemorySizeWord, kHeapTestRam);
    call().u32(50).u32(10).call(game::heap_init);
    // The queue has to exist before the SI event is bound to it in the next statement, since the
    // event delivers its message there. Its eight message cells lie at kSiQueue + 0x80.
    guestos::create_message_queue(rdram(), game::g_motor_queue.address, kSiQueue + 0x80, 8);
    guestos::set_event_message(guestos::kEventSi, game::g_motor_queue.address, 0x51);
    fill_character_table(rdram());
    // Game data: no port is being reported until a dialog shows one.
    runtime::write_u8(rdram(), game::g_pak_report_port.address, 0xFF);
}

// Hands the service the address at which dialog_ is registered, so the service's dialog calls end
// in the scripted callback.
void PakServiceMachine::start_service() { call().u32(kDialog).call(game::pak_service_start); }

// Writes just the two controller tables and runs no game code, so a test follows it with
// update_presence to let the service see the change. The tables have different strides: for port 1
// the answer byte is at offset 16 and the status byte at 4 + 2 = 6.
void PakServiceMachine::set_port(std::uint32_t port, bool answers, std::uint8_t status) {
    runtime::write_u8(rdram(), game::g_controller_states.address + 16 * port, answers ? 1 : 0);
    runtime::write_u8(rdram(), game::g_controller_status.address + 4 * port + 2, status);
}

void PakServiceMachine::update_presence() { call().call(game::pak_presence_update); }

void PakServiceMachine::scan(bool quiet) { call().u32(1).u32(quiet ? 1 : 0).call(game::pak_scan_ports); }

bool PakServiceMachine::controller_io_lock_free() {
    // Sends from outside a guest thread wait in the runtime's queue until delivered.
    guestos::deliver_pending_messages(rdram());
    // The lock is a message queue with a single token in it: a count of 1 means free, 0 means that
    // somebody holds it.
    return runtime::mem_s32(rdram(), game::g_controller_io_lock.address + guestos::kMesgQueueValidCount) == 1;
}

// The byte is read as signed, so a field holding 0xFF comes back as -1.
std::int8_t PakServiceMachine::port_byte(std::uint32_t port, std::uint32_t field) {
    return runtime::mem_s8(rdram(), game::port_record(port) + field);
}

std::uint32_t PakServiceMachine::port_word(std::uint32_t port, std::uint32_t field) {
    return runtime::mem_u32(rdram(), game::port_record(port) + field);
}

std::uint32_t PakServiceMachine::slot_word(std::uint32_t port, std::uint32_t slot, std::uint32_t field) {
    return runtime::mem_u32(rdram(), game::note_slot(port, slot) + field);
}

// Each cell on the list is a handle, and a handle is a word that points to its record. The link to
// the next cell is in the record, so each step reads two words: the record's address from the
// cell, then kNext from the record.
std::vector<std::uint32_t> PakServiceMachine::handles_of(std::uint32_t list) {
    std::vector<std::uint32_t> cells;
    std::uint32_t cell = runtime::mem_u32(rdram(), list + game::guest_list::kHead);
    // The walk gives up after 65 cells, so a list that loops back on itself still ends. The full
    // pool of 64 handles fits below that limit.
    while (cell != 0 && cells.size() <= 64) {
        cells.push_back(cell);
        cell = runtime::mem_u32(rdram(), runtime::mem_u32(rdram(), cell) + game::handle_field::kNext);
    }
    // Compares the count kept in the list header with the cells really reached, so every test that
    // asks for a list also checks that the two agree.
    EXPECT_EQ(runtime::mem_u32(rdram(), list + game::guest_list::kCount), cells.size());
    return cells;
}

std::vector<std::uint32_t> PakServiceMachine::port_handles(std::uint32_t port) {
    return handles_of(game::handle_list(port));
}

std::vector<std::uint32_t> PakServiceMachine::free_handles() {
    return handles_of(game::g_save_handle_free_list.address);
}

// The strings are first copied into guest memory because the game routine takes guest addresses.
// Returns the new note's handle, or 0 when no note was made.
std::uint32_t PakServiceMachine::create_note(std::uint32_t port, const std::string& name, const std::string& extension,
                                             std::uint32_t bytes, std::uint16_t company, std::uint32_t game_code) {
    std::uint32_t name_text = place(std::vector<std::uint8_t>(name.begin(), name.end()));
    std::uint32_t extension_text = place(std::vector<std::uint8_t>(extension.begin(), extension.end()));
    return call()
        .u32(port)
        .u32(name_text)
        .u32(extension_text)
        .u32(bytes)
        .u32(company)
        .u32(game_code)
        .call(game::pak_note_create);
}

void PakServiceMachine::load_note(std::uint32_t handle) { call().u32(handle).call(game::pak_note_load_all); }

// The game's routine wants a guest address, not an offset, so the offset is added to the start of
// the loaded data: offset 300 becomes data + 300. The note must be loaded, because note_data
// answers 0 otherwise and the sum would be a bare offset.
void PakServiceMachine::request_save(std::uint32_t handle, std::uint32_t offset, std::uint32_t bytes) {
    call().u32(handle).u32(note_data(handle) + offset).u32(bytes).call(game::pak_note_request_save);
}

// Answers 1 when the flush succeeded, also when there was nothing to write, and 0 when it failed.
// A nonzero no_retry makes a failed write return at once without the dialog.
std::int32_t PakServiceMachine::flush_note(std::uint32_t handle, std::uint32_t no_retry) {
    return static_cast<std::int32_t>(call().u32(handle).u32(no_retry).call(game::pak_note_flush));
}

std::uint32_t PakServiceMachine::note_data(std::uint32_t handle) {
    // The data is reached in three steps: handle to record, record to buffer word, buffer word to
    // data address. A zero buffer field means nothing is loaded, and the check below keeps the
    // last step from reading through address 0.
    std::uint32_t buffer = runtime::mem_u32(rdram(), runtime::mem_u32(rdram(), handle) + game::handle_field::kBuffer);
    return buffer == 0 ? 0 : runtime::mem_u32(rdram(), buffer);
}

std::vector<std::uint8_t> PakServiceMachine::handle_text(std::uint32_t handle, std::uint32_t field) {
    // Reads at most 40 bytes, which bounds the read if the field has no terminator. The terminator
    // is not part of the result, so tests compare the bare characters.
    std::string text = runtime::read_guest_string(rdram(), runtime::mem_u32(rdram(), handle) + field, 40);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace pak_test
