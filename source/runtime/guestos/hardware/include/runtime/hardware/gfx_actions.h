#pragma once
// Work for the "Gfx Thread": the only thread that calls the renderer. Guest threads queue
// graphics tasks, the "VI Thread" queues screen updates and placeholder frames, and the
// port's settings changes queue a configuration update.
#include <cstdint>
#include <variant>

#include "runtime/base/sp_task.h"
#include "runtime/hardware/vi_registers.h"

namespace guestos {

// A graphics task, copied so the guest may reuse its record at once.
struct SpTaskAction {
    OSTask task;
};
// The registers of one retrace.
struct ScreenUpdateAction {
    ViRegisters registers;
};
// The current settings are read when the action is served.
struct UpdateConfigAction {};
// A frame shown before the game has started.
struct DummyWorkloadAction {
    std::uint32_t framebuffer;
};

using GfxAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction, DummyWorkloadAction>;

void queue_gfx_action(const GfxAction& action);

}  // namespace guestos
