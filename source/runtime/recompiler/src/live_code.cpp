// The result of the live generator and the small pieces of generated code that stand beside it:
// call trampolines, and the FPU control register that generated code reads and writes. A call
// site of an import or of a game function is a rewritable call; pointing it somewhere writes
// the new target into the call instruction in place, which the code block (readable, writable
// and executable) allows without touching page protection.
#include "sljitLir.h"

#include "runtime/base/float_conversion.h"
#include "runtime/recompiler/live_generator.h"

namespace recompiler {

LiveCode::~LiveCode() {
    if (code_ != nullptr) sljit_free_code(code_, nullptr);
}

RecompiledFunction LiveCode::function(std::size_t index) const {
    if (index >= entries_.size() || entries_[index] == 0) return nullptr;
    return reinterpret_cast<RecompiledFunction>(entries_[index]);
}

std::pair<std::uint16_t, std::uint32_t> LiveCode::reference_call_target(std::size_t index) const {
    const ReferenceCall& call = reference_calls_.at(index);
    return {call.section, call.target_offset};
}

void LiveCode::patch_reference_call(std::size_t index, RecompiledFunction target) {
    sljit_set_jump_addr(reference_calls_.at(index).patch_address, reinterpret_cast<sljit_uw>(target),
                        executable_offset_);
}

void LiveCode::patch_import_calls(std::size_t import_index, RecompiledFunction target) {
    auto [first, last] = import_calls_.equal_range(import_index);
    for (auto site = first; site != last; ++site) {
        sljit_set_jump_addr(site->second, reinterpret_cast<sljit_uw>(target), executable_offset_);
    }
}

CallTrampoline::CallTrampoline(Target target, std::uint64_t value) {
    sljit_compiler* compiler = sljit_create_compiler(nullptr);
    if (compiler == nullptr) return;
    sljit_label* entry = sljit_emit_label(compiler);
    // The two arguments stay where the caller put them and the call to the target replaces this
    // function's frame, so the target returns straight to the caller.
    sljit_emit_enter(compiler, 0, SLJIT_ARGS2V(P_R, P_R), 3, 0, 0);
    sljit_emit_op1(compiler, SLJIT_MOV, SLJIT_R2, 0, SLJIT_IMM, static_cast<sljit_sw>(value));
    sljit_emit_icall(compiler, SLJIT_CALL | SLJIT_CALL_RETURN, SLJIT_ARGS3V(P, P, W), SLJIT_IMM,
                     reinterpret_cast<sljit_sw>(target));
    if (sljit_get_compiler_error(compiler) == SLJIT_SUCCESS) {
        code_ = sljit_generate_code(compiler, 0, nullptr);
        if (code_ != nullptr) entry_ = reinterpret_cast<RecompiledFunction>(sljit_get_label_addr(entry));
    }
    sljit_free_compiler(compiler);
}

CallTrampoline::~CallTrampoline() {
    if (code_ != nullptr) sljit_free_code(code_, nullptr);
}

std::uint32_t get_cop1_cs() { return static_cast<std::uint32_t>(runtime::guest_rounding_mode()); }

void set_cop1_cs(std::uint32_t value) {
    runtime::set_guest_rounding_mode(static_cast<runtime::GuestRoundingMode>(value & 3));
}

}  // namespace recompiler
