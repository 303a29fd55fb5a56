// The block compiler: a straight run of the program's instructions, up to and including a
// branch or jump and its delay slot, becomes host code. The program text only exists at run
// time (it comes from the player's ROM), so blocks are compiled when control first reaches
// them. A block goes on straight into the block where control goes next, through the table of
// entry points by IMEM address, and only returns to the run loop where there is none yet (or
// none can be) or where the next block no longer fits in the instruction bound: a run of the
// audio program's loops stays in generated code from one block to the next.
//
// The generated code works on the unit's register array in place (every operand a memory
// operand on it) and reaches DMEM directly: a load or store whose address is aligned for its
// size cannot cross DMEM's end, so it is one host access at the address the byte-order rule
// gives; any other goes through DMEM's own routines, which wrap and split it exactly as the
// interpreter does. A vector operation is a call straight to the vector unit's routine of
// vector_ops() (every unit's), and so is a quad load or store; the other vector instructions
// are calls to their decoded routines. Writes to r0 are left out, as nothing reads the
// register that absorbs them.
//
// A block never leaves early: every instruction in it either always falls through or is the
// block's closing branch, and anything else (break, coprocessor 0 with its DMA and halt, a word
// the unit does not perform, a branch in a delay slot) ends the block before it, for the
// interpreter to perform. So a block always performs exactly its length of instructions.
#include "block_compiler.h"

#include "sljitLir.h"

#include <cstddef>
#include <type_traits>
#include <vector>

#include "instruction_decoding.h"

