// Register liveness over a function's instructions. An instruction's paths: the next one; for a
// branch or jump, its delay slot, and past the slot for a likely branch (not taken); for a
// delay slot, the instruction after it (another path may jump to the slot) and its branch's
// target. A call's or a register jump's slot, a branch out of the function or to itself, a
// branch in a delay slot and an opaque instruction lead where this pass does not look: every
// register counts as read there, and so it does past the function's last instruction. The sets
// grow from empty until nothing changes, so a register is left out only where no path reads it
// before writing it.
#include "live_register_liveness.h"

namespace recompiler {

namespace {

constexpr std::uint32_t kLinkRegister = 31;

std::uint32_t opcode_of(std::uint32_t instruction) { return instruction >> 26; }

RegisterEffects effects(RegisterSet reads, RegisterSet writes) { return {reads, writes, false}; }
RegisterEffects opaque(RegisterSet reads = 0, RegisterSet writes = 0) { return {reads, writes, true}; }

RegisterEffects special_effects(std::uint32_t instruction) {
    const RegisterSet rs = register_bit(rs_of(instruction)), rt = register_bit(rt_of(instruction));
    const RegisterSet rd = register_bit(rd_of(instruction));
    const std::uint32_t function = instruction & 63;
    switch (function) {
        case 0x00:  // sll, srl, sra and their doubleword forms
        case 0x02:
        case 0x03:
        case 0x38:
        case 0x3A:
        case 0x3B:
        case 0x3C:
        case 0x3E:
        case 0x3F:
            return effects(rt, rd);
        case 0x04:  // the variable shifts
        case 0x06:
        case 0x07:
        case 0x14:
        case 0x16:
        case 0x17:
            return effects(rs | rt, rd);
        case 0x08:  // jr
            return effects(rs, 0);
        case 0x09:  // jalr
            return effects(rs, rd);
        case 0x0F:  // sync
            return effects(0, 0);
        case 0x10:  // mfhi, mflo
        case 0x12:
            return effects(0, rd);
        case 0x11:  // mthi, mtlo
        case 0x13:
            return effects(rs, 0);
        default:
            break;
    }
    if (function >= 0x18 && function <= 0x1F) return effects(rs | rt, 0);  // multiplies and divides
    if ((function >= 0x20 && function <= 0x27) || (function >= 0x2A && function <= 0x2F)) return effects(rs | rt, rd);
    return opaque(rs | rt);  // system calls, breaks, traps and what the guest processor lacks
}

RegisterEffects regimm_effects(std::uint32_t instruction) {
    const RegisterSet rs = register_bit(rs_of(instruction));
    const std::uint32_t rt = rt_of(instruction);
    if (rt <= 0x03) return effects(rs, 0);                                          // bltz, bgez, their likely forms
    if (rt >= 0x10 && rt <= 0x13) return effects(rs, register_bit(kLinkRegister));  // the linking forms
    return opaque(rs);                                                              // traps
}

RegisterEffects coprocessor_effects(std::uint32_t instruction) {
    const RegisterSet rt = register_bit(rt_of(instruction));
    const std::uint32_t format = rs_of(instruction);
    if (opcode_of(instruction) == 0x10) {  // coprocessor 0: its moves call out of generated code
        if (format == 0 || format == 1) return opaque(0, rt);
        return opaque(rt);
    }
    switch (format) {
        case 0:  // mfc1, dmfc1
        case 1:
            return effects(0, rt);
        case 2:  // cfc1
            return opaque(0, rt);
        case 4:  // mtc1, dmtc1
        case 5:
            return effects(rt, 0);
        case 6:  // ctc1
            return opaque(rt);
        case 8:  // bc1f, bc1t and their likely forms
            return effects(0, 0);
        default:
            return format >= 16 ? effects(0, 0) : opaque();
    }
}

RegisterEffects memory_effects(std::uint32_t instruction) {
    const RegisterSet rs = register_bit(rs_of(instruction)), rt = register_bit(rt_of(instruction));
    switch (opcode_of(instruction)) {
        case 0x1A:  // ldl, ldr, lwl, lwr merge into what rt holds
        case 0x1B:
        case 0x22:
        case 0x26:
            return effects(rs | rt, rt);
        case 0x20:  // lb, lh, lw, lbu, lhu, lwu, ll, lld, ld
        case 0x21:
        case 0x23:
        case 0x24:
        case 0x25:
        case 0x27:
        case 0x30:
        case 0x34:
        case 0x37:
            return effects(rs, rt);
        case 0x28:  // sb, sh, swl, sw, sdl, sdr, swr, sd
        case 0x29:
        case 0x2A:
        case 0x2B:
        case 0x2C:
        case 0x2D:
        case 0x2E:
        case 0x3F:
            return effects(rs | rt, 0);
        case 0x2F:  // cache, lwc1, ldc1, swc1, sdc1
        case 0x31:
        case 0x35:
        case 0x39:
        case 0x3D:
            return effects(rs, 0);
        case 0x38:  // sc, scd write their success to rt
        case 0x3C:
            return effects(rs | rt, rt);
        default:
            return opaque(rs | rt);
    }
}

bool is_call(std::uint32_t instruction) {
    const std::uint32_t opcode = opcode_of(instruction);
    return opcode == 3 || (opcode == 0 && (instruction & 63) == 9) ||
           (opcode == 1 && (rt_of(instruction) & 0x1C) == 0x10);
}

bool is_likely(std::uint32_t instruction) {
    const std::uint32_t opcode = opcode_of(instruction);
    if (opcode == 1) return (rt_of(instruction) & 0x0E) == 0x02;  // bltzl, bgezl, bltzall, bgezall
    if (opcode == 0x11) return (rt_of(instruction) & 0x02) != 0;  // bc1fl, bc1tl
    return opcode >= 0x14 && opcode <= 0x17;
}

bool is_register_jump(std::uint32_t instruction) { return opcode_of(instruction) == 0 && (instruction & 63) == 8; }

// The index of a branch's or j's target in the function, or none when it lies outside it.
std::ptrdiff_t target_index(const FunctionInfo& function, std::size_t branch, std::uint32_t instruction) {
    const auto count = static_cast<std::ptrdiff_t>(function.words.size());
    std::ptrdiff_t target = -1;
    if (opcode_of(instruction) == 2) {
        const std::uint32_t branch_vram = function.vram + 4 * static_cast<std::uint32_t>(branch);
        const std::uint32_t address = ((branch_vram + 4) & 0xF0000000u) | ((instruction & 0x03FFFFFFu) << 2);
        if (address < function.vram) return -1;
        target = static_cast<std::ptrdiff_t>((address - function.vram) / 4);
    } else {
        target = static_cast<std::ptrdiff_t>(branch) + 1 + static_cast<std::int16_t>(instruction & 0xFFFF);
    }
    return target >= 0 && target < count ? target : -1;
}

}  // namespace

RegisterEffects register_effects(std::uint32_t instruction) {
    switch (opcode_of(instruction)) {
        case 0:
            return special_effects(instruction);
        case 1:
            return regimm_effects(instruction);
        case 2:  // j
            return effects(0, 0);
        case 3:  // jal
            return effects(0, register_bit(kLinkRegister));
        case 4:  // beq, bne and their likely forms
        case 5:
        case 0x14:
        case 0x15:
            return effects(register_bit(rs_of(instruction)) | register_bit(rt_of(instruction)), 0);
        case 6:  // blez, bgtz and their likely forms
        case 7:
        case 0x16:
        case 0x17:
            return effects(register_bit(rs_of(instruction)), 0);
        case 0x0F:  // lui
            return effects(0, register_bit(rt_of(instruction)));
        case 0x10:
        case 0x11:
            return coprocessor_effects(instruction);
        default:
            break;
    }
    const std::uint32_t opcode = opcode_of(instruction);
    if ((opcode >= 0x08 && opcode <= 0x0E) || opcode == 0x18 || opcode == 0x19) {  // immediate arithmetic
        return effects(register_bit(rs_of(instruction)), register_bit(rt_of(instruction)));
    }
    return memory_effects(instruction);
}

bool moves_control(std::uint32_t instruction) {
    const std::uint32_t opcode = opcode_of(instruction);
    if (opcode == 0) return (instruction & 63) == 8 || (instruction & 63) == 9;
    if (opcode == 1) return (rt_of(instruction) & 0x0C) == 0;
    if (opcode == 0x11) return rs_of(instruction) == 8;
    return (opcode >= 2 && opcode <= 7) || (opcode >= 0x14 && opcode <= 0x17);
}

bool is_addu(std::uint32_t instruction) {
    return (instruction >> 26) == 0 && (instruction & 0x7FF) == 0x21 && rd_of(instruction) != 0;
}

bool is_scaling_shift(std::uint32_t instruction) {
    const std::uint32_t amount = (instruction >> 6) & 31;
    return (instruction >> 26) == 0 && (instruction & 63) == 0 && rs_of(instruction) == 0 && amount >= 1 &&
           amount <= 3 && rt_of(instruction) != 0 && rd_of(instruction) != 0;
}

std::optional<std::size_t> last_naming(const FunctionInfo& function, std::size_t at, std::uint32_t reg,
                                       std::size_t span) {
    for (std::size_t k = at; k-- > 0 && k + span >= at;) {
        if (names_any(register_effects(instruction_at(function, k)), register_bit(reg))) return k;
    }
    return std::nullopt;
}

RegisterLiveness register_liveness(const FunctionInfo& function) {
    const std::size_t count = function.words.size();
    RegisterLiveness liveness;
    liveness.before.assign(count, 0);
    liveness.after.assign(count, 0);
    liveness.targeted.assign(count, false);
    std::vector<RegisterEffects> effects_of(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t instruction = instruction_at(function, i);
        effects_of[i] = register_effects(instruction);
        if (is_register_jump(instruction) && rs_of(instruction) != kLinkRegister) liveness.register_jumps = true;
        if (moves_control(instruction) && !is_call(instruction) && !is_register_jump(instruction)) {
            const std::ptrdiff_t target = target_index(function, i, instruction);
            if (target >= 0) liveness.targeted[static_cast<std::size_t>(target)] = true;
        }
    }
    // The instructions that may run after instruction i (an index of `count` is the end of the
    // function), or false where that is not known.
    std::vector<std::size_t> next;
    const auto successors = [&](std::size_t i) {
        next.clear();
        const std::uint32_t instruction = instruction_at(function, i);
        const bool delay_slot = i > 0 && moves_control(instruction_at(function, i - 1));
        if (effects_of[i].opaque || (delay_slot && moves_control(instruction))) return false;
        next.push_back(i + 1);
        if (moves_control(instruction)) {
            // A likely branch not taken skips its delay slot.
            if (is_likely(instruction)) next.push_back(i + 2);
            return true;
        }
        if (!delay_slot) return true;
        const std::uint32_t branch = instruction_at(function, i - 1);
        if (is_call(branch) || is_register_jump(branch)) return false;
        const std::ptrdiff_t target = target_index(function, i - 1, branch);
        if (target < 0 || static_cast<std::size_t>(target) == i - 1) return false;
        next.push_back(static_cast<std::size_t>(target));
        return true;
    };
    const auto live_at = [&](std::size_t i) { return i < count ? liveness.before[i] : kEveryRegister; };
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = count; k-- > 0;) {
            RegisterSet after = 0;
            if (!successors(k)) {
                after = kEveryRegister;
            } else {
                for (const std::size_t n : next) after |= live_at(n);
            }
            liveness.after[k] = after;
            const RegisterSet before = (effects_of[k].reads | (after & ~effects_of[k].writes)) & kEveryRegister;
            if (before != liveness.before[k]) {
                liveness.before[k] = before;
                changed = true;
            }
        }
    }
    return liveness;
}

}  // namespace recompiler
