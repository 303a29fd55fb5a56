// The serial-interface routines of the Controller Pak file system. A request is laid into the
// 64-byte command block as the peripheral chip reads it: one zero byte per channel to skip,
// then the request (a filler byte, the sent and received lengths, the command and its bytes,
// room for the reply), then the end mark. A transfer hands the block over (direction 1),
// waits for the SI event, has it run and copied back (direction 0) and waits again.
//
// Pak blocks travel with two CRCs: the address carries a 5-bit CRC of the block number in
// its low bits, and the pak answers every data transfer with an 8-bit CRC of the data. A
// wrong data CRC makes the routine ask for the controller's status and try again, four times
// in all, before it reports a transfer failure.
#include "game/system/pak_file_system/pak_serial.h"

#include <algorithm>
#include <array>

#include "game/shared_facts/players_and_ports.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/boot_segment_routines.h"
#include "game/system/c_library/block_memory.h"
#include "game/system/c_library/os_calls.h"
#include "game/system/pak_file_system/pak_layout.h"
#include "game/system/pak_file_system/pak_volume.h"
#include "runtime/base/guest_calling_convention.h"
#include "runtime/hardware/pif_exchange.h"

namespace game {

namespace {

constexpr std::uint8_t kCommandStatus = 0x00;
constexpr std::uint8_t kCommandRead = 0x02;
constexpr std::uint8_t kCommandWrite = 0x03;
constexpr std::uint8_t kCommandReadButtons = 0x01;
// Stored as the last command by the single-channel status request. It equals neither kCommandRead
// nor kCommandWrite, so the next block transfer lays its request anew instead of reusing bytes
// that the status request has overwritten.
constexpr std::uint8_t kLastBuiltStatus = 0xFE;

// A request's bytes, from its first byte at block offset `at`.
constexpr std::uint32_t kRequestSent = 1;
// In the reply the top two bits of this byte report an error, so it is tested after each block
// transfer.
constexpr std::uint32_t kRequestReceived = 2;
constexpr std::uint32_t kRequestCommand = 3;
constexpr std::uint32_t kRequestAddressHigh = 4;
constexpr std::uint32_t kRequestAddressLow = 5;
constexpr std::uint32_t kRequestData = 6;
constexpr std::uint32_t kRequestCrc = 38;
constexpr std::uint32_t kBlockRequestBytes = 39;
// The sent length includes the command byte. A read sends the command and two address bytes (3)
// and receives 32 data bytes and a CRC (33); a write sends 3 + 32 = 35 and receives only the CRC.
// Both layouts therefore have their data at offset 6 and the CRC at 38.
constexpr std::uint8_t kReadSent = 3;
constexpr std::uint8_t kReadReceived = 33;
constexpr std::uint8_t kWriteSent = 35;
constexpr std::uint8_t kWriteReceived = 1;
constexpr std::uint8_t kErrorBits = 0xC0;

// OSContStatus.
constexpr std::uint32_t kContType = 0;
constexpr std::uint32_t kContStatus = 2;
constexpr std::uint32_t kContError = 3;
constexpr std::uint32_t kContStatusBytes = 4;
constexpr std::uint8_t kContPakPresent = 0x01;
constexpr std::uint8_t kContPakPulled = 0x02;
constexpr std::uint8_t kContAddressCrcError = 0x04;

// One filler, two lengths, the command and four bytes of reply room. Four controllers take 32
// bytes, with the end mark at byte 32.
constexpr std::uint32_t kAllControllerRequestBytes = 8;
constexpr std::uint32_t kControllerReadClearBytes = 60;

constexpr std::uint32_t kBlock = g_pak_pif_block.address;

// g_controller_count is never written by this program; the builders still never lay more
// requests than the block can hold.
std::uint32_t controller_count(const std::uint8_t* rdram) {
    // The cap also protects the stack array in pak_presence_scan, which has room for kPorts status
    // records.
    return std::min<std::uint32_t>(mem_u8(rdram, g_controller_count.address), kPorts);
}

void receive(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue) {
    // The message address is 0 because only the arrival of the event matters, not its content.
    GuestCall(rdram, ctx).u32(queue).u32(0).s32(os::kBlock).call(os::kRecvMesg);
}

// Runs `block` through the PIF; returns the result of the call that reads it back.
std::int32_t transfer(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, std::uint32_t block) {
    // Each DMA raises its own SI event and is waited for separately. A skipped wait would leave an
    // event in the queue, and a later wait would return before its transfer had finished.
    guestos::si_raw_start_dma(rdram, 1, block);
    receive(rdram, ctx, queue);
    std::int32_t result = guestos::si_raw_start_dma(rdram, 0, block);
    receive(rdram, ctx, queue);
    return result;
}

void set_status_word(std::uint8_t* rdram, std::uint32_t block) { runtime::write_u32(rdram, block + kPifStatusWord, 1); }

void skip_channels(std::uint8_t* rdram, std::uint32_t block, std::uint32_t channels) {
    for (std::uint32_t i = 0; i < channels; ++i) write_u8(rdram, block + i, 0);
}

// Drops the length bits and moves the error bits into the low nibble: 0x83 gives 8, 0x43 gives 4
// and a plain 0x03 gives 0.
std::uint8_t error_of(std::uint8_t received) { return static_cast<std::uint8_t>((received & kErrorBits) >> 4); }

void write_block_address(std::uint8_t* rdram, std::uint32_t request, std::uint32_t block_number) {
    // A block is 32 bytes, so the byte address has five zero bits at the bottom, where the CRC
    // goes. Block 1 gives high 0x00 and low 0x20 | 0x15 = 0x35; block 8 gives a high byte of 1.
    write_u8(rdram, request + kRequestAddressHigh, static_cast<std::uint8_t>(block_number >> 3));
    write_u8(rdram, request + kRequestAddressLow,
             static_cast<std::uint8_t>((block_number << 5) | joybus_address_crc_of(block_number)));
}

// Lays a block request for `channel` unless the last one built is of the same kind for the
// same channel, which is then reused where it stands; returns the request's address.
std::uint32_t build_block_request(std::uint8_t* rdram, std::uint32_t channel, std::uint8_t command) {
    std::uint32_t request = kBlock + channel;
    // Both must match, since the channel sets the request's place and the command sets its
    // lengths. On reuse the callers refill only the address and, for a write, the data. Code that
    // lays anything else into kBlock must change g_joybus_last_command, as both status builders
    // do.
    if (mem_u8(rdram, g_joybus_last_command.address) == command &&
        runtime::mem_u32(rdram, g_pak_last_channel.address) == channel) {
        return request;
    }
    write_u8(rdram, g_joybus_last_command.address, command);
    runtime::write_u32(rdram, g_pak_last_channel.address, channel);
    skip_channels(rdram, kBlock, channel);
    set_status_word(rdram, kBlock);
    bool read = command == kCommandRead;
    write_u8(rdram, request, kPifFiller);
    write_u8(rdram, request + kRequestSent, read ? kReadSent : kWriteSent);
    write_u8(rdram, request + kRequestReceived, read ? kReadReceived : kWriteReceived);
    write_u8(rdram, request + kRequestCommand, command);
    write_u8(rdram, request + kRequestCrc, kPifFiller);
    write_u8(rdram, request + kBlockRequestBytes, kPifEnd);
    return request;
}

// A data CRC that does not match: the controller's status decides (1, 2 and 4 end the
// attempts); a fine status counts as one more CRC failure.
std::int32_t crc_mismatch_result(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue,
                                 std::uint32_t channel) {
    // The status request is laid over the failed one in kBlock, and its marker makes the next
    // attempt build the block request again. The caller already holds the SI lock.
    std::int32_t status = static_cast<std::int32_t>(GuestCall(rdram, ctx).u32(queue).u32(channel).call(pak_status_get));
    return status != pak::kOk ? status : pak::kTransferFailed;
}

void parse_status(std::uint8_t* rdram, std::uint32_t received_byte, std::uint32_t type_low, std::uint32_t record) {
    // With an error only the error field is written, and the record's type and status keep what
    // they held. The type arrives low byte first, so reply bytes 0x05 and 0x00 give 0x0005.
    std::uint8_t error = error_of(mem_u8(rdram, received_byte));
    write_u8(rdram, record + kContError, error);
    if (error != 0) return;
    runtime::write_u16(rdram, record + kContType,
                       static_cast<std::uint16_t>(mem_u8(rdram, type_low + 1) << 8 | mem_u8(rdram, type_low)));
    write_u8(rdram, record + kContStatus, mem_u8(rdram, type_low + 2));
}

}  // namespace

std::uint8_t joybus_address_crc_of(std::uint32_t block) {
    std::uint32_t r = 0;
    // Takes the 11 bits of the block number from the top. A remainder that reaches 0x20 is reduced
    // with 0x15; when the incoming bit is 1, that bit and the reduction are combined into one
    // step, 0x15 ^ 1 = 0x14.
    for (int bit = 10; bit >= 0; --bit) {
        r <<= 1;
        if ((block >> bit) & 1) {
            r = (r & 0x20) != 0 ? r ^ 0x14 : r + 1;
        } else if ((r & 0x20) != 0) {
            r ^= 0x15;
        }
    }
    // Five zero bits push the remainder through, one for each CRC bit. Bits from 0x20 up are not
    // cleared but move away from the tested bit, and the final mask drops them. For block 1, r
    // runs 1, 2, 4, 8, 16, 32, and 32 ^ 0x15 leaves 0x15.
    for (int i = 0; i < 5; ++i) {
        r <<= 1;
        if ((r & 0x20) != 0) r ^= 0x15;
    }
    return static_cast<std::uint8_t>(r & 0x1F);
}

std::uint8_t joybus_data_crc_of(const std::uint8_t* rdram, std::uint32_t data) {
    // The same scheme with 8 bits and 0x85 over the 32 bytes of a block, highest bit first; 0x84
    // is again the reduction joined with a data bit of 1. A block of zeros gives 0, and 31 zero
    // bytes followed by 0x01 give 0x85.
    std::uint32_t r = 0;
    for (std::uint32_t i = 0; i < pak::kBlockBytes; ++i) {
        std::uint8_t byte = mem_u8(rdram, data + i);
        // The 8-bit mask shifts from 0x80 down to 0x01 and then to 0, which ends the byte after
        // eight bits.
        for (std::uint8_t mask = 0x80; mask != 0; mask >>= 1) {
            r <<= 1;
            if ((byte & mask) != 0) {
                r = (r & 0x100) != 0 ? r ^ 0x84 : r + 1;
            } else if ((r & 0x100) != 0) {
                r ^= 0x85;
            }
        }
    }
    for (int i = 0; i < 8; ++i) {
        r <<= 1;
        if ((r & 0x100) != 0) r ^= 0x85;
    }
    return static_cast<std::uint8_t>(r & 0xFF);
}

void si_lock_create(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The lock is a queue with room for one message, and the message is the right to use the
    // serial interface. It is put in at creation so that the first si_lock_take succeeds at once.
    runtime::write_u32(rdram, g_si_lock_created.address, 1);
    GuestCall(rdram, ctx).u32(g_si_lock_queue.address).u32(g_si_lock_buffer.address).s32(1).call(os::kCreateMesgQueue);
    GuestCall(rdram, ctx).u32(g_si_lock_queue.address).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
}

void si_lock_take(std::uint8_t* rdram, GuestCpuContext* ctx) {
    // The lock is created on first use, so no start-up call is needed. Taking it empties the
    // queue, and others then wait here until si_lock_give. It does not nest: a holder that takes
    // it again waits for itself.
    if (runtime::mem_u32(rdram, g_si_lock_created.address) == 0) si_lock_create(rdram, ctx);
    runtime::GuestStackFrame token(ctx, 8);
    GuestCall(rdram, ctx).u32(g_si_lock_queue.address).u32(token.address()).s32(os::kBlock).call(os::kRecvMesg);
}

void si_lock_give(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(g_si_lock_queue.address).u32(0).s32(os::kNoBlock).call(os::kSendMesg);
}

void pak_status_request_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t channel = runtime::arg_u32(rdram, ctx, 0);
    auto command = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 1));
    write_u8(rdram, g_joybus_last_command.address, kLastBuiltStatus);
    set_status_word(rdram, kBlock);
    channel = std::min<std::uint32_t>(channel, kPorts);
    skip_channels(rdram, kBlock, channel);
    // This layout has no filler before the lengths, unlike the other builders. The received length
    // is therefore at offset 1 and the reply starts at offset 3, which are the offsets
    // pak_status_reply_parse passes on.
    const std::array<std::uint8_t, 7> request{1, 3, command, kPifFiller, kPifFiller, kPifFiller, kPifEnd};
    for (std::uint32_t i = 0; i < request.size(); ++i) write_u8(rdram, kBlock + channel + i, request[i]);
}