namespace rsp {

namespace {

using decoding::funct;
using decoding::opcode;
using decoding::rt;
using decoding::unknown_instruction;

// Long enough for any loop body of the audio program, short enough that compiling a block
// the program runs once costs little.
constexpr std::uint32_t kMostInstructions = 64;

std::uint32_t word_after(std::uint32_t address) { return (address + 4) & kInstructionAddressMask; }

// What an instruction becomes in a block.
enum class Shape : std::uint8_t {
    none,                 // the interpreter performs it: the block ends before it
    register_operation,   // rd = rs op rt
    immediate_operation,  // rt = rs op immediate
    set_less,             // rd = rs < rt
    set_less_immediate,   // rt = rs < immediate
    nor,                  // rd = ~(rs | rt)
    load_upper,           // rt = immediate << 16
    shift_by_field,       // rd = rt shifted by sa
    shift_by_register,    // rd = rt shifted by rs & 31
    load,
    store,
    branch,  // on rs and rt, or rs against zero
    branch_and_link,
    jump,
    jump_and_link,
    jump_register,
    jump_and_link_register,
    call,  // the decoded routine performs it (the vector unit's instructions)
};

// Access sizes of the loads and stores.
enum class Width : std::uint8_t { byte, half, word };

struct Form {
    Shape shape = Shape::none;
    sljit_s32 op = 0;  // the emitter's operation, comparison or load/store move
    Width width = Width::word;
    bool closes_block() const { return shape >= Shape::branch && shape <= Shape::jump_and_link_register; }
};

struct FunctRow {
    std::uint32_t code;
    Form form;
};

constexpr FunctRow kSpecialRows[] = {
    {0x00, {Shape::shift_by_field, SLJIT_SHL32}},
    {0x02, {Shape::shift_by_field, SLJIT_LSHR32}},
    {0x03, {Shape::shift_by_field, SLJIT_ASHR32}},
    {0x04, {Shape::shift_by_register, SLJIT_MSHL32}},
    {0x06, {Shape::shift_by_register, SLJIT_MLSHR32}},
    {0x07, {Shape::shift_by_register, SLJIT_MASHR32}},
    {0x08, {Shape::jump_register}},
    {0x09, {Shape::jump_and_link_register}},
    {0x20, {Shape::register_operation, SLJIT_ADD32}},
    {0x21, {Shape::register_operation, SLJIT_ADD32}},
    {0x22, {Shape::register_operation, SLJIT_SUB32}},
    {0x23, {Shape::register_operation, SLJIT_SUB32}},
    {0x24, {Shape::register_operation, SLJIT_AND32}},
    {0x25, {Shape::register_operation, SLJIT_OR32}},
    {0x26, {Shape::register_operation, SLJIT_XOR32}},
    {0x27, {Shape::nor}},
    {0x2A, {Shape::set_less, SLJIT_SIG_LESS}},
    {0x2B, {Shape::set_less, SLJIT_LESS}},
};

// By rt; each names the condition under which the branch is taken.
constexpr FunctRow kRegimmRows[] = {
    {0x00, {Shape::branch, SLJIT_SIG_LESS}},
    {0x01, {Shape::branch, SLJIT_SIG_GREATER_EQUAL}},
    {0x10, {Shape::branch_and_link, SLJIT_SIG_LESS}},
    {0x11, {Shape::branch_and_link, SLJIT_SIG_GREATER_EQUAL}},
};

constexpr FunctRow kPrimaryRows[] = {
    {0x02, {Shape::jump}},
    {0x03, {Shape::jump_and_link}},
    {0x04, {Shape::branch, SLJIT_EQUAL}},
    {0x05, {Shape::branch, SLJIT_NOT_EQUAL}},
    {0x06, {Shape::branch, SLJIT_SIG_LESS_EQUAL}},
    {0x07, {Shape::branch, SLJIT_SIG_GREATER}},
    {0x08, {Shape::immediate_operation, SLJIT_ADD32}},
    {0x09, {Shape::immediate_operation, SLJIT_ADD32}},
    {0x0A, {Shape::set_less_immediate, SLJIT_SIG_LESS}},
    {0x0B, {Shape::set_less_immediate, SLJIT_LESS}},
    {0x0C, {Shape::immediate_operation, SLJIT_AND32}},
    {0x0D, {Shape::immediate_operation, SLJIT_OR32}},
    {0x0E, {Shape::immediate_operation, SLJIT_XOR32}},
    {0x0F, {Shape::load_upper}},
    {0x12, {Shape::call}},  // coprocessor 2
    {0x20, {Shape::load, SLJIT_MOV32_S8, Width::byte}},
    {0x21, {Shape::load, SLJIT_MOV32_S16, Width::half}},
    {0x23, {Shape::load, SLJIT_MOV32, Width::word}},
    {0x24, {Shape::load, SLJIT_MOV32_U8, Width::byte}},
    {0x25, {Shape::load, SLJIT_MOV32_U16, Width::half}},
    {0x28, {Shape::store, SLJIT_MOV32_U8, Width::byte}},
    {0x29, {Shape::store, SLJIT_MOV32_U16, Width::half}},
    {0x2B, {Shape::store, SLJIT_MOV32, Width::word}},
    {0x32, {Shape::call}},  // vector loads
    {0x3A, {Shape::call}},  // vector stores
};

template <std::size_t N>
Form form_in(const FunctRow (&rows)[N], std::uint32_t code) {
    for (const FunctRow& row : rows) {
        if (row.code == code) return row.form;
    }
    return {};
}

bool performed_by_interpreter_only(const DecodedInstruction& decoded) {
    return decoded.handler == unknown_instruction(0).handler;
}

// The form of `word`, checked against its decoding: a word the decoder does not know stays
// the interpreter's whatever its opcode says.
Form form_of(std::uint32_t word, const DecodedInstruction& decoded) {
    if (performed_by_interpreter_only(decoded)) return {};
    switch (opcode(word)) {
        case 0x00:
            return form_in(kSpecialRows, funct(word));
        case 0x01:
            return form_in(kRegimmRows, rt(word));
        default:
            return form_in(kPrimaryRows, opcode(word));
    }
}

// The register an inline instruction writes, kDiscardRegister for none.
std::uint32_t written_register(const Form& form, const DecodedInstruction& decoded) {
    switch (form.shape) {
        case Shape::store:
        case Shape::call:
        case Shape::none:
            return kDiscardRegister;
        default:
            return decoded.d;
    }
}

// DMEM's own routines, for the accesses a single host access cannot make.
std::uint32_t dmem_load_signed_half(Dmem* dmem, std::uint32_t address) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(dmem->s16(address)));
}
std::uint32_t dmem_load_unsigned_half(Dmem* dmem, std::uint32_t address) { return dmem->u16(address); }
std::uint32_t dmem_load_word(Dmem* dmem, std::uint32_t address) { return dmem->u32(address); }
void dmem_store_half(Dmem* dmem, std::uint32_t address, std::uint32_t value) {
    dmem->write_u16(address, static_cast<std::uint16_t>(value));
}
void dmem_store_word(Dmem* dmem, std::uint32_t address, std::uint32_t value) { dmem->write_u32(address, value); }

