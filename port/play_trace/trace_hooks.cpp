// Every record here prints from the framebuffer stage on. The routines' entries and returns pass
// a trace gate, since the start-up handler runs every frame; the screens' records follow each
// change, so a player who waits for one acts on the page it names. The main loop's frames run on
// one guest thread, which is what keeps the last reported values below without a lock.
#include "port/play_trace/trace_hooks.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <optional>

#include "game/flow/controller_message_pages.h"
#include "game/flow/game_mode.h"
#include "game/flow/race_states.h"
#include "game/symbols/first_overlay_globals.h"
#include "game/symbols/main_section_globals.h"
#include "port/diagnostic_stages.h"
#include "port/play_trace/audio_ring_trace.h"
#include "port/play_trace/audio_task_capture.h"
#include "port/play_trace/ground_mark_trace.h"
#include "port/play_trace/race_trace_hooks.h"
#include "port/play_trace/type_six_trace_hooks.h"
#include "port/trace_gate.h"
#include "runtime/base/guest_memory.h"

namespace velkor {

namespace {

constexpr std::uint64_t kTracedMainLoopFrames = 2;

bool traced_run() { return stage_at(StageLevel::framebuffer); }

struct RoutineRecords {
    const char* entered;
    const char* returned;
};

RoutineRecords routine_records(ReportedRoutine routine) {
    switch (routine) {
        case ReportedRoutine::startup_mode_handler:
            return {"Guest startup mode handler entered.", "Guest startup mode handler returned."};
        case ReportedRoutine::mode_transition:
            return {"Guest mode transition entered.", "Guest mode transition returned."};
    }
    return {"", ""};
}

std::array<std::atomic<std::uint64_t>, 2> g_routine_trace{};

std::atomic<std::uint64_t>& routine_counter(ReportedRoutine routine) {
    return g_routine_trace[static_cast<std::size_t>(routine)];
}

// The page of a paused race that takes the player's presses: its name, and the pause menu's
// entry (or the race state of a page without a name); -1 where no number belongs. Plain values,
// so that the trace needs no allocation on the game's thread.
struct RacePage {
    const char* name = "racing";
    std::int32_t number = -1;
    bool operator==(const RacePage&) const = default;
};

// The race page last reported.
RacePage g_race_page;
// The buttons last reported for ports 0 and 1 (none before the first traced frame).
std::array<std::optional<std::uint32_t>, 2> g_held_traced;

// Which page of a paused race takes the player's presses after a frame, with the pause menu's
// entry. A settings page counts once its first frame has built it (that frame also clears the
// input), so a player who waits for it knows the next press reaches the page; nothing while a
// page builds.
std::optional<RacePage> race_page(const std::uint8_t* rdram) {
    namespace state = game::race_state;
    const auto once_built = [rdram](const game::GuestGlobal& flag, const char* page) -> std::optional<RacePage> {
        if (runtime::mem_u8(rdram, flag.address) == 0) return std::nullopt;
        return RacePage{page};
    };
    const std::int32_t race_state = runtime::mem_s32(rdram, game::g_race_state.address);
    switch (race_state) {
        case state::kRacing:
            return RacePage{"racing"};
        case state::kPauseMenu:
            return RacePage{"pause menu, entry", runtime::mem_s32(rdram, game::g_race_menu_cursor.address)};
        case state::kOptionsPage:
            return once_built(game::g_options_page_built, "options page");
        case state::kControlsPage:
            return once_built(game::g_assign_page_built, "control assignment page");
        case state::kSoundPage:
            return once_built(game::g_sound_page_built, "sound page");
        case state::kScreenPage:
            return once_built(game::g_adjust_page_open, "screen position page");
        default:
            return RacePage{"other page", race_state};
    }
}

void trace_race_page(const std::uint8_t* rdram, std::uint64_t frame) {
    const std::optional<RacePage> page = race_page(rdram);
    if (!page || *page == g_race_page) return;
    if (page->number >= 0) {
        std::printf("GUEST_RACE_PAGE: %s %d frame=%llu\n", page->name, page->number,
                    static_cast<unsigned long long>(frame));
    } else {
        std::printf("GUEST_RACE_PAGE: %s frame=%llu\n", page->name, static_cast<unsigned long long>(frame));
    }
    std::fflush(stdout);
    g_race_page = *page;
}

// The controller message page on show: the first controller with a page up, and the kind of its
// top page (the newer of its two); controller -1 when no page shows. The frame handler runs both
// from the main loop and from the pak service's modal loop, so a page is reported while the
// service waits for its answer, and its closing at the frame after.
struct MessagePage {
    std::int32_t controller = -1;
    std::uint32_t kind = 0;
    bool operator==(const MessagePage&) const = default;
};

// The message page last reported; the frame handler runs on the main thread only.
MessagePage g_message_page;

MessagePage message_page(const std::uint8_t* rdram) {
    for (std::uint32_t c = 0; c < game::kControlPageControllers; ++c) {
        for (std::uint32_t i = game::kControlPagesPerController; i-- > 0;) {
            const std::uint32_t kind =
                runtime::mem_u32(rdram, game::control_page_record(c, i) + game::control_page::kKind);
            if (kind != 0) return MessagePage{static_cast<std::int32_t>(c), kind};
        }
    }
    return {};
}

void trace_message_page(const std::uint8_t* rdram) {
    const MessagePage page = message_page(rdram);
    if (page == g_message_page) return;
    if (page.controller < 0) {
        std::puts("GUEST_MESSAGE_PAGE: none");
    } else {
        std::printf("GUEST_MESSAGE_PAGE: controller %d kind %u\n", page.controller, page.kind);
    }
    std::fflush(stdout);
    g_message_page = page;
}

// The Controller Pak screen's state a player acts on: its page, the port shown, the note slot
// under the cursor, the delete question's answer and the port message running (0: none). The
// screen counts once its first frame has set it up.
struct PakScreenView {
    std::int32_t page = -1;
    std::int32_t port = -1;
    std::int32_t slot = -1;
    std::int32_t answer = -1;
    std::uint32_t message = 0;
    bool operator==(const PakScreenView&) const = default;
};

// The view last reported.
PakScreenView g_pak_screen_view;

void trace_pak_screen(const std::uint8_t* rdram, std::uint32_t mode, std::uint64_t frame) {
    if ((mode & game::mode_bit::kControlSettings) == 0 ||
        runtime::mem_u8(rdram, game::g_pak_screen_ready.address) == 0) {
        g_pak_screen_view = {};
        return;
    }
    const PakScreenView view{runtime::mem_s32(rdram, game::g_pak_screen_page.address),
                             runtime::mem_s16(rdram, game::g_pak_screen_port.address),
                             runtime::mem_s16(rdram, game::g_pak_screen_cursor.address),
                             runtime::mem_u8(rdram, game::g_pak_screen_answer.address),
                             runtime::mem_u32(rdram, game::g_pak_screen_message.address)};
    if (view == g_pak_screen_view) return;
    std::printf("GUEST_PAK_SCREEN: page %d port %d slot %d answer %d message %u frame=%llu\n", view.page, view.port,
                view.slot, view.answer, view.message, static_cast<unsigned long long>(frame));
    std::fflush(stdout);
    g_pak_screen_view = view;
}

// The buttons each of the first two ports held as the game's last frame took them (the game's
// own button bits; none while it suppresses input after a screen change), printed at the first
// traced frame and whenever they change: a scripted press holds until the game has taken it.
void trace_held_buttons(const std::uint8_t* rdram, std::uint64_t frame) {
    for (std::uint32_t port = 0; port < g_held_traced.size(); ++port) {
        const std::uint32_t held = runtime::mem_u32(rdram, game::g_port_held.address + 4 * port);
        if (g_held_traced[port] && *g_held_traced[port] == held) continue;
        std::printf("GUEST_INPUT_HELD: port=%u held=0x%08X frame=%llu\n", port, held,
                    static_cast<unsigned long long>(frame));
        std::fflush(stdout);
        g_held_traced[port] = held;
    }
}

}  // namespace

bool TraceHooks::routine_entered(ReportedRoutine routine) {
    const bool told = traced_run() && trace_gate(routine_counter(routine));
    if (told) std::puts(routine_records(routine).entered);
    return told;
}

void TraceHooks::routine_returned(ReportedRoutine routine, bool entry_told, const std::uint8_t* rdram) {
    if (entry_told) std::puts(routine_records(routine).returned);
    if (routine == ReportedRoutine::startup_mode_handler && traced_run()) trace_message_page(rdram);
}

void TraceHooks::main_loop_frame_entered(std::uint64_t frame) {
    if (traced_run() && frame <= kTracedMainLoopFrames) std::puts("GUEST_MAIN_LOOP_ENTERED");
}

// A mode changes only inside a frame (the frame's mode set-up adopts the request), so the
// word before and after the frame tells every change.
void TraceHooks::main_loop_frame_returned(const std::uint8_t* rdram, std::uint64_t frame, std::uint32_t mode_before) {
    if (!traced_run()) return;
    const std::uint32_t mode_after = runtime::mem_u32(rdram, game::g_game_mode.address);
    if (mode_after != mode_before) {
        std::printf("GUEST_GAME_MODE: 0x%08X -> 0x%08X frame=%llu\n", mode_before, mode_after,
                    static_cast<unsigned long long>(frame));
        std::fflush(stdout);
    }
    trace_held_buttons(rdram, frame);
    trace_pak_screen(rdram, mode_after, frame);
    trace_race_frame(rdram, mode_before, mode_after);
    trace_ground_marks(rdram, mode_after);
    trace_type_six_frame(rdram, mode_after);
    trace_race_page(rdram, frame);
}

void TraceHooks::audio_buffer_queued(const std::uint8_t* rdram, std::uint32_t buffer) {
    trace_audio_ring(rdram, buffer);
    capture_audio_buffer_queued(buffer);
}

}  // namespace velkor
