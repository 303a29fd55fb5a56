// The decoders' test machine. The console calls stand on the runtime's real services, so a
// chunk read here copies from the stored ROM and posts its completion through the runtime's
// external messages, exactly as in the game.
#include "tests/game/system/rom_decoder_machine.h"

#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/decoders/lzss_decoder.h"
#include "game/system/decoders/rom_decoder_dma.h"
#include "game/system/decoders/rom_decoder_guards.h"
#include "game/system/decoders/rom_decoder_memory.h"
#include "game/system/decoders/rom_inflate.h"
#include "game/system/decoders/rom_transfer_lock.h"
#include "runtime/base/function_table.h"
#include "runtime/entries/os_entries.h"
#include "runtime/os/external_messages.h"
#include "runtime/os/message_queue.h"
#include "runtime/start/stored_cartridge.h"
#include "runtime/start/stored_rom.h"

namespace decoder_test {

namespace {

// guards_intact() compares against this value, so a stray write shows up only when it leaves some
// other byte in a guard.
constexpr std::uint8_t kGuardByte = 0xA5;

}  // namespace

// Fills the function table by guest address, so guest-style calls to these routines land on host
// code. osPiStartDma is reached through the machine's pi_start_dma_ fake instead, which the
// constructor sets up. A caller without a RomDecoderMachine, such as the lock tests, gets the
// queue calls and the decoder rows alone.
void register_decoder_services() {
    runtime::register_function(game::os::kRecvMesg, guestos::osRecvMesg);
    runtime::register_function(game::os::kSendMesg, guestos::osSendMesg);
    runtime::register_function(game::os::kCreateMesgQueue, guestos::osCreateMesgQueue);
    runtime::register_function(game::routine::rom_inflate, game::rom_inflate);
    test_support::GuestMachine::register_rows(game::inflate_rows());
    test_support::GuestMachine::register_rows(game::lzss_rows());
    test_support::GuestMachine::register_rows(game::rom_transfer_lock_rows());
}

std::vector<std::uint8_t> read_guest(const std::uint8_t* rdram, std::uint32_t address, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    runtime::copy_from_guest(rdram, address, bytes.data(), length);
    return bytes;
}

std::int32_t queued_messages(const std::uint8_t* rdram, std::uint32_t queue) {
    return runtime::mem_s32(rdram, queue + guestos::kMesgQueueValidCount);
}

RomDecoderMachine::RomDecoderMachine()
    : pi_start_dma_(game::os::kPiStartDma),
      mem_alloc_top_(game::routine::mem_alloc_top),
      mem_free_(game::routine::mem_free) {
    // External messages, chunk state and the output limit live outside this object, so whatever an
    // earlier user left there is cleared before anything is built on it.
    guestos::reset_external_messages();
    game::reset_decoder_chunk_state();
    game::set_decoder_output_limit(std::nullopt);
    register_decoder_services();
    runtime::connect_stored_cartridge();
    // The fake stands at the console call's address but hands each call on to the runtime, so the
    // chunk reads really happen.
    pi_start_dma_.on_call(guestos::osPiStartDma);
    // The heap fake answers with a fixed block at 0x80600000, which is 5 MiB above kDestination
    // and 1 MiB above kMemorySource.
    mem_alloc_top_.returns({kHeapWorkArea});
    install_rom();
    // After the boot copy, which covers the queue's place in the boot BSS.
    guestos::create_message_queue(rdram(), game::kDecoderDmaQueue, game::kDecoderDmaQueueMessages,
                                  game::kDecoderDmaQueueSlots);
}

RomDecoderMachine::~RomDecoderMachine() {
    // The limit and the messages outlast the machine, so they are put back for later tests that
    // never build one.
    game::set_decoder_output_limit(std::nullopt);
    guestos::reset_external_messages();
}

void RomDecoderMachine::install_rom() {
    runtime::set_rom(rom_.z64());
    rom_.copy_boot_segment(rdram());
}

// The stream goes into the image first and the runtime is given the ROM afterwards. The boot
// segment is not copied again, so guest memory and the completion queue stay as they are.
void RomDecoderMachine::install_stream(std::span<const std::uint8_t> stream, std::uint32_t rom_offset) {
    rom_.place(rom_offset, stream);
    runtime::set_rom(rom_.z64());
}

std::uint32_t RomDecoderMachine::rom_inflate(std::uint32_t rom_offset, std::uint32_t destination,
                                             std::uint32_t heap_area) {
    // heap_area is narrowed to a flag: the default 0 passes false and every other value passes
    // true. The address itself is not handed on.
    game::DecodeResult result = game::inflate_rom_stream(rdram(), &ctx(), rom_offset, destination, heap_area != 0);
    last_status_ = result.status;
    return result.written;
}

std::uint32_t RomDecoderMachine::mem_inflate(std::uint32_t source, std::uint32_t length, std::uint32_t destination) {
    game::DecodeResult result = game::inflate_memory_stream(rdram(), &ctx(), source, length, destination);
    last_status_ = result.status;
    return result.written;
}

std::uint32_t RomDecoderMachine::rom_lzss_unpack(std::uint32_t rom_offset, std::uint32_t destination) {
    game::DecodeResult result = game::unpack_rom_lzss_stream(rdram(), &ctx(), rom_offset, destination);
    last_status_ = result.status;
    return result.written;
}

void RomDecoderMachine::place_guards(std::uint32_t destination, std::uint32_t size, std::uint32_t margin) {
    // Replaces earlier guards. With destination 0x80100000, size 0x100 and margin 64 the ranges
    // are [0x800FFFC0, 0x80100000) and [0x80100100, 0x80100140). Call it before decoding, since it
    // writes right up to both edges of the output.
    guards_ = {{destination - margin, margin}, {destination + size, margin}};
    for (const Guard& guard : guards_) runtime::fill_guest(rdram(), guard.address, kGuardByte, guard.length);
}

// With no guards placed the list is empty and the answer is true, so a check means something only
// after place_guards().
bool RomDecoderMachine::guards_intact() {
    for (const Guard& guard : guards_) {
        for (std::uint8_t byte : read_guest(rdram(), guard.address, guard.length)) {
            if (byte != kGuardByte) return false;
        }
    }
    return true;
}

}  // namespace decoder_test