static_assert(offsetof(Dmem, bytes) == 0, "generated code reaches DMEM's bytes through the Dmem pointer");

// Registers of the generated code, set by the entrance for every block of a run.
constexpr sljit_s32 kUnit = SLJIT_S0;
constexpr sljit_s32 kRegisters = SLJIT_S1;
constexpr sljit_s32 kDmem = SLJIT_S2;
constexpr sljit_s32 kRemaining = SLJIT_S3;
constexpr sljit_s32 kRun = SLJIT_S4;
constexpr sljit_s32 kVector = SLJIT_S5;
// Where a closing branch leaves the address control goes to while its delay slot runs.
constexpr sljit_s32 kChosenNext = SLJIT_MEM1(SLJIT_SP);

// Blocks are pieces of the entrance's function: they run in its frame, with its registers, and
// leave the run by returning from it.
constexpr sljit_s32 kScratches = 4;
constexpr sljit_s32 kSaveds = 6;
constexpr sljit_s32 kLocals = static_cast<sljit_s32>(sizeof(sljit_sw));
constexpr sljit_s32 kEntranceArguments = SLJIT_ARGS1(32, P);

static_assert(std::is_standard_layout_v<BlockRun>, "generated code reaches the run's fields by offset");
constexpr sljit_sw field(std::size_t offset) { return static_cast<sljit_sw>(offset); }

class BlockEmitter {
public:
    BlockEmitter(const DecodedProgram& program, const Imem& text, const BlockChain& chain)
        : program_(program), text_(text), chain_(chain) {}
    ~BlockEmitter() {
        if (compiler_ != nullptr) sljit_free_compiler(compiler_);
    }
    BlockEmitter(const BlockEmitter&) = delete;
    BlockEmitter& operator=(const BlockEmitter&) = delete;

    CompiledBlock compile(std::uint32_t start);

private:
    struct Instruction {
        std::uint32_t address;
        Form form;
        const DecodedInstruction* decoded;
    };

    Instruction instruction_at(std::uint32_t address) const {
        const DecodedInstruction& decoded = program_.entries[address >> 2];
        return {address, form_of(text_.u32(address), decoded), &decoded};
    }
    bool fits_in_delay_slot(const Instruction& instruction) const {
        return instruction.form.shape != Shape::none && !instruction.form.closes_block();
    }
    // How many instructions the block from `start` holds, 0 when the first is the interpreter's.
    std::uint32_t length_from(std::uint32_t start) const;
    bool emit_body(std::uint32_t start, std::uint32_t length);

    static sljit_sw reg(std::uint32_t index) { return static_cast<sljit_sw>(4 * index); }
    static sljit_sw imm(std::uint32_t value) { return static_cast<sljit_sw>(static_cast<std::int32_t>(value)); }