void pak_status_reply_parse(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t channel = std::min<std::uint32_t>(runtime::arg_u32(rdram, ctx, 0), kPorts);
    std::uint32_t request = kBlock + channel;
    parse_status(rdram, request + 1, request + 3, runtime::arg_u32(rdram, ctx, 1));
}

// Does not take the SI lock, because the block routines call it through crc_mismatch_result while
// they hold the only token; taking it here would block forever.
void pak_status_get(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t channel = runtime::arg_u32(rdram, ctx, 1);
    // The status may show that the pak was changed, so the cached page table is dropped and the
    // next use has to read it from the pak.
    write_u8(rdram, g_pak_table_cache_bank.address, pak::kNoCachedBank);
    GuestCall(rdram, ctx).u32(channel).u32(kCommandStatus).call(pak_status_request_build);
    std::int32_t transferred = transfer(rdram, ctx, queue, kBlock);
    runtime::GuestStackFrame status(ctx, kContStatusBytes);
    GuestCall(rdram, ctx).u32(channel).u32(status.address()).call(pak_status_reply_parse);
    std::uint8_t bits = mem_u8(rdram, status.address() + kContStatus);
    std::uint8_t error = mem_u8(rdram, status.address() + kContError);
    std::int32_t result = transferred;
    // The order decides which code wins: a pak that is present but was pulled since is reported as
    // new, then an error or a missing pak as kNoPak, then an address CRC error as a failed
    // transfer. With none of these the transfer's own result is returned.
    if ((bits & kContPakPresent) != 0 && (bits & kContPakPulled) != 0) {
        result = pak::kNewPak;
    } else if (error != 0 || (bits & kContPakPresent) == 0) {
        result = pak::kNoPak;
    } else if ((bits & kContAddressCrcError) != 0) {
        result = pak::kTransferFailed;
    }
    runtime::return_s32(ctx, result);
}

