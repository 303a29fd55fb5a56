// The console scans a framebuffer out 60 times a second; the game prepares what the next
// retrace shows (mode, framebuffer, blanking, special features, retrace message) and the
// hardware takes it over at the retrace. This is that state: two records, the one on screen
// and the one being prepared, and the register values computed when one becomes the other.
#include "runtime/hardware/video_interface.h"

#include <mutex>

#include "runtime/base/shared_guest_memory.h"
#include "runtime/os/external_messages.h"

namespace guestos {

namespace {

// Guest OSViMode offsets.
constexpr std::uint32_t kModeType = 0x00;
constexpr std::uint32_t kModeControl = 0x04;
constexpr std::uint32_t kModeWidth = 0x08;
constexpr std::uint32_t kModeBurst = 0x0C;
constexpr std::uint32_t kModeVSync = 0x10;
constexpr std::uint32_t kModeHSync = 0x14;
constexpr std::uint32_t kModeLeap = 0x18;
constexpr std::uint32_t kModeHStart = 0x1C;
constexpr std::uint32_t kModeXScale = 0x20;
constexpr std::uint32_t kModeVCurrent = 0x24;
// The kField offsets below count from here, so the field's origin sits at mode + 0x28 and its
// v_intr at mode + 0x38.
constexpr std::uint32_t kModeField = 0x28;
constexpr std::uint32_t kFieldOrigin = 0x00;
constexpr std::uint32_t kFieldYScale = 0x04;
constexpr std::uint32_t kFieldVStart = 0x08;
constexpr std::uint32_t kFieldVBurst = 0x0C;
constexpr std::uint32_t kFieldVIntr = 0x10;

// Control bits the special features switch.
constexpr std::uint32_t kControlGammaDither = 0x4;
constexpr std::uint32_t kControlGamma = 0x8;
constexpr std::uint32_t kControlDivot = 0x10;
constexpr std::uint32_t kControlAntiAlias = 0x300;
constexpr std::uint32_t kControlDitherFilter = 0x10000;

// One record is on screen and the other is prepared; `current` is 0 or 1 and picks which is which,
// so flipping it swaps the roles without moving data.
struct ViState {
    ViStateRecord records[2];
    int current = 0;
    // Written only at a latch, so it stays all zero until a record with a mode has been latched.
    ViRegisters registers{};