    void emit_instruction(const Instruction& instruction);
    void emit_data_address(std::uint32_t base, std::uint32_t offset, sljit_s32 target = SLJIT_R0);
    void emit_data_address(const DecodedInstruction& decoded) { emit_data_address(decoded.s, decoded.value); }
    // The access's host offset into DMEM in R0 (its DMEM address when unaligned); the jump taken
    // when it is unaligned, null for a byte.
    sljit_jump* emit_host_address(const Form& form, const DecodedInstruction& decoded);
    void emit_load(const Form& form, const DecodedInstruction& decoded);
    void emit_store(const Form& form, const DecodedInstruction& decoded);
    void emit_call(const DecodedInstruction& decoded, std::uint32_t address);
    void emit_closing(const Instruction& branch, const Instruction& delay);
    void emit_conditional_branch(const Instruction& branch, const Instruction& delay);
    // Goes on to the block at `next`, or leaves the run there when it has none.
    void emit_exit_to(std::uint32_t next);
    // The same for the address in kChosenNext.
    void emit_exit_to_chosen();
    // Leaves the run for the address in R0 (the exits jump to the one place that does it).
    void add_leave(sljit_jump* from) { leaves_.push_back(from); }
    void emit_leave();
    // Records in kChosenNext where a conditional branch goes: its target when taken.
    void emit_choice(const DecodedInstruction& decoded, sljit_s32 taken, std::uint32_t target, std::uint32_t after);
    sljit_jump* emit_compare(const DecodedInstruction& decoded, sljit_s32 condition);

    const DecodedProgram& program_;
    const Imem& text_;
    const BlockChain& chain_;
    sljit_compiler* compiler_ = nullptr;
    std::vector<sljit_jump*> leaves_;
};

void BlockEmitter::emit_data_address(std::uint32_t base, std::uint32_t offset, sljit_s32 target) {
    // Word-sized arithmetic, so that the address is a clean index into DMEM.
    sljit_emit_op1(compiler_, SLJIT_MOV_U32, target, 0, SLJIT_MEM1(kRegisters), reg(base));
    sljit_emit_op2(compiler_, SLJIT_ADD, target, 0, target, 0, SLJIT_IMM, imm(offset));
    sljit_emit_op2(compiler_, SLJIT_AND, target, 0, target, 0, SLJIT_IMM, kDmemAddressMask);
}

// The host byte of DMEM address a is a ^ 3, a half's a ^ 2 (dmem.h).
sljit_sw host_swizzle(Width width) {
    switch (width) {
        case Width::byte:
            return 3;
        case Width::half:
            return 2;
        default:
            return 0;
    }
}
sljit_sw alignment_mask(Width width) {
    switch (width) {
        case Width::byte:
            return 0;
        case Width::half:
            return 1;
        default:
            return 3;
    }
}

sljit_jump* BlockEmitter::emit_host_address(const Form& form, const DecodedInstruction& decoded) {
    emit_data_address(decoded);
    sljit_jump* unaligned = nullptr;
    if (alignment_mask(form.width) != 0) {
        sljit_emit_op2u(compiler_, SLJIT_AND | SLJIT_SET_Z, SLJIT_R0, 0, SLJIT_IMM, alignment_mask(form.width));
        unaligned = sljit_emit_jump(compiler_, SLJIT_NOT_ZERO);
    }
    if (host_swizzle(form.width) != 0) {
        sljit_emit_op2(compiler_, SLJIT_XOR, SLJIT_R0, 0, SLJIT_R0, 0, SLJIT_IMM, host_swizzle(form.width));
    }
    return unaligned;
}

void BlockEmitter::emit_load(const Form& form, const DecodedInstruction& decoded) {
    if (decoded.d == kDiscardRegister) return;
    sljit_jump* unaligned = emit_host_address(form, decoded);
    sljit_emit_op1(compiler_, form.op, SLJIT_R1, 0, SLJIT_MEM2(kDmem, SLJIT_R0), 0);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM1(kRegisters), reg(decoded.d), SLJIT_R1, 0);
    if (unaligned == nullptr) return;
    sljit_jump* done = sljit_emit_jump(compiler_, SLJIT_JUMP);
    sljit_set_label(unaligned, sljit_emit_label(compiler_));
    const void* routine = form.width == Width::word    ? reinterpret_cast<const void*>(&dmem_load_word)
                          : form.op == SLJIT_MOV32_S16 ? reinterpret_cast<const void*>(&dmem_load_signed_half)
                                                       : reinterpret_cast<const void*>(&dmem_load_unsigned_half);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, SLJIT_R0, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kDmem, 0);
    sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS2(32, P, 32), SLJIT_IMM, reinterpret_cast<sljit_sw>(routine));
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM1(kRegisters), reg(decoded.d), SLJIT_RETURN_REG, 0);
    sljit_set_label(done, sljit_emit_label(compiler_));
}

