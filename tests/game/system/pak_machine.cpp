// The pak routines' test machine.
#include "tests/game/system/pak_machine.h"

#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/memory_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_mount.h"
#include "game/system/pak_file_system/pak_notes.h"
#include "game/system/pak_file_system/pak_serial.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/function_table.h"
#include "runtime/base/guest_memory.h"
#include "runtime/entries/os_entries.h"
#include "runtime/hardware/controllers.h"
#include "runtime/hardware/pif_exchange.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"

namespace pak_test {

namespace {

// One device word per channel. It lives at namespace scope because the callback is given only a
// channel number, so machines share it and the constructor has to clear it.
std::array<std::uint64_t, 4> g_devices{};

// Only the device query is scripted; the other callbacks stay null. A channel outside 0 to 3 makes
// at() throw.
runtime::InputCallbacks scripted_devices() {
    return runtime::InputCallbacks{
        .poll_input = nullptr,
        .get_input = nullptr,
        .set_rumble = nullptr,
        .get_connected_device_info = [](int channel) { return g_devices.at(static_cast<std::size_t>(channel)); },
    };
}

}  // namespace

// Binds host implementations to guest addresses so that guest calls can reach them. The
// constructor runs this for each machine, before any test code can make a call.
void register_pak_routines() {
    guestos::register_os_entries();
    runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
    runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
    runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
    runtime::register_function(game::os::kCreateThread, guestos::osCreateThread);
    runtime::register_function(game::os::kStartThread, guestos::osStartThread);
    runtime::register_function(game::os::kStopThread, guestos::osStopThread);
    test_support::GuestMachine::register_rows(game::memory_routine_rows());
    test_support::GuestMachine::register_rows(game::block_memory_rows());
    test_support::GuestMachine::register_rows(game::pak_serial_rows());
    test_support::GuestMachine::register_rows(game::pak_volume_rows());
    test_support::GuestMachine::register_rows(game::pak_note_rows());
    test_support::GuestMachine::register_rows(game::pak_mount_rows());
}

// The order matters: old state is reset first, the callbacks are in place before the controllers
// are initialised, and the queue exists before the SI event and the controller start-up refer to
// it.
PakMachine::PakMachine() {
    g_devices = {};
    guestos::reset_external_messages();
    guestos::reset_pif_exchange();
    guestos::reset_controllers();
    guestos::set_input_callbacks(scripted_devices());
    register_pak_routines();
    // The eight message slots lie directly behind the queue record, so that guest memory must stay
    // free for them.
    guestos::create_message_queue(rdram(), kSiQueue, kSiQueue + guestos::kMesgQueueRecordSize, 8);
    guestos::set_event_message(guestos::kEventSi, kSiQueue, 0x51);
    std::uint8_t present = 0;
    guestos::init_controllers(rdram(), kSiQueue, present, kControllerStatus);
}

// This body runs before paks_ is destroyed, so the resets happen while the raw pointers handed out
// by plug still point to live paks.
PakMachine::~PakMachine() {
    guestos::reset_pif_exchange();
    guestos::reset_controllers();
    guestos::reset_external_messages();
}

// The machine owns the pak and the runtime gets only a raw pointer. The returned reference is good
// until the same channel is plugged again or the machine ends. at() checks the channel before the
// unchecked accesses that follow.
test_support::MemoryPak& PakMachine::plug(int channel, std::vector<std::uint8_t> pak) {
    auto index = static_cast<std::size_t>(channel);
    paks_.at(index) = std::make_unique<test_support::MemoryPak>(std::move(pak));
    guestos::plug_controller_pak(channel, paks_[index].get());
    g_devices.at(index) = kControllerWithPak;
    return *paks_[index];
}

// Changes only what the device query reports; a plugged pak stays attached.
void PakMachine::set_device(int channel, std::uint64_t device) {
    g_devices.at(static_cast<std::size_t>(channel)) = device;
}

// The controller stays connected, only without its pak. The pak object remains in paks_, so a
// reference from plug can still be inspected afterwards.
void PakMachine::unplug(int channel) {
    guestos::plug_controller_pak(channel, nullptr);
    g_devices.at(static_cast<std::size_t>(channel)) = kController;
}

// The result comes back as an unsigned word and is cast so that negative codes compare as such.
std::int32_t PakMachine::mount(int channel, std::uint32_t pfs) {
    return static_cast<std::int32_t>(call().u32(kSiQueue).u32(pfs).s32(channel).call(game::pak_fs_init));
}

std::uint32_t PakMachine::scratch(std::uint32_t bytes) {
    std::uint32_t address = next_scratch_;
    // Advances in steps of 32: a request for 33 bytes takes 64, one for 32 takes 32. Nothing is
    // given back, and a request for 0 leaves the next caller with the same address.
    next_scratch_ += (bytes + 31) & ~31u;
    runtime::fill_guest(rdram(), address, 0, bytes);
    return address;
}

std::uint32_t PakMachine::place(const std::vector<std::uint8_t>& bytes) {
    // The extra byte is zeroed by scratch and not overwritten by the copy, so text ends in a null.
    // It also gives empty input an address of its own.
    std::uint32_t address = scratch(static_cast<std::uint32_t>(bytes.size()) + 1);
    runtime::copy_to_guest(rdram(), address, bytes.data(), bytes.size());
    return address;
}

std::vector<std::uint8_t> PakMachine::guest_bytes(std::uint32_t address, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    runtime::copy_from_guest(rdram(), address, bytes.data(), length);
    return bytes;
}

// Messages still waiting outside are delivered first; otherwise a surplus one could go unnoticed.
// A queue count above zero then means that an SI message was posted but never received.
void PakMachine::expect_si_events_balanced() {
    guestos::deliver_pending_messages(rdram());
    EXPECT_EQ(guestos::pending_external_message_count(), 0u);
    EXPECT_EQ(runtime::mem_s32(rdram(), kSiQueue + guestos::kMesgQueueValidCount), 0);
}

// The data is taken by value and moved into the note, so a caller can hand over a large buffer
// without a second copy.
test_support::pak_format::Note note_of(const NoteNames& names, std::vector<std::uint8_t> data, std::uint8_t status) {
    test_support::pak_format::Note note;
    note.game_code = names.game_code;
    note.company = names.company;
    note.name = names.name;
    note.extension = names.extension;
    note.status = status;
    note.data = std::move(data);
    return note;
}

// Notes are added in list order, so a test that depends on their positions must list them that
// way.
std::vector<std::uint8_t> pak_with(const std::vector<test_support::pak_format::Note>& notes) {
    test_support::pak_format::PakWriter writer;
    for (const auto& note : notes) writer.add_note(note);
    return writer.bytes();
}

}  // namespace pak_test