    ViStateRecord& current_record() { return records[current]; }
    ViStateRecord& next_record() { return records[current ^ 1]; }
};

// Shared by the threads that prepare state and the one that latches it; read or write it only
// while holding lock_vi().
ViState g_vi;

// The caller must keep the returned lock in a named variable for the whole access. The mutex is
// not recursive, so code holding it must not call another function here that locks, nor one that
// posts through the event table.
std::unique_lock<std::mutex> lock_vi() { return std::unique_lock<std::mutex>(events_mutex()); }

// The placeholder has no guest record, so its flag must be tested before record.mode is used as an
// address.
ViMode mode_of(const std::uint8_t* rdram, const ViStateRecord& record) {
    return record.placeholder_mode ? placeholder_vi_mode() : read_vi_mode(rdram, record.mode);
}

// `clear` is applied before `set`, so a bit named in both ends up set.
struct FeatureSwitch {
    std::uint32_t feature;
    std::uint32_t set;
    std::uint32_t clear;
};
// Applied in this order; 0x80 also restores the anti-alias bits from the mode.
constexpr FeatureSwitch kFeatureSwitches[] = {
    {0x01, kControlGamma, 0},
    {0x02, 0, kControlGamma},
    {0x04, kControlGammaDither, 0},
    {0x08, 0, kControlGammaDither},
    {0x10, kControlDivot, 0},
    {0x20, 0, kControlDivot},
    {0x40, kControlDitherFilter, kControlAntiAlias},
    {0x80, 0, kControlDitherFilter},
};
constexpr std::uint32_t kFeatureDitherFilterOff = 0x80;

}  // namespace

// The "VI Thread" reads the mode record at every retrace while the game runs: a shared read.
ViMode read_vi_mode(const std::uint8_t* rdram, std::uint32_t mode) {
    using runtime::shared_mem_u32;
    std::uint32_t field = mode + kModeField;
    return ViMode{
        runtime::shared_mem_u8(rdram, mode + kModeType),
        shared_mem_u32(rdram, mode + kModeControl),
        shared_mem_u32(rdram, mode + kModeWidth),
        shared_mem_u32(rdram, mode + kModeBurst),
        shared_mem_u32(rdram, mode + kModeVSync),
        shared_mem_u32(rdram, mode + kModeHSync),
        shared_mem_u32(rdram, mode + kModeLeap),
        shared_mem_u32(rdram, mode + kModeHStart),
        shared_mem_u32(rdram, mode + kModeXScale),
        shared_mem_u32(rdram, mode + kModeVCurrent),
        ViMode::Field{shared_mem_u32(rdram, field + kFieldOrigin), shared_mem_u32(rdram, field + kFieldYScale),
                      shared_mem_u32(rdram, field + kFieldVStart), shared_mem_u32(rdram, field + kFieldVBurst),
                      shared_mem_u32(rdram, field + kFieldVIntr)},
    };
}

// The reference stays valid for the life of the process, since the mode is built once on first
// use.
const ViMode& placeholder_vi_mode() {
    static const ViMode mode{
        2,
        kPlaceholderControl,
        0x140,
        0x03E52239,
        0x20D,
        0xC15,
        0x0C150C15,
        0x006C02EC,
        0x200,
        0,
        {0x280, 0x400, 0x002501FF, 0x000E0204, 2},
    };
    return mode;
}

// The mode's own control value replaces the prepared one, so special features chosen earlier are
// lost unless they are set again afterwards.
void set_vi_mode(const std::uint8_t* rdram, std::uint32_t mode) {
    auto lock = lock_vi();
    ViStateRecord& next = g_vi.next_record();
    next.mode = mode;
    next.placeholder_mode = false;
    // A null mode means no mode; there is no record to take a control value from.
    if (mode != 0) next.control = read_vi_mode(rdram, mode).control;
}

void swap_vi_buffer(std::uint32_t framebuffer) {
    auto lock = lock_vi();
    g_vi.next_record().framebuffer = framebuffer;
}

void set_vi_black(bool black) {
    auto lock = lock_vi();
    std::uint32_t& flags = g_vi.next_record().state_flags;
    flags = black ? (flags | kViStateBlack) : (flags & ~kViStateBlack);
}

// Changes only the bits the request names. Where it names opposites, the later table entry wins:
// 0x01 with 0x02 sets gamma and then clears it, leaving it off.
void set_vi_special_features(const std::uint8_t* rdram, std::uint32_t features) {
    auto lock = lock_vi();
    ViStateRecord& next = g_vi.next_record();
    for (const FeatureSwitch& feature_switch : kFeatureSwitches) {
        if ((features & feature_switch.feature) == 0) continue;
        next.control = (next.control & ~feature_switch.clear) | feature_switch.set;
    }
    if ((features & kFeatureDitherFilterOff) != 0 && next.has_mode()) {
        // This only adds bits: anti-alias bits already set in the prepared control survive even if
        // the mode lacks them.
        next.control |= mode_of(rdram, next).control & kControlAntiAlias;
    }
}

// The event travels with the record, so it takes effect at the next latch, not at once. A queue of
// 0 makes the retrace loop post nothing.
void set_vi_event(std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count) {
    auto lock = lock_vi();
    ViStateRecord& next = g_vi.next_record();
    next.event_queue = queue;
    next.event_message = message;
    next.retrace_count = retrace_count;
}

std::uint32_t get_current_framebuffer() {
    auto lock = lock_vi();
    return g_vi.current_record().framebuffer;
}

std::uint32_t get_next_framebuffer() {
    auto lock = lock_vi();
    return g_vi.next_record().framebuffer;
}

std::uint32_t virtual_to_physical(std::uint32_t address) {
    // The mask drops the top three address bits, so 0xBFFFFFFF becomes 0x1FFFFFFF, while
    // 0xC0000000 lies outside the range and passes unchanged.
    return address >= runtime::kGuestMemoryBase && address <= 0xBFFFFFFFu ? (address & 0x1FFFFFFFu) : address;
}

ViRegisters compute_vi_registers(const ViMode& mode, const ViStateRecord& record) {
    // Starts at zero, so a register not assigned below reads 0.
    ViRegisters registers{};
    registers[kViControl] = record.control;
    // The mode's origin is a byte offset added after translation: physical 0x100000 with origin
    // 0x280 gives 0x100280.
    registers[kViOrigin] = virtual_to_physical(record.framebuffer) + mode.field.origin;
    registers[kViWidth] = mode.width;
    registers[kViIntr] = mode.field.v_intr;
    registers[kViBurst] = mode.burst;
    registers[kViSync] = mode.v_sync;
    registers[kViHSync] = mode.h_sync;
    registers[kViLeap] = mode.leap;
    // Blanking zeroes only the horizontal start; the other registers keep their values, so the
    // picture returns once the flag is cleared and latched.
    registers[kViHStart] = (record.state_flags & kViStateBlack) != 0 ? 0 : mode.h_start;
    registers[kViVStart] = mode.field.v_start;
    registers[kViVBurst] = mode.field.v_burst;
    registers[kViXScale] = mode.x_scale;
    registers[kViYScale] = mode.field.y_scale;
    return registers;
}

// Leaves the prepared event and state flags as they were; only the mode, control and framebuffer
// change.
void show_placeholder_frame(std::uint32_t framebuffer) {
    auto lock = lock_vi();
    ViStateRecord& next = g_vi.next_record();
    next.mode = 0;
    next.placeholder_mode = true;
    next.control = kPlaceholderControl;
    next.framebuffer = framebuffer;
}

// The retrace loop reads this before it latches, so the update it queues carries the registers
// computed at an earlier retrace.
ViRegisters current_vi_registers() {
    auto lock = lock_vi();
    return g_vi.registers;
}

void latch_next_vi_state(const std::uint8_t* rdram) {
    auto lock = lock_vi();
    const ViStateRecord& next = g_vi.next_record();
    // With no mode prepared nothing is swapped: the registers stay, and pending changes wait in
    // the prepared record.
    if (!next.has_mode()) return;
    g_vi.registers = compute_vi_registers(mode_of(rdram, next), next);
    g_vi.current ^= 1;
    // Must follow the flip: going from 0 to 1, it copies record 1 over record 0. The setters
    // change single fields, so the next frame has to start from what is now on screen; copying
    // before the flip would overwrite the prepared state instead.
    g_vi.next_record() = g_vi.current_record();
}

ViEvent current_vi_event() {
    auto lock = lock_vi();
    const ViStateRecord& current = g_vi.current_record();
    return ViEvent{current.event_queue, current.event_message, current.retrace_count};
}

ViStateRecord current_vi_state() {
    auto lock = lock_vi();
    return g_vi.current_record();
}

ViStateRecord next_vi_state() {
    auto lock = lock_vi();
    return g_vi.next_record();
}

void reset_video_interface() {
    auto lock = lock_vi();
    g_vi = ViState{};
}

}  // namespace guestos