void BlockEmitter::emit_store(const Form& form, const DecodedInstruction& decoded) {
    sljit_jump* unaligned = emit_host_address(form, decoded);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, SLJIT_MEM1(kRegisters), reg(decoded.t));
    sljit_emit_op1(compiler_, form.op, SLJIT_MEM2(kDmem, SLJIT_R0), 0, SLJIT_R1, 0);
    if (unaligned == nullptr) return;
    sljit_jump* done = sljit_emit_jump(compiler_, SLJIT_JUMP);
    sljit_set_label(unaligned, sljit_emit_label(compiler_));
    const void* routine = form.width == Width::word ? reinterpret_cast<const void*>(&dmem_store_word)
                                                    : reinterpret_cast<const void*>(&dmem_store_half);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, SLJIT_R0, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kDmem, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R2, 0, SLJIT_MEM1(kRegisters), reg(decoded.t));
    sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS3V(P, 32, 32), SLJIT_IMM, reinterpret_cast<sljit_sw>(routine));
    sljit_set_label(done, sljit_emit_label(compiler_));
}

// A vector operation or quad load or store goes straight to the vector unit's routine, its
// fields packed here once; anything else is the decoded routine with the unit, its entry and
// the address after the next instruction, which such a routine only hands back.
void BlockEmitter::emit_call(const DecodedInstruction& decoded, std::uint32_t address) {
    decoding::DirectVectorOperation direct = decoding::direct_vector_operation(decoded, vector_ops());
    if (direct.operation != nullptr) {
        sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kVector, 0);
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R1, 0, SLJIT_IMM, imm(direct.fields));
        sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS2V(P, 32), SLJIT_IMM,
                         reinterpret_cast<sljit_sw>(direct.operation));
        return;
    }
    decoding::DirectVectorMemory memory = decoding::direct_vector_memory(decoded);
    if (memory.routine != nullptr) {
        emit_data_address(memory.base, memory.offset, SLJIT_R2);
        sljit_emit_op1(compiler_, SLJIT_MOV_P, memory.load ? SLJIT_R0 : SLJIT_R1, 0, kVector, 0);
        sljit_emit_op1(compiler_, SLJIT_MOV_P, memory.load ? SLJIT_R1 : SLJIT_R0, 0, kDmem, 0);
        sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R3, 0, SLJIT_IMM, imm(memory.fields));
        sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS4V(P, P, 32, 32), SLJIT_IMM,
                         reinterpret_cast<sljit_sw>(memory.routine));
        return;
    }
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R0, 0, kUnit, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_IMM, reinterpret_cast<sljit_sw>(&decoded));
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R2, 0, SLJIT_IMM, imm(word_after(word_after(address))));
    sljit_emit_icall(compiler_, SLJIT_CALL, SLJIT_ARGS3(32, P, P, 32), SLJIT_IMM,
                     reinterpret_cast<sljit_sw>(decoded.handler));
}

