// The tests' assembler for the signal processor. Two passes over the text: the first places
// labels and `.equ` names (a `li` whose value is not known yet takes two words), the second
// encodes every line. Instructions are one table of mnemonics with the operand form and the
// fixed bits of their encoding, in the console's published instruction formats:
//
//   R      SPECIAL (0) | rs | rt | rd | sa | funct
//   I      opcode | rs | rt | 16-bit immediate
//   J      opcode | 26-bit word index of the target
//   COPz   0x10 + z | move kind in rs | rt | rd | 0, or, for a vector operation,
//          0x12 | 1 (bit 25) | e | vt | vs | vd | funct
//   LWC2/SWC2  0x32/0x3A | base | vt | form | e (bits 7-10) | 7-bit offset / size
#include "tests/support/guest_harness/rsp_assembler.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace test_support {

namespace {

// Turns assembly text into instruction words and a symbol map. assemble_rsp() hands the source to
// an Assembler, which walks the same lines twice: the first walk only counts words and defines
// names, the second evaluates operands and emits. Both walks must give a line the same number of
// words, or labels would move between them. The Form of a table row tells encode() which operands
// to expect and where their bits go, so an instruction with a known form needs only a new row.
// Errors found by the assembler's own checks are thrown with the source line number.
enum class Form {
    three_registers,      // rd, rs, rt
    shift,                // rd, rt, sa
    shift_variable,       // rd, rt, rs
    jump_register,        // rs
    jump_link_register,   // [rd,] rs
    break_code,           // [code]
    immediate_signed,     // rt, rs, imm
    immediate_unsigned,   // rt, rs, imm
    upper_immediate,      // rt, imm
    branch_two,           // rs, rt, target
    branch_one,           // rs, target
    jump,                 // target
    memory,               // rt, offset(base)
    cop0_move,            // rt, $rd
    vector_move,          // rt, $vN[e]
    control_move,         // rt, $vco
    vector_operation,     // vd, vs, vt[e]
    vector_element_move,  // vd[de], vt[e]
    no_operands,          // the fixed word
    vector_memory,        // vt[e], offset(base)
    // Pseudo instructions.
    load_immediate,  // rt, value
    move,            // rd, rs
    branch_always,   // target
    branch_zero,     // rs, target (beqz, bnez)
};

// One row of the instruction table. Rows of form vector_memory must set `size`, because encode()
// divides the byte offset by it; other forms leave it at 0 and do not read it.
struct Mnemonic {
    const char* name;
    Form form;
    std::uint32_t bits;  // the fixed fields
    unsigned size = 0;   // vector memory: the offset's scale
};

// These helpers build the fixed bits of a row, leaving the operand fields zero for encode() to OR
// in. The SPECIAL opcode is 0, so here the function code is already the whole pattern.
constexpr std::uint32_t special(std::uint32_t funct) { return funct; }
constexpr std::uint32_t op(std::uint32_t opcode) { return opcode << 26; }
// Opcode 1 picks its condition with the rt field, so these branches have no second register:
// regimm(0x11) is 0x04110000.
constexpr std::uint32_t regimm(std::uint32_t rt) { return op(1) | (rt << 16); }
// The move kind sits in the rs field: cop(2, 4) is 0x48000000 | 0x00800000, or 0x48800000.
constexpr std::uint32_t cop(std::uint32_t z, std::uint32_t kind) { return op(0x10 + z) | (kind << 21); }
// Bit 25 marks a vector operation as opposed to a register move: vector_op(0x10) is 0x4A000010.
constexpr std::uint32_t vector_op(std::uint32_t funct) { return op(0x12) | (1u << 25) | funct; }
// The form number goes where rd would be: vector_memory_op(0x32, 4) is 0xC8002000.
constexpr std::uint32_t vector_memory_op(std::uint32_t opcode, std::uint32_t form) { return op(opcode) | (form << 11); }

// Names must be lower case, since parse_line() lowers the mnemonic before the lookup. Some pseudo
// instructions are real ones with register fields left at zero: `move` is an `or` with $zero, `b`
// is a `beq` of $zero with itself, and `beqz` and `bnez` compare against $zero. The bits of `li`
// are not used, because load_immediate() builds its words itself.
const Mnemonic kMnemonics[] = {
    {"add", Form::three_registers, special(0x20)},
    {"addu", Form::three_registers, special(0x21)},
    {"sub", Form::three_registers, special(0x22)},
    {"subu", Form::three_registers, special(0x23)},
    {"and", Form::three_registers, special(0x24)},
    {"or", Form::three_registers, special(0x25)},
    {"xor", Form::three_registers, special(0x26)},
    {"nor", Form::three_registers, special(0x27)},
    {"slt", Form::three_registers, special(0x2A)},
    {"sltu", Form::three_registers, special(0x2B)},
    {"sll", Form::shift, special(0x00)},
    {"srl", Form::shift, special(0x02)},
    {"sra", Form::shift, special(0x03)},
    {"sllv", Form::shift_variable, special(0x04)},
    {"srlv", Form::shift_variable, special(0x06)},
    {"srav", Form::shift_variable, special(0x07)},
    {"jr", Form::jump_register, special(0x08)},
    {"jalr", Form::jump_link_register, special(0x09)},
    {"break", Form::break_code, special(0x0D)},
    {"addi", Form::immediate_signed, op(0x08)},
    {"addiu", Form::immediate_signed, op(0x09)},
    {"slti", Form::immediate_signed, op(0x0A)},
    {"sltiu", Form::immediate_signed, op(0x0B)},
    {"andi", Form::immediate_unsigned, op(0x0C)},
    {"ori", Form::immediate_unsigned, op(0x0D)},
    {"xori", Form::immediate_unsigned, op(0x0E)},
    {"lui", Form::upper_immediate, op(0x0F)},
    {"beq", Form::branch_two, op(0x04)},
    {"bne", Form::branch_two, op(0x05)},
    {"blez", Form::branch_one, op(0x06)},
    {"bgtz", Form::branch_one, op(0x07)},
    {"bltz", Form::branch_one, regimm(0x00)},
    {"bgez", Form::branch_one, regimm(0x01)},
    {"bltzal", Form::branch_one, regimm(0x10)},
    {"bgezal", Form::branch_one, regimm(0x11)},
    {"j", Form::jump, op(0x02)},
    {"jal", Form::jump, op(0x03)},
    {"lb", Form::memory, op(0x20)},
    {"lh", Form::memory, op(0x21)},
    {"lw", Form::memory, op(0x23)},
    {"lbu", Form::memory, op(0x24)},
    {"lhu", Form::memory, op(0x25)},
    {"sb", Form::memory, op(0x28)},
    {"sh", Form::memory, op(0x29)},
    {"sw", Form::memory, op(0x2B)},
    {"mfc0", Form::cop0_move, cop(0, 0)},
    {"mtc0", Form::cop0_move, cop(0, 4)},
    {"mfc2", Form::vector_move, cop(2, 0)},
    {"mtc2", Form::vector_move, cop(2, 4)},
    {"cfc2", Form::control_move, cop(2, 2)},
    {"ctc2", Form::control_move, cop(2, 6)},
    {"vmulf", Form::vector_operation, vector_op(0x00)},
    {"vmudl", Form::vector_operation, vector_op(0x04)},
    {"vmudm", Form::vector_operation, vector_op(0x05)},
    {"vmudn", Form::vector_operation, vector_op(0x06)},
    {"vmudh", Form::vector_operation, vector_op(0x07)},
    {"vmadm", Form::vector_operation, vector_op(0x0D)},
    {"vmadn", Form::vector_operation, vector_op(0x0E)},
    {"vmadh", Form::vector_operation, vector_op(0x0F)},
    {"vadd", Form::vector_operation, vector_op(0x10)},
    {"vsub", Form::vector_operation, vector_op(0x11)},
    {"vaddc", Form::vector_operation, vector_op(0x14)},
    {"vlt", Form::vector_operation, vector_op(0x20)},
    {"vmrg", Form::vector_operation, vector_op(0x27)},
    {"vand", Form::vector_operation, vector_op(0x28)},
    {"vxor", Form::vector_operation, vector_op(0x2C)},
    {"vmov", Form::vector_element_move, vector_op(0x33)},
    {"vnop", Form::no_operands, vector_op(0x37)},
    {"lbv", Form::vector_memory, vector_memory_op(0x32, 0), 1},
    {"lsv", Form::vector_memory, vector_memory_op(0x32, 1), 2},
    {"llv", Form::vector_memory, vector_memory_op(0x32, 2), 4},
    {"ldv", Form::vector_memory, vector_memory_op(0x32, 3), 8},
    {"lqv", Form::vector_memory, vector_memory_op(0x32, 4), 16},
    {"lrv", Form::vector_memory, vector_memory_op(0x32, 5), 16},
    {"lpv", Form::vector_memory, vector_memory_op(0x32, 6), 8},
    {"luv", Form::vector_memory, vector_memory_op(0x32, 7), 8},
    {"lhv", Form::vector_memory, vector_memory_op(0x32, 8), 16},
    {"lfv", Form::vector_memory, vector_memory_op(0x32, 9), 16},
    {"ltv", Form::vector_memory, vector_memory_op(0x32, 11), 16},
    {"sbv", Form::vector_memory, vector_memory_op(0x3A, 0), 1},
    {"ssv", Form::vector_memory, vector_memory_op(0x3A, 1), 2},
    {"slv", Form::vector_memory, vector_memory_op(0x3A, 2), 4},
    {"sdv", Form::vector_memory, vector_memory_op(0x3A, 3), 8},
    {"sqv", Form::vector_memory, vector_memory_op(0x3A, 4), 16},
    {"srv", Form::vector_memory, vector_memory_op(0x3A, 5), 16},
    {"spv", Form::vector_memory, vector_memory_op(0x3A, 6), 8},
    {"suv", Form::vector_memory, vector_memory_op(0x3A, 7), 8},
    {"shv", Form::vector_memory, vector_memory_op(0x3A, 8), 16},
    {"sfv", Form::vector_memory, vector_memory_op(0x3A, 9), 16},
    {"swv", Form::vector_memory, vector_memory_op(0x3A, 10), 16},
    {"stv", Form::vector_memory, vector_memory_op(0x3A, 11), 16},
    {"nop", Form::no_operands, 0},
    {"li", Form::load_immediate, 0},
    {"move", Form::move, special(0x25)},
    {"b", Form::branch_always, op(0x04)},
    {"beqz", Form::branch_zero, op(0x04)},
    {"bnez", Form::branch_zero, op(0x05)},
};

// A linear search that needs an exact match; null means the name is unknown, and the caller turns
// that into an error with a line number.
const Mnemonic* find_mnemonic(const std::string& name) {
    for (const Mnemonic& mnemonic : kMnemonics) {
        if (name == mnemonic.name) return &mnemonic;
    }
    return nullptr;
}

// Names without the leading `$`. Register 30 has two names, fp and s8; plain numbers are handled
// in scalar_register() and need no entry.
constexpr std::pair<const char*, unsigned> kRegisterNames[] = {
    {"zero", 0}, {"at", 1},  {"v0", 2},  {"v1", 3},  {"a0", 4},  {"a1", 5},  {"a2", 6},  {"a3", 7},  {"t0", 8},
    {"t1", 9},   {"t2", 10}, {"t3", 11}, {"t4", 12}, {"t5", 13}, {"t6", 14}, {"t7", 15}, {"s0", 16}, {"s1", 17},
    {"s2", 18},  {"s3", 19}, {"s4", 20}, {"s5", 21}, {"s6", 22}, {"s7", 23}, {"t8", 24}, {"t9", 25}, {"k0", 26},
    {"k1", 27},  {"gp", 28}, {"sp", 29}, {"fp", 30}, {"s8", 30}, {"ra", 31},
};

// Strips white space at both ends, which includes the carriage return left by a CRLF line end. The
// result is a copy, so it does not depend on the text passed in.
std::string trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// Splits at commas outside brackets: "$t0, 4($sp)" gives "$t0" and "4($sp)". Blank text gives no
// operands, but an empty place between or after commas counts as an empty operand, so "1," gives
// two and the count checks can notice it.
std::vector<std::string> split_operands(const std::string& text) {
    std::vector<std::string> operands;
    if (trim(text).empty()) return operands;
    std::size_t start = 0;
    int depth = 0;
    // The index runs one past the end so that the last operand, which has no comma after it, is
    // pushed by the same branch.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == ',' && depth == 0)) {
            operands.push_back(trim(std::string_view(text).substr(start, i - start)));
            start = i + 1;
        } else if (text[i] == '(' || text[i] == '[') {
            ++depth;
        } else if (text[i] == ')' || text[i] == ']') {
            --depth;
        }
    }
    return operands;
}

