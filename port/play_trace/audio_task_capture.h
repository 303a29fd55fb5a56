#pragma once
// The audio task capture, written as the "SP Task Thread" runs each audio task and as the guest
// queues each audio buffer, so that a test can run the same tasks again in its own process and
// hold what they give against what the device played.
//
// The file is a run of records, each a 32-bit kind and a 32-bit count of the bytes that follow,
// then those bytes; every number is in host byte order, and guest memory's bytes are as guest
// memory holds them (32-bit words in host order):
// - memory: a 32-bit physical offset, then the bytes of guest RAM from there. Before each task,
//   every 64-byte line of the 8 MiB of guest RAM that differs from what the last task found
//   (zeros before the first), in runs of lines; applied in order, they rebuild guest RAM as the
//   task found it.
// - task: the 32-bit guest address of the task record just run, once its memory is written.
// - output: after its task, for each frame the task wrote out, the 32-bit guest address of the
//   frame's output buffer, then its 768 bytes as the task left them.
// - queued: the 32-bit guest address of an audio buffer the guest has just queued.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace velkor {

enum class AudioTaskRecord : std::uint32_t { memory = 1, task = 2, output = 3, queued = 4 };

inline constexpr std::uint32_t kAudioTaskCaptureLineBytes = 64;

// Whether VELKOR_AUDIO_TASK_CAPTURE names a file.
bool audio_task_capture_requested();

// `product`, whose run callback, when the capture is asked for, also records each task around
// its run; unchanged otherwise.
runtime::RspCallbacks with_audio_task_capture(runtime::RspCallbacks product);

// When the capture is asked for, records that the guest queues the audio buffer at guest address
// `buffer`; nothing otherwise.
void capture_audio_buffer_queued(std::uint32_t buffer);

}  // namespace velkor