void pak_block_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t channel = std::min<std::uint32_t>(runtime::arg_u32(rdram, ctx, 1), kPorts);
    std::uint32_t block_number = runtime::arg_u32(rdram, ctx, 2) & 0xFFFF;
    std::uint32_t destination = runtime::arg_u32(rdram, ctx, 3);
    si_lock_take(rdram, ctx);
    std::int32_t result = pak::kOk;
    // The loop condition tests the old value and then lowers it, so 2, 1 and 0 each allow one
    // repeat and the fourth attempt is the last.
    int retries = 2;
    do {
        std::uint32_t request = build_block_request(rdram, channel, kCommandRead);
        write_block_address(rdram, request, block_number);
        transfer(rdram, ctx, queue, kBlock);
        // An error in the reply is final: kNoPak ends the loop without another attempt. Only
        // kTransferFailed is retried, and `destination` is written only when the CRC matches.
        if ((mem_u8(rdram, request + kRequestReceived) & kErrorBits) != 0) {
            result = pak::kNoPak;
        } else if (joybus_data_crc_of(rdram, request + kRequestData) == mem_u8(rdram, request + kRequestCrc)) {
            GuestCall(rdram, ctx).u32(request + kRequestData).u32(destination).u32(pak::kBlockBytes).call(block_copy);
            result = pak::kOk;
        } else {
            result = crc_mismatch_result(rdram, ctx, queue, channel);
        }
    } while (result == pak::kTransferFailed && retries-- >= 0);
    si_lock_give(rdram, ctx);
    runtime::return_s32(ctx, result);
}