void BlockEmitter::emit_instruction(const Instruction& instruction) {
    const DecodedInstruction& i = *instruction.decoded;
    const Form& form = instruction.form;
    const sljit_s32 dst = SLJIT_MEM1(kRegisters);
    bool discarded = i.d == kDiscardRegister;
    switch (form.shape) {
        case Shape::register_operation:
            if (!discarded) sljit_emit_op2(compiler_, form.op, dst, reg(i.d), dst, reg(i.s), dst, reg(i.t));
            break;
        case Shape::immediate_operation:
            if (!discarded) sljit_emit_op2(compiler_, form.op, dst, reg(i.d), dst, reg(i.s), SLJIT_IMM, imm(i.value));
            break;
        case Shape::set_less:
            if (discarded) break;
            sljit_emit_op2u(compiler_, SLJIT_SUB32 | SLJIT_SET(form.op), dst, reg(i.s), dst, reg(i.t));
            sljit_emit_op_flags(compiler_, SLJIT_MOV32, dst, reg(i.d), form.op);
            break;
        case Shape::set_less_immediate:
            if (discarded) break;
            sljit_emit_op2u(compiler_, SLJIT_SUB32 | SLJIT_SET(form.op), dst, reg(i.s), SLJIT_IMM, imm(i.value));
            sljit_emit_op_flags(compiler_, SLJIT_MOV32, dst, reg(i.d), form.op);
            break;
        case Shape::nor:
            if (discarded) break;
            sljit_emit_op2(compiler_, SLJIT_OR32, SLJIT_R0, 0, dst, reg(i.s), dst, reg(i.t));
            sljit_emit_op2(compiler_, SLJIT_XOR32, dst, reg(i.d), SLJIT_R0, 0, SLJIT_IMM, -1);
            break;
        case Shape::load_upper:
            if (!discarded) sljit_emit_op1(compiler_, SLJIT_MOV32, dst, reg(i.d), SLJIT_IMM, imm(i.value));
            break;
        case Shape::shift_by_field:
            if (!discarded) sljit_emit_op2(compiler_, form.op, dst, reg(i.d), dst, reg(i.t), SLJIT_IMM, i.e);
            break;
        case Shape::shift_by_register:
            if (!discarded) sljit_emit_op2(compiler_, form.op, dst, reg(i.d), dst, reg(i.t), dst, reg(i.s));
            break;
        case Shape::load:
            emit_load(form, i);
            break;
        case Shape::store:
            emit_store(form, i);
            break;
        case Shape::call:
            emit_call(i, instruction.address);
            break;
        default:
            break;
    }
}

sljit_jump* BlockEmitter::emit_compare(const DecodedInstruction& decoded, sljit_s32 condition) {
    const sljit_s32 src = SLJIT_MEM1(kRegisters);
    if (condition == SLJIT_EQUAL || condition == SLJIT_NOT_EQUAL) {
        return sljit_emit_cmp(compiler_, condition | SLJIT_32, src, reg(decoded.s), src, reg(decoded.t));
    }
    return sljit_emit_cmp(compiler_, condition | SLJIT_32, src, reg(decoded.s), SLJIT_IMM, 0);
}

void BlockEmitter::emit_choice(const DecodedInstruction& decoded, sljit_s32 taken, std::uint32_t target,
                               std::uint32_t after) {
    sljit_emit_op1(compiler_, SLJIT_MOV32, kChosenNext, 0, SLJIT_IMM, imm(target));
    sljit_jump* is_taken = emit_compare(decoded, taken);
    sljit_emit_op1(compiler_, SLJIT_MOV32, kChosenNext, 0, SLJIT_IMM, imm(after));
    sljit_set_label(is_taken, sljit_emit_label(compiler_));
}

void BlockEmitter::emit_conditional_branch(const Instruction& branch, const Instruction& delay) {
    const DecodedInstruction& b = *branch.decoded;
    std::uint32_t after = word_after(delay.address);
    std::uint32_t written = written_register(delay.form, *delay.decoded);
    bool delay_keeps_operands = delay.form.shape != Shape::call && written != b.s && written != b.t;
    if (branch.form.shape == Shape::branch && delay_keeps_operands) {
        // The condition can be read after the delay slot, straight into the two exits.
        emit_instruction(delay);
        sljit_jump* is_taken = emit_compare(b, branch.form.op);
        emit_exit_to(after);
        sljit_set_label(is_taken, sljit_emit_label(compiler_));
        emit_exit_to(b.value);
        return;
    }
    bool links = branch.form.shape == Shape::branch_and_link;
    emit_choice(b, branch.form.op, links ? b.value & 0xFFFF : b.value, after);
    if (links) sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_MEM1(kRegisters), reg(31), SLJIT_IMM, imm(b.value >> 16));
    emit_instruction(delay);
    emit_exit_to_chosen();
}

