#pragma once
// What the play trace adds to the hooks around the game's screens and audio buffers: the records of
// a framebuffer run (the game mode's changes, the race's records, the paused race's page that
// takes presses, the Controller Pak screen's page and cursor, the controller message page on
// show, the buttons the game's frames take) and the audio ring trace.
#include "port/play_instrumentation.h"

namespace velkor {

class TraceHooks final : public HookInstrumentation {
public:
    bool routine_entered(ReportedRoutine routine) override;
    void routine_returned(ReportedRoutine routine, bool entry_told, const std::uint8_t* rdram) override;
    void main_loop_frame_entered(std::uint64_t frame) override;
    void main_loop_frame_returned(const std::uint8_t* rdram, std::uint64_t frame, std::uint32_t mode_before) override;
    void audio_buffer_queued(const std::uint8_t* rdram, std::uint32_t buffer) override;
};

}  // namespace velkor