void pak_block_write(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t channel = std::min<std::uint32_t>(runtime::arg_u32(rdram, ctx, 1), kPorts);
    std::uint32_t block_number = runtime::arg_u32(rdram, ctx, 2) & 0xFFFF;
    std::uint32_t source = runtime::arg_u32(rdram, ctx, 3);
    std::uint32_t force = runtime::arg_u32(rdram, ctx, 4);
    // The ID area is only written on purpose.
    if (force != 1 && block_number >= pak::kIdBlock && block_number <= pak::kLastIdAreaBlock) {
        // A skipped write reports success and returns before the lock is taken, so there is
        // nothing to give back. Only a `force` of exactly 1 lets the write through.
        runtime::return_s32(ctx, pak::kOk);
        return;
    }
    si_lock_take(rdram, ctx);
    std::int32_t result = pak::kOk;
    int retries = 2;
    do {
        std::uint32_t request = build_block_request(rdram, channel, kCommandWrite);
        write_block_address(rdram, request, block_number);
        GuestCall(rdram, ctx).u32(source).u32(request + kRequestData).u32(pak::kBlockBytes).call(block_copy);
        guestos::si_raw_start_dma(rdram, 1, kBlock);
        // The expected CRC comes from `source` and not from the block in transfer, so it can be
        // computed between the start of the DMA and the wait for its event.
        std::uint8_t crc = joybus_data_crc_of(rdram, source);
        receive(rdram, ctx, queue);
        guestos::si_raw_start_dma(rdram, 0, kBlock);
        receive(rdram, ctx, queue);
        if ((mem_u8(rdram, request + kRequestReceived) & kErrorBits) != 0) {
            result = pak::kNoPak;
        } else if (mem_u8(rdram, request + kRequestCrc) == crc) {
            result = pak::kOk;
        } else {
            result = crc_mismatch_result(rdram, ctx, queue, channel);
        }
    } while (result == pak::kTransferFailed && retries-- >= 0);
    si_lock_give(rdram, ctx);
    runtime::return_s32(ctx, result);
}

