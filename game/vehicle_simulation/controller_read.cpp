// The console reads its pads over the serial interface: a read is started, the SI event comes
// back on g_motor_queue, then the results are fetched. The status query, which also tells
// whether a Controller Pak sits in a controller, runs only on every 30th read; between queries
// the last status stands. The controller I/O lock is given back before the input lock is
// taken, so a reader of the input tables never waits behind a controller exchange.
#include "game/vehicle_simulation/controller_read.h"

#include <optional>

#include "game/core_services/queue_lock.h"
#include "game/core_services/service_threads.h"
#include "game/shared_facts/runtime_access.h"
#include "game/symbols/boot_segment_globals.h"
#include "game/symbols/main_section_globals.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "game/system_services/pak_saves/input_tables.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// The event number handed to osSetEventMesg. kSiEventMark has the same value but another role: it
// is the halfword read back out of the message record, so the two need not change together.
constexpr std::uint32_t kEventSerialInterface = 5;
// Tested as a single bit in both the status error byte and the pad error byte, whatever other
// error bits stand beside it.
constexpr std::uint8_t kNoResponse = 0x08;
constexpr std::uint8_t kReadsPerQuery = 30;
// The status entries are four bytes apart, one per port, so the error byte of port 2 is at offset
// 4 * 2 + 3 = 11.
constexpr std::uint32_t kStatusError = 3;  // byte of an OSContStatus

// One pad as osContGetReadData fills it.
constexpr std::uint32_t kPadSize = 6;
// The buttons are a halfword, each stick axis a signed byte and the error one byte; the sixth byte
// only fills the entry up to kPadSize.
constexpr std::uint32_t kPadButtons = 0;
constexpr std::uint32_t kPadStickX = 2;
constexpr std::uint32_t kPadStickY = 3;
constexpr std::uint32_t kPadError = 4;

// A stick pushed this far sets its direction bit when the port asks for it.
constexpr int kStickButtonLow = -56;  // below
// With "below -56" and "at or above 57" the dead zone is symmetric for whole numbers: -56 to 56
// sets nothing, -57 and 57 each set a bit.
constexpr int kStickButtonHigh = 57;  // at or above

constexpr float kStickFullScale = 1.0f;

// Takes one message from a guest queue. The guest routine stores the message through an address,
// so a slot on the guest stack receives it. With block set the call waits for a message; without
// it an empty queue gives nullopt.
std::optional<std::uint32_t> receive(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t queue, bool block) {
    runtime::GuestStackFrame slot(ctx, 8);
    const auto result = static_cast<std::int32_t>(GuestCall(rdram, ctx)
                                                      .u32(queue)
                                                      .u32(slot.address())
                                                      .s32(block ? os::kBlock : os::kNoBlock)
                                                      .call(os::kRecvMesg));
    // On an empty queue nothing was stored in the slot, so it must not be read.
    if (result == os::kQueueEmpty) return std::nullopt;
    return mem_u32(rdram, slot.address());
}

// The SI event's message is the address of a record whose first halfword is 5; a message that
// is not an address in guest RAM is some other sender's and is never read through.
bool is_si_event(const std::uint8_t* rdram, std::uint32_t message) {
    // The first test keeps the subtraction from wrapping below zero. The "- 2" leaves room for the
    // whole halfword: an offset of kGuestRamSize - 2 passes, kGuestRamSize - 1 does not.
    if (message < runtime::kGuestMemoryBase || message - runtime::kGuestMemoryBase > runtime::kGuestRamSize - 2) {
        return false;
    }
    return runtime::mem_u16(rdram, message) == kSiEventMark;
}

// Runs inside the controller I/O lock that controllers_read holds. The results may be fetched only
// once the SI event has arrived, so the loop takes messages off the queue until one carries the
// mark; the others are dropped. The pak update comes last because it follows a fresh status.
void query_status(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx).u32(g_motor_queue.address).call(os::kContStartQuery);
    for (;;) {
        const std::optional<std::uint32_t> message = receive(rdram, ctx, g_motor_queue.address, true);
        if (message && is_si_event(rdram, *message)) break;
    }
    GuestCall(rdram, ctx).u32(g_controller_status.address).call(os::kContGetQuery);
    GuestCall(rdram, ctx).call(routine::pak_presence_update);
}

