#pragma once
// Values that live only a few instructions: a guest register written and read again within one
// run of plain instructions (no branch, target, delay slot or call among them), or read several
// times there. Such a value needs a host register only over that run, the "range"; where some
// path may read it after the range (at a return every register counts as read), it reaches the
// context once, at the range's end, instead of at every write. Ranges that are never held at
// the same time share a host register, so a loop with more busy registers than host registers
// keeps its long-lived ones and still holds its temporaries in host registers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "live_register_liveness.h"

namespace recompiler {

// What the generator makes of each instruction of a function.
struct ShortRangeCode {
    // The general registers its code reads and writes (a folded rotation's at its one
    // operation); an instruction that writes a register only on some condition reads it too.
    std::vector<RegisterEffects> effects;
    // Whether it may be part of a range: a plain operation whose code reads and writes its
    // registers where it stands.
    std::vector<bool> held;
    // Whether a range may not run into it from the instruction before (another path enters
    // there, or other registers are kept from it on).
    std::vector<bool> joins;
    // Whether what its code may read from its start on is what the guest's instructions may
    // read (a branch, a delay slot, an opaque instruction): otherwise that follows from the
    // next instruction's and its own effects.
    std::vector<bool> settled;
};

// One range: guest register `guest` is held in a host register from the start of instruction
// `first` to the end of `last`. `load`: its value is read from the context at the start (the
// first instruction reads what came before). `store`: it is written to the context at the end.
// `saved`: the context accesses it saves each time it runs.
struct ShortRange {
    std::uint32_t guest = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    bool load = false;
    bool store = false;
    std::size_t saved = 0;
};

// Every range worth holding, of every general register, by first instruction. `live_before` is
// the guest liveness (live_register_liveness.h).
std::vector<ShortRange> short_ranges(const ShortRangeCode& code, const std::vector<RegisterSet>& live_before);

// Host registers for some of `ranges` (by first instruction), `hosts` of them: two ranges held
// at once, or one ending where the other begins, never share one. For each range, the index of
// its host, or none where none was free.
std::vector<std::optional<std::size_t>> place_short_ranges(const std::vector<ShortRange>& ranges, std::size_t hosts);

}  // namespace recompiler