void joybus_address_crc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, joybus_address_crc_of(runtime::arg_u32(rdram, ctx, 0) & 0xFFFF));
}

void joybus_data_crc(std::uint8_t* rdram, GuestCpuContext* ctx) {
    runtime::return_u32(ctx, joybus_data_crc_of(rdram, runtime::arg_u32(rdram, ctx, 0)));
}

void pak_presence_scan(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t queue = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t result_byte = runtime::arg_u32(rdram, ctx, 1);
    // The lock is held over all passes and given back on the single way out, so no block transfer
    // can overwrite kBlock between a request and its parsing.
    si_lock_take(rdram, ctx);
    runtime::GuestStackFrame frame(ctx, 8 + kPorts * kContStatusBytes);
    std::uint32_t answered = frame.address();
    std::uint32_t statuses = frame.address(8);
    std::uint32_t count = controller_count(rdram);
    std::int32_t transferred = 0;
    int passes = 3;
    do {
        GuestCall(rdram, ctx).u32(kCommandStatus).call(status_request_all_build);
        transferred = transfer(rdram, ctx, queue, kBlock);
        GuestCall(rdram, ctx).u32(answered).u32(statuses).call(status_reply_all_parse);
        bool all_report_crc_errors = true;
        for (std::uint32_t c = 0; c < count; ++c) {
            // The first controller without an address CRC error uses up one of the three passes,
            // and the statuses of the last pass are the ones evaluated. If every controller
            // reports that error, or the count is 0, the scan ends at once.
            if ((mem_u8(rdram, statuses + kContStatusBytes * c + kContStatus) & kContAddressCrcError) == 0) {
                --passes;
                all_report_crc_errors = false;
                break;
            }
        }
        if (all_report_crc_errors) passes = 0;
    } while (passes > 0);
    std::uint8_t bits = 0;
    for (std::uint32_t c = 0; c < count; ++c) {
        std::uint32_t status = statuses + kContStatusBytes * c;
        // Bit c stands for channel c, so paks in channels 0 and 2 give 5. The error is tested
        // first, because the status byte is filled only for a controller that answered.
        if (mem_u8(rdram, status + kContError) == 0 && (mem_u8(rdram, status + kContStatus) & kContPakPresent) != 0) {
            bits = static_cast<std::uint8_t>(bits | 1u << c);
        }
    }
    si_lock_give(rdram, ctx);
    write_u8(rdram, result_byte, bits);
    runtime::return_s32(ctx, transferred);
}

