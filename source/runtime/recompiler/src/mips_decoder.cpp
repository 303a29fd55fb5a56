// The MIPS III decoder. An instruction is found from its major opcode (the top six bits) and,
// for the four opcodes that stand for groups (SPECIAL, REGIMM and the two coprocessors), from
// the group's own field; fields the instruction does not use are not looked at. A few
// encodings also have a pseudo-instruction name (an or with $zero is a move); the names in
// use are a process-wide setting, read on every decode.
#include "runtime/recompiler/mips_decoder.h"

#include <array>
#include <atomic>
#include <cstdio>

namespace recompiler {

namespace {

using Id = InstructionId;

// Says which field, rd or rt, names the general register an instruction writes. The third argument
// of a list row is pasted after `Writes::`, so it has to be one of these names.
enum class Writes : std::uint8_t { NONE, W_RD, W_RT };

struct InstructionInfo {
    const char* mnemonic;
    Writes writes;
};

// One row per line of the list, found by casting an InstructionId to a number. The macro drops the
// id argument, so nothing ties a row to its id but position: the list has to stand in the order of
// the enum's values.
constexpr InstructionInfo kInfo[] = {
#define X(id, name, effects) {name, Writes::effects},
#include "runtime/recompiler/mips_instruction_list.inc"
#undef X
};
// Catches a row added or lost against the enum. It compares counts only, so two rows in swapped
// places would still pass.
static_assert(sizeof(kInfo) / sizeof(kInfo[0]) == static_cast<std::size_t>(Id::count));

// Packed so that decoding reads one atomic word; each bit is one form of DecoderPseudoForms.
std::atomic<unsigned> g_pseudo_forms{0x1F};

// One bit for each form that can be switched. Their sum is 31, so the starting value 0x1F has all
// five on.
constexpr unsigned kBeqz = 1, kBnez = 2, kMove = 4, kNot = 8, kBal = 16;

// Relaxed order is enough because the word stands alone: no other data is published through it.
bool pseudo_on(unsigned form) { return (g_pseudo_forms.load(std::memory_order_relaxed) & form) != 0; }

// Fills the table slots that have no instruction, short enough to keep the tables in columns.
constexpr Id I = Id::invalid;

// SPECIAL, by the function field.
constexpr std::array<Id, 64> kSpecial = {
    Id::sll,    Id::invalid, Id::srl,     Id::sra,    Id::sllv, Id::invalid, Id::srlv, Id::srav,  Id::jr,    Id::jalr,
    I,          I,           Id::syscall, Id::break_, I,        Id::sync,    Id::mfhi, Id::mthi,  Id::mflo,  Id::mtlo,
    Id::dsllv,  I,           Id::dsrlv,   Id::dsrav,  Id::mult, Id::multu,   Id::div,  Id::divu,  Id::dmult, Id::dmultu,
    Id::ddiv,   Id::ddivu,   Id::add,     Id::addu,   Id::sub,  Id::subu,    Id::and_, Id::or_,   Id::xor_,  Id::nor,
    I,          I,           Id::slt,     Id::sltu,   Id::dadd, Id::daddu,   Id::dsub, Id::dsubu, Id::tge,   Id::tgeu,
    Id::tlt,    Id::tltu,    Id::teq,     I,          Id::tne,  I,           Id::dsll, I,         Id::dsrl,  Id::dsra,
    Id::dsll32, I,           Id::dsrl32,  Id::dsra32,
};

// REGIMM, by the rt field.
constexpr std::array<Id, 32> kRegimm = {
    Id::bltz,  Id::bgez, Id::bltzl, Id::bgezl, I, I,          I,          I,           Id::tgei,    Id::tgeiu, Id::tlti,
    Id::tltiu, Id::teqi, I,         Id::tnei,  I, Id::bltzal, Id::bgezal, Id::bltzall, Id::bgezall, I,         I,
    I,         I,        I,         I,         I, I,          I,          I,           I,           I,
};

// The major opcodes; the group opcodes (0, 1, 16, 17) are decoded further.
constexpr std::array<Id, 64> kMajor = {
    I,         I,         Id::j,     Id::jal,    Id::beq, Id::bne,  Id::blez, Id::bgtz, Id::addi, Id::addiu, Id::slti,
    Id::sltiu, Id::andi,  Id::ori,   Id::xori,   Id::lui, I,        I,        I,        I,        Id::beql,  Id::bnel,
    Id::blezl, Id::bgtzl, Id::daddi, Id::daddiu, Id::ldl, Id::ldr,  I,        I,        I,        I,         Id::lb,
    Id::lh,    Id::lwl,   Id::lw,    Id::lbu,    Id::lhu, Id::lwr,  Id::lwu,  Id::sb,   Id::sh,   Id::swl,   Id::sw,
    Id::sdl,   Id::sdr,   Id::swr,   Id::cache,  Id::ll,  Id::lwc1, I,        I,        Id::lld,  Id::ldc1,  I,
    Id::ld,    Id::sc,    Id::swc1,  I,          I,       Id::scd,  Id::sdc1, I,        Id::sd,
};

// Coprocessor 1 arithmetic by function field, single and double precision; the conversions to
// the format itself (cvt.s.s, cvt.d.d) do not exist.
constexpr std::array<Id, 64> kSingle = {
    Id::add_s,
    Id::sub_s,
    Id::mul_s,
    Id::div_s,
    Id::sqrt_s,
    Id::abs_s,
    Id::mov_s,
    Id::neg_s,
    Id::round_l_s,
    Id::trunc_l_s,
    Id::ceil_l_s,
    Id::floor_l_s,
    Id::round_w_s,
    Id::trunc_w_s,
    Id::ceil_w_s,
    Id::floor_w_s,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    Id::cvt_d_s,
    I,
    I,
    Id::cvt_w_s,
    Id::cvt_l_s,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    Id::c_f_s,
    Id::c_un_s,
    Id::c_eq_s,
    Id::c_ueq_s,
    Id::c_olt_s,
    Id::c_ult_s,
    Id::c_ole_s,
    Id::c_ule_s,
    Id::c_sf_s,
    Id::c_ngle_s,
    Id::c_seq_s,
    Id::c_ngl_s,
    Id::c_lt_s,
    Id::c_nge_s,
    Id::c_le_s,
    Id::c_ngt_s,
};
// Laid out as kSingle except for the conversions: function 32 is cvt.s.d here and empty there,
// while 33 is cvt.d.s there and empty here. Comparisons take slots 48 to 63 in both.
constexpr std::array<Id, 64> kDouble = {
    Id::add_d,
    Id::sub_d,
    Id::mul_d,
    Id::div_d,
    Id::sqrt_d,
    Id::abs_d,
    Id::mov_d,
    Id::neg_d,
    Id::round_l_d,
    Id::trunc_l_d,
    Id::ceil_l_d,
    Id::floor_l_d,
    Id::round_w_d,
    Id::trunc_w_d,
    Id::ceil_w_d,
    Id::floor_w_d,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    Id::cvt_s_d,
    I,
    I,
    I,
    Id::cvt_w_d,
    Id::cvt_l_d,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    I,
    Id::c_f_d,
    Id::c_un_d,
    Id::c_eq_d,
    Id::c_ueq_d,
    Id::c_olt_d,
    Id::c_ult_d,
    Id::c_ole_d,
    Id::c_ule_d,
    Id::c_sf_d,
    Id::c_ngle_d,
    Id::c_seq_d,
    Id::c_ngl_d,
    Id::c_lt_d,
    Id::c_nge_d,
    Id::c_le_d,
    Id::c_ngt_d,
};

// The rs field picks a register move or a branch while it is below 16; from 16 up, the function
// field names the operation.
Id decode_cop0(std::uint32_t word) {
    const std::uint32_t rs = (word >> 21) & 31;
    const std::uint32_t rt = (word >> 16) & 31;
    switch (rs) {
        case 0:
            return Id::mfc0;
        case 1:
            return Id::dmfc0;
        case 4:
            return Id::mtc0;
        case 5:
            return Id::dmtc0;
        case 8: {
            // Bit 0 of rt chooses true over false and bit 1 the likely form, which gives the order
            // of this array: rt 3 is bc0tl. Larger values of rt would run past its end and are
            // invalid.
            constexpr Id branches[4] = {Id::bc0f, Id::bc0t, Id::bc0fl, Id::bc0tl};
            return rt < 4 ? branches[rt] : I;
        }
        default:
            break;
    }
    // What the switch did not take below 16, such as rs 2, is no instruction. Without this line
    // its low bits would be read as a function field.
    if (rs < 16) return I;
    switch (word & 63) {
        case 1:
            return Id::tlbr;
        case 2:
            return Id::tlbwi;
        case 6:
            return Id::tlbwr;
        case 8:
            return Id::tlbp;
        case 24:
            return Id::eret;
        default:
            return I;
    }
}

// The rs field is the format here: values up to 6 move registers, 8 is a branch, 16 and 17 are
// single and double arithmetic, 20 and 21 take a 32-bit or 64-bit integer as the source.
Id decode_cop1(std::uint32_t word) {
    const std::uint32_t fmt = (word >> 21) & 31;
    const std::uint32_t rt = (word >> 16) & 31;
    const std::uint32_t funct = word & 63;
    switch (fmt) {
        case 0:
            return Id::mfc1;
        case 1:
            return Id::dmfc1;
        case 2:
            return Id::cfc1;
        case 4:
            return Id::mtc1;
        case 5:
            return Id::dmtc1;
        case 6:
            return Id::ctc1;
        case 8: {
            constexpr Id branches[4] = {Id::bc1f, Id::bc1t, Id::bc1fl, Id::bc1tl};
            return rt < 4 ? branches[rt] : I;
        }
        case 16:
            return kSingle[funct];
        case 17:
            return kDouble[funct];
        case 20:
            // Integer sources can only be converted, to single with function 32 and to double with
            // 33, so no table is needed.
            return funct == 32 ? Id::cvt_s_w : (funct == 33 ? Id::cvt_d_w : I);
        case 21:
            return funct == 32 ? Id::cvt_s_l : (funct == 33 ? Id::cvt_d_l : I);
        default:
            return I;
    }
}

// Gives the true instruction before any renaming. Each index is cut to the width of its table, 5
// or 6 bits, so no word can read outside one.
Id decode_plain(std::uint32_t word) {
    const std::uint32_t opcode = word >> 26;
    switch (opcode) {
        case 0:
            return kSpecial[word & 63];
        case 1:
            return kRegimm[(word >> 16) & 31];
        case 16:
            return decode_cop0(word);
        case 17:
            return decode_cop1(word);
        default:
            return kMajor[opcode];
    }
}

// The pseudo-instruction name of an encoding, when it has one in use.
Id pseudo_name(Id id, std::uint32_t word) {
    const std::uint32_t rs = (word >> 21) & 31;
    const std::uint32_t rt = (word >> 16) & 31;
    switch (id) {
        case Id::sll:
            // Only the all-zero word is a nop. A shift that also does nothing, such as 0x00000040
            // (sll $zero, $zero, 1), stays sll.
            return word == 0 ? Id::nop : id;
        case Id::beq:
            // Has to come before the beqz test, which `beq $zero, $zero` would pass as well. This
            // name does not depend on the setting: 0x1000FFFF is `b` in any case.
            if (rs == 0 && rt == 0) return Id::b;
            return rt == 0 && pseudo_on(kBeqz) ? Id::beqz : id;
        case Id::bne:
            return rt == 0 && pseudo_on(kBnez) ? Id::bnez : id;
        case Id::or_:
        case Id::addu:
        case Id::daddu:
            // Only $zero in rt counts. With $zero in rs and another register in rt the instruction
            // keeps its own name, since the operands of a move are printed from rd and rs.
            return rt == 0 && pseudo_on(kMove) ? Id::move : id;
        case Id::nor:
            return rt == 0 && pseudo_on(kNot) ? Id::not_ : id;
        case Id::bgezal:
            // With $zero in rs the test "at least zero" holds at all times, which makes it an
            // unconditional call relative to its own address.
            return rs == 0 && pseudo_on(kBal) ? Id::bal : id;
        case Id::subu:
            // Not under the setting either, so code that looks for a subu from $zero has to look
            // for negu, and a table indexed by instruction needs an entry for both.
            return rs == 0 ? Id::negu : id;
        default:
            return id;
    }
}

constexpr const char* kRegisterNames[32] = {
    "zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7",
    "s0",   "s1", "s2", "s3", "s4", "s5", "s6", "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra",
};

std::string gpr(std::uint32_t n) { return std::string("$") + kRegisterNames[n & 31]; }
std::string fpr(std::uint32_t n) { return "$f" + std::to_string(n & 31); }
// The longest text is "0x" with eight digits and the terminator, 11 bytes, so the buffer cannot be
// too small.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}
// The cast makes the top bit a sign: 0xFFF8 prints as -8.
std::string signed_imm(std::uint16_t imm) { return std::to_string(static_cast<std::int16_t>(imm)); }

// Tests a run of neighbours in InstructionId, both ends included. The ranges in operands_of
// therefore rest on the enum's order: an instruction inserted within a run takes on that run's
// operand format.
bool in(Id id, Id first, Id last) { return id >= first && id <= last; }

// The operands of the instruction in the order assembly writes them.
std::string operands_of(const Instruction& in_) {
    const Id id = in_.id();
    const std::string rd = gpr(in_.rd()), rs = gpr(in_.rs()), rt = gpr(in_.rt());
    // Offset and base as loads and stores write them: immediate 0xFFF8 with rs 29 gives "-8($sp)".
    const std::string memory = signed_imm(in_.imm16()) + "(" + rs + ")";
    switch (id) {
        case Id::invalid:
            return hex(in_.word());
        case Id::nop:
        case Id::syscall:
        case Id::break_:
        case Id::sync:
        case Id::tlbr:
        case Id::tlbwi:
        case Id::tlbwr:
        case Id::tlbp:
        case Id::eret:
            return "";
        case Id::j:
        case Id::jal:
            return hex(in_.jump_target());
        case Id::b:
        case Id::bal:
        case Id::bc0f:
        case Id::bc0t:
        case Id::bc0fl:
        case Id::bc0tl:
        case Id::bc1f:
        case Id::bc1t:
        case Id::bc1fl:
        case Id::bc1tl:
            // These have no register to show: coprocessor branches test a condition, and in b and
            // bal the registers are known to be $zero.
            return hex(in_.branch_target());
        case Id::beq:
        case Id::bne:
        case Id::beql:
        case Id::bnel:
            return rs + ", " + rt + ", " + hex(in_.branch_target());
        case Id::jr:
        case Id::mthi:
        case Id::mtlo:
            return rs;
        case Id::jalr:
            return rd + ", " + rs;
        case Id::mfhi:
        case Id::mflo:
            return rd;
        case Id::lui:
            return rt + ", " + hex(in_.imm16());
        case Id::move:
        case Id::not_:
            // The rt operand is $zero, which the name already implies; for negu below it is rs
            // that is left out.
            return rd + ", " + rs;
        case Id::negu:
            return rd + ", " + rt;
        case Id::cache:
            // The rt field of cache is an operation number and not a register, hence the plain
            // number.
            return std::to_string(in_.rt()) + ", " + memory;
        case Id::lwc1:
        case Id::ldc1:
        case Id::swc1:
        case Id::sdc1:
            return fpr(in_.ft()) + ", " + memory;
        case Id::mfc0:
        case Id::dmfc0:
        case Id::mtc0:
        case Id::dmtc0:
            // Coprocessor 0 registers are printed by number, because the names in kRegisterNames
            // belong to the general registers alone.
            return rt + ", $" + std::to_string(in_.rd());
        case Id::mfc1:
        case Id::dmfc1:
        case Id::mtc1:
        case Id::dmtc1:
            return rt + ", " + fpr(in_.fs());
        case Id::cfc1:
        case Id::ctc1:
            return rt + ", $" + std::to_string(in_.fs());
        default:
            break;
    }
    // Shifts by a constant take their value from rt and leave rs out. For dsll32 and its kind the
    // field is printed as sa() gives it, without the 32 that the instruction adds.
    if (in(id, Id::sll, Id::sra) || in(id, Id::dsll, Id::dsra32))
        return rd + ", " + rt + ", " + std::to_string(in_.sa());
    // The value comes first and the register with the shift amount last, so rt stands before rs,
    // the reverse of the three-register arithmetic below.
    if (in(id, Id::sllv, Id::srav) || in(id, Id::dsllv, Id::dsrav)) return rd + ", " + rt + ", " + rs;
    // Multiplications and divisions leave their result in HI and LO, and traps have none, so no
    // destination is printed.
    if (in(id, Id::mult, Id::ddivu) || in(id, Id::tge, Id::tne)) return rs + ", " + rt;
    if (in(id, Id::add, Id::dsubu)) return rd + ", " + rs + ", " + rt;
    // Branches that compare rs with zero. beqz and bnez are here because the zero is in their
    // name; with those forms off the same words are beq and bne and print both registers.
    if (in(id, Id::bltz, Id::bgezl) || in(id, Id::bltzal, Id::bgezall) || id == Id::blez || id == Id::bgtz ||
        id == Id::blezl || id == Id::bgtzl || id == Id::beqz || id == Id::bnez) {
        return rs + ", " + hex(in_.branch_target());
    }
    if (in(id, Id::tgei, Id::tnei)) return rs + ", " + signed_imm(in_.imm16());
    // Logical operations extend the immediate with zeros, so it is shown as a bit pattern; the
    // arithmetic ones below extend its sign and show a signed decimal.
    if (id == Id::andi || id == Id::ori || id == Id::xori) return rt + ", " + rs + ", " + hex(in_.imm16());
    if (in(id, Id::addi, Id::sltiu) || id == Id::daddi || id == Id::daddiu) {
        return rt + ", " + rs + ", " + signed_imm(in_.imm16());
    }
    // The coprocessor 1 loads and stores have returned above with a float register, so rt is a
    // general register here.
    if (in(id, Id::ldl, Id::sd)) return rt + ", " + memory;
    const std::string fd = fpr(in_.fd()), fs = fpr(in_.fs()), ft = fpr(in_.ft());
    if (in(id, Id::c_f_s, Id::c_ngt_s) || in(id, Id::c_f_d, Id::c_ngt_d)) return fs + ", " + ft;
    if (in(id, Id::add_s, Id::div_s) || in(id, Id::add_d, Id::div_d)) return fd + ", " + fs + ", " + ft;
    // The rest are taken to be float operations with one source. An instruction new to the enum
    // that matches nothing above would be printed this way too.
    return fd + ", " + fs;
}

}  // namespace

// All five forms change in one store, so another thread sees the old set or the new one and no
// mixture. Instructions already built keep their names.
void set_decoder_pseudo_forms(const DecoderPseudoForms& forms) {
    unsigned bits = (forms.beqz ? kBeqz : 0) | (forms.bnez ? kBnez : 0) | (forms.move ? kMove : 0) |
                    (forms.not_ ? kNot : 0) | (forms.bal ? kBal : 0);
    g_pseudo_forms.store(bits, std::memory_order_relaxed);
}

DecoderPseudoForms decoder_pseudo_forms() {
    const unsigned bits = g_pseudo_forms.load(std::memory_order_relaxed);
    // The values are given by position, so they have to follow the order of the members in
    // DecoderPseudoForms.
    return {(bits & kBeqz) != 0, (bits & kBnez) != 0, (bits & kMove) != 0, (bits & kNot) != 0, (bits & kBal) != 0};
}

// Turns off the five optional names; nop, b and negu remain. The operation tables have no rows for
// beqz, bnez, move, not_ or bal, but do have them for the instructions behind those names, so call
// this before decoding code that is to be looked up there.
void configure_mips_decoder() { set_decoder_pseudo_forms({false, false, false, false, false}); }

// The name is settled here from the word and the setting of the moment, and later questions read
// id_ alone. The address plays no part in decoding; it serves the branch and jump targets.
Instruction::Instruction(std::uint32_t word, std::uint32_t vram)
    : word_(word), vram_(vram), id_(pseudo_name(decode_plain(word), word)) {}

// Lists true names and pseudo names alike, since id_ may hold either for the same word. Jumps (j,
// jal, jr, jalr) are not branches here.
bool Instruction::is_branch() const {
    switch (id_) {
        case Id::beq:
        case Id::bne:
        case Id::blez:
        case Id::bgtz:
        case Id::beql:
        case Id::bnel:
        case Id::blezl:
        case Id::bgtzl:
        case Id::bltz:
        case Id::bgez:
        case Id::bltzl:
        case Id::bgezl:
        case Id::bltzal:
        case Id::bgezal:
        case Id::bltzall:
        case Id::bgezall:
        case Id::bc0f:
        case Id::bc0t:
        case Id::bc0fl:
        case Id::bc0tl:
        case Id::bc1f:
        case Id::bc1t:
        case Id::bc1fl:
        case Id::bc1tl:
        case Id::b:
        case Id::beqz:
        case Id::bnez:
        case Id::bal:
            return true;
        default:
            return false;
    }
}

// The offset counts instructions from the delay slot. At 0x80001000 an immediate of 3 gives
// 0x80001004 + 12 = 0x80001010, and 0xFFFF, which is -1, gives the branch itself. The sum is
// unsigned, so a negative offset wraps to the right address.
std::uint32_t Instruction::branch_target() const {
    const auto offset = static_cast<std::int32_t>(static_cast<std::int16_t>(imm16())) * 4;
    return vram_ + 4 + static_cast<std::uint32_t>(offset);
}

// The field supplies 28 bits and the delay slot's address the top four: the word 0x0C000400 at
// 0x80001000 jumps to 0x80001000. It matters that the address is the delay slot's: a jump at
// 0x8FFFFFFC lands in the region of 0x90000000.
std::uint32_t Instruction::jump_target() const { return ((vram_ + 4) & 0xF0000000u) | ((word_ & 0x03FFFFFFu) << 2); }

// Looked up under the name in use, so a pseudo-instruction needs the right effect in its own row
// of the list. The answer concerns the field only; the register in it may still be $zero.
bool Instruction::writes_rd() const { return kInfo[static_cast<std::size_t>(id_)].writes == Writes::W_RD; }
bool Instruction::writes_rt() const { return kInfo[static_cast<std::size_t>(id_)].writes == Writes::W_RT; }

const char* Instruction::mnemonic() const { return mnemonic_of(id_); }

std::string Instruction::disassemble() const {
    if (id_ == Id::invalid) return ".word " + operands_of(*this);
    std::string operands = operands_of(*this);
    // The space is added only when operands follow, so `nop` has none after it.
    return operands.empty() ? std::string(mnemonic()) : std::string(mnemonic()) + " " + operands;
}

// The id is not checked; it has to be below Id::count, as those from the decoder are.
const char* mnemonic_of(InstructionId id) { return kInfo[static_cast<std::size_t>(id)].mnemonic; }

}  // namespace recompiler
