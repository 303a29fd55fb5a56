#pragma once
// The video interface's state as the game sets it through the console OS: a "current"
// record (being displayed) and a "next" record (being prepared). Every game call changes
// "next"; at each retrace that has a mode, the "VI Thread" computes the registers from "next"
// and makes it current. The events mutex guards both records.
#include <cstdint>

#include "runtime/base/guest_memory.h"
#include "runtime/hardware/vi_registers.h"

namespace guestos {

// Guest OSViMode as read: byte 0 type, the common registers from 0x04, the first of two
// field records from 0x28.
struct ViMode {
    struct Field {
        std::uint32_t origin;
        std::uint32_t y_scale;
        std::uint32_t v_start;
        std::uint32_t v_burst;
        std::uint32_t v_intr;
    };
    std::uint8_t type;
    std::uint32_t control;
    std::uint32_t width;
    std::uint32_t burst;
    std::uint32_t v_sync;
    std::uint32_t h_sync;
    std::uint32_t leap;
    std::uint32_t h_start;
    std::uint32_t x_scale;
    std::uint32_t v_current;
    Field field;
};

ViMode read_vi_mode(const std::uint8_t* rdram, std::uint32_t mode);
// NTSC, low resolution, 16-bit: what is shown until the game starts.
const ViMode& placeholder_vi_mode();
inline constexpr std::uint32_t kPlaceholderFramebuffers[2] = {runtime::kGuestMemoryBase + 0x700000u,
                                                              runtime::kGuestMemoryBase + 0x725800u};
inline constexpr std::uint32_t kPlaceholderControl = 0x311Eu;

inline constexpr std::uint32_t kViStateBlack = 0x20;

struct ViStateRecord {
    std::uint32_t mode = 0;  // guest OSViMode; 0 = none
    bool placeholder_mode = false;
    std::uint32_t framebuffer = 0;
    std::uint32_t event_queue = 0;
    std::uint32_t event_message = 0;
    std::uint32_t state_flags = 0;
    std::uint32_t control = 0;
    std::uint32_t retrace_count = 0;

    bool has_mode() const { return mode != 0 || placeholder_mode; }
};

// --- The console OS calls ---
void set_vi_mode(const std::uint8_t* rdram, std::uint32_t mode);
void swap_vi_buffer(std::uint32_t framebuffer);
void set_vi_black(bool black);
void set_vi_special_features(const std::uint8_t* rdram, std::uint32_t features);
void set_vi_event(std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count);
std::uint32_t get_current_framebuffer();
std::uint32_t get_next_framebuffer();
// KSEG0 and KSEG1 addresses lose their top three bits; others are returned unchanged.
std::uint32_t virtual_to_physical(std::uint32_t address);

// --- The retrace, for the "VI Thread" ---

// The registers a record shows with a mode.
ViRegisters compute_vi_registers(const ViMode& mode, const ViStateRecord& record);

// Before the game starts: the placeholder mode on one of the placeholder framebuffers.
void show_placeholder_frame(std::uint32_t framebuffer);
// The registers as they stand (computed at the previous retrace).
ViRegisters current_vi_registers();
// With a mode in "next": computes the registers from it and makes it current; the new "next"
// starts as a copy. Without a mode nothing changes.
void latch_next_vi_state(const std::uint8_t* rdram);
// The current record's retrace message.
struct ViEvent {
    std::uint32_t queue;
    std::uint32_t message;
    std::uint32_t retrace_count;
};
ViEvent current_vi_event();

ViStateRecord current_vi_state();
ViStateRecord next_vi_state();
// Zeroes both records and the registers (tests).
void reset_video_interface();

}  // namespace guestos
