// Where the live generator holds short-lived values (live_short_ranges.h): which ranges each
// stretch of a function holds in which host registers, and the code that begins and ends them.
// A range's first instruction is one that reads or writes its register where it stands, so it
// begins once the operations waiting for earlier instructions (a branch's condition, a select)
// are emitted; it ends before the next instruction is translated, and before any label, so
// every path that enters past it finds the register in its context slot.
#include <algorithm>

#include "live_generator_state.h"

namespace recompiler {

namespace {

// The context accesses a stretch saves with `kept` kept and `ranges` held, each counted as
// often as its instruction runs.
std::size_t held_accesses(const std::vector<std::uint32_t>& kept, const std::array<std::size_t, 32>& uses,
                          const std::vector<ShortRange>& ranges, const std::vector<std::optional<std::size_t>>& placed,
                          const std::vector<std::size_t>& weights) {
    std::size_t saved = 0;
    for (const std::uint32_t guest : kept) saved += 2 * uses[guest];
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        if (placed[r]) saved += ranges[r].saved * weights[ranges[r].first];
    }
    return saved;
}

// The short-range facts of one instruction as the generator will translate it.
RegisterEffects generated_effects(std::uint32_t instruction, const RotateStep& rotation, const AddressStep& address,
                                  const SignExtendStep& extension, bool conditional) {
    RegisterEffects effects = register_effects(instruction);
    if (rotation.role == RotateStep::Role::Nothing || address.role == AddressStep::Role::Nothing ||
        extension.role == SignExtendStep::Role::Nothing) {
        return {};
    }
    if (rotation.role == RotateStep::Role::Rotation) {
        return {register_bit(rotation.source), register_bit(rotation.destination), false};
    }
    if (extension.role == SignExtendStep::Role::Extension) {
        return {register_bit(extension.source), register_bit(extension.destination), false};
    }
    // A folded access reads the sum's operands where it stands, not the sum: a range holding one
    // of them must last until the access, or write it back for the access to read.
    if (address.role == AddressStep::Role::Access) {
        effects.reads = (effects.reads & ~register_bit(address.sum)) | register_bit(address.base) |
                        register_bit(address.index) | register_bit(address.extra);
    }
    // A conditional write leaves the old value where the condition fails.
    if (conditional) effects = {effects.reads | effects.writes, 0, effects.opaque};
    return effects;
}

}  // namespace

