# Sources that stay out of the batches. Most define a file-local name (a constant, a helper, an
# alias) that a neighbour in its batch defines differently. The synthetic programs' entry is the
# game program's own, compiled alike for each of them so that the compiler cache answers all
# but the first; the digests generated beside it stay separate files for the same reason.
set(VELKOR_UNITY_EXCLUDED
  ../port/main.cpp
  NativeRsp/audio_flow_reference_test.cpp
  NativeRsp/synthetic_audio_program_test.cpp
  game/flow/overlay_and_resources_test.cpp
  game/flow/sound_posting_test.cpp
  game/render/palette_loading_test.cpp
  game/render/render_bounds_test.cpp
  game/render/view_setup_test.cpp
  game/sound/instance_tick_test.cpp
  game/sound/note_start_test.cpp
  game/sound/positional_limiter_test.cpp
  game/system/arithmetic64_test.cpp
  game/system/block_memory_test.cpp
  game/system/pak_mount_test.cpp
  game/system/scheduler_end_to_end_test.cpp
  game/system/scheduler_test.cpp
  lantern/gpu/spirv_specializer_test.cpp
  lantern/gpu/transform_interpolation_state_test.cpp
  lantern/hle/decoding_test.cpp
  lantern/hle/gbi_detection_test.cpp
  play/audio_program_runs_test.cpp
  play/decorations_screenshot_test.cpp
  play/start_up_runs_test.cpp
  port/audio_end_to_end_test.cpp
  port/input/profile_validation_test.cpp
  render-interface/vulkan/vulkan_descriptor_set_test.cpp
  runtime/core/start/runtime_start_test.cpp
  runtime/core/start/save_system_test.cpp
  runtime/guestos/hardware/cartridge_dma_test.cpp
  runtime/guestos/hardware/pif_exchange_test.cpp
  runtime/guestos/hardware/vi_thread_test.cpp
  runtime/guestos/os/message_path_allocation_test.cpp
  tools/shared/whole_files_test.cpp)
