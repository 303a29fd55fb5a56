#pragma once
// The function's registers that a loop with registers of its own leaves alone. Such a loop keeps
// the registers it names most, in the function's host registers; a host it leaves free (keeping
// none of its registers and holding none of its short-lived values there) would still send the
// function's register kept in it back to the context on every way into the loop and read it
// again on every way out. A short loop entered often (a copy of a few bytes, a search that stops
// early) spends more on that than on its turns. Carried, the register stays in its host through
// the loop, as one more of the loop's kept registers, and changing over between the function's
// registers and the loop's leaves it where it is.
//
// A register is carried only through a loop none of whose instructions names it, so that the
// loop's code never reaches its host; only into a host that the loop neither keeps a register of
// its own in nor holds a short-lived value in; and only through a loop whose instructions all
// leave kept registers in their hosts (keeps_registers_in_place), or the register would go back
// to the context and be read again on every turn instead of once around the loop. Carrying
// changes no value, and the paths into and out of the loop need nothing new: they are where the
// generator changes registers over already (the loop's first instruction is no delay slot, a
// branch and its slot stay on one side, and a jump into or out of it changes over on its way),
// and there a carried register is one more kept register. Its host holds on every way out what
// it held on the way in; a way to a stretch that keeps another register in that host (another
// loop's) writes it back, as a return does, where some path may read it after.
#include <cstddef>

#include "runtime/recompiler/recompiler_context.h"

namespace recompiler {

// Whether instructions first to last of the function all leave kept registers in their hosts:
// none calls out or reaches the runtime (a call, a trap, a system call, a coprocessor's
// instruction, which write the kept registers back around the call and read them again) or
// borrows the scratch hosts some kept registers live in (an unaligned, doubleword or linked
// access, which set those registers aside around it).
bool keeps_registers_in_place(const FunctionInfo& function, std::size_t first, std::size_t last);

}  // namespace recompiler