// The stored count runs from 0 to 29. A read that finds 29 makes it 30, stores 0 and queries; a
// read that finds 28 just stores 29.
void count_read_and_query(std::uint8_t* rdram, GuestCpuContext* ctx) {
    auto count = static_cast<std::uint8_t>(mem_u8(rdram, g_controller_query_count.address) + 1);
    if (count == kReadsPerQuery) {
        count = 0;
        write_u8(rdram, g_controller_query_count.address, count);
        query_status(rdram, ctx);
        return;
    }
    write_u8(rdram, g_controller_query_count.address, count);
}

// Bit i of the result is set when the pad holds at least one of the buttons in map entry i, so an
// entry with several bits means "any of these" and an entry of 0 never maps. If entry 2 is 0x8000,
// a pad value of 0x8000 gives 1 << 2 = 4.
std::uint32_t map_buttons(const std::uint8_t* rdram, std::uint16_t pad_buttons) {
    std::uint32_t mapped = 0;
    for (std::uint32_t i = 0; i < kMappedButtons; ++i) {
        if ((pad_buttons & mem_u32(rdram, g_button_map.address + 4 * i)) != 0) mapped |= 1u << i;
    }
    return mapped;
}

void store_port(std::uint8_t* rdram, std::uint32_t port, std::uint32_t pad) {
    const std::uint8_t status_error = mem_u8(rdram, g_controller_status.address + 4 * port + kStatusError);
    const std::uint8_t pad_error = mem_u8(rdram, pad + kPadError);
    // Either byte can disconnect the port. The pad error is fresh on each read, so a controller
    // that drops out shows at once; the status error stands until the next query, so a port it
    // marks stays disconnected until then even if its pad answers.
    const bool connected = ((status_error | pad_error) & kNoResponse) == 0;
    // A disconnected port is stored with no buttons and a centred stick, so nothing stays held
    // from the last good read.
    const std::uint16_t buttons = connected ? runtime::mem_u16(rdram, pad + kPadButtons) : 0;
    const std::int8_t x = connected ? mem_s8(rdram, pad + kPadStickX) : 0;
    const std::int8_t y = connected ? mem_s8(rdram, pad + kPadStickY) : 0;

    namespace field = controller_state;
    const std::uint32_t state = g_controller_states.address + kControllerStateSize * port;
    write_u8(rdram, state + field::kConnected, connected ? 1 : 0);
    write_u32(rdram, state + field::kButtons, map_buttons(rdram, buttons));
    write_u8(rdram, state + field::kStickX, static_cast<std::uint8_t>(x));
    write_u8(rdram, state + field::kStickY, static_cast<std::uint8_t>(y));
    for (std::uint32_t i = 0; i < 4; ++i) write_u8(rdram, state + field::kSpare + i, 0);
}

std::uint32_t stick_buttons(std::int8_t x, std::int8_t y) {
    std::uint32_t bits = 0;
    if (x < kStickButtonLow) bits |= mapped_button::kLeft;
    if (x >= kStickButtonHigh) bits |= mapped_button::kRight;
    if (y < kStickButtonLow) bits |= mapped_button::kDown;
    if (y >= kStickButtonHigh) bits |= mapped_button::kUp;
    return bits;
}

// Learns how far this stick really travels, one unit per update and per axis, so a single extreme
// sample hardly moves the scale. From 60, a stick held at 80 gives 61, 62 and so on, reaching 80
// after 20 updates. It never shrinks here and stops at kStickRangeMost. The comparison is done in
// int, so a raw value of -128 is handled too.
std::int8_t grown_range(std::int8_t range, std::int8_t raw) {
    if ((range < raw || raw < -range) && range < kStickRangeMost) return static_cast<std::int8_t>(range + 1);
    return range;
}