// Holds the state of both passes. assemble() moves the results out, so an object serves for one
// assembly.
class Assembler {
public:
    Assembler(std::string_view source, std::uint32_t origin) : origin_(origin) {
        std::size_t start = 0;
        // Blank lines are kept so that line numbers in messages match the source. With `<=`, a
        // text that ends in a newline gives one more empty line, which produces nothing.
        while (start <= source.size()) {
            std::size_t end = source.find('\n', start);
            if (end == std::string_view::npos) end = source.size();
            lines_.emplace_back(source.substr(start, end - start));
            start = end + 1;
        }
    }

    // The order matters: the first pass fills symbols_ and li_one_word_, which the second needs
    // for forward references and for the size of a `li`.
    RspAssembly assemble() {
        pass(false);
        pass(true);
        return {std::move(words_), std::move(symbols_)};
    }

private:
    // A line with its labels and comment removed; the operands are still text, since their meaning
    // depends on the mnemonic.
    struct Statement {
        std::string mnemonic;
        std::vector<std::string> operands;
    };

    // Being noreturn lets functions such as scalar_register() and encode() end in a call to it
    // without a return value.
    [[noreturn]] void fail(const std::string& message) const {
        throw std::runtime_error("line " + std::to_string(line_number_) + ": " + message);
    }

