#pragma once
// The guest globals of the boot segment, sorted by address. It stays resident from
// kBootSegmentAddress; its globals run from its data through its BSS up to the main section.
//
// A global that a topic reads or writes as one variable is a GuestGlobal with its width and
// name; boot_segment_globals() lists those for the overlap check. Otherwise the address of the
// data the game keeps there (a table, a constant, a buffer) is a plain constant. Record layouts
// stay with the topic that owns the record.
#include <cstdint>

#include "game/symbols/guest_global.h"

namespace game {

inline constexpr std::uint32_t kSignedDivideBreak = 0x8000DA40u;
inline constexpr std::uint32_t kSignedModuloBreak = 0x8000DB30u;
inline constexpr std::uint32_t kRspBootCode = 0x80027DD0u;
inline constexpr std::uint32_t kSoundMicrocode = 0x8002A050u;
inline constexpr GuestGlobal g_audio_task_current{0x8002AFA0u, 4, "g_audio_task_current"};
inline constexpr GuestGlobal g_fb_pending{0x8002AFA4u, 4, "g_fb_pending"};
inline constexpr GuestGlobal g_fb_swap_retrace{0x8002AFA8u, 4, "g_fb_swap_retrace"};
inline constexpr GuestGlobal g_frame_clock_paused{0x8002AFB0u, 4, "g_frame_clock_paused"};

inline constexpr GuestGlobal g_ticks_per_second{0x8002AFB4u, 4, "g_ticks_per_second"};  // float
inline constexpr GuestGlobal g_seconds_per_tick{0x8002AFB8u, 4, "g_seconds_per_tick"};  // float

inline constexpr GuestGlobal g_screen_width_word{0x8002AFC0u, 4, "g_screen_width_word"};
inline constexpr GuestGlobal g_screen_height_word{0x8002AFC4u, 4, "g_screen_height_word"};
inline constexpr GuestGlobal g_screen_limits{0x8002AFC8u, 3 * 16, "g_screen_limits"};

// Per television standard: +0 extra width, +2 extra height, +4 default x offset, +6 default y offset.
inline constexpr GuestGlobal g_screen_defaults{0x8002AFF8u, 3 * 8, "g_screen_defaults"};

inline constexpr GuestGlobal g_video_mode_countdown{0x8002B010u, 2, "g_video_mode_countdown"};
inline constexpr GuestGlobal g_video_mode_custom{0x8002B014u, 4, "g_video_mode_custom"};
inline constexpr GuestGlobal g_overlay_a_rom{0x8002B020u, 4, "g_overlay_a_rom"};
inline constexpr GuestGlobal g_overlay_b_rom{0x8002B024u, 4, "g_overlay_b_rom"};
inline constexpr GuestGlobal g_main_thread_deferred{0x8002B028u, 1,
                                                    "g_main_thread_deferred"};  // 0: start thread 7 at once

inline constexpr std::uint32_t kRomLockCreated = 0x8002B030u;          // byte: 1 once the queue exists
inline constexpr std::uint32_t kInflateCodeLengthOrder = 0x8002B040u;  // 19 words

inline constexpr std::uint32_t kInflateLengthBase = 0x8002B08Cu;   // halfwords, codes 257 and up
inline constexpr std::uint32_t kInflateLengthExtra = 0x8002B0CCu;  // halfwords

inline constexpr std::uint32_t kInflateDistanceBase = 0x8002B10Cu;   // 30 halfwords
inline constexpr std::uint32_t kInflateDistanceExtra = 0x8002B148u;  // 30 halfwords

inline constexpr std::uint32_t kInflateBitMasks = 0x8002B184u;           // halfwords 2^n - 1, n = 0..16
inline constexpr std::uint32_t kInflateLiteralLookupBits = 0x8002B1A8u;  // word

inline constexpr std::uint32_t kInflateDistanceLookupBits = 0x8002B1ACu;  // word
// --- Section-0 data (from the ROM) ---
inline constexpr GuestGlobal g_video_mode_table{0x8002B1B0u, 3360, "g_video_mode_table"};

inline constexpr GuestGlobal g_global_int_mask{0x8002C370u, 4, "g_global_int_mask"};
inline constexpr GuestGlobal g_pi_manager{0x8002C380u, 12, "g_pi_manager"};
inline constexpr GuestGlobal g_pi_current_handles{0x8002C3A0u, 8, "g_pi_current_handles"};

// The running thread's record as the console OS keeps it; nothing here writes it.
inline constexpr GuestGlobal g_running_thread{0x8002C3E0u, 4, "g_running_thread"};

// A word of the console library's state that func_8000C660 returns.
inline constexpr GuestGlobal g_library_word_8002C460{0x8002C460u, 4, "g_library_word_8002C460"};

inline constexpr GuestGlobal g_pi_lock_created{0x8002C4A0u, 4, "g_pi_lock_created"};
inline constexpr GuestGlobal g_si_lock_created{0x8002C4B0u, 4, "g_si_lock_created"};
inline constexpr GuestGlobal g_pak_last_channel{0x8002C4C0u, 4, "g_pak_last_channel"};
inline constexpr GuestGlobal g_pak_table_cache_channel{0x8002C4D0u, 4, "g_pak_table_cache_channel"};
inline constexpr GuestGlobal g_pak_table_cache_bank{0x8002C4D4u, 1, "g_pak_table_cache_bank"};

inline constexpr std::uint32_t kSoundCacheClassTable = 0x8002C5D0u;  // u16[5]
inline constexpr GuestGlobal g_sound_lock_depth{0x8002C5DCu, 4, "g_sound_lock_depth"};
inline constexpr std::uint32_t kEngineWordAddress = 0x8002C604u;
inline constexpr GuestGlobal g_sound_engine_started{0x8002C630u, 1, "g_sound_engine_started"};

inline constexpr std::uint32_t kSoundSemitoneUp = 0x8002C640u;    // f32[128]
inline constexpr std::uint32_t kSoundSemitoneDown = 0x8002C840u;  // f32[128]

inline constexpr std::uint32_t kSoundVolumeCurve = 0x8002CA40u;   // f32[129]
inline constexpr std::uint32_t kSoundBalanceCurve = 0x8002CC44u;  // f32[3]

inline constexpr std::uint32_t kSoundRandomSeed = 0x8002CC50u;

inline constexpr std::uint32_t kSoundSineQuarter = 0x8002CC54u;    // s16[1024]
inline constexpr std::uint32_t kSoundSemitoneTable = 0x8002D460u;  // u16[13], 2^(s/12) in 4.12

inline constexpr GuestGlobal g_sound_stream_started{0x8002D480u, 1, "g_sound_stream_started"};
inline constexpr GuestGlobal g_sound_stream_bank_owned{0x8002D484u, 1, "g_sound_stream_bank_owned"};
inline constexpr GuestGlobal g_x_scale_factor{0x8002D4C0u, 4, "g_x_scale_factor"};
inline constexpr GuestGlobal g_y_scale_factor{0x8002D4C4u, 4, "g_y_scale_factor"};
inline constexpr GuestGlobal g_seconds_per_tick_50hz{0x8002D4C8u, 4, "g_seconds_per_tick_50hz"};
inline constexpr GuestGlobal g_seconds_per_tick_60hz{0x8002D4CCu, 4, "g_seconds_per_tick_60hz"};
inline constexpr std::uint32_t kSoundInfoTextFlag = 0x8002D890u;
inline constexpr std::uint32_t kSoundInfoText = 0x8002D8A4u;

inline constexpr std::uint32_t kSoundBlocksFactor = 0x8002D8B8u;      // f32
inline constexpr std::uint32_t kSoundBlocksFactorLong = 0x8002D8BCu;  // f32

inline constexpr std::uint32_t kSoundCacheFactor = 0x8002D8C0u;      // f32
inline constexpr std::uint32_t kSoundCacheFactorLong = 0x8002D8C4u;  // f32

inline constexpr std::uint32_t kSoundDopplerTime = 0x8002D900u;      // f32
inline constexpr std::uint32_t kSoundLimitMarginHigh = 0x8002D904u;  // f32

inline constexpr std::uint32_t kSoundLimitMarginLow = 0x8002D908u;  // f32
inline constexpr std::uint32_t kSoundFadeInStep = 0x8002D90Cu;      // f32

inline constexpr std::uint32_t kSoundGainOverall = 0x8002D910u;
inline constexpr std::uint32_t kSoundGainEffect = 0x8002D914u;
inline constexpr std::uint32_t kSoundGainPanCentreA = 0x8002D918u;
inline constexpr std::uint32_t kSoundGainPanCentreB = 0x8002D91Cu;
inline constexpr std::uint32_t kSoundGainAux = 0x8002D920u;
inline constexpr std::uint32_t kSoundSemitoneFactor = 0x8002D924u;
inline constexpr std::uint32_t kSoundMicrocodeData = 0x8002E210u;

// Two words the start notice shows as a number line while the held buttons of port 0 read
// exactly the debug combination.
inline constexpr GuestGlobal g_notice_numbers{0x8002E440u, 8, "g_notice_numbers"};

// The two static display lists every frame calls.
inline constexpr std::uint32_t kFrameStaticLists[2] = {0x8002E528u, 0x8002E4A0u};

inline constexpr std::uint32_t kResourceSizes = 0x8002E580u;                              // u32 bytes in memory
inline constexpr GuestGlobal g_text_bank_default{0x8002E860u, 1, "g_text_bank_default"};  // section-0 data
inline constexpr std::uint32_t kDefaultCourseTimes = 0x8002E870u;  // float per track, 19 per variant

inline constexpr GuestGlobal g_gfx_task_start_time{0x8002E8E0u, 8, "g_gfx_task_start_time"};

// --- Scheduler: the one record at g_scheduler ---
inline constexpr GuestGlobal g_scheduler{0x8002E8E8u, 644, "g_scheduler"};

inline constexpr std::uint32_t kSchedulerQueue = 0x8002E928u;
inline constexpr GuestGlobal g_gfx_tasks_pending{0x8002EB70u, 2, "g_gfx_tasks_pending"};
inline constexpr GuestGlobal g_audio_task_start_time{0x8002EB78u, 8, "g_audio_task_start_time"};
inline constexpr GuestGlobal g_retrace_time{0x8002EB80u, 8, "g_retrace_time"};

inline constexpr GuestGlobal g_frame_elapsed{0x8002EB90u, 4, "g_frame_elapsed"};  // float
inline constexpr GuestGlobal g_frame_seconds{0x8002EB94u, 4, "g_frame_seconds"};  // float

// The word the frame submit sets to the retrace count: a frame starts a retrace later.
inline constexpr GuestGlobal g_frame_ticks{0x8002EB98u, 4, "g_frame_ticks"};

inline constexpr GuestGlobal g_timer_deadline{0x8002EB9Cu, 4, "g_timer_deadline"};
inline constexpr GuestGlobal g_timer_start{0x8002EBA0u, 4, "g_timer_start"};
inline constexpr GuestGlobal g_last_frame_tick{0x8002EBA4u, 4, "g_last_frame_tick"};
inline constexpr GuestGlobal g_zbuffer{0x8002EBB0u, 4, "g_zbuffer"};
inline constexpr GuestGlobal g_tv_standard{0x8002EBF8u, 2, "g_tv_standard"};
inline constexpr GuestGlobal g_video_mode_index{0x8002EBFAu, 2, "g_video_mode_index"};
inline constexpr GuestGlobal g_video_mode{0x8002EBFCu, 4, "g_video_mode"};

// The two buffers the custom mode alternates between.
inline constexpr GuestGlobal g_custom_mode_buffers{0x8002EC00u, 160, "g_custom_mode_buffers"};

inline constexpr GuestGlobal g_vi_h_start_base{0x8002ECA0u, 2, "g_vi_h_start_base"};
inline constexpr GuestGlobal g_vi_v_start_base{0x8002ECA2u, 2, "g_vi_v_start_base"};
inline constexpr GuestGlobal g_vi_h_end_base{0x8002ECA4u, 2, "g_vi_h_end_base"};
inline constexpr GuestGlobal g_vi_v_end_base{0x8002ECA6u, 2, "g_vi_v_end_base"};
inline constexpr GuestGlobal g_screen_extra_width{0x8002ECA8u, 2, "g_screen_extra_width"};
inline constexpr GuestGlobal g_screen_extra_height{0x8002ECAAu, 2, "g_screen_extra_height"};
inline constexpr GuestGlobal g_screen_width{0x8002ECACu, 2, "g_screen_width"};
inline constexpr GuestGlobal g_screen_height{0x8002ECAEu, 2, "g_screen_height"};
inline constexpr GuestGlobal g_screen_offset_x{0x8002ECB0u, 2, "g_screen_offset_x"};
inline constexpr GuestGlobal g_screen_offset_y{0x8002ECB2u, 2, "g_screen_offset_y"};
inline constexpr GuestGlobal g_frame_reply_queue{0x8002ECC0u, 24, "g_frame_reply_queue"};
inline constexpr GuestGlobal g_frame_reply_messages{0x8002ECD8u, 32, "g_frame_reply_messages"};

// The game-init thread's queue, where the task's completion comes back.
inline constexpr GuestGlobal g_init_thread_queue{0x8002ECF8u, 24, "g_init_thread_queue"};

inline constexpr GuestGlobal g_init_thread_messages{0x8002ED10u, 240, "g_init_thread_messages"};
inline constexpr std::uint32_t kPiCommandQueue = 0x8002EE08u;
inline constexpr std::uint32_t kPiCommandBuffer = 0x8002EE20u;
inline constexpr GuestGlobal g_resource_dma_messages{0x8002F140u, 32, "g_resource_dma_messages"};
inline constexpr std::uint32_t kDecoderDmaQueueMessages = 0x8002F160u;
inline constexpr GuestGlobal g_load_done_messages{0x8002F180u, 4, "g_load_done_messages"};

inline constexpr std::uint32_t kRomLockQueue = 0x8002F190u;    // g_rom_lock_queue
inline constexpr std::uint32_t kRomLockMessage = 0x8002F1A8u;  // its one message slot

// Where threads made by verified code may keep their stacks.
inline constexpr std::uint32_t kGuestStackRangeLow = 0x8002F1E0u;

inline constexpr std::uint32_t kRetraceCallbackThreadStackTop = 0x8002F660u;
inline constexpr std::uint32_t kIdleThreadStackTop = 0x8002F7F0u;
inline constexpr std::uint32_t kResourceLoaderStackTop = 0x80030150u;
inline constexpr std::uint32_t kGameInitThreadStackTop = 0x80030AB0u;
inline constexpr std::uint32_t kMainThreadStackTop = 0x80031D70u;
inline constexpr std::uint32_t kRenderThreadStackLow = 0x80031E70u;
inline constexpr std::uint32_t kSimulationThreadStackTop = 0x800326D0u;
inline constexpr std::uint32_t kRenderThreadStackHigh = 0x800327CFu;
inline constexpr std::uint32_t kRumbleThreadStackTop = 0x800329F0u;
inline constexpr std::uint32_t kSoundCommandServerStack = 0x800339F0u;
inline constexpr std::uint32_t kChunkDmaThreadStackTop = 0x80033EA0u;

// The scheduler's thread record lies inside g_scheduler; sched_create is given these.
inline constexpr std::uint32_t kSchedulerStackTop = 0x800344E0u;

// The loader's own thread record, whose priority it sets.
inline constexpr std::uint32_t kResourceLoaderThreadRecord = 0x80034690u;

inline constexpr GuestGlobal g_simulation_thread{0x80034840u, 432, "g_simulation_thread"};
inline constexpr GuestGlobal g_rumble_thread{0x800349F0u, 432, "g_rumble_thread"};
inline constexpr GuestGlobal g_idle_thread{0x80034BA0u, 432, "g_idle_thread"};
inline constexpr GuestGlobal g_game_init_thread{0x80034D50u, 432, "g_game_init_thread"};
inline constexpr std::uint32_t kSoundCommandServerRecord = 0x80034F00u;
inline constexpr GuestGlobal g_retrace_callback_thread{0x800350B0u, 432, "g_retrace_callback_thread"};
inline constexpr GuestGlobal g_chunk_dma_thread{0x80035260u, 432, "g_chunk_dma_thread"};
inline constexpr GuestGlobal g_resource_dma_queue{0x80035410u, 24, "g_resource_dma_queue"};
inline constexpr std::uint32_t kDecoderDmaQueue = 0x80035428u;
inline constexpr GuestGlobal g_load_done_queue{0x80035440u, 24, "g_load_done_queue"};
inline constexpr GuestGlobal g_motor_queue{0x80035458u, 24, "g_motor_queue"};
inline constexpr GuestGlobal g_frame_started{0x80035470u, 1, "g_frame_started"};
inline constexpr GuestGlobal g_main_frame_active{0x80035471u, 1, "g_main_frame_active"};

// cleared at the hand-over
inline constexpr GuestGlobal g_hand_over_flag{0x80035472u, 1, "g_hand_over_flag"};  // cleared at the hand-over

inline constexpr std::uint32_t kLzssBufferSelector = 0x80035480u;  // 1: buffer A is handed out next
inline constexpr std::uint32_t kLzssIoMessage = 0x80035488u;
inline constexpr std::uint32_t kLzssRomAddress = 0x800354A0u;
inline constexpr std::uint32_t kInflateInputPointer = 0x800354B0u;
inline constexpr std::uint32_t kInflateInputEnd = 0x800354B4u;
inline constexpr std::uint32_t kInflateOutputPointer = 0x800354B8u;
inline constexpr std::uint32_t kInflateBitBuffer = 0x800354BCu;
inline constexpr std::uint32_t kInflateBitCount = 0x800354C0u;
inline constexpr std::uint32_t kInflateWorkBase = 0x800354C4u;
inline constexpr std::uint32_t kInflateWorkUsed = 0x800354C8u;
inline constexpr std::uint32_t kInflateWorkSize = 0x800354CCu;
inline constexpr std::uint32_t kInflateRomAddress = 0x800354D0u;
inline constexpr std::uint32_t kInflateBufferSelector = 0x800354D4u;
inline constexpr std::uint32_t kInflateIoMessage = 0x800354D8u;
inline constexpr std::uint32_t kDecoderStateEnd = 0x800354F0u;

// The 64-byte task copy that sp_task_to_physical returns.
inline constexpr GuestGlobal g_sp_task_copy{0x80036790u, 64, "g_sp_task_copy"};

inline constexpr GuestGlobal g_cont_pif_block{0x80037AA0u, 64, "g_cont_pif_block"};
inline constexpr GuestGlobal g_joybus_last_command{0x80037AE0u, 1, "g_joybus_last_command"};
inline constexpr GuestGlobal g_controller_count{0x80037AE1u, 1, "g_controller_count"};
inline constexpr GuestGlobal g_pi_lock_buffer{0x80037C70u, 4, "g_pi_lock_buffer"};
inline constexpr GuestGlobal g_pi_lock_queue{0x80037C78u, 24, "g_pi_lock_queue"};
inline constexpr GuestGlobal g_si_lock_buffer{0x80037C90u, 4, "g_si_lock_buffer"};
inline constexpr GuestGlobal g_si_lock_queue{0x80037C98u, 24, "g_si_lock_queue"};
inline constexpr GuestGlobal g_pak_table_cache{0x80037CB0u, 256, "g_pak_table_cache"};
inline constexpr GuestGlobal g_pak_pif_block{0x80037F60u, 64, "g_pak_pif_block"};
inline constexpr GuestGlobal g_sound_copy_count{0x80037FA0u, 1, "g_sound_copy_count"};
inline constexpr GuestGlobal g_sound_copy_requests{0x80037FA8u, 48, "g_sound_copy_requests"};
inline constexpr GuestGlobal g_sound_copy_handed{0x80037FD8u, 1, "g_sound_copy_handed"};
inline constexpr GuestGlobal g_sound_copy_done_queue{0x80037FE0u, 24, "g_sound_copy_done_queue"};
inline constexpr GuestGlobal g_sound_copy_done_buffer{0x80037FF8u, 4, "g_sound_copy_done_buffer"};
inline constexpr GuestGlobal g_sound_engine_config_data{0x80038000u, 32, "g_sound_engine_config_data"};
inline constexpr GuestGlobal g_sound_copy_hook{0x80038020u, 4, "g_sound_copy_hook"};
inline constexpr GuestGlobal g_sound_frame_hook{0x80038024u, 4, "g_sound_frame_hook"};
inline constexpr GuestGlobal g_sound_dma_count{0x80038028u, 2, "g_sound_dma_count"};
inline constexpr GuestGlobal g_sound_dma_list{0x8003802Cu, 4, "g_sound_dma_list"};
inline constexpr GuestGlobal g_sound_cmd_write{0x80038030u, 4, "g_sound_cmd_write"};
inline constexpr GuestGlobal g_sound_cmd_flushed{0x80038034u, 4, "g_sound_cmd_flushed"};
inline constexpr GuestGlobal g_sound_dma_write{0x80038038u, 4, "g_sound_dma_write"};
inline constexpr GuestGlobal g_sound_dma_flushed{0x8003803Cu, 4, "g_sound_dma_flushed"};
inline constexpr GuestGlobal g_sound_audio_thread{0x80038040u, 432, "g_sound_audio_thread"};
inline constexpr GuestGlobal g_sound_audio_stack{0x800381F0u, 4, "g_sound_audio_stack"};
inline constexpr GuestGlobal g_sound_ai_queue{0x800381F8u, 24, "g_sound_ai_queue"};
inline constexpr GuestGlobal g_sound_ai_messages{0x80038210u, 16, "g_sound_ai_messages"};
inline constexpr GuestGlobal g_sound_ai_event_msg{0x80038220u, 1, "g_sound_ai_event_msg"};
inline constexpr GuestGlobal g_sound_out_buffers{0x80038228u, 96, "g_sound_out_buffers"};
inline constexpr GuestGlobal g_sound_out_index{0x80038288u, 1, "g_sound_out_index"};
inline constexpr GuestGlobal g_sound_output_rate{0x8003828Cu, 4, "g_sound_output_rate"};
inline constexpr GuestGlobal g_sound_long_ring{0x80038290u, 1, "g_sound_long_ring"};
inline constexpr GuestGlobal g_sound_halt_flag{0x80038291u, 1, "g_sound_halt_flag"};
inline constexpr GuestGlobal g_sound_out_count{0x80038292u, 2, "g_sound_out_count"};
inline constexpr GuestGlobal g_sound_voices_ptr{0x80038294u, 4, "g_sound_voices_ptr"};
inline constexpr GuestGlobal g_sound_voices_alloc{0x80038298u, 4, "g_sound_voices_alloc"};
inline constexpr GuestGlobal g_sound_synth_voices{0x8003829Cu, 2, "g_sound_synth_voices"};
inline constexpr GuestGlobal g_sound_list_select{0x8003829Eu, 1, "g_sound_list_select"};
inline constexpr GuestGlobal g_sound_tick_countdown{0x800382A0u, 4, "g_sound_tick_countdown"};
inline constexpr GuestGlobal g_sound_tick_blocks{0x800382A4u, 4, "g_sound_tick_blocks"};
inline constexpr GuestGlobal g_sound_voice_blocks{0x800382A8u, 2, "g_sound_voice_blocks"};
inline constexpr GuestGlobal g_sound_dma_done_queue{0x800382B0u, 24, "g_sound_dma_done_queue"};
inline constexpr GuestGlobal g_sound_dma_done_buffer{0x800382C8u, 4, "g_sound_dma_done_buffer"};
inline constexpr GuestGlobal g_sound_dma_pending{0x800382CCu, 1, "g_sound_dma_pending"};
inline constexpr GuestGlobal g_sound_task_pending{0x800382CDu, 1, "g_sound_task_pending"};
inline constexpr GuestGlobal g_sound_blocks_max{0x800382CEu, 2, "g_sound_blocks_max"};
inline constexpr GuestGlobal g_sound_list_current{0x800382D0u, 4, "g_sound_list_current"};
inline constexpr GuestGlobal g_sound_list_count_ptr{0x800382D4u, 4, "g_sound_list_count_ptr"};
inline constexpr GuestGlobal g_sound_lists{0x800382D8u, 8, "g_sound_lists"};
inline constexpr GuestGlobal g_sound_list_counts{0x800382E0u, 4, "g_sound_list_counts"};
inline constexpr GuestGlobal g_sound_synth_state{0x800382E4u, 4, "g_sound_synth_state"};
inline constexpr GuestGlobal g_sound_delay_effect{0x800382E8u, 4, "g_sound_delay_effect"};
inline constexpr GuestGlobal g_sound_delay_pos{0x800382ECu, 4, "g_sound_delay_pos"};
inline constexpr GuestGlobal g_sound_delay_buffer{0x800382F0u, 4, "g_sound_delay_buffer"};
inline constexpr GuestGlobal g_sound_task{0x800382F8u, 64, "g_sound_task"};
inline constexpr GuestGlobal g_sound_header_nodes{0x80038338u, 4, "g_sound_header_nodes"};
inline constexpr GuestGlobal g_sound_header_buffers{0x8003833Cu, 4, "g_sound_header_buffers"};
inline constexpr GuestGlobal g_sound_header_used{0x80038344u, 4, "g_sound_header_used"};
inline constexpr GuestGlobal g_sound_header_free{0x80038348u, 4, "g_sound_header_free"};
inline constexpr GuestGlobal g_sound_sample_buffers{0x8003834Cu, 4, "g_sound_sample_buffers"};
inline constexpr GuestGlobal g_sound_sample_nodes{0x80038350u, 4, "g_sound_sample_nodes"};
inline constexpr GuestGlobal g_sound_sample_lru_head{0x80038354u, 4, "g_sound_sample_lru_head"};
inline constexpr GuestGlobal g_sound_sample_lru_tail{0x80038358u, 4, "g_sound_sample_lru_tail"};
inline constexpr GuestGlobal g_sound_sample_free{0x8003835Cu, 4, "g_sound_sample_free"};
inline constexpr GuestGlobal g_sound_frame_pos{0x80038360u, 2, "g_sound_frame_pos"};
inline constexpr GuestGlobal g_sound_flush_countdown{0x80038362u, 2, "g_sound_flush_countdown"};
inline constexpr GuestGlobal g_sound_lock_queue{0x80038368u, 24, "g_sound_lock_queue"};
inline constexpr GuestGlobal g_sound_lock_buffer{0x80038380u, 4, "g_sound_lock_buffer"};
inline constexpr GuestGlobal g_sound_group_count{0x80038390u, 2, "g_sound_group_count"};
inline constexpr GuestGlobal g_sound_group_stack{0x80038398u, 512, "g_sound_group_stack"};
inline constexpr GuestGlobal g_sound_sample_bank_count{0x800385A0u, 4, "g_sound_sample_bank_count"};
inline constexpr GuestGlobal g_sound_sample_banks{0x800385A8u, 96, "g_sound_sample_banks"};
inline constexpr GuestGlobal g_sound_registry1_count{0x80038608u, 4, "g_sound_registry1_count"};
inline constexpr GuestGlobal g_sound_registry1_entries{0x80038610u, 2048 * 8, "g_sound_registry1_entries"};
inline constexpr GuestGlobal g_sound_registry2_count{0x8003C610u, 4, "g_sound_registry2_count"};
inline constexpr GuestGlobal g_sound_registry2_entries{0x8003C618u, 256 * 8, "g_sound_registry2_entries"};
inline constexpr GuestGlobal g_sound_registry3_count{0x8003CE18u, 4, "g_sound_registry3_count"};
inline constexpr GuestGlobal g_sound_registry3_entries{0x8003CE20u, 256 * 12, "g_sound_registry3_entries"};
inline constexpr GuestGlobal g_sound_registry0_total{0x8003DA20u, 4, "g_sound_registry0_total"};
inline constexpr GuestGlobal g_sound_registry0_buckets{0x8003DA28u, 512 * 4, "g_sound_registry0_buckets"};
inline constexpr GuestGlobal g_sound_registry0_entries{0x8003E228u, 2048 * 8, "g_sound_registry0_entries"};
inline constexpr GuestGlobal g_sound_record_table_count{0x80042228u, 4, "g_sound_record_table_count"};
inline constexpr GuestGlobal g_sound_record_tables{0x80042230u, 128 * 8, "g_sound_record_tables"};
inline constexpr GuestGlobal g_sound_lookup_scratch{0x80042630u, 0x74, "g_sound_lookup_scratch"};
inline constexpr GuestGlobal g_sound_note_nodes{0x800426B0u, 256 * 24, "g_sound_note_nodes"};
inline constexpr GuestGlobal g_sound_note_free{0x80043EB0u, 4, "g_sound_note_free"};
inline constexpr GuestGlobal g_sound_engine_players{0x80043EB8u, 8 * 4088, "g_sound_engine_players"};
inline constexpr GuestGlobal g_sound_player_current_index{0x8004BE78u, 4, "g_sound_player_current_index"};
inline constexpr GuestGlobal g_sound_player_note_flag{0x8004BE7Cu, 1, "g_sound_player_note_flag"};
inline constexpr GuestGlobal g_sound_player_current{0x8004BE80u, 4, "g_sound_player_current"};
inline constexpr GuestGlobal g_sound_player_handle_serial{0x8004BE84u, 4, "g_sound_player_handle_serial"};

// Also g_sound_frame_step.
inline constexpr GuestGlobal g_sound_tick_step{0x8004BE90u, 4, "g_sound_tick_step"};

inline constexpr GuestGlobal g_sound_engine_busy{0x8004BE94u, 1, "g_sound_engine_busy"};

// Also g_sound_script_globals: the sixteen s16 script variables every instance shares.
inline constexpr GuestGlobal g_sound_script_vars{0x8004BE98u, 32, "g_sound_script_vars"};

// --- Fader slots, engine instances and the controller table (engine parts above) ---
inline constexpr GuestGlobal g_sound_engine_instances{0x8004BEB8u, 32 * 416, "g_sound_engine_instances"};

inline constexpr GuestGlobal g_sound_category_volumes{0x8004F2B8u, 64, "g_sound_category_volumes"};
inline constexpr GuestGlobal g_sound_engine_option_byte{0x8004F2F8u, 1, "g_sound_engine_option_byte"};
inline constexpr GuestGlobal g_sound_fader_slots{0x8004F300u, 32 * 40, "g_sound_fader_slots"};
inline constexpr GuestGlobal g_sound_engine_rate{0x8004F800u, 4, "g_sound_engine_rate"};
inline constexpr GuestGlobal g_sound_engine_word_2800{0x8004F804u, 4, "g_sound_engine_word_2800"};
inline constexpr GuestGlobal g_sound_tick_samples{0x8004F808u, 4, "g_sound_tick_samples"};
inline constexpr GuestGlobal g_sound_driver_info{0x8004F810u, 0x208, "g_sound_driver_info"};
inline constexpr GuestGlobal g_sound_voice_count{0x8004FA18u, 1, "g_sound_voice_count"};
inline constexpr GuestGlobal g_sound_engine_option_a{0x8004FA19u, 1, "g_sound_engine_option_a"};
inline constexpr GuestGlobal g_sound_engine_option_b{0x8004FA1Au, 1, "g_sound_engine_option_b"};

// Also g_sound_player_tempo.
inline constexpr GuestGlobal g_sound_tempo_table{0x8004FA20u, 36, "g_sound_tempo_table"};

inline constexpr GuestGlobal g_sound_stream_voices{0x8004FA50u, 32 * 24, "g_sound_stream_voices"};
inline constexpr GuestGlobal g_sound_engine_emitters{0x8004FD50u, 4, "g_sound_engine_emitters"};
inline constexpr GuestGlobal g_sound_engine_listeners{0x8004FD54u, 4, "g_sound_engine_listeners"};
inline constexpr GuestGlobal g_sound_emitter_scratch{0x8004FD58u, 68, "g_sound_emitter_scratch"};
inline constexpr GuestGlobal g_sound_limit_groups{0x8004FDA0u, 32 * 12, "g_sound_limit_groups"};
inline constexpr GuestGlobal g_sound_limit_group_count{0x8004FF20u, 1, "g_sound_limit_group_count"};
inline constexpr GuestGlobal g_sound_limit_candidates{0x8004FF28u, 32 * 28, "g_sound_limit_candidates"};
inline constexpr GuestGlobal g_sound_limit_candidate_count{0x800502A8u, 1, "g_sound_limit_candidate_count"};
inline constexpr GuestGlobal g_sound_limit_playing{0x800502B0u, 32 * 12, "g_sound_limit_playing"};
inline constexpr GuestGlobal g_sound_limit_playing_count{0x80050430u, 1, "g_sound_limit_playing_count"};
inline constexpr GuestGlobal g_sound_voice_links{0x80050440u, 32 * 4, "g_sound_voice_links"};
inline constexpr GuestGlobal g_sound_free_head{0x800504C0u, 1, "g_sound_free_head"};
inline constexpr GuestGlobal g_sound_free_tail{0x800504C1u, 1, "g_sound_free_tail"};
inline constexpr GuestGlobal g_sound_used_class1{0x800504C2u, 1, "g_sound_used_class1"};
inline constexpr GuestGlobal g_sound_used_class0{0x800504C3u, 1, "g_sound_used_class0"};
inline constexpr GuestGlobal g_sound_priority_links{0x800504C8u, 32 * 4, "g_sound_priority_links"};
inline constexpr GuestGlobal g_sound_priority_heads{0x80050548u, 256, "g_sound_priority_heads"};
inline constexpr GuestGlobal g_sound_priority_chain{0x80050648u, 256 * 4, "g_sound_priority_chain"};
inline constexpr GuestGlobal g_sound_priority_first{0x80050A48u, 2, "g_sound_priority_first"};
inline constexpr GuestGlobal g_sound_engine_handle_serial{0x80050A4Cu, 4, "g_sound_engine_handle_serial"};
inline constexpr GuestGlobal g_sound_handle_nodes{0x80050A50u, 32 * 16, "g_sound_handle_nodes"};
inline constexpr GuestGlobal g_sound_handle_active{0x80050C50u, 4, "g_sound_handle_active"};
inline constexpr GuestGlobal g_sound_handle_free{0x80050C54u, 4, "g_sound_handle_free"};
inline constexpr GuestGlobal g_sound_channel_last_note{0x80050C60u, 16 * 8 + 32, "g_sound_channel_last_note"};
inline constexpr GuestGlobal g_sound_controller_values{0x80050D00u, 8 * 2144 + 32 * 134, "g_sound_controller_values"};

// Also g_sound_glide_table: 1 while a channel's second switch (the portamento switch) is on.
inline constexpr GuestGlobal g_sound_channel_switch{0x800560C0u, 16 * 8 + 32, "g_sound_channel_switch"};

inline constexpr GuestGlobal g_sound_channel_owners{0x80056160u, 16 * 8 + 32, "g_sound_channel_owners"};
inline constexpr GuestGlobal g_sound_script_count{0x80056200u, 1, "g_sound_script_count"};
inline constexpr GuestGlobal g_sound_script_sample_desc{0x80056208u, 28, "g_sound_script_sample_desc"};
inline constexpr GuestGlobal g_sound_script_cmd{0x80056228u, 8, "g_sound_script_cmd"};
inline constexpr GuestGlobal g_sound_streams{0x80056230u, 2 * 4648, "g_sound_streams"};
inline constexpr GuestGlobal g_sound_stream_handle_next{0x80058680u, 4, "g_sound_stream_handle_next"};
inline constexpr GuestGlobal g_sound_stream_bank_source{0x80058684u, 4, "g_sound_stream_bank_source"};
inline constexpr GuestGlobal g_sound_stream_bank_base{0x80058688u, 4, "g_sound_stream_bank_base"};
inline constexpr GuestGlobal g_sound_stream_bank_table{0x8005868Cu, 4, "g_sound_stream_bank_table"};
inline constexpr GuestGlobal g_sound_stream_bank_count{0x80058690u, 4, "g_sound_stream_bank_count"};
inline constexpr GuestGlobal g_sound_stream_buffers{0x80058698u, 8, "g_sound_stream_buffers"};
inline constexpr GuestGlobal g_sound_stream_flags{0x800586A0u, 4, "g_sound_stream_flags"};
inline constexpr GuestGlobal g_sound_stream_lock{0x800586A8u, 24, "g_sound_stream_lock"};
inline constexpr GuestGlobal g_sound_stream_lock_buffer{0x800586C0u, 4, "g_sound_stream_lock_buffer"};

// The frame memory areas of the two frame graphics tasks.
inline constexpr std::uint32_t kFrameMemoryAreas[2] = {0x800586D0u, 0x8006A090u};

inline constexpr std::uint32_t kDecoderInputBufferA = 0x80084A50u;
inline constexpr std::uint32_t kDecoderInputBufferB = 0x80085A50u;

inline constexpr GuestGlobal kBootSegmentGlobals[] = {
    g_audio_task_current,
    g_fb_pending,
    g_fb_swap_retrace,
    g_frame_clock_paused,
    g_ticks_per_second,
    g_seconds_per_tick,
    g_screen_width_word,
    g_screen_height_word,
    g_screen_limits,
    g_screen_defaults,
    g_video_mode_countdown,
    g_video_mode_custom,
    g_overlay_a_rom,
    g_overlay_b_rom,
    g_main_thread_deferred,
    g_video_mode_table,
    g_global_int_mask,
    g_pi_manager,
    g_pi_current_handles,
    g_running_thread,
    g_library_word_8002C460,
    g_pi_lock_created,
    g_si_lock_created,
    g_pak_last_channel,
    g_pak_table_cache_channel,
    g_pak_table_cache_bank,
    g_sound_lock_depth,
    g_sound_engine_started,
    g_sound_stream_started,
    g_sound_stream_bank_owned,
    g_x_scale_factor,
    g_y_scale_factor,
    g_seconds_per_tick_50hz,
    g_seconds_per_tick_60hz,
    g_notice_numbers,
    g_text_bank_default,
    g_gfx_task_start_time,
    g_scheduler,
    g_gfx_tasks_pending,
    g_audio_task_start_time,
    g_retrace_time,
    g_frame_elapsed,
    g_frame_seconds,
    g_frame_ticks,
    g_timer_deadline,
    g_timer_start,
    g_last_frame_tick,
    g_zbuffer,
    g_tv_standard,
    g_video_mode_index,
    g_video_mode,
    g_custom_mode_buffers,
    g_vi_h_start_base,
    g_vi_v_start_base,
    g_vi_h_end_base,
    g_vi_v_end_base,
    g_screen_extra_width,
    g_screen_extra_height,
    g_screen_width,
    g_screen_height,
    g_screen_offset_x,
    g_screen_offset_y,
    g_frame_reply_queue,
    g_frame_reply_messages,
    g_init_thread_queue,
    g_init_thread_messages,
    g_resource_dma_messages,
    g_load_done_messages,
    g_simulation_thread,
    g_rumble_thread,
    g_idle_thread,
    g_game_init_thread,
    g_retrace_callback_thread,
    g_chunk_dma_thread,
    g_resource_dma_queue,
    g_load_done_queue,
    g_motor_queue,
    g_frame_started,
    g_main_frame_active,
    g_hand_over_flag,
    g_sp_task_copy,
    g_cont_pif_block,
    g_joybus_last_command,
    g_controller_count,
    g_pi_lock_buffer,
    g_pi_lock_queue,
    g_si_lock_buffer,
    g_si_lock_queue,
    g_pak_table_cache,
    g_pak_pif_block,
    g_sound_copy_count,
    g_sound_copy_requests,
    g_sound_copy_handed,
    g_sound_copy_done_queue,
    g_sound_copy_done_buffer,
    g_sound_engine_config_data,
    g_sound_copy_hook,
    g_sound_frame_hook,
    g_sound_dma_count,
    g_sound_dma_list,
    g_sound_cmd_write,
    g_sound_cmd_flushed,
    g_sound_dma_write,
    g_sound_dma_flushed,
    g_sound_audio_thread,
    g_sound_audio_stack,
    g_sound_ai_queue,
    g_sound_ai_messages,
    g_sound_ai_event_msg,
    g_sound_out_buffers,
    g_sound_out_index,
    g_sound_output_rate,
    g_sound_long_ring,
    g_sound_halt_flag,
    g_sound_out_count,
    g_sound_voices_ptr,
    g_sound_voices_alloc,
    g_sound_synth_voices,
    g_sound_list_select,
    g_sound_tick_countdown,
    g_sound_tick_blocks,
    g_sound_voice_blocks,
    g_sound_dma_done_queue,
    g_sound_dma_done_buffer,
    g_sound_dma_pending,
    g_sound_task_pending,
    g_sound_blocks_max,
    g_sound_list_current,
    g_sound_list_count_ptr,
    g_sound_lists,
    g_sound_list_counts,
    g_sound_synth_state,
    g_sound_delay_effect,
    g_sound_delay_pos,
    g_sound_delay_buffer,
    g_sound_task,
    g_sound_header_nodes,
    g_sound_header_buffers,
    g_sound_header_used,
    g_sound_header_free,
    g_sound_sample_buffers,
    g_sound_sample_nodes,
    g_sound_sample_lru_head,
    g_sound_sample_lru_tail,
    g_sound_sample_free,
    g_sound_frame_pos,
    g_sound_flush_countdown,
    g_sound_lock_queue,
    g_sound_lock_buffer,
    g_sound_group_count,
    g_sound_group_stack,
    g_sound_sample_bank_count,
    g_sound_sample_banks,
    g_sound_registry1_count,
    g_sound_registry1_entries,
    g_sound_registry2_count,
    g_sound_registry2_entries,
    g_sound_registry3_count,
    g_sound_registry3_entries,
    g_sound_registry0_total,
    g_sound_registry0_buckets,
    g_sound_registry0_entries,
    g_sound_record_table_count,
    g_sound_record_tables,
    g_sound_lookup_scratch,
    g_sound_note_nodes,
    g_sound_note_free,
    g_sound_engine_players,
    g_sound_player_current_index,
    g_sound_player_note_flag,
    g_sound_player_current,
    g_sound_player_handle_serial,
    g_sound_tick_step,
    g_sound_engine_busy,
    g_sound_script_vars,
    g_sound_engine_instances,
    g_sound_category_volumes,
    g_sound_engine_option_byte,
    g_sound_fader_slots,
    g_sound_engine_rate,
    g_sound_engine_word_2800,
    g_sound_tick_samples,
    g_sound_driver_info,
    g_sound_voice_count,
    g_sound_engine_option_a,
    g_sound_engine_option_b,
    g_sound_tempo_table,
    g_sound_stream_voices,
    g_sound_engine_emitters,
    g_sound_engine_listeners,
    g_sound_emitter_scratch,
    g_sound_limit_groups,
    g_sound_limit_group_count,
    g_sound_limit_candidates,
    g_sound_limit_candidate_count,
    g_sound_limit_playing,
    g_sound_limit_playing_count,
    g_sound_voice_links,
    g_sound_free_head,
    g_sound_free_tail,
    g_sound_used_class1,
    g_sound_used_class0,
    g_sound_priority_links,
    g_sound_priority_heads,
    g_sound_priority_chain,
    g_sound_priority_first,
    g_sound_engine_handle_serial,
    g_sound_handle_nodes,
    g_sound_handle_active,
    g_sound_handle_free,
    g_sound_channel_last_note,
    g_sound_controller_values,
    g_sound_channel_switch,
    g_sound_channel_owners,
    g_sound_script_count,
    g_sound_script_sample_desc,
    g_sound_script_cmd,
    g_sound_streams,
    g_sound_stream_handle_next,
    g_sound_stream_bank_source,
    g_sound_stream_bank_base,
    g_sound_stream_bank_table,
    g_sound_stream_bank_count,
    g_sound_stream_buffers,
    g_sound_stream_flags,
    g_sound_stream_lock,
    g_sound_stream_lock_buffer,
};

inline GuestGlobals boot_segment_globals() { return kBootSegmentGlobals; }

}  // namespace game

