// What generated code computes for a folded multiplication by 3, 5 or 9
// (live_multiply_folding.h): the shift emits nothing, and the addition writes x + (x << k) to
// d, on x86-64 in one lea of a word, which takes no longer than the addition alone.
#include "live_generator_state.h"

namespace recompiler {

bool LiveGeneratorState::fold_multiply() {
    const MultiplyStep* step = fold_step(multiplies_);
    if (step == nullptr) return false;
    if (step->role != MultiplyStep::Role::Multiply) return true;
    sljit_compiler* c = compiler_;
    last_comparison_.reset();
    Operand source = general_register(step->source);
    const FoldedOutput result = folded_output(step->destination);
    const sljit_s32 target = result.target;
#if defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64
    if ((source.arg & SLJIT_MEM) != 0) {
        sljit_emit_op1(c, SLJIT_MOV32, target, 0, source.arg, source.argw);
        source = Operand::reg(target);
    }
    const sljit_s32 source_number = sljit_get_register_index(SLJIT_GP_REGISTER, source.arg);
    const sljit_s32 target_number = sljit_get_register_index(SLJIT_GP_REGISTER, target);
    // The emitter's registers are all machine registers here, none the stack pointer.
    if (source_number < 0 || target_number < 0 || source_number == 4) {
        fail();
        return true;
    }
    emit_word_lea(c, target_number, source_number, source_number, step->shift, 0);
#else
    sljit_emit_op2(c, SLJIT_SHL32, SLJIT_R1, 0, source.arg, source.argw, SLJIT_IMM, step->shift);
    sljit_emit_op2(c, SLJIT_ADD32, target, 0, SLJIT_R1, 0, source.arg, source.argw);
#endif
    finish_folded_word(step->destination, result);
    return true;
}

}  // namespace recompiler