void status_request_all_build(std::uint8_t* rdram, GuestCpuContext* ctx) {
    auto command = static_cast<std::uint8_t>(runtime::arg_u32(rdram, ctx, 0));
    // Recording the command also marks kBlock as overwritten: kCommandStatus matches neither block
    // command, so the next block transfer builds its request again.
    write_u8(rdram, g_joybus_last_command.address, command);
    set_status_word(rdram, kBlock);
    std::uint32_t count = controller_count(rdram);
    const std::array<std::uint8_t, kAllControllerRequestBytes> request{kPifFiller, 1,          3,          command,
                                                                       kPifFiller, kPifFiller, kPifFiller, kPifFiller};
    for (std::uint32_t c = 0; c < count; ++c) {
        for (std::uint32_t i = 0; i < request.size(); ++i) {
            write_u8(rdram, kBlock + kAllControllerRequestBytes * c + i, request[i]);
        }
    }
    // The end mark follows the last request, so with 2 controllers it goes to byte 16 and the chip
    // ignores what is left over behind it.
    write_u8(rdram, kBlock + kAllControllerRequestBytes * count, kPifEnd);
}

void status_reply_all_parse(std::uint8_t* rdram, GuestCpuContext* ctx) {
    std::uint32_t answered = runtime::arg_u32(rdram, ctx, 0);
    std::uint32_t statuses = runtime::arg_u32(rdram, ctx, 1);
    std::uint8_t bits = 0;
    std::uint32_t count = controller_count(rdram);
    for (std::uint32_t c = 0; c < count; ++c) {
        std::uint32_t request = kBlock + kAllControllerRequestBytes * c;
        std::uint32_t status = statuses + kContStatusBytes * c;
        // These requests begin with a filler byte, so both offsets are one higher than in
        // pak_status_reply_parse.
        parse_status(rdram, request + 2, request + 4, status);
        if (mem_u8(rdram, status + kContError) == 0) bits = static_cast<std::uint8_t>(bits | 1u << c);
    }
    write_u8(rdram, answered, bits);
}

void controller_read_request_build(std::uint8_t* rdram, GuestCpuContext*) {
    // Button reads have a block of their own and leave g_joybus_last_command alone, so a block
    // request standing in kBlock can still be reused afterwards.
    constexpr std::uint32_t kControllerBlock = g_cont_pif_block.address;
    for (std::uint32_t at = 0; at < kControllerReadClearBytes; at += 4)
        runtime::write_u32(rdram, kControllerBlock + at, 0);
    set_status_word(rdram, kControllerBlock);
    std::uint32_t count = controller_count(rdram);
    // The reply is four bytes, the buttons and the two stick axes, and fills the request's reply
    // room completely.
    const std::array<std::uint8_t, kAllControllerRequestBytes> request{
        kPifFiller, 1, 4, kCommandReadButtons, kPifFiller, kPifFiller, kPifFiller, kPifFiller};
    for (std::uint32_t c = 0; c < count; ++c) {
        for (std::uint32_t i = 0; i < request.size(); ++i) {
            write_u8(rdram, kControllerBlock + kAllControllerRequestBytes * c + i, request[i]);
        }
    }
    write_u8(rdram, kControllerBlock + kAllControllerRequestBytes * count, kPifEnd);
}

namespace {

// Routines that are called directly in this file, such as si_lock_take, have a row as well, so
// that guest code can reach them too.
constexpr runtime::GuestFunctionRow kPakSerialRows[] = {
    {routine::controller_read_request_build, controller_read_request_build, 0x110},
    {routine::si_lock_create, si_lock_create, 0x50},
    {routine::si_lock_take, si_lock_take, 0x44},
    {routine::si_lock_give, si_lock_give, 0x2C},
    {routine::pak_status_get, pak_status_get, 0xD0},
    {routine::pak_status_request_build, pak_status_request_build, 0xC4},
    {routine::pak_status_reply_parse, pak_status_reply_parse, 0x9C},
    {routine::pak_block_read, pak_block_read, 0x230},
    {routine::pak_block_write, pak_block_write, 0x250},
    {routine::joybus_address_crc, joybus_address_crc, 0xD0},
    {routine::joybus_data_crc, joybus_data_crc, 0xA0},
    {routine::pak_presence_scan, pak_presence_scan, 0x18C},
    {routine::status_request_all_build, status_request_all_build, 0xB4},
    {routine::status_reply_all_parse, status_reply_all_parse, 0xB0},
};

}  // namespace

runtime::GuestFunctionRows pak_serial_rows() { return kPakSerialRows; }

}  // namespace game
