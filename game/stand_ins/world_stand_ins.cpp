// Stand-ins for the game world's start-up routines. The game's one-time start-up formats the
// game heap before anything else uses it, selects the video mode for the screen size, starts
// the sound system with the start-up values and resets the frame clock, which is what the boot,
// the scheduler and the sound engine need of it; options, heap buffers and the first mode wait
// for their subsystems. The game-init thread's message handler takes one message and drops
// it.
#include "game/stand_ins/stand_ins.h"

#include <array>

#include "game/core_services/heap.h"
#include "game/flow/sound_start_up.h"
#include "game/system/frame_clock.h"
#include "game/system/os_call_addresses.h"
#include "game/system/system_threads.h"
#include "game/system/video_modes.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

namespace {

// Section-0 data: the game's screen size.
constexpr std::uint32_t kScreenWidthWord = 0x8002AFC0u;
constexpr std::uint32_t kScreenHeightWord = 0x8002AFC4u;
// Cells of the heap's first handle table and of each later one.
constexpr std::uint32_t kFirstHandleTableCells = 50;
constexpr std::uint32_t kLaterHandleTableCells = 10;

// The sound system's start-up values.
struct SoundStartValues {
    std::uint32_t configuration;
    std::uint32_t voices;
    std::uint32_t second_configuration;
    std::uint32_t emitters;
    std::uint32_t nodes;
    float scale;
    float listener;
    std::uint32_t listener_byte;
};
constexpr SoundStartValues kStartUpSound{32, 16, 16, 5, 64, 1.0f, 200.0f, 0};

}  // namespace

void game_start_up(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestCall(rdram, ctx).u32(kFirstHandleTableCells).u32(kLaterHandleTableCells).call(heap_init);
    runtime::GuestCall(rdram, ctx)
        .u32(runtime::mem_u32(rdram, kTvStandardWord))
        .u32(mode_index_for_tv(rdram))
        .u32(runtime::mem_u32(rdram, kScreenWidthWord))
        .u32(runtime::mem_u32(rdram, kScreenHeightWord))
        .call(video_mode_select);
    runtime::GuestCall(rdram, ctx)
        .u32(kStartUpSound.configuration)
        .u32(kStartUpSound.voices)
        .u32(kStartUpSound.second_configuration)
        .u32(kStartUpSound.emitters)
        .u32(kStartUpSound.nodes)
        .f32(kStartUpSound.scale)
        .f32(kStartUpSound.listener)
        .u32(kStartUpSound.listener_byte)
        .call(kSoundSystemStart);
    runtime::GuestCall(rdram, ctx).call(frame_clock_reset);
}

void init_thread_handle_message(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    runtime::GuestStackFrame message(ctx, 8);
    runtime::GuestCall(rdram, ctx)
        .u32(kInitThreadQueue.queue)
        .u32(message.address())
        .s32(os::kBlock)
        .call(os::kRecvMesg);
}

namespace {

// Sizes are 0: these bodies stand in for routines not translated yet.
constexpr std::array<runtime::GuestFunctionRow, 2> kWorldStandInRows{{
    {kGameStartUp, game_start_up, 0},
    {kInitThreadHandleMessage, init_thread_handle_message, 0},
}};

}  // namespace

runtime::GuestFunctionRows world_stand_in_rows() { return kWorldStandInRows; }

}  // namespace game