void BlockEmitter::emit_closing(const Instruction& branch, const Instruction& delay) {
    const DecodedInstruction& b = *branch.decoded;
    const sljit_s32 regs = SLJIT_MEM1(kRegisters);
    switch (branch.form.shape) {
        case Shape::jump:
            emit_instruction(delay);
            emit_exit_to(b.value);
            return;
        case Shape::jump_and_link:
            sljit_emit_op1(compiler_, SLJIT_MOV32, regs, reg(31), SLJIT_IMM, imm(b.value >> 16));
            emit_instruction(delay);
            emit_exit_to(b.value & 0xFFFF);
            return;
        case Shape::jump_register:
        case Shape::jump_and_link_register:
            // The target is read before the link is written and before the delay slot runs.
            sljit_emit_op2(compiler_, SLJIT_AND32, SLJIT_R0, 0, regs, reg(b.s), SLJIT_IMM, kInstructionAddressMask);
            sljit_emit_op1(compiler_, SLJIT_MOV32, kChosenNext, 0, SLJIT_R0, 0);
            if (branch.form.shape == Shape::jump_and_link_register && b.d != kDiscardRegister) {
                sljit_emit_op1(compiler_, SLJIT_MOV32, regs, reg(b.d), SLJIT_IMM, imm(b.value));
            }
            emit_instruction(delay);
            emit_exit_to_chosen();
            return;
        default:
            emit_conditional_branch(branch, delay);
            return;
    }
}

void BlockEmitter::emit_exit_to(std::uint32_t next) {
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_MEM0(), reinterpret_cast<sljit_sw>(&chain_[next >> 2]));
    sljit_jump* unchained = sljit_emit_cmp(compiler_, SLJIT_EQUAL, SLJIT_R1, 0, SLJIT_IMM, 0);
    sljit_emit_ijump(compiler_, SLJIT_JUMP, SLJIT_R1, 0);
    sljit_set_label(unchained, sljit_emit_label(compiler_));
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R0, 0, SLJIT_IMM, imm(next));
    add_leave(sljit_emit_jump(compiler_, SLJIT_JUMP));
}

void BlockEmitter::emit_exit_to_chosen() {
    // A multiple of 4, so twice it is the offset of its word's entry in the chain.
    sljit_emit_op1(compiler_, SLJIT_MOV_U32, SLJIT_R0, 0, kChosenNext, 0);
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_IMM, reinterpret_cast<sljit_sw>(chain_.data()));
    sljit_emit_op1(compiler_, SLJIT_MOV_P, SLJIT_R1, 0, SLJIT_MEM2(SLJIT_R1, SLJIT_R0), 1);
    add_leave(sljit_emit_cmp(compiler_, SLJIT_EQUAL, SLJIT_R1, 0, SLJIT_IMM, 0));
    sljit_emit_ijump(compiler_, SLJIT_JUMP, SLJIT_R1, 0);
}

void BlockEmitter::emit_leave() {
    sljit_label* leave = sljit_emit_label(compiler_);
    for (sljit_jump* jump : leaves_) sljit_set_label(jump, leave);
    sljit_emit_op1(compiler_, SLJIT_MOV, SLJIT_MEM1(kRun), field(offsetof(BlockRun, remaining)), kRemaining, 0);
    sljit_emit_return(compiler_, SLJIT_MOV32, SLJIT_R0, 0);
}

std::uint32_t BlockEmitter::length_from(std::uint32_t start) const {
    std::uint32_t length = 0;
    for (std::uint32_t address = start; length < kMostInstructions; address = word_after(address)) {
        Instruction instruction = instruction_at(address);
        if (instruction.form.shape == Shape::none) break;
        if (instruction.form.closes_block())
            return fits_in_delay_slot(instruction_at(word_after(address))) ? length + 2 : length;
        ++length;
    }
    return length;
}