// The routine mixes integer and float arguments, so the registers are filled by hand: the raw
// value sign-extended in a0, full scale in f12 and the range in f14. The result comes back as a
// float.
float scaled_axis(std::uint8_t* rdram, GuestCpuContext* ctx, std::int8_t raw, std::int8_t range) {
    ctx->r[runtime::kA0] = runtime::sign_extend(static_cast<std::uint32_t>(static_cast<std::int32_t>(raw)));
    runtime::set_fpr_float(*ctx, 12, kStickFullScale);
    runtime::set_fpr_float(*ctx, 14, static_cast<float>(range));
    GuestCall call(rdram, ctx);
    call.call(routine::stick_axis_scale);
    return call.result_f32();
}

// Turns one port's controller state into its input table entries. The caller holds the input lock
// across all ports. A disconnected port goes through the same steps with no buttons, so its held
// buttons are released in the normal way.
void update_port(std::uint8_t* rdram, GuestCpuContext* ctx, std::uint32_t port) {
    namespace field = controller_state;
    const std::uint32_t state = g_controller_states.address + kControllerStateSize * port;
    const std::uint32_t raw = g_input_stick_raw.address + 2 * port;
    const std::uint32_t range = g_input_stick_range.address + 2 * port;
    std::uint32_t buttons = 0;
    if (mem_u8(rdram, state + field::kConnected) != 0) {
        buttons = mem_u32(rdram, state + field::kButtons);
        const std::int8_t x = mem_s8(rdram, state + field::kStickX);
        const std::int8_t y = mem_s8(rdram, state + field::kStickY);
        write_u8(rdram, raw, static_cast<std::uint8_t>(x));
        write_u8(rdram, raw + 1, static_cast<std::uint8_t>(y));
        // The direction bits are added before the edges are worked out below, so pushing the stick
        // yields a press just as a button does.
        if (mem_u8(rdram, g_controller_stick_to_buttons.address + port) != 0) buttons |= stick_buttons(x, y);
        // The reset comes before the growth step, so the current deflection already counts towards
        // the new range.
        if ((buttons & mapped_button::kStickRangeReset) != 0) {
            write_u8(rdram, range, kStickRangeStart);
            write_u8(rdram, range + 1, kStickRangeStart);
        }
        write_u8(rdram, range, static_cast<std::uint8_t>(grown_range(mem_s8(rdram, range), x)));
        write_u8(rdram, range + 1, static_cast<std::uint8_t>(grown_range(mem_s8(rdram, range + 1), y)));
    } else {
        // The range also starts over, so a controller plugged in later is measured afresh instead
        // of inheriting the last one's travel.
        write_u8(rdram, raw, 0);
        write_u8(rdram, raw + 1, 0);
        write_u8(rdram, range, kStickRangeStart);
        write_u8(rdram, range + 1, kStickRangeStart);
    }

    const std::uint32_t previous = mem_u32(rdram, g_input_buttons_prev.address + 4 * port);
    // Keeps only bits that are down now and were up before. With buttons 0110 and previous 0011
    // the XOR is 0101 and the result 0100: the held bit and the released bit both drop out.
    const std::uint32_t pressed = buttons & (buttons ^ previous);
    const std::uint32_t pending = g_input_pressed_pending.address + 4 * port;
    write_u32(rdram, g_input_buttons.address + 4 * port, buttons);
    // Presses pile up here across updates, while g_input_pressed below is replaced each time. A
    // consumer that runs less often than this update can still find a short press in the pending
    // word.
    write_u32(rdram, pending, mem_u32(rdram, pending) | pressed);
    write_u32(rdram, g_input_buttons_prev.address + 4 * port, buttons);
    write_u32(rdram, g_input_pressed.address + 4 * port, pressed);

    // Reads the range back from the table, so the scaling uses the value grown or reset in this
    // same update.
    const float stick_x = scaled_axis(rdram, ctx, mem_s8(rdram, raw), mem_s8(rdram, range));
    const float stick_y = scaled_axis(rdram, ctx, mem_s8(rdram, raw + 1), mem_s8(rdram, range + 1));
    runtime::write_f32(rdram, g_input_stick.address + 8 * port, stick_x);
    runtime::write_f32(rdram, g_input_stick.address + 8 * port + 4, stick_y);
}

}  // namespace

