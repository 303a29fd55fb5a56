#pragma once
// Running a non-graphics RSP task: the selector that recognises a task's microcode by the
// shape of its record, and the run callback that loads the task into DMEM and calls the
// native microcode. Together with init_rsp_reciprocal_tables they are the runtime's RSP
// callbacks.
#include <cstdint>

#include "runtime/base/runtime_configuration.h"

namespace rsp {

// Where the task record and the microcode's data go in DMEM.
inline constexpr std::uint32_t kDmemTaskRecord = 0xFC0;
inline constexpr std::uint32_t kDmemMicrocodeDataLength = 0xF80;  // DMEM 0x000 to 0xF7F

// The audio microcode for an audio task of exactly the shape the game submits, else null.
runtime::RspMicrocode get_rsp_microcode(const guestos::OSTask& task);
// The selector above, for the start configuration.
runtime::RspMicrocodeSelector get_rsp_microcode_callback();

// The selector run_rsp_task asks; installed from the start configuration.
void set_rsp_microcode_selector(runtime::RspMicrocodeSelector selector);

// The RSP run callback for the task record at guest address `task`: false (with a message on
// standard error) when no microcode is selected or the microcode fails.
bool run_rsp_task(std::uint8_t* rdram, std::uint32_t task);

// The runtime's RSP callback group: init_rsp_reciprocal_tables and run_rsp_task.
runtime::RspCallbacks native_rsp_callbacks();

}  // namespace rsp
