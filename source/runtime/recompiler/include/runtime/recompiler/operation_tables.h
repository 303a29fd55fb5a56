#pragma once
// The instructions the recompiler hands to its generator as data: four tables from an
// instruction to the operation it performs (two operands and a result, one operand and a
// result, a store, a conditional branch), with the operands named by where they come from.
// Control flow, traps, coprocessor-0 and FPU-control access and multiply/divide are handled by
// the function recompiler itself and are in no table.
#include <cstdint>

#include "runtime/recompiler/mips_decoder.h"

namespace recompiler {

enum class OperandKind : std::int32_t {
    Rd = 0,
    Rs = 1,
    Rt = 2,
    Fd = 3,  // float registers as single-precision values
    Fs = 4,
    Ft = 5,
    FdDouble = 6,
    FsDouble = 7,
    FtDouble = 8,
    FdLow32 = 9,  // the 32-bit word that mtc1, mfc1, lwc1 and swc1 move
    FsLow32 = 10,
    FtLow32 = 11,
    // 12 to 14 are reserved.
    FdBits64 = 15,
    FsBits64 = 16,
    FtBits64 = 17,
    ImmU16 = 18,
    ImmS16 = 19,
    Sa = 20,
    Sa32 = 21,  // the shift amount plus 32
    Cop1Cond = 22,
    Hi = 23,
    Lo = 24,
    Zero = 25,
};

// One-operand operations, and the conversions applied to an operand before a two-operand
// operation or a branch comparison.
enum class UnaryOpKind : std::int32_t {
    Move = 0,
    ToS32 = 1,
    ToU32 = 2,
    ToS64 = 3,
    ToU64 = 4,
    LoadUpper = 5,
    Mask5 = 6,
    Mask6 = 7,
    FloatBitsToS32 = 8,
    NegateFloat = 9,
    NegateDouble = 10,
    AbsFloat = 11,
    AbsDouble = 12,
    SqrtFloat = 13,
    SqrtDouble = 14,
    ConvertSFromW = 15,
    ConvertWFromS = 16,
    ConvertDFromW = 17,
    ConvertWFromD = 18,
    ConvertDFromS = 19,
    ConvertSFromD = 20,
    ConvertDFromL = 21,
    ConvertLFromD = 22,
    ConvertSFromL = 23,
    ConvertLFromS = 24,
    TruncateWFromS = 25,
    TruncateWFromD = 26,
    TruncateLFromS = 27,
    TruncateLFromD = 28,
    RoundWFromS = 29,
    RoundWFromD = 30,
    RoundLFromS = 31,
    RoundLFromD = 32,
    CeilWFromS = 33,
    CeilWFromD = 34,
    CeilLFromS = 35,
    CeilLFromD = 36,
    FloorWFromS = 37,
    FloorWFromD = 38,
    FloorLFromS = 39,
    FloorLFromD = 40,
};

enum class BinaryOpKind : std::int32_t {
    Add32,
    Sub32,
    Add64,
    Sub64,
    AddFloat,
    AddDouble,
    SubFloat,
    SubDouble,
    MulFloat,
    MulDouble,
    DivFloat,
    DivDouble,
    And64,
    Or64,
    Nor64,
    Xor64,
    Sll32,
    Sll64,
    Srl32,
    Srl64,
    Sra32,
    Sra64,
    Equal,
    NotEqual,
    Less,
    LessEq,
    Greater,
    GreaterEq,
    EqualFloat,
    LessFloat,
    LessEqFloat,
    EqualDouble,
    LessDouble,
    LessEqDouble,
    LoadD,
    LoadW,
    LoadWU,
    LoadH,
    LoadHU,
    LoadB,
    LoadBU,
    LoadDL,
    LoadDR,
    LoadWL,
    LoadWR,
    True,
    False,
};

enum class StoreOpKind : std::int32_t {
    StoreD,
    StoreDL,
    StoreDR,
    StoreW,
    StoreWL,
    StoreWR,
    StoreH,
    StoreB,
    StoreDCop1,
    StoreWCop1,
};

struct BinaryOpEntry {
    BinaryOpKind kind;
    OperandKind output;
    UnaryOpKind conversions[2];
    OperandKind operands[2];
    bool check_fr_mode = false;
    bool check_nan = false;
};

struct UnaryOpEntry {
    UnaryOpKind kind;
    OperandKind output;
    OperandKind input;
    bool check_fr_mode = false;
    bool check_nan = false;
};

// The address is always general register rs plus the sign-extended immediate.
struct StoreOpEntry {
    StoreOpKind kind;
    OperandKind value;
};

struct BranchOpEntry {
    BinaryOpKind comparison;  // Equal to GreaterEq
    UnaryOpKind conversions[2];
    OperandKind operands[2];
    bool link = false;    // the branch also calls, as bgezal does
    bool likely = false;  // the delay slot runs only when the branch is taken
};

// The instruction's fields as the generator receives them with every operation. fd is the sa
// field, fs the rd field, ft the rt field and the control register the fs field again.
struct InstructionFields {
    std::uint32_t rd = 0;
    std::uint32_t rs = 0;
    std::uint32_t rt = 0;
    std::uint32_t sa = 0;
    std::uint32_t fd = 0;
    std::uint32_t fs = 0;
    std::uint32_t ft = 0;
    std::uint32_t control_register = 0;
    std::uint16_t imm16 = 0;
    bool relocation_uses_reference_addresses = false;
    std::uint8_t relocation_type = 0;  // MIPS ELF numbering: 0 none, 4 jump, 5 high half, 6 low half
    std::uint16_t relocation_section = 0;
    std::uint32_t relocation_target_offset = 0;
};

// The row of an instruction in each table; null when the instruction is not in it.
const BinaryOpEntry* find_binary_op(InstructionId id);
const UnaryOpEntry* find_unary_op(InstructionId id);
const StoreOpEntry* find_store_op(InstructionId id);
const BranchOpEntry* find_branch_op(InstructionId id);

// Whether an operand names a float register (the kinds from Fd to FtBits64), and whether it
// reads one as a float value (single or double).
bool is_float_register_operand(OperandKind kind);
bool is_float_value_operand(OperandKind kind);
bool is_double_operand(OperandKind kind);
// The float register an operand kind names in `fields`.
std::uint32_t float_register_of(OperandKind kind, const InstructionFields& fields);
// The general register an operand kind (Rd, Rs, Rt) names in `instruction`; 0 for any other kind.
std::uint32_t general_register_of(OperandKind kind, const Instruction& instruction);

}  // namespace recompiler
