// The four operation tables as rows of data, one row per instruction, and their lookup by
// instruction. Rows that differ only in the instruction (the ordered and unordered forms of a
// float comparison share one operation) are still written out one by one, so that a reader
// finds every instruction by name.
#include "runtime/recompiler/operation_tables.h"

#include <array>

namespace recompiler {

namespace {

using Id = InstructionId;
using O = OperandKind;
using U = UnaryOpKind;
using B = BinaryOpKind;
using S = StoreOpKind;

// The operand taken as it is, for rows whose inputs need no conversion first.
constexpr U M = U::Move;

// The id serves only to build the index; a lookup hands out the entry alone. The other three row
// types work the same way.
struct BinaryRow {
    Id id;
    BinaryOpEntry entry;
};
struct UnaryRow {
    Id id;
    UnaryOpEntry entry;
};
struct StoreRow {
    Id id;
    StoreOpEntry entry;
};
struct BranchRow {
    Id id;
    BranchOpEntry entry;
};

// The base of the integer rows: an operation, its destination, a conversion for each input and the
// two inputs in order. It leaves both closing flags false.
constexpr BinaryOpEntry integer(B kind, O output, U first, U second, O a, O b) {
    return {kind, output, {first, second}, {a, b}, false, false};
}
constexpr BinaryOpEntry plain(B kind, O output, O a, O b) { return integer(kind, output, M, M, a, b); }
// Float arithmetic sets both closing flags, where a comparison sets only the first. A row built
// with the wrong helper would still compile, as the helpers differ in nothing else the compiler
// could check.
constexpr BinaryOpEntry arithmetic(B kind, O output, O a, O b) { return {kind, output, {M, M}, {a, b}, true, true}; }
// The destination is fixed: a comparison leaves its result in Cop1Cond, which the bc1f and bc1t
// rows read.
constexpr BinaryOpEntry compare(B kind, O a, O b) { return {kind, O::Cop1Cond, {M, M}, {a, b}, true, false}; }
// The two inputs are the parts of the address, base register and signed offset, and not values to
// be combined in the result.
constexpr BinaryOpEntry load(B kind) { return plain(kind, O::Rt, O::Rs, O::ImmS16); }

// The order of rows is free, but an instruction should have only one. Variable shifts take the
// value from Rt and the amount from Rs, cut to 5 or 6 bits, so a 32-bit shift by 33 is one by 1;
// constant shifts need no mask. sltiu extends the sign of its immediate and then compares
// unsigned, so -1 stands for the largest value. The ldc1 row is written out because `load` would
// leave its first flag false and send the result to Rt.
constexpr BinaryRow kBinaryRows[] = {
    {Id::addu, plain(B::Add32, O::Rd, O::Rs, O::Rt)},
    {Id::add, plain(B::Add32, O::Rd, O::Rs, O::Rt)},
    {Id::negu, plain(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::subu, plain(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::sub, plain(B::Sub32, O::Rd, O::Rs, O::Rt)},
    {Id::daddu, plain(B::Add64, O::Rd, O::Rs, O::Rt)},
    {Id::dadd, plain(B::Add64, O::Rd, O::Rs, O::Rt)},
    {Id::dsubu, plain(B::Sub64, O::Rd, O::Rs, O::Rt)},
    {Id::dsub, plain(B::Sub64, O::Rd, O::Rs, O::Rt)},
    {Id::addi, plain(B::Add32, O::Rt, O::Rs, O::ImmS16)},
    {Id::addiu, plain(B::Add32, O::Rt, O::Rs, O::ImmS16)},
    {Id::daddi, plain(B::Add64, O::Rt, O::Rs, O::ImmS16)},
    {Id::daddiu, plain(B::Add64, O::Rt, O::Rs, O::ImmS16)},
    {Id::and_, plain(B::And64, O::Rd, O::Rs, O::Rt)},
    {Id::or_, plain(B::Or64, O::Rd, O::Rs, O::Rt)},
    {Id::nor, plain(B::Nor64, O::Rd, O::Rs, O::Rt)},
    {Id::xor_, plain(B::Xor64, O::Rd, O::Rs, O::Rt)},
    {Id::andi, plain(B::And64, O::Rt, O::Rs, O::ImmU16)},
    {Id::ori, plain(B::Or64, O::Rt, O::Rs, O::ImmU16)},
    {Id::xori, plain(B::Xor64, O::Rt, O::Rs, O::ImmU16)},
    {Id::sllv, integer(B::Sll32, O::Rd, M, U::Mask5, O::Rt, O::Rs)},
    {Id::dsllv, integer(B::Sll64, O::Rd, M, U::Mask6, O::Rt, O::Rs)},
    {Id::srlv, integer(B::Srl32, O::Rd, U::ToU32, U::Mask5, O::Rt, O::Rs)},
    {Id::dsrlv, integer(B::Srl64, O::Rd, U::ToU64, U::Mask6, O::Rt, O::Rs)},
    {Id::srav, integer(B::Sra32, O::Rd, U::ToS64, U::Mask5, O::Rt, O::Rs)},
    {Id::dsrav, integer(B::Sra64, O::Rd, U::ToS64, U::Mask6, O::Rt, O::Rs)},
    {Id::sll, plain(B::Sll32, O::Rd, O::Rt, O::Sa)},
    {Id::dsll, plain(B::Sll64, O::Rd, O::Rt, O::Sa)},
    {Id::dsll32, plain(B::Sll64, O::Rd, O::Rt, O::Sa32)},
    {Id::srl, integer(B::Srl32, O::Rd, U::ToU32, M, O::Rt, O::Sa)},
    {Id::dsrl, integer(B::Srl64, O::Rd, U::ToU64, M, O::Rt, O::Sa)},
    {Id::dsrl32, integer(B::Srl64, O::Rd, U::ToU64, M, O::Rt, O::Sa32)},
    {Id::sra, integer(B::Sra32, O::Rd, U::ToS64, M, O::Rt, O::Sa)},
    {Id::dsra, integer(B::Sra64, O::Rd, U::ToS64, M, O::Rt, O::Sa)},
    {Id::dsra32, integer(B::Sra64, O::Rd, U::ToS64, M, O::Rt, O::Sa32)},
    {Id::slt, integer(B::Less, O::Rd, U::ToS64, U::ToS64, O::Rs, O::Rt)},
    {Id::sltu, integer(B::Less, O::Rd, U::ToU64, U::ToU64, O::Rs, O::Rt)},
    {Id::slti, integer(B::Less, O::Rt, U::ToS64, M, O::Rs, O::ImmS16)},
    {Id::sltiu, integer(B::Less, O::Rt, U::ToU64, M, O::Rs, O::ImmS16)},
    {Id::add_s, arithmetic(B::AddFloat, O::Fd, O::Fs, O::Ft)},
    {Id::sub_s, arithmetic(B::SubFloat, O::Fd, O::Fs, O::Ft)},
    {Id::mul_s, arithmetic(B::MulFloat, O::Fd, O::Fs, O::Ft)},
    {Id::div_s, arithmetic(B::DivFloat, O::Fd, O::Fs, O::Ft)},
    {Id::add_d, arithmetic(B::AddDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {Id::sub_d, arithmetic(B::SubDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {Id::mul_d, arithmetic(B::MulDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {Id::div_d, arithmetic(B::DivDouble, O::FdDouble, O::FsDouble, O::FtDouble)},
    {Id::c_f_s, compare(B::False, O::Fs, O::Ft)},
    {Id::c_un_s, compare(B::False, O::Fs, O::Ft)},
    {Id::c_sf_s, compare(B::False, O::Fs, O::Ft)},
    {Id::c_ngle_s, compare(B::False, O::Fs, O::Ft)},
    {Id::c_eq_s, compare(B::EqualFloat, O::Fs, O::Ft)},
    {Id::c_ueq_s, compare(B::EqualFloat, O::Fs, O::Ft)},
    {Id::c_seq_s, compare(B::EqualFloat, O::Fs, O::Ft)},
    {Id::c_ngl_s, compare(B::EqualFloat, O::Fs, O::Ft)},
    {Id::c_olt_s, compare(B::LessFloat, O::Fs, O::Ft)},
    {Id::c_ult_s, compare(B::LessFloat, O::Fs, O::Ft)},
    {Id::c_lt_s, compare(B::LessFloat, O::Fs, O::Ft)},
    {Id::c_nge_s, compare(B::LessFloat, O::Fs, O::Ft)},
    {Id::c_ole_s, compare(B::LessEqFloat, O::Fs, O::Ft)},
    {Id::c_ule_s, compare(B::LessEqFloat, O::Fs, O::Ft)},
    {Id::c_le_s, compare(B::LessEqFloat, O::Fs, O::Ft)},
    {Id::c_ngt_s, compare(B::LessEqFloat, O::Fs, O::Ft)},
    {Id::c_f_d, compare(B::False, O::FsDouble, O::FtDouble)},
    {Id::c_un_d, compare(B::False, O::FsDouble, O::FtDouble)},
    {Id::c_sf_d, compare(B::False, O::FsDouble, O::FtDouble)},
    {Id::c_ngle_d, compare(B::False, O::FsDouble, O::FtDouble)},
    {Id::c_eq_d, compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ueq_d, compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {Id::c_seq_d, compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ngl_d, compare(B::EqualDouble, O::FsDouble, O::FtDouble)},
    {Id::c_olt_d, compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ult_d, compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {Id::c_lt_d, compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {Id::c_nge_d, compare(B::LessDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ole_d, compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ule_d, compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {Id::c_le_d, compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {Id::c_ngt_d, compare(B::LessEqDouble, O::FsDouble, O::FtDouble)},
    {Id::ld, load(B::LoadD)},
    {Id::lw, load(B::LoadW)},
    {Id::lwu, load(B::LoadWU)},
    {Id::lh, load(B::LoadH)},
    {Id::lhu, load(B::LoadHU)},
    {Id::lb, load(B::LoadB)},
    {Id::lbu, load(B::LoadBU)},
    {Id::ldl, load(B::LoadDL)},
    {Id::ldr, load(B::LoadDR)},
    {Id::lwl, load(B::LoadWL)},
    {Id::lwr, load(B::LoadWR)},
    {Id::lwc1, plain(B::LoadW, O::FtLow32, O::Rs, O::ImmS16)},
    {Id::ldc1, {B::LoadD, O::FtBits64, {M, M}, {O::Rs, O::ImmS16}, true, false}},
};

// For moves of raw bits, with both flags false. A float move (mov_s, mov_d) has the same operation
// but goes through `fpu`, which sets the first flag.
constexpr UnaryOpEntry move(O output, O input) { return {U::Move, output, input, false, false}; }
constexpr UnaryOpEntry fpu(U kind, O output, O input) { return {kind, output, input, true, false}; }
// Differs from `fpu` in the second flag alone, so the choice between the two helpers is made row
// by row: cvt_l_s has the flag and cvt_w_s does not.
constexpr UnaryOpEntry fpu_nan(U kind, O output, O input) { return {kind, output, input, true, true}; }

// The operand kind tells how a float register is seen: as a float, as a double, or as its low 32
// or full 64 bits. cvt_s_w thus reads FsLow32, an integer, and writes Fd, a float. mfc1 is no
// plain move because its 32 bits are extended by sign into a 64-bit register: 0x80000000 becomes
// 0xFFFFFFFF80000000.
constexpr UnaryRow kUnaryRows[] = {
    {Id::lui, {U::LoadUpper, O::Rt, O::ImmU16, false, false}},
    {Id::mthi, move(O::Hi, O::Rs)},
    {Id::mtlo, move(O::Lo, O::Rs)},
    {Id::mfhi, move(O::Rd, O::Hi)},
    {Id::mflo, move(O::Rd, O::Lo)},
    {Id::mtc1, move(O::FsLow32, O::Rt)},
    {Id::mfc1, {U::FloatBitsToS32, O::Rt, O::FsLow32, false, false}},
    {Id::dmtc1, move(O::FsBits64, O::Rt)},
    {Id::dmfc1, move(O::Rt, O::FsBits64)},
    {Id::mov_s, fpu(U::Move, O::Fd, O::Fs)},
    {Id::mov_d, fpu(U::Move, O::FdDouble, O::FsDouble)},
    {Id::neg_s, fpu_nan(U::NegateFloat, O::Fd, O::Fs)},
    {Id::neg_d, fpu_nan(U::NegateDouble, O::FdDouble, O::FsDouble)},
    {Id::abs_s, fpu_nan(U::AbsFloat, O::Fd, O::Fs)},
    {Id::abs_d, fpu_nan(U::AbsDouble, O::FdDouble, O::FsDouble)},
    {Id::sqrt_s, fpu_nan(U::SqrtFloat, O::Fd, O::Fs)},
    {Id::sqrt_d, fpu_nan(U::SqrtDouble, O::FdDouble, O::FsDouble)},
    {Id::cvt_s_w, fpu(U::ConvertSFromW, O::Fd, O::FsLow32)},
    {Id::cvt_w_s, fpu(U::ConvertWFromS, O::FdLow32, O::Fs)},
    {Id::cvt_d_w, fpu(U::ConvertDFromW, O::FdDouble, O::FsLow32)},
    {Id::cvt_w_d, fpu(U::ConvertWFromD, O::FdLow32, O::FsDouble)},
    {Id::cvt_d_s, fpu_nan(U::ConvertDFromS, O::FdDouble, O::Fs)},
    {Id::cvt_s_d, fpu_nan(U::ConvertSFromD, O::Fd, O::FsDouble)},
    {Id::cvt_d_l, fpu(U::ConvertDFromL, O::FdDouble, O::FsBits64)},
    {Id::cvt_l_d, fpu_nan(U::ConvertLFromD, O::FdBits64, O::FsDouble)},
    {Id::cvt_s_l, fpu(U::ConvertSFromL, O::Fd, O::FsBits64)},
    {Id::cvt_l_s, fpu_nan(U::ConvertLFromS, O::FdBits64, O::Fs)},
    {Id::trunc_w_s, fpu(U::TruncateWFromS, O::FdLow32, O::Fs)},
    {Id::trunc_w_d, fpu(U::TruncateWFromD, O::FdLow32, O::FsDouble)},
    {Id::round_w_s, fpu(U::RoundWFromS, O::FdLow32, O::Fs)},
    {Id::round_w_d, fpu(U::RoundWFromD, O::FdLow32, O::FsDouble)},
    {Id::ceil_w_s, fpu(U::CeilWFromS, O::FdLow32, O::Fs)},
    {Id::ceil_w_d, fpu(U::CeilWFromD, O::FdLow32, O::FsDouble)},
    {Id::floor_w_s, fpu(U::FloorWFromS, O::FdLow32, O::Fs)},
    {Id::floor_w_d, fpu(U::FloorWFromD, O::FdLow32, O::FsDouble)},
};

// An entry has only the operation and the value to store. The address is missing because it has
// the same form for all of them, rs plus the signed immediate. The conditional stores sc and scd
// have no row, so a lookup gives null for them.
constexpr StoreRow kStoreRows[] = {
    {Id::sd, {S::StoreD, O::Rt}},
    {Id::sdl, {S::StoreDL, O::Rt}},
    {Id::sdr, {S::StoreDR, O::Rt}},
    {Id::sw, {S::StoreW, O::Rt}},
    {Id::swl, {S::StoreWL, O::Rt}},
    {Id::swr, {S::StoreWR, O::Rt}},
    {Id::sh, {S::StoreH, O::Rt}},
    {Id::sb, {S::StoreB, O::Rt}},
    {Id::sdc1, {S::StoreDCop1, O::FtBits64}},
    {Id::swc1, {S::StoreWCop1, O::FtLow32}},
};

// Takes a conversion for the first input only: the second is Rt in an equality test or Zero
// elsewhere, and neither needs one. `link` marks the forms that save a return address, `likely`
// those that run the delay slot only when the branch is taken.
constexpr BranchOpEntry branch(B comparison, U first, O a, O b, bool link, bool likely) {
    return {comparison, {first, M}, {a, b}, link, likely};
}

// Equality is the same for signed and unsigned values, so beq and bne convert nothing, while the
// orderings against zero need Rs as signed: unsigned, no value would be below zero. bc1f is
// written as "condition equals 0" and bc1t as "condition differs from 0". The pseudo names b,
// beqz, bnez and bal have no rows, nor have the coprocessor 0 branches.
constexpr BranchRow kBranchRows[] = {
    {Id::beq, branch(B::Equal, M, O::Rs, O::Rt, false, false)},
    {Id::beql, branch(B::Equal, M, O::Rs, O::Rt, false, true)},
    {Id::bne, branch(B::NotEqual, M, O::Rs, O::Rt, false, false)},
    {Id::bnel, branch(B::NotEqual, M, O::Rs, O::Rt, false, true)},
    {Id::bgez, branch(B::GreaterEq, U::ToS64, O::Rs, O::Zero, false, false)},
    {Id::bgezl, branch(B::GreaterEq, U::ToS64, O::Rs, O::Zero, false, true)},
    {Id::bgtz, branch(B::Greater, U::ToS64, O::Rs, O::Zero, false, false)},
    {Id::bgtzl, branch(B::Greater, U::ToS64, O::Rs, O::Zero, false, true)},
    {Id::blez, branch(B::LessEq, U::ToS64, O::Rs, O::Zero, false, false)},
    {Id::blezl, branch(B::LessEq, U::ToS64, O::Rs, O::Zero, false, true)},
    {Id::bltz, branch(B::Less, U::ToS64, O::Rs, O::Zero, false, false)},
    {Id::bltzl, branch(B::Less, U::ToS64, O::Rs, O::Zero, false, true)},
    {Id::bgezal, branch(B::GreaterEq, U::ToS64, O::Rs, O::Zero, true, false)},
    {Id::bgezall, branch(B::GreaterEq, U::ToS64, O::Rs, O::Zero, true, true)},
    {Id::bltzal, branch(B::Less, U::ToS64, O::Rs, O::Zero, true, false)},
    {Id::bltzall, branch(B::Less, U::ToS64, O::Rs, O::Zero, true, true)},
    {Id::bc1f, branch(B::Equal, M, O::Cop1Cond, O::Zero, false, false)},
    {Id::bc1fl, branch(B::Equal, M, O::Cop1Cond, O::Zero, false, true)},
    {Id::bc1t, branch(B::NotEqual, M, O::Cop1Cond, O::Zero, false, false)},
    {Id::bc1tl, branch(B::NotEqual, M, O::Cop1Cond, O::Zero, false, true)},
};

// A table indexed by instruction: the position of the instruction's row, or -1.
template <typename Row, std::size_t N>
constexpr std::array<std::int16_t, static_cast<std::size_t>(Id::count)> index_of(const Row (&rows)[N]) {
    // The braces are needed although the next line fills the array: before C++20 a constexpr
    // function may not declare a variable without initializing it.
    std::array<std::int16_t, static_cast<std::size_t>(Id::count)> index{};
    // Zero cannot stand for "no row", as it is the position of a table's first row, addu in the
    // binary one.
    index.fill(-1);
    // If an instruction had two rows, the later would win without a word. Positions are kept in 16
    // bits, far more than the rows here need.
    for (std::size_t i = 0; i < N; ++i) index[static_cast<std::size_t>(rows[i].id)] = static_cast<std::int16_t>(i);
    return index;
}

// The indexes are computed at compile time, so lookups work even while other static objects are
// being built, and they need no lock. In this one addu has 0, add has 1, and an instruction of
// another table, such as sw, has -1.
constexpr auto kBinaryIndex = index_of(kBinaryRows);
constexpr auto kUnaryIndex = index_of(kUnaryRows);
constexpr auto kStoreIndex = index_of(kStoreRows);
constexpr auto kBranchIndex = index_of(kBranchRows);

// One read of the index in place of a search through the rows. The id has to be below Id::count,
// since the array does not check it. The index must be the one built from the same rows, or the
// position would mean another instruction.
template <typename Row, std::size_t N>
constexpr const auto* find_in(const Row (&rows)[N],
                              const std::array<std::int16_t, static_cast<std::size_t>(Id::count)>& index, Id id) {
    const std::int16_t position = index[static_cast<std::size_t>(id)];
    // The pointer leads into the constant table, so it stays valid for the whole run and is not to
    // be freed.
    return position < 0 ? nullptr : &rows[position].entry;
}

}  // namespace

// Null means that the instruction has no row in this table, so test the result before use. No
// instruction has rows in two of the four tables: lui is found by find_unary_op and gives null in
// the other three.
const BinaryOpEntry* find_binary_op(InstructionId id) { return find_in(kBinaryRows, kBinaryIndex, id); }
const UnaryOpEntry* find_unary_op(InstructionId id) { return find_in(kUnaryRows, kUnaryIndex, id); }
const StoreOpEntry* find_store_op(InstructionId id) { return find_in(kStoreRows, kStoreIndex, id); }
const BranchOpEntry* find_branch_op(InstructionId id) { return find_in(kBranchRows, kBranchIndex, id); }

// This and the next two tests rest on the order of OperandKind: the float kinds have to stand
// together from Fd to FtBits64, with the doubles from FdDouble to FtDouble. A kind added in the
// wrong place changes the answers with no error from the compiler.
bool is_float_register_operand(OperandKind kind) { return kind >= O::Fd && kind <= O::FtBits64; }
// Stops at FtDouble, so a kind placed after it, up to FtBits64, counts as a float register but not
// as a float value.
bool is_float_value_operand(OperandKind kind) { return kind >= O::Fd && kind <= O::FtDouble; }
bool is_double_operand(OperandKind kind) { return kind >= O::FdDouble && kind <= O::FtDouble; }

// The kinds of one field differ only in how the register is seen, so they give the same number:
// with fd 4, both Fd and FdLow32 give 4.
std::uint32_t float_register_of(OperandKind kind, const InstructionFields& fields) {
    switch (kind) {
        case O::Fd:
        case O::FdDouble:
        case O::FdLow32:
        case O::FdBits64:
            return fields.fd;
        case O::Fs:
        case O::FsDouble:
        case O::FsLow32:
        case O::FsBits64:
            return fields.fs;
        // Takes in the four Ft kinds but also anything that is no float register, so ask
        // is_float_register_operand first if the kind is not known.
        default:
            return fields.ft;
    }
}

std::uint32_t general_register_of(OperandKind kind, const Instruction& instruction) {
    switch (kind) {
        case O::Rd:
            return instruction.rd();
        case O::Rs:
            return instruction.rs();
        case O::Rt:
            return instruction.rt();
        default:
            // Immediates, Hi, Lo and the float kinds end here. As 0 is also the number of $zero,
            // the result alone does not tell an operand without a general register from one that
            // names $zero.
            return 0;
    }
}

}  // namespace recompiler
