// On the console the game talks to controllers and their accessories by handing a 64-byte
// command block to the peripheral chip, which forwards each entry to one channel's device and
// writes the device's answer into the room the entry leaves for it. The game's own serial
// code (pak file system, rumble pak) still works that way, so the runtime keeps the block,
// reads each entry and answers it from the host: controller status and buttons from the
// port's callbacks, accessory reads and writes from a Controller Pak store or a rumble pak
// that remembers its probe byte and switches the motor.
//
// One mutex covers a whole exchange, so the pak behind it is only ever read and written by
// one exchange at a time.
#include "runtime/hardware/pif_exchange.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#include "runtime/base/guest_calling_convention.h"
#include "runtime/base/guest_memory.h"
#include "runtime/hardware/controller_pak.h"
#include "runtime/hardware/controllers.h"
#include "runtime/os/external_messages.h"

namespace guestos {

namespace {

// Last byte of the block. Entries may end at 63 but not cover it, so it never serves as a length,
// command or reply byte.
constexpr std::size_t kStatusByte = 63;
constexpr std::uint8_t kEndOfCommands = 0xFE;
constexpr std::uint8_t kFiller = 0xFF;
constexpr std::uint8_t kSkipChannel = 0x00;
constexpr std::uint8_t kSkipChannelToo = 0xFD;
// The top two bits of a receive length byte carry error flags in the reply, so the length itself
// is at most 63.
constexpr std::uint8_t kReceiveLengthMask = 0x3F;

// Commands, with the transmit and receive lengths each must come with.
constexpr std::uint8_t kStatus = 0x00;
// Same value as kFiller, but the two never clash: filler is looked for where an entry may start, a
// command only behind the two length bytes.
constexpr std::uint8_t kReset = 0xFF;
constexpr std::uint8_t kReadButtons = 0x01;
constexpr std::uint8_t kAccessoryRead = 0x02;
constexpr std::uint8_t kAccessoryWrite = 0x03;
struct CommandShape {
    std::uint8_t command;
    std::uint8_t transmit;
    std::uint8_t receive;
};
constexpr CommandShape kShapes[] = {
    {kStatus, 1, 3}, {kReset, 1, 3}, {kReadButtons, 1, 4}, {kAccessoryRead, 3, 33}, {kAccessoryWrite, 35, 1},
};

// Accessory address space.
constexpr std::uint16_t kAddressCheckBits = 0x1F;
constexpr std::uint16_t kProbeAddress = 0x8000;
// Reads anywhere from 0x8000 to here give the probe answer, while a probe write counts only at
// 0x8000 itself.
constexpr std::uint16_t kProbeEnd = 0x8FFF;
constexpr std::uint16_t kMotorAddress = 0xC000;
constexpr std::uint8_t kRumbleProbeAnswer = 0x80;
// Status reply: a standard controller, then whether something sits in its slot.
constexpr std::uint8_t kControllerTypeHigh = 0x05;
constexpr std::uint8_t kControllerTypeLow = 0x00;
constexpr std::uint8_t kAccessoryPresent = 0x01;
constexpr std::uint8_t kSlotEmpty = 0x02;
// Masks laid over the data CRC.
constexpr std::uint8_t kPakFailed = 0x01;
constexpr std::uint8_t kNothingInserted = 0xFF;

// An entry of the block: its transmit bytes start at position + 2, its reply room after them.
struct Entry {
    std::size_t position;
    std::uint8_t transmit;
    std::uint8_t receive;
    std::size_t reply() const { return position + 2 + transmit; }
    std::size_t end() const { return reply() + receive; }
};

// All members are guarded by the mutex. The block holds what the game last sent, never a reply, so
// the game can write it once and read it many times, with fresh answers each time. The plugged
// pointers are not owned; null means the channel falls back to its default.
struct PifState {
    std::mutex mutex;
    PifBlock block{};
    RumbleProbes probes{};
    std::array<velkor_pak::Storage*, 4> plugged{};
};

PifState& pif() {
    static PifState state;
    return state;
}

// The address sits high byte first behind the command byte, and its low five bits are a check
// value that is dropped unverified. Bytes 0xC0 0x1B give 0xC01B, which becomes 0xC000, so the
// result is a multiple of 32.
std::uint16_t accessory_address(const PifBlock& block, const Entry& entry) {
    auto address = static_cast<std::uint16_t>(block[entry.position + 3] << 8 | block[entry.position + 4]);
    return static_cast<std::uint16_t>(address & ~kAddressCheckBits);
}

void answer_status(PifBlock& reply, const Entry& entry, const JoybusChannel& channel) {
    std::size_t at = entry.reply();
    reply[at] = kControllerTypeHigh;
    reply[at + 1] = kControllerTypeLow;
    reply[at + 2] = channel.controller_pak != nullptr || channel.rumble_pak ? kAccessoryPresent : kSlotEmpty;
}

void answer_buttons(PifBlock& reply, const Entry& entry, const JoybusChannel& channel) {
    std::size_t at = entry.reply();
    // High byte first, whatever the host's byte order: buttons 0x8010 go out as 0x80, 0x10.
    reply[at] = static_cast<std::uint8_t>(channel.buttons >> 8);
    reply[at + 1] = static_cast<std::uint8_t>(channel.buttons);
    reply[at + 2] = static_cast<std::uint8_t>(channel.stick_x);
    reply[at + 3] = static_cast<std::uint8_t>(channel.stick_y);
}

// Fills 32 data bytes and the CRC byte behind them. The caller has already zeroed the reply room,
// so a branch that writes nothing answers zeros. A Controller Pak takes precedence over a rumble
// pak when a channel has both.
void answer_accessory_read(const PifBlock& block, PifBlock& reply, const Entry& entry, const JoybusChannel& channel,
                           std::uint8_t probe) {
    std::uint16_t address = accessory_address(block, entry);
    std::span<std::uint8_t, 32> data(reply.data() + entry.reply(), 32);
    std::uint8_t mask = 0;
    if (channel.controller_pak != nullptr) {
        // The probe address never reaches the store; the game gets zeros with a valid CRC.
        if (address != kProbeAddress && !channel.controller_pak->read_block(address, data)) {
            // A failed read may have left part of a block behind. With zeros the CRC is 0, so the
            // masked byte comes out as 0x01.
            std::fill(data.begin(), data.end(), 0);
            mask = kPakFailed;
        }
    } else if (channel.rumble_pak) {
        // Only a pak that was last sent 0x80 echoes it. After a probe write of 0xFE, for example,
        // the same read returns zeros.
        if (address >= kProbeAddress && address <= kProbeEnd && probe == kRumbleProbeAnswer) {
            std::fill(data.begin(), data.end(), kRumbleProbeAnswer);
        }
    } else {
        mask = kNothingInserted;
    }
    // The CRC must be taken after the branches above have settled the data. For an empty slot the
    // data is zero, so the byte is 0 ^ 0xFF = 0xFF.
    reply[entry.reply() + 32] = pak_data_crc(data) ^ mask;
}

void answer_accessory_write(const PifBlock& block, PifBlock& reply, const Entry& entry, int index,
                            const JoybusChannel& channel, RumbleProbes& probes, RumbleSwitch rumble) {
    std::uint16_t address = accessory_address(block, entry);
    // The payload starts at position + 5, after two lengths, the command and two address bytes. It
    // is read from the request, and the matched shape of 35 transmit bytes guarantees all 32 are
    // there.
    std::span<const std::uint8_t, 32> data(block.data() + entry.position + 5, 32);
    std::uint8_t mask = 0;
    if (channel.controller_pak != nullptr) {
        if (address != kProbeAddress && !channel.controller_pak->write_block(address, data)) mask = kPakFailed;
    } else if (channel.rumble_pak) {
        if (address == kProbeAddress) {
            // Remembered across exchanges, because the game reads the probe back with a later
            // block.
            probes[index] = data[0];
        } else if (address >= kMotorAddress && rumble != nullptr) {
            // The low bit carries on or off: address 0xC000 with first data byte 1 passes 0xC001,
            // with 0 it passes 0xC000. This runs under the exchange mutex, so the switch must not
            // call back into functions here that lock it.
            rumble(index, (address & 0xFF00u) + (data[0] != 0 ? 1u : 0u));
        }
    } else {
        mask = kNothingInserted;
    }
    reply[entry.reply()] = pak_data_crc(data) ^ mask;
}

// The answer functions use fixed offsets and 32-byte spans without checking lengths, and rely on
// this exact match. A read must be 3 and 33, for instance; 3 and 32 would leave no room for the
// CRC.
bool shape_matches(std::uint8_t command, const Entry& entry) {
    return std::any_of(std::begin(kShapes), std::end(kShapes), [&](const CommandShape& shape) {
        return shape.command == command && shape.transmit == entry.transmit && shape.receive == entry.receive;
    });
}

void answer_entry(const PifBlock& block, PifBlock& reply, const Entry& entry, int index, const JoybusChannel& channel,
                  RumbleProbes& probes, RumbleSwitch rumble) {
    std::uint8_t command = block[entry.position + 2];
    if (!shape_matches(command, entry)) {
        // The reply room stays zeroed, and the flag joins the length already masked by the caller.
        reply[entry.position + 1] |= kJoybusBadEntry;
        return;
    }
    switch (command) {
        case kStatus:
        case kReset:
            answer_status(reply, entry, channel);
            break;
        case kReadButtons:
            answer_buttons(reply, entry, channel);
            break;
        case kAccessoryRead:
            answer_accessory_read(block, reply, entry, channel, probes[index]);
            break;
        case kAccessoryWrite:
            answer_accessory_write(block, reply, entry, index, channel, probes, rumble);
            break;
        default:
            break;
    }
}

// The entry starting at `position` whose first byte is a transmit length; empty when the
// block ends before its lengths (`overrun` false) or when it is malformed (`overrun` true).
std::optional<Entry> entry_at(const PifBlock& block, std::size_t position, bool& overrun) {
    overrun = false;
    // An entry needs both lengths and a command byte before the status byte, so 60 is the last
    // position it can start at.
    if (position + 2 >= kStatusByte) return std::nullopt;
    Entry entry{position, block[position], static_cast<std::uint8_t>(block[position + 1] & kReceiveLengthMask)};
    // Example: at position 30 a write entry with lengths 35 and 1 would end at 30 + 2 + 35 + 1 =
    // 68, past 63, and is refused.
    if (entry.transmit > kStatusByte || entry.end() > kStatusByte) {
        overrun = true;
        return std::nullopt;
    }
    return entry;
}

// Whether the block asks for a controller read (transmit 1, receive 4, command 0x01).
bool reads_controllers(const PifBlock& block) {
    std::size_t position = 0;
    // This walk must step through the block as process_pif_commands does, or the pads could go
    // unread for a button entry that is then answered.
    while (position < kStatusByte) {
        std::uint8_t byte = block[position];
        if (byte == kEndOfCommands) return false;
        if (byte == kFiller || byte == kSkipChannel || byte == kSkipChannelToo) {
            ++position;
            continue;
        }
        bool overrun = false;
        std::optional<Entry> entry = entry_at(block, position, overrun);
        if (!entry) return false;
        if (entry->transmit == 1 && entry->receive == 4 && block[position + 2] == kReadButtons) return true;
        position = entry->end();
    }
    return false;
}

bool is_si_address(std::uint32_t address) {
    constexpr std::uint32_t kPhysicalMask = 0x1FFFFFFFu;
    constexpr std::uint32_t kLastBlockStart = 0x7FFFC0u;
    // The block must fit in 8 MB of memory: 0x800000 - 64 = 0x7FFFC0 is the last start allowed.
    // The segment bits are masked off first, so cached and uncached addresses meet the same limit.
    return address >= runtime::kGuestMemoryBase && address <= 0xBFFFFFFFu && address % 8 == 0 &&
           (address & kPhysicalMask) <= kLastBlockStart;
}

std::uint32_t kseg0_address(std::uint32_t address) { return runtime::kGuestMemoryBase | (address & 0x1FFFFFFFu); }

velkor_pak::Storage* default_controller_pak(int channel) {
    // Without a plugged store, only the first channel has a pak. A null result makes the slot look
    // empty unless a rumble pak is ready.
    if (channel != 0) return nullptr;
    try {
        return velkor_pak::get_image();
    } catch (const std::exception& error) {
        // Only when nothing asked for the image before the game's first pak access.
        std::fprintf(stderr, "Controller Pak initialization failed: %s\n", error.what());
        return nullptr;
    }
}

// The four channels for one exchange; `read_pads` also polls and reads the controllers.
JoybusChannels channel_states(bool read_pads) {
    // The caller must hold the PIF mutex, since the plugged table is read below. Locking it here
    // would deadlock, as the mutex is not recursive.
    std::array<ChannelStatus, kControllerChannels> status = controller_status_records();
    JoybusChannels channels{};
    for (int i = 0; i < kControllerChannels; ++i) channels[i].connected = status[i].error == 0;
    if (read_pads) {
        start_controller_read(0);
        std::array<ControllerPad, kControllerChannels> pads = read_controller_pads();
        for (int i = 0; i < kControllerChannels; ++i) {
            if (pads[i].error != 0) {
                // A pad that fails to read counts as unplugged for this exchange, so its entries
                // get the no-device flag.
                channels[i].connected = false;
                continue;
            }
            channels[i].buttons = pads[i].buttons;
            channels[i].stick_x = pads[i].stick_x;
            channels[i].stick_y = pads[i].stick_y;
        }
    }
    for (int i = 0; i < kControllerChannels; ++i) {
        JoybusChannel& channel = channels[i];
        if (!channel.connected) continue;
        if (status[i].accessory == kAccessoryControllerPak) {
            velkor_pak::Storage* plugged = pif().plugged[i];
            channel.controller_pak = plugged != nullptr ? plugged : default_controller_pak(i);
        }
        channel.rumble_pak = rumble_pak_ready(i);
    }
    return channels;
}

}  // namespace

PifBlock process_pif_commands(const PifBlock& block, const JoybusChannels& channels, RumbleProbes& probes,
                              RumbleSwitch rumble) {
    // Commands are read from the block and answers written to the copy, so bytes outside the reply
    // rooms return as the game sent them.
    PifBlock reply = block;
    std::size_t position = 0;
    int channel = 0;
    while (position < kStatusByte) {
        std::uint8_t byte = block[position];
        if (byte == kEndOfCommands) break;
        if (byte == kFiller) {
            ++position;
            continue;
        }
        if (byte == kSkipChannel || byte == kSkipChannelToo) {
            ++position;
            // A skip byte uses up a channel, filler does not: 0xFF, 0x00, then an entry addresses
            // channel 1.
            ++channel;
            continue;
        }
        if (position + 2 >= kStatusByte) break;
        // Drops error bits left from an earlier reply, so that only flags set in this exchange
        // show.
        reply[position + 1] = block[position + 1] & kReceiveLengthMask;
        bool overrun = false;
        std::optional<Entry> entry = entry_at(block, position, overrun);
        if (!entry) {
            if (overrun) reply[position + 1] |= kJoybusBadEntry;
            // With a bad length, the start of the next entry is unknown, so the rest of the block
            // goes unanswered.
            break;
        }
        std::fill_n(reply.begin() + static_cast<std::ptrdiff_t>(entry->reply()), entry->receive, 0);
        // The size test comes first, because a block can hold more entries than there are
        // channels.
        if (channel >= static_cast<int>(channels.size()) || !channels[channel].connected) {
            reply[position + 1] |= kJoybusNoDevice;
        } else {
            answer_entry(block, reply, *entry, channel, channels[channel], probes, rumble);
        }
        position = entry->end();
        ++channel;
    }
    reply[kStatusByte] = 0;
    return reply;
}

// Bitwise CRC-8, high bit first, starting from 0. Data of 31 zeros and a final 0x01 leaves 0x01
// after the data; the eight closing zero bits shift it to 0x80, then out through the polynomial,
// giving 0x85.
std::uint8_t pak_data_crc(std::span<const std::uint8_t, 32> data) {
    constexpr std::uint8_t kPolynomial = 0x85;
    std::uint8_t crc = 0;
    auto shift_in = [&crc](int bit) {
        bool top = (crc & 0x80) != 0;
        crc = static_cast<std::uint8_t>(crc << 1 | bit);
        if (top) crc ^= kPolynomial;
    };
    for (std::uint8_t byte : data) {
        for (int bit = 7; bit >= 0; --bit) shift_in((byte >> bit) & 1);
    }
    for (int bit = 0; bit < 8; ++bit) shift_in(0);
    return crc;
}

std::int32_t si_raw_start_dma(std::uint8_t* rdram, std::uint32_t direction, std::uint32_t address) {
    if (direction > 1 || !is_si_address(address)) return -1;
    std::uint32_t guest = kseg0_address(address);
    PifState& state = pif();
    // Direction 1 only stores the block. The commands run when the game reads it back with
    // direction 0.
    if (direction == 1) {
        {
            std::lock_guard lock(state.mutex);
            runtime::copy_from_guest(rdram, guest, state.block.data(), state.block.size());
        }
        // Posted after the lock is released, as is the message of the read path below.
        post_si_message();
        return 0;
    }
    bool posted = false;
    {
        std::lock_guard lock(state.mutex);
        posted = reads_controllers(state.block);
        JoybusChannels channels = channel_states(posted);
        PifBlock reply = process_pif_commands(state.block, channels, state.probes, set_rumble_native);
        runtime::copy_to_guest(rdram, guest, reply.data(), reply.size());
    }
    // When the block reads controllers, channel_states has gone through start_controller_read, and
    // no second message is posted here.
    if (!posted) post_si_message();
    return 0;
}

void __osSiRawStartDma(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::return_s32(ctx, si_raw_start_dma(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1)));
}

// Null restores the channel's default. The storage must outlive its time in the table; taking the
// lock waits for a running exchange, so a replaced storage is no longer in use by one once this
// returns.
void plug_controller_pak(int channel, velkor_pak::Storage* storage) {
    if (channel < 0 || channel >= kControllerChannels) return;
    std::lock_guard lock(pif().mutex);
    pif().plugged[channel] = storage;
}

// Returns a copy of the game's request, without any answers.
PifBlock last_pif_block() {
    std::lock_guard lock(pif().mutex);
    return pif().block;
}

void reset_pif_exchange() {
    PifState& state = pif();
    std::lock_guard lock(state.mutex);
    state.block = {};
    state.probes = {};
    state.plugged = {};
}

}  // namespace guestos