    // Labels off the front of the line; what is left is a statement, if any.
    std::optional<Statement> parse_line(std::string line) {
        // The comment goes first, so a colon inside it cannot be taken for a label.
        std::size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        line = trim(line);
        // Loops because several labels may stand before one statement, as in "a: b: nop", and they
        // then share one address. Text before a colon that is not an identifier stays in the line
        // and is left for the statement parser.
        for (;;) {
            std::size_t colon = line.find(':');
            if (colon == std::string::npos) break;
            std::string label = trim(std::string_view(line).substr(0, colon));
            if (label.empty() || !is_identifier(label)) break;
            // The statement has not been emitted yet, so address() is that of the word which
            // follows the label.
            define(label, address());
            line = trim(std::string_view(line).substr(colon + 1));
        }
        if (line.empty()) return std::nullopt;
        std::size_t space = line.find_first_of(" \t");
        Statement statement;
        statement.mnemonic = line.substr(0, space);
        // Only the mnemonic is lowered; symbol and register names keep their case and are compared
        // exactly.
        std::transform(statement.mnemonic.begin(), statement.mnemonic.end(), statement.mnemonic.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (space != std::string::npos) statement.operands = split_operands(line.substr(space + 1));
        return statement;
    }

    // A name may not start with a digit, because factor() takes a token with a leading digit for a
    // number. Dots are allowed, so ".loop" works.
    static bool is_identifier(const std::string& text) {
        if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0]))) return false;
        return std::all_of(text.begin(), text.end(),
                           [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
    }

    // Labels and `.equ` names share one map, so they may not repeat each other. Duplicates are
    // looked for in the first pass only, since the second defines the same names again and finds
    // them present.
    void define(const std::string& name, std::uint32_t value) {
        if (!final_ && symbols_.count(name) != 0) fail("'" + name + "' is defined twice");
        symbols_[name] = value;
    }

    // position_ counts words, not bytes: with origin 0x1000 and three words placed, this is
    // 0x100C. During encode() it is the address of the instruction being encoded, because emit()
    // moves on afterwards.
    std::uint32_t address() const { return origin_ + 4 * static_cast<std::uint32_t>(position_); }

    // The position advances in both passes, so the first pass lays out addresses without storing
    // words.
    void emit(std::uint32_t word) {
        if (final_) words_.push_back(word);
        ++position_;
    }

    // Resets what depends on the place in the source. symbols_ and li_one_word_ are left alone, as
    // they carry the first pass's results into the second.
    void pass(bool final) {
        final_ = final;
        position_ = 0;
        line_number_ = 0;
        li_sizes_index_ = 0;
        for (const std::string& line : lines_) {
            ++line_number_;
            std::optional<Statement> statement = parse_line(line);
            if (statement) assemble_statement(*statement);
        }
    }

    void assemble_statement(const Statement& s) {
        // Accepted without effect and without a look at their operands.
        if (s.mnemonic == ".set" || s.mnemonic == ".text") return;
        // The value is evaluated in both passes, and the first fails on an unknown name, so an
        // `.equ` may use only names defined above it.
        if (s.mnemonic == ".equ") {
            expect_operands(s, 2);
            define(s.operands[0], evaluate(s.operands[1]));
            return;
        }
        // The operand is an absolute address, not a distance from the origin: at 0x1000, `.org
        // 0x1010` emits four zero words. It moves later labels, so its value must be known in the
        // first pass too.
        if (s.mnemonic == ".org") {
            // Zero words (no-operations) up to the address.
            expect_operands(s, 1);
            std::uint32_t target = evaluate(s.operands[0]);
            // A multiple of 4 is needed because the loop below moves four bytes at a time.
            if (target < address() || (target & 3) != 0) fail("'.org " + s.operands[0] + "' goes backwards");
            while (address() < target) emit(0);
            return;
        }
        if (s.mnemonic == ".word") {
            // One word per operand. The first pass does not evaluate them, so a `.word` may name a
            // label that comes later.
            for (const std::string& operand : s.operands) emit(final_ ? evaluate(operand) : 0);
            return;
        }
        const Mnemonic* mnemonic = find_mnemonic(s.mnemonic);
        if (mnemonic == nullptr) fail("unknown instruction '" + s.mnemonic + "'");
        // Has to come before the general first-pass path below, which reserves exactly one word.
        if (mnemonic->form == Form::load_immediate) {
            load_immediate(s);
            return;
        }
        // Operands are not looked at yet, because they may name later labels; mistakes in them are
        // reported by the second pass.
        if (!final_) {
            emit(0);
            return;
        }
        emit(encode(*mnemonic, s));
    }

    // li: one word when the value fits an addiu or an ori, else lui and ori. A value not known
    // in the first pass takes two words in both.
    void load_immediate(const Statement& s) {
        expect_operands(s, 2);
        if (!final_) {
            std::optional<std::uint32_t> known = try_evaluate(s.operands[1]);
            // Unknown means a name defined further down. It gets two words even if the value later
            // proves small, as the labels after it have already been placed on that size.
            bool one = known && fits_one_word(*known);
            li_one_word_.push_back(one);
            emit(0);
            if (!one) emit(0);
            return;
        }
        std::uint32_t value = evaluate(s.operands[1]);
        std::uint32_t rt = scalar_register(s.operands[0]);
        // The choice is replayed, not made again: by now every name is known, and a fresh test
        // could pick one word where two were reserved. Entries are used in source order, one for
        // each `li`.
        bool one = li_one_word_.at(li_sizes_index_++);
        if (one) {
            auto signed_value = static_cast<std::int32_t>(value);
            // An addiu sign-extends its immediate, so -1 is encoded as 0xFFFF. A value such as
            // 0x8000 would turn negative that way and goes to the zero-extending ori instead.
            if (signed_value >= -32768 && signed_value <= 32767) {
                emit(op(0x09) | (rt << 16) | (value & 0xFFFF));
            } else {
                // No mask is needed, since fits_one_word() let through only values up to 0xFFFF
                // here.
                emit(op(0x0D) | (rt << 16) | value);
            }
            return;
        }
        // The upper half goes first, then the ori fills in the lower half, which lui cleared:
        // 0x12345 becomes lui 1 and ori 0x2345.
        emit(op(0x0F) | (rt << 16) | (value >> 16));
        emit(op(0x0D) | (rt << 21) | (rt << 16) | (value & 0xFFFF));
    }

    static bool fits_one_word(std::uint32_t value) {
        auto signed_value = static_cast<std::int32_t>(value);
        return (signed_value >= -32768 && signed_value <= 32767) || value <= 0xFFFF;
    }

    void expect_operands(const Statement& s, std::size_t count) const {
        if (s.operands.size() != count) {
            fail("'" + s.mnemonic + "' takes " + std::to_string(count) + " operands, not " +
                 std::to_string(s.operands.size()));
        }
    }

    // Runs in the second pass only. The register helpers return bits already shifted into place,
    // so each case ORs the operands into the row's fixed bits; the order of the operands in the
    // text differs from the order of the fields.
    std::uint32_t encode(const Mnemonic& m, const Statement& s) {
        const std::vector<std::string>& o = s.operands;
        switch (m.form) {
            case Form::three_registers:
                expect_operands(s, 3);
                return m.bits | rs_field(o[1]) | rt_field(o[2]) | rd_field(o[0]);
            case Form::shift:
                expect_operands(s, 3);
                // The amount fills bits 6-10, so 31 is the largest that stays within its field.
                return m.bits | rd_field(o[0]) | rt_field(o[1]) | (unsigned_value(o[2], 31) << 6);
            case Form::shift_variable:
                expect_operands(s, 3);
                // The value to shift goes into rt and the amount into rs, so the last two operands
                // sit the other way round than in three_registers.
                return m.bits | rd_field(o[0]) | rt_field(o[1]) | rs_field(o[2]);
            case Form::jump_register:
                expect_operands(s, 1);
                return m.bits | rs_field(o[0]);
            case Form::jump_link_register:
                // With a single operand the link goes to $ra, register 31.
                if (o.size() == 1) return m.bits | rs_field(o[0]) | (31u << 11);
                expect_operands(s, 2);
                return m.bits | rd_field(o[0]) | rs_field(o[1]);
            case Form::break_code:
                if (o.empty()) return m.bits;
                expect_operands(s, 1);
                // Ten bits at 16-25, which keeps the code clear of the opcode.
                return m.bits | (unsigned_value(o[0], 0x3FF) << 16);
            case Form::immediate_signed:
                expect_operands(s, 3);
                return m.bits | rt_field(o[0]) | rs_field(o[1]) | signed16(o[2]);
            case Form::immediate_unsigned:
                expect_operands(s, 3);
                return m.bits | rt_field(o[0]) | rs_field(o[1]) | unsigned_value(o[2], 0xFFFF);
            case Form::upper_immediate:
                expect_operands(s, 2);
                return m.bits | rt_field(o[0]) | unsigned_value(o[1], 0xFFFF);
            case Form::branch_two:
                expect_operands(s, 3);
                return m.bits | rs_field(o[0]) | rt_field(o[1]) | branch_offset(o[2]);
            case Form::branch_one:
                expect_operands(s, 2);
                return m.bits | rs_field(o[0]) | branch_offset(o[1]);
            case Form::jump:
                expect_operands(s, 1);
                return m.bits | jump_field(o[0]);
            case Form::memory: {
                expect_operands(s, 2);
                auto [offset, base] = memory_operand(o[1]);
                return m.bits | rt_field(o[0]) | (base << 21) | signed16(offset);
            }
            case Form::cop0_move:
                expect_operands(s, 2);
                return m.bits | rt_field(o[0]) | (cop0_register(o[1]) << 11);
            case Form::vector_move: {
                expect_operands(s, 2);
                auto [vr, element] = vector_register(o[1], 15);
                return m.bits | rt_field(o[0]) | (vr << 11) | (element << 7);
            }
            case Form::control_move:
                expect_operands(s, 2);
                return m.bits | rt_field(o[0]) | (control_register(o[1]) << 11);
            case Form::vector_operation: {
                expect_operands(s, 3);
                // A maximum of 0 rejects an element on these two operands, apart from an explicit
                // [0]; only the last one has an element field in the word.
                auto [vd, vd_element] = vector_register(o[0], 0);
                auto [vs, vs_element] = vector_register(o[1], 0);
                auto [vt, e] = vector_register(o[2], 15);
                return m.bits | (e << 21) | (vt << 16) | (vs << 11) | (vd << 6);
            }
            case Form::vector_element_move: {
                expect_operands(s, 2);
                // The destination element takes the field that holds vs in other vector
                // operations, and it is limited to the eight lanes of a register.
                auto [vd, de] = vector_register(o[0], 7);
                auto [vt, e] = vector_register(o[1], 15);
                return m.bits | (e << 21) | (vt << 16) | (de << 11) | (vd << 6);
            }
            case Form::no_operands:
                expect_operands(s, 0);
                return m.bits;
            case Form::vector_memory: {
                expect_operands(s, 2);
                auto [vt, element] = vector_register(o[0], 15);
                auto [offset, base] = memory_operand(o[1]);
                // The offset is written in bytes but encoded in units of the access size. The
                // casts to a signed type keep a negative offset negative through the division.
                auto bytes = static_cast<std::int32_t>(evaluate(offset));
                if (bytes % static_cast<std::int32_t>(m.size) != 0) {
                    fail("the offset " + std::to_string(bytes) + " is not a multiple of " + std::to_string(m.size));
                }
                std::int32_t scaled = bytes / static_cast<std::int32_t>(m.size);
                // Seven signed bits after scaling: with a size of 16 the offsets run from -1024 to
                // 1008. An offset of 32 is stored as 2, and -16 as -1, which the mask turns into
                // 0x7F.
                if (scaled < -64 || scaled > 63) fail("the offset " + std::to_string(bytes) + " is out of range");
                return m.bits | (base << 21) | (vt << 16) | (element << 7) |
                       (static_cast<std::uint32_t>(scaled) & 0x7F);
            }
            case Form::move:
                expect_operands(s, 2);
                return m.bits | rd_field(o[0]) | rs_field(o[1]);
            case Form::branch_always:
                expect_operands(s, 1);
                return m.bits | branch_offset(o[0]);
            case Form::branch_zero:
                expect_operands(s, 2);
                return m.bits | rs_field(o[0]) | branch_offset(o[1]);
            // assemble_statement() has already taken `li` away, so this form does not get here in
            // normal use.
            case Form::load_immediate:
                break;
        }
        fail("cannot encode '" + s.mnemonic + "'");
    }

    // --- Operands ---

    std::uint32_t scalar_register(const std::string& text) const {
        if (text.size() < 2 || text[0] != '$') fail("'" + text + "' is not a register");
        std::string name = text.substr(1);
        if (std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
            unsigned number = static_cast<unsigned>(std::stoul(name));
            if (number > 31) fail("'" + text + "' is not a register");
            return number;
        }
        for (const auto& [known, number] : kRegisterNames) {
            if (name == known) return number;
        }
        fail("'" + text + "' is not a register");
    }
    std::uint32_t rs_field(const std::string& text) const { return scalar_register(text) << 21; }
    std::uint32_t rt_field(const std::string& text) const { return scalar_register(text) << 16; }
    std::uint32_t rd_field(const std::string& text) const { return scalar_register(text) << 11; }

    // With a `$` this is read like a scalar register; otherwise it is an expression, so a test can
    // name the registers with `.equ`.
    std::uint32_t cop0_register(const std::string& text) const {
        std::uint32_t number = text.size() > 1 && text[0] == '$' ? scalar_register(text) : evaluate(text);
        if (number > 31) fail("'" + text + "' is not a coprocessor register");
        return number;
    }

    std::uint32_t control_register(const std::string& text) const {
        if (text == "$vco") return 0;
        if (text == "$vcc") return 1;
        if (text == "$vce") return 2;
        fail("'" + text + "' is not $vco, $vcc or $vce");
    }

    // $vN or $vN[element]; the element at most `max_element`.
    std::pair<std::uint32_t, std::uint32_t> vector_register(const std::string& text, std::uint32_t max_element) const {
        std::size_t bracket = text.find('[');
        std::string name = trim(std::string_view(text).substr(0, bracket));
        if (name.size() < 3 || name.rfind("$v", 0) != 0) fail("'" + text + "' is not a vector register");
        std::string digits = name.substr(2);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
            fail("'" + text + "' is not a vector register");
        }
        std::uint32_t number = static_cast<std::uint32_t>(std::stoul(digits));
        if (number > 31) fail("'" + text + "' is not a vector register");
        std::uint32_t element = 0;
        if (bracket != std::string::npos) {
            if (text.back() != ']') fail("'" + text + "' has no closing bracket");
            // The element is a full expression, so "$v3[N+1]" works when N is defined.
            element = evaluate(text.substr(bracket + 1, text.size() - bracket - 2));
        }
        if (element > max_element) fail("the element of '" + text + "' is out of range");
        return {number, element};
    }

    // offset(base): the offset text and the base register.
    std::pair<std::string, std::uint32_t> memory_operand(const std::string& text) const {
        // Searching from the right for "($" lets the offset have parentheses of its own:
        // "(A+4)*2($t0)" splits into "(A+4)*2" and "$t0".
        std::size_t open = text.rfind("($");
        if (open == std::string::npos || text.back() != ')') fail("'" + text + "' is not offset(base)");
        std::string offset = trim(std::string_view(text).substr(0, open));
        std::uint32_t base = scalar_register(text.substr(open + 1, text.size() - open - 2));
        // A bare "($t0)" means offset 0.
        return {offset.empty() ? "0" : offset, base};
    }

    // The value is taken as signed 32-bit: -1 gives 0xFFFF, whereas 65535 is refused because the
    // processor would sign-extend it to -1.
    std::uint32_t signed16(const std::string& text) const {
        auto value = static_cast<std::int32_t>(evaluate(text));
        if (value < -32768 || value > 32767) fail("'" + text + "' does not fit a signed 16-bit immediate");
        return static_cast<std::uint32_t>(value) & 0xFFFF;
    }

    // A negative number wraps to a large one and so fails the check: -1 becomes 0xFFFFFFFF.
    std::uint32_t unsigned_value(const std::string& text, std::uint32_t max) const {
        std::uint32_t value = evaluate(text);
        if (value > max) fail("'" + text + "' is out of range");
        return value;
    }

    std::uint32_t branch_offset(const std::string& text) const {
        std::uint32_t target = evaluate(text);
        // Branches count words from the instruction after the branch, so a branch to itself has
        // distance -4 and is encoded as 0xFFFF. The 64-bit subtraction keeps the sign for backward
        // targets.
        auto distance = static_cast<std::int64_t>(target) - static_cast<std::int64_t>(address() + 4);
        if ((distance & 3) != 0 || distance / 4 < -32768 || distance / 4 > 32767) {
            fail("the branch target '" + text + "' is out of reach");
        }
        return static_cast<std::uint32_t>(distance / 4) & 0xFFFF;
    }

    std::uint32_t jump_field(const std::string& text) const {
        std::uint32_t target = evaluate(text);
        // A jump stores 26 bits of word index and takes the top four address bits from the
        // instruction that follows it, so the target must share them. For example, 0x04001080 is
        // stored as 0x01000420.
        if ((target & 3) != 0 || (target & 0xF0000000u) != ((address() + 4) & 0xF0000000u)) {
            fail("the jump target '" + text + "' is out of reach");
        }
        return (target >> 2) & 0x03FFFFFFu;
    }

    // --- Expressions: sums and products of numbers, symbols and parentheses ---

    std::uint32_t evaluate(const std::string& text) const {
        std::optional<std::uint32_t> value = try_evaluate(text);
        if (!value) fail("'" + text + "' is not a known value");
        return *value;
    }

    // Gives an empty optional if a name is not defined yet, which can happen only in the first
    // pass. Malformed text fails in both passes, and so does anything left over after the
    // expression.
    std::optional<std::uint32_t> try_evaluate(const std::string& text) const {
        std::size_t at = 0;
        bool known = true;
        std::int64_t value = sum(text, at, known);
        skip_spaces(text, at);
        if (at != text.size()) fail("'" + text + "' is not an expression");
        if (!known) return std::nullopt;
        // The sums are done in 64 bits and cut to the low 32 here, so -1 becomes 0xFFFFFFFF. A
        // symbol holding that value still adds up properly: plus 1 it is 0x100000000, cut to 0.
        return static_cast<std::uint32_t>(value);
    }

    static void skip_spaces(const std::string& text, std::size_t& at) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    }

    // Works from left to right, so 8-2-1 is 5. Products are read as units, which gives `*` the
    // higher precedence.
    std::int64_t sum(const std::string& text, std::size_t& at, bool& known) const {
        std::int64_t value = product(text, at, known);
        for (;;) {
            skip_spaces(text, at);
            if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return value;
            char sign = text[at++];
            std::int64_t next = product(text, at, known);
            value = sign == '+' ? value + next : value - next;
        }
    }

    std::int64_t product(const std::string& text, std::size_t& at, bool& known) const {
        std::int64_t value = factor(text, at, known);
        for (;;) {
            skip_spaces(text, at);
            if (at >= text.size() || text[at] != '*') return value;
            ++at;
            value *= factor(text, at, known);
        }
    }

    // A number, a symbol, a parenthesised sum or a minus sign before another factor. `at` is left
    // just behind what was read, and `known` is only ever cleared, so one undefined name marks the
    // whole expression.
    std::int64_t factor(const std::string& text, std::size_t& at, bool& known) const {
        skip_spaces(text, at);
        if (at >= text.size()) fail("'" + text + "' ends too early");
        if (text[at] == '-') {
            ++at;
            return -factor(text, at, known);
        }
        if (text[at] == '(') {
            ++at;
            std::int64_t value = sum(text, at, known);
            skip_spaces(text, at);
            if (at >= text.size() || text[at] != ')') fail("'" + text + "' has no closing parenthesis");
            ++at;
            return value;
        }
        std::size_t start = at;
        while (at < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' || text[at] == '.')) {
            ++at;
        }
        std::string token = text.substr(start, at - start);
        if (token.empty()) fail("'" + text + "' is not an expression");
        if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            std::size_t used = 0;
            // Base 0 lets the prefix choose: 0x10 is 16, 010 is octal 8, and 10 is ten. Checking
            // `used` rejects tokens such as 12ab, where the conversion stops early.
            std::int64_t value = std::stoll(token, &used, 0);
            if (used != token.size()) fail("'" + token + "' is not a number");
            return value;
        }
        auto found = symbols_.find(token);
        if (found == symbols_.end()) {
            if (final_) fail("'" + token + "' is not defined");
            // Parsing goes on with 0 as a placeholder so that the rest is still checked for
            // syntax; try_evaluate() throws the sum away.
            known = false;
            return 0;
        }
        return found->second;
    }

    // The address of the first word; labels, `.org` and branch distances are all in these absolute
    // addresses.
    std::uint32_t origin_;
    std::vector<std::string> lines_;
    std::map<std::string, std::uint32_t> symbols_;
    std::vector<std::uint32_t> words_;
    // One entry per `li` in source order, written by the first pass and read through
    // li_sizes_index_ in the second.
    std::vector<bool> li_one_word_;
    std::size_t li_sizes_index_ = 0;
    std::size_t position_ = 0;
    std::size_t line_number_ = 0;
    bool final_ = false;
};

}  // namespace

// Finds labels and `.equ` names alike, as both are in the same map.
std::uint32_t RspAssembly::symbol(const std::string& name) const {
    auto found = symbols.find(name);
    if (found == symbols.end()) throw std::out_of_range("no symbol '" + name + "' in the assembly");
    return found->second;
}

std::vector<std::uint8_t> RspAssembly::big_endian_bytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(words.size() * 4);
    for (std::uint32_t word : words) {
        // The highest byte goes first whatever the host's byte order: 0x12345678 becomes 12 34 56
        // 78.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return bytes;
}

RspAssembly assemble_rsp(std::string_view source, std::uint32_t origin) { return Assembler(source, origin).assemble(); }

}  // namespace test_support