// The order matters: the queue must exist before the event is bound to it, and the event must be
// bound before osContInit, which is given that queue, starts using the serial interface.
void controllers_init(std::uint8_t* rdram, GuestCpuContext* ctx) {
    GuestCall(rdram, ctx)
        .u32(g_motor_queue.address)
        .u32(g_si_event_messages.address)
        .u32(kSiEventSlots)
        .call(os::kCreateMesgQueue);
    // The posted message is recognised by this mark; the record is not in the game's data.
    runtime::write_u16(rdram, g_si_event_message.address, kSiEventMark);
    GuestCall(rdram, ctx)
        .u32(kEventSerialInterface)
        .u32(g_motor_queue.address)
        .u32(g_si_event_message.address)
        .call(os::kSetEventMesg);
    take_controller_io_lock(rdram, ctx);
    GuestCall(rdram, ctx)
        .u32(g_motor_queue.address)
        .u32(g_controller_bit_pattern.address)
        .u32(g_controller_status.address)
        .call(os::kContInit);
    give_controller_io_lock(rdram, ctx);
    for (std::uint32_t port = 0; port < kInputPorts; ++port) {
        // Until the first successful read each port counts as disconnected, so an early inputs
        // update yields empty input.
        write_u8(rdram, g_controller_states.address + kControllerStateSize * port + controller_state::kConnected, 0);
    }
}

void controllers_read(std::uint8_t* rdram, GuestCpuContext* ctx) {
    take_controller_io_lock(rdram, ctx);
    // Does not block, since the queue is normally empty here. A leftover event would otherwise
    // satisfy the blocking receive below and the results would be fetched before the read had
    // finished.
    receive(rdram, ctx, g_motor_queue.address, false);  // a stale event
    count_read_and_query(rdram, ctx);
    // When the start is refused no event will follow, so waiting would hang. The lock is given
    // back and the input tables keep their last values; the query count has already moved on.
    if (GuestCall(rdram, ctx).u32(g_motor_queue.address).call(os::kContStartReadData) != 0) {
        give_controller_io_lock(rdram, ctx);
        runtime::return_u32(ctx, 0);
        return;
    }
    receive(rdram, ctx, g_motor_queue.address, true);
    // A port that gives no answer leaves its entry as it was: it starts as "no response", so a
    // dropped controller reads as one, never as the stack's old bytes.
    runtime::GuestStackFrame pads(ctx, kPadSize * kInputPorts);
    for (std::uint32_t port = 0; port < kInputPorts; ++port) {
        const std::uint32_t pad = pads.address(kPadSize * port);
        for (std::uint32_t i = 0; i < kPadSize; ++i) write_u8(rdram, pad + i, 0);
        write_u8(rdram, pad + kPadError, kNoResponse);
    }
    GuestCall(rdram, ctx).u32(pads.address()).call(os::kContGetReadData);
    give_controller_io_lock(rdram, ctx);
    // The pad data sits in this call's own stack frame, so it can be unpacked after the I/O lock
    // is released.
    for (std::uint32_t port = 0; port < kInputPorts; ++port) store_port(rdram, port, pads.address(kPadSize * port));
    controller_inputs_update(rdram, ctx);
    runtime::return_u32(ctx, 1);
}

void controller_inputs_update(std::uint8_t* rdram, GuestCpuContext* ctx) {
    if (mem_u8(rdram, g_input_defaults_applied.address) == 0) {
        GuestCall(rdram, ctx).call(routine::input_defaults_apply);
    }
    // One lock spans all the ports, so a reader that takes it sees the tables from a single
    // update, not a mix of two.
    take_queue_lock(rdram, ctx, g_input_lock.address);
    for (std::uint32_t port = 0; port < kInputPorts; ++port) update_port(rdram, ctx, port);
    give_queue_lock(rdram, ctx, g_input_lock.address);
}

namespace {

constexpr runtime::GuestFunctionRow kControllerReadRows[] = {
    {routine::controller_inputs_update, controller_inputs_update, 0},
    {routine::controllers_read, controllers_read, 0},
    {routine::controllers_init, controllers_init, 0},
};

}  // namespace

runtime::GuestFunctionRows controller_read_rows() { return kControllerReadRows; }

}  // namespace game