// The block's instructions from `start` on; true when it closed with a branch.
bool BlockEmitter::emit_body(std::uint32_t start, std::uint32_t length) {
    std::uint32_t address = start;
    for (std::uint32_t done = 0; done < length; ++done, address = word_after(address)) {
        Instruction instruction = instruction_at(address);
        if (instruction.form.closes_block()) {
            emit_closing(instruction, instruction_at(word_after(address)));
            return true;
        }
        emit_instruction(instruction);
    }
    emit_exit_to(address);
    return false;
}

CompiledBlock BlockEmitter::compile(std::uint32_t start) {
    std::uint32_t length = length_from(start);
    if (length == 0) return {};
    compiler_ = sljit_create_compiler(nullptr);
    if (compiler_ == nullptr) return {};
    sljit_set_context(compiler_, 0, kEntranceArguments, kScratches, kSaveds, kLocals);
    sljit_label* entry = sljit_emit_label(compiler_);
    // The whole block must fit in what is left of the run, else the interpreter goes on here.
    sljit_jump* too_few = sljit_emit_cmp(compiler_, SLJIT_LESS, kRemaining, 0, SLJIT_IMM, length);
    sljit_emit_op2(compiler_, SLJIT_SUB, kRemaining, 0, kRemaining, 0, SLJIT_IMM, length);
    emit_body(start, length);
    sljit_set_label(too_few, sljit_emit_label(compiler_));
    sljit_emit_op1(compiler_, SLJIT_MOV32, SLJIT_R0, 0, SLJIT_IMM, imm(start));
    emit_leave();
    if (sljit_get_compiler_error(compiler_) != SLJIT_SUCCESS) return {};
    void* code = sljit_generate_code(compiler_, 0, nullptr);
    if (code == nullptr) return {};
    return {reinterpret_cast<const void*>(sljit_get_label_addr(entry)), length, code};
}

}  // namespace

// Takes the run's fields into the registers every block expects, and jumps to the first block.
CompiledEntrance compile_entrance() {
    sljit_compiler* compiler = sljit_create_compiler(nullptr);
    if (compiler == nullptr) return {};
    sljit_emit_enter(compiler, 0, kEntranceArguments, kScratches, kSaveds, kLocals);
    sljit_emit_op1(compiler, SLJIT_MOV_P, kRun, 0, SLJIT_S0, 0);
    sljit_emit_op1(compiler, SLJIT_MOV_P, kUnit, 0, SLJIT_MEM1(kRun), field(offsetof(BlockRun, unit)));
    sljit_emit_op1(compiler, SLJIT_MOV_P, kRegisters, 0, SLJIT_MEM1(kRun), field(offsetof(BlockRun, registers)));
    sljit_emit_op1(compiler, SLJIT_MOV_P, kDmem, 0, SLJIT_MEM1(kRun), field(offsetof(BlockRun, dmem)));
    sljit_emit_op1(compiler, SLJIT_MOV_P, kVector, 0, SLJIT_MEM1(kRun), field(offsetof(BlockRun, vector)));
    sljit_emit_op1(compiler, SLJIT_MOV, kRemaining, 0, SLJIT_MEM1(kRun), field(offsetof(BlockRun, remaining)));
    sljit_emit_ijump(compiler, SLJIT_JUMP, SLJIT_MEM1(kRun), field(offsetof(BlockRun, entry)));
    CompiledEntrance entrance;
    if (sljit_get_compiler_error(compiler) == SLJIT_SUCCESS) {
        entrance.code = sljit_generate_code(compiler, 0, nullptr);
        entrance.enter = reinterpret_cast<BlockEntrance>(entrance.code);
    }
    sljit_free_compiler(compiler);
    return entrance;
}

CompiledBlock compile_block(const DecodedProgram& program, const Imem& text, std::uint32_t address,
                            const BlockChain& chain) {
    BlockEmitter emitter(program, text, chain);
    return emitter.compile(address & kInstructionAddressMask);
}

void free_code(void* code) {
    if (code != nullptr) sljit_free_code(code, nullptr);
}

}  // namespace rsp
