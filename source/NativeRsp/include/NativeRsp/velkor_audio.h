#pragma once
// The native audio microcode, velkor_audio_rsp: the game's own audio RSP program, run one
// instruction at a time by the signal processor of rsp_unit.h. The program text is the
// task's 4 KiB at its ucode address, read from guest memory when the task runs; its data and
// the task record are already in DMEM (run_rsp_task puts them there).
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace rsp {

// Where the program text goes in IMEM, and where it starts.
inline constexpr std::uint32_t kAudioProgramImem = 0x000;
inline constexpr std::uint32_t kAudioProgramEntry = 0x000;

// The most instructions one task may execute: one second of the console's signal processor
// at full speed (62.5 MHz, an instruction a cycle). A frame of 192 samples lasts under 9 ms,
// so no task the console could have kept up with comes near it, even one of many frames,
// while a program caught in a loop is stopped within a fraction of a second of host time.
inline constexpr std::uint64_t kAudioInstructionBound = 62'500'000;

// Control reached a word the unit does not perform, or the bound.
inline constexpr runtime::RspExitReason kAudioExitUnhandled = 3;

// Runs the audio program of the task whose ucode address is `ucode` over the process-wide
// DMEM. Returns kRspTaskComplete when the program breaks (or halts itself); otherwise prints
// the address control reached with a register dump and returns kAudioExitUnhandled.
runtime::RspExitReason velkor_audio_rsp(std::uint8_t* rdram, std::uint32_t ucode);

}  // namespace rsp
