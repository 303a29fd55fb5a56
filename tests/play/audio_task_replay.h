#pragma once
// A play run's audio tasks run again in the test's process, from the run's audio task capture
// (port/play_trace/audio_task_capture.h): each task on the memory it ran on, once through the
// synthetic audio program as the "SP Task Thread" runs it (run_rsp_task, the program's text
// taken from that memory) and once through the reference flow with the program's record
// processing written plainly, each on a guest machine of its own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support::audio_task_replay {

// A frame's output buffer: its guest address and its 768 bytes as guest memory holds them
// (32-bit words in host order: word k is frame k, its left sample in the upper half).
struct FrameOutput {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;
};

struct ReplayedTask {
    std::uint32_t task = 0;
    bool program_completed = false;
    bool reference_completed = false;
    // Frame by frame: what the run's task left, and what the program and the reference left.
    std::vector<FrameOutput> recorded;
    std::vector<FrameOutput> program;
    std::vector<FrameOutput> reference;
};

struct Replay {
    std::vector<ReplayedTask> tasks;
    // The buffers the guest queued, in the order it queued them, each with the bytes the
    // program's replay had last left in it by then (zeros where no task had written it yet, as
    // the engine clears its ring): what the device was given, as the replay has it.
    std::vector<std::uint8_t> queued;
    std::size_t queued_buffers = 0;
    // Empty when the capture is whole; otherwise what is wrong with it.
    std::string problem;
};

Replay replay_audio_tasks(const std::filesystem::path& capture);

// How many buffers the guest has queued so far by the capture as it stands (read while the run
// holds): the device may be held to write those, while what is queued after can be cut off by
// the program's end.
std::size_t queued_buffers_in(const std::filesystem::path& capture);

}  // namespace test_support::audio_task_replay