namespace game::frame_task_memory {

inline constexpr std::uint32_t kMicrocode = 0x80028CC0u;
inline constexpr std::uint32_t kMicrocodeData = 0x8002DDF0u;
inline constexpr std::uint32_t kDramStack = 0x8007BA50u;
inline constexpr std::uint32_t kYieldBuffer = 0x8007BE50u;
inline constexpr std::uint32_t kOutputBuffer = 0x8007CA50u;

}  // namespace game::frame_task_memory

namespace game::section0 {

inline constexpr std::uint32_t kBlankPadding = 0x8002D4D0u;  // 16 blanks
inline constexpr std::uint32_t kZeroPadding = 0x8002D4E0u;   // 16 '0'

inline constexpr std::uint32_t kInfinityText = 0x8002D4F0u;  // 3 characters
inline constexpr std::uint32_t kNanText = 0x8002D4F4u;       // 3 characters

inline constexpr std::uint32_t kPointerDigits = 0x8002D4F8u;  // 16 hex digits
// NUL-terminated
inline constexpr std::uint32_t kNullStringText = 0x8002D50Cu;

inline constexpr std::uint32_t kUpperHexDigits = 0x8002D514u;  // 16 hex digits
inline constexpr std::uint32_t kLowerHexDigits = 0x8002D528u;  // 16 hex digits

inline constexpr std::uint32_t kIntegerDigitBias = 0x8002D6C0u;        // double
inline constexpr std::uint32_t kExponentStyleThreshold = 0x8002D6C8u;  // double

inline constexpr std::uint32_t kSinCoefficients = 0x8002D758u;  // doubles P1..P4
inline constexpr std::uint32_t kSinInversePi = 0x8002D778u;     // double

inline constexpr std::uint32_t kSinPiHigh = 0x8002D780u;  // double
inline constexpr std::uint32_t kSinPiLow = 0x8002D788u;   // double

inline constexpr std::uint32_t kSinZero = 0x8002D790u;          // float
inline constexpr std::uint32_t kCosCoefficients = 0x8002D7A8u;  // doubles P1..P4

inline constexpr std::uint32_t kCosInversePi = 0x8002D7C8u;  // double
inline constexpr std::uint32_t kCosPiHigh = 0x8002D7D0u;     // double

inline constexpr std::uint32_t kCosPiLow = 0x8002D7D8u;  // double
inline constexpr std::uint32_t kCosZero = 0x8002D7E0u;   // float

// Degrees to radians for the perspective projection.
// double
inline constexpr std::uint32_t kDegreesToRadians = 0x8002D7F0u;

// sinf and cosf of a NaN
// float
inline constexpr std::uint32_t kQuietNan = 0x8002D880u;

}  // namespace game::section0