void LiveGeneratorState::choose_short_ranges(const FunctionInfo& function, const std::vector<bool>& targeted,
                                             const std::vector<bool>& conditional,
                                             const std::vector<std::size_t>& weights,
                                             const std::vector<sljit_s32>& hosts) {
    const std::size_t count = function.words.size();
    const auto stretch_at = [this](std::size_t i) -> std::size_t { return stretch_of_.empty() ? 0 : stretch_of_[i]; };
    ShortRangeCode code;
    code.effects.resize(count);
    code.held.assign(count, false);
    code.joins.assign(count, false);
    code.settled.assign(count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t instruction = instruction_at(function, i);
        const bool slot = i > 0 && moves_control(instruction_at(function, i - 1));
        const RotateStep rotation = i < rotations_.size() ? rotations_[i] : RotateStep{};
        const AddressStep address = i < addresses_.size() ? addresses_[i] : AddressStep{};
        const SignExtendStep extension = i < sign_extensions_.size() ? sign_extensions_[i] : SignExtendStep{};
        code.effects[i] = generated_effects(instruction, rotation, address, extension, conditional[i]);
        code.settled[i] = slot || moves_control(instruction) || register_effects(instruction).opaque;
        // A comparison a branch makes again reads its operands at the branch.
        const bool compared_later =
            (i < branch_only_.size() && branch_only_[i]) || (i < recomputable_.size() && recomputable_[i]);
        code.held[i] = !code.settled[i] && !conditional[i] && !compared_later;
        code.joins[i] = targeted[i] || (i > 0 && stretch_at(i) != stretch_at(i - 1));
    }
    const std::vector<ShortRange> all = short_ranges(code, live_before_);
    for (std::size_t k = 0; k < stretch_kept_.size(); ++k) {
        std::vector<ShortRange> ranges;
        for (const ShortRange& range : all) {
            if (stretch_at(range.first) == k) ranges.push_back(range);
        }
        if (ranges.empty()) continue;
        std::array<std::size_t, 32> uses{};
        for (std::size_t i = 0; i < count; ++i) {
            if (stretch_at(i) == k) count_uses(i, instruction_at(function, i), weights[i], uses);
        }
        // The stretch's kept registers, least used first, are the ones it may give up.
        std::vector<KeptRegister> kept = stretch_kept_[k];
        std::stable_sort(kept.begin(), kept.end(), [&uses](const KeptRegister& a, const KeptRegister& b) {
            return uses[a.guest] < uses[b.guest];
        });
        std::vector<sljit_s32> free;
        for (const sljit_s32 host : hosts) {
            const auto holds = [host](const KeptRegister& other) { return other.host == host; };
            if (std::none_of(kept.begin(), kept.end(), holds)) free.push_back(host);
        }
        std::size_t best_given_up = 0, best_saved = 0;
        std::vector<ShortRange> best_ranges;
        std::vector<std::optional<std::size_t>> best_placed;
        std::vector<sljit_s32> best_pool;
        for (std::size_t given_up = 0; given_up <= std::min<std::size_t>(3, kept.size()); ++given_up) {
            std::vector<std::uint32_t> still;
            std::vector<sljit_s32> pool = free;
            for (std::size_t j = 0; j < kept.size(); ++j) {
                if (j < given_up) {
                    pool.push_back(kept[j].host);
                } else {
                    still.push_back(kept[j].guest);
                }
            }
            std::vector<ShortRange> candidates;
            for (const ShortRange& range : ranges) {
                if (std::find(still.begin(), still.end(), range.guest) == still.end()) candidates.push_back(range);
            }
            const std::vector<std::optional<std::size_t>> placed = place_short_ranges(candidates, pool.size());
            const std::size_t saved = held_accesses(still, uses, candidates, placed, weights);
            if (given_up == 0 || saved > best_saved) {
                best_given_up = given_up;
                best_saved = saved;
                best_ranges = std::move(candidates);
                best_placed = placed;
                best_pool = std::move(pool);
            }
        }
        std::vector<KeptRegister> still(kept.begin() + static_cast<std::ptrdiff_t>(best_given_up), kept.end());
        std::vector<KeptRegister>& stretch = stretch_kept_[k];
        stretch.erase(std::remove_if(stretch.begin(), stretch.end(),
                                     [&still](const KeptRegister& register_) {
                                         return std::none_of(still.begin(), still.end(),
                                                             [&register_](const KeptRegister& other) {
                                                                 return other.guest == register_.guest;
                                                             });
                                     }),
                      stretch.end());
        for (std::size_t r = 0; r < best_ranges.size(); ++r) {
            if (best_placed[r]) short_ranges_.push_back({best_ranges[r], best_pool[*best_placed[r]]});
        }
    }
    std::stable_sort(short_ranges_.begin(), short_ranges_.end(),
                     [](const HeldRange& a, const HeldRange& b) { return a.range.first < b.range.first; });
    kept_ = stretch_kept_[0];
}

void LiveGeneratorState::open_short_ranges() {
    const std::optional<std::size_t> index = instruction_index();
    if (!index) return;
    for (; next_short_range_ < short_ranges_.size() && short_ranges_[next_short_range_].range.first <= *index;
         ++next_short_range_) {
        // A range whose first instruction was translated as part of another is not held: its
        // register stays in its slot.
        const HeldRange& held = short_ranges_[next_short_range_];
        if (held.range.first != *index) continue;
        kept_.push_back({held.range.guest, held.host});
        if (held.range.load) {
            sljit_emit_op1(compiler_, SLJIT_MOV, held.host, 0, SLJIT_MEM1(kContext),
                           static_cast<sljit_sw>(8 * held.range.guest));
        }
        loose_[held.range.guest] = !held.range.load;
        open_short_ranges_.push_back(next_short_range_);
    }
}

void LiveGeneratorState::close_short_ranges(std::optional<std::size_t> before) {
    if (open_short_ranges_.empty()) return;
    // Nothing waits for a branch while a range is held: its instructions are plain operations.
    if (pending_condition_ || pending_branch_ != nullptr || select_ || closed_branch_ != nullptr) return fail();
    std::vector<std::size_t> still_open;
    for (const std::size_t r : open_short_ranges_) {
        const HeldRange& held = short_ranges_[r];
        if (before && held.range.last >= *before) {
            still_open.push_back(r);
            continue;
        }
        const auto found = std::find_if(kept_.begin(), kept_.end(), [&held](const KeptRegister& kept) {
            return kept.guest == held.range.guest && kept.host == held.host;
        });
        if (found == kept_.end()) {
            fail();
            continue;
        }
        if (held.range.store && !found->set_aside) {
            canonicalize(*found);
            sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_MEM1(kContext), static_cast<sljit_sw>(8 * held.range.guest),
                           held.host, 0);
        }
        kept_.erase(found);
    }
    open_short_ranges_ = std::move(still_open);
}

}  // namespace recompiler
