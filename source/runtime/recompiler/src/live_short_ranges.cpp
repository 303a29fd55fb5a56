// Short-lived values (live_short_ranges.h). A range follows one guest register through a run of
// instructions that may be held: it opens at the first instruction that writes or reads the
// register, takes in every later one that reads it (a write that also reads it carries the
// value on in the same host register), and ends at the last read before a write that does not
// read it, or before the run ends. Whether a path may read the value past the range's end
// follows from the effects of the code actually generated (a folded rotation computes its
// result at its second shift, not at its or), worked backwards from the guest liveness where
// the two agree.
#include "live_short_ranges.h"

#include <algorithm>

namespace recompiler {

namespace {

// What the generated code may read from the start of each instruction on.
std::vector<RegisterSet> generated_liveness(const ShortRangeCode& code, const std::vector<RegisterSet>& live_before) {
    const std::size_t count = code.effects.size();
    std::vector<RegisterSet> before(count, 0);
    for (std::size_t k = count; k-- > 0;) {
        if (code.settled[k]) {
            before[k] = live_before[k];
            continue;
        }
        const RegisterSet after = k + 1 < count ? before[k + 1] : kEveryRegister;
        before[k] = (code.effects[k].reads | (after & ~code.effects[k].writes)) & kEveryRegister;
    }
    return before;
}

struct OpenRange {
    ShortRange range;
    std::size_t touches = 0;
    bool writes = false;
};

void close_range(const OpenRange& open, const std::vector<RegisterSet>& live, std::vector<ShortRange>& ranges) {
    ShortRange range = open.range;
    const RegisterSet after = range.last + 1 < live.size() ? live[range.last + 1] : kEveryRegister;
    range.store = open.writes && (after & register_bit(range.guest)) != 0;
    // In halves: a store at the range's end waits for nothing, where a read of the slot waits for
    // the write before it.
    const std::size_t cost = (range.load ? 2 : 0) + (range.store ? 1 : 0);
    if (2 * open.touches <= cost) return;
    range.saved = 2 * open.touches - cost;
    ranges.push_back(range);
}

// The ranges of register `guest` in the run of instructions first to last.
void ranges_in_run(const ShortRangeCode& code, const std::vector<RegisterSet>& live, std::uint32_t guest,
                   std::size_t first, std::size_t last, std::vector<ShortRange>& ranges) {
    const RegisterSet bit = register_bit(guest);
    std::optional<OpenRange> open;
    for (std::size_t i = first; i <= last; ++i) {
        const bool reads = (code.effects[i].reads & bit) != 0, writes = (code.effects[i].writes & bit) != 0;
        if (!reads && !writes) continue;
        if (writes && !reads && open) {
            close_range(*open, live, ranges);
            open.reset();
        }
        if (!open) {
            open = OpenRange{};
            open->range.guest = guest;
            open->range.first = i;
            open->range.load = reads;
        }
        open->range.last = i;
        ++open->touches;
        open->writes = open->writes || writes;
    }
    if (open) close_range(*open, live, ranges);
}

}  // namespace

std::vector<ShortRange> short_ranges(const ShortRangeCode& code, const std::vector<RegisterSet>& live_before) {
    const std::vector<RegisterSet> live = generated_liveness(code, live_before);
    std::vector<ShortRange> ranges;
    const std::size_t count = code.effects.size();
    for (std::size_t start = 0; start < count;) {
        if (!code.held[start]) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end + 1 < count && code.held[end + 1] && !code.joins[end + 1]) ++end;
        for (std::uint32_t guest = 1; guest < 32; ++guest) ranges_in_run(code, live, guest, start, end, ranges);
        start = end + 1;
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const ShortRange& a, const ShortRange& b) { return a.first < b.first; });
    return ranges;
}

std::vector<std::optional<std::size_t>> place_short_ranges(const std::vector<ShortRange>& ranges, std::size_t hosts) {
    std::vector<std::optional<std::size_t>> placed(ranges.size());
    // The last instruction each host is held to, and whether it was held at all.
    std::vector<std::optional<std::size_t>> held_to(hosts);
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        // The host freed last (whose earlier ranges are done) is taken first, so that hosts
        // freed long ago stay for the ranges that begin with nothing free.
        std::optional<std::size_t> best;
        for (std::size_t h = 0; h < hosts; ++h) {
            if (held_to[h] && *held_to[h] >= ranges[r].first) continue;
            if (!best || (held_to[h] && (!held_to[*best] || *held_to[h] > *held_to[*best]))) best = h;
        }
        if (!best) continue;
        held_to[*best] = ranges[r].last;
        placed[r] = best;
    }
    return placed;
}

}  // namespace recompiler
