// The table of the port's hooks. Fifteen replace console OS calls of the boot segment
// outright; two wrap translated boot-segment routines (the code loader and the memory clear);
// five wrap routines of the main section and the first overlay. All are size-0 rows: the
// hook, not a translated body, is what the address leads to.
#include "port/guest_hooks/hook_table.h"

#include "game/symbols/boot_segment_routines.h"
#include "game/symbols/first_overlay_routines.h"
#include "game/symbols/main_section_routines.h"
#include "game/system/c_library/os_calls.h"
#include "port/guest_hooks/guest_hooks.h"

namespace velkor {

namespace {

// The console OS routines and the two wrapped boot-segment routines, by name.
namespace os = game::os;

constexpr std::uint32_t kBootSegment = 0x1000u;
constexpr std::uint32_t kMainSection = 0xC00000u;
constexpr std::uint32_t kFirstOverlay = 0xC9DFA0u;

constexpr GuestHookRow kHookTable[] = {
    {kBootSegment, {game::routine::rom_inflate, guest_load_code, 0}},
    {kBootSegment, {os::kCreateMesgQueue, guest_create_message_queue, 0}},
    {kBootSegment, {os::kCreateViManager, guest_create_vi_manager, 0}},
    {kBootSegment, {os::kViBlack, guest_vi_black, 0}},
    {kBootSegment, {os::kSetEventMesg, guest_set_event_message, 0}},
    {kBootSegment, {os::kViSetEvent, guest_vi_set_event, 0}},
    {kBootSegment, {os::kCreateThread, guest_create_thread, 0}},
    {kBootSegment, {os::kStartThread, guest_start_thread, 0}},
    {kBootSegment, {os::kRecvMesg, guest_receive_message, 0}},
    {kBootSegment, {os::kViSwapBuffer, guest_vi_swap_buffer, 0}},
    {kBootSegment, {os::kSendMesg, guest_send_message, 0}},
    {kBootSegment, {os::kPiReadIo, guest_pi_read_io, 0}},
    {kBootSegment, {os::kCreatePiManager, guest_create_pi_manager, 0}},
    {kBootSegment, {game::routine::mem_clear, guest_clear_memory, 0}},
    {kBootSegment, {os::kPiStartDma, guest_rom_dma, 0}},
    {kBootSegment, {os::kStopThread, guest_stop_thread, 0}},
    {kBootSegment, {os::kAiSetNextBuffer, guest_queue_audio_buffer, 0}},
    {kMainSection, {game::routine::func_800C9AE0, guest_startup_mode_handler, 0}},
    {kMainSection, {game::routine::func_800EDDC0, guest_mode_transition, 0}},
    {kMainSection, {game::routine::func_800FD464, guest_main_loop_frame, 0}},
    {kFirstOverlay, {game::routine::overlay_a_func_80390418, guest_overlay_screen, 0}},
    {kFirstOverlay, {game::routine::overlay_a_func_8039C910, guest_cheat_menu_screen, 0}},
};

}  // namespace

std::span<const GuestHookRow> guest_hook_table() { return kHookTable; }

std::vector<runtime::GuestFunctionRow> guest_hook_rows(std::uint32_t section_key) {
    std::vector<runtime::GuestFunctionRow> rows;
    for (const GuestHookRow& hook : kHookTable) {
        if (hook.section_key == section_key) rows.push_back(hook.row);
    }
    return rows;
}

}  // namespace velkor
