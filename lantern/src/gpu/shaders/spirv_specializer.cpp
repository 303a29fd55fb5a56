// The raster shaders' render parameters are specialization constants. Handing them to the
// driver as such would make it compile the whole ubershader for every key; folding them here
// instead leaves the driver a module with only the paths the key takes. The module's words are
// never changed: each call works on a copy in the calling thread's scratch state, guided by the
// dependency graph and evaluation order that parsing computed once.

#include "lantern/src/gpu/shaders/spirv_specializer.h"

#include "lantern/src/gpu/shaders/spirv_opcode_names.h"
#include "platform/thread_owned.h"

#define SPV_ENABLE_UTILITY_CODE
#include <spirv/unified1/spirv.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Lantern {

namespace {

// The comparison is made on whole words without swapping bytes, so a module stored in the other
// byte order reads as 0x03022307 and is refused.
constexpr uint32_t MagicNumber = 0x07230203u;
// The version word holds the major number in bits 16 to 23 and the minor in bits 8 to 15, so
// 0x10600 is version 1.6.
constexpr uint32_t MaxVersion = 0x10600u;
// The header is magic number, version, generator, id bound and schema. Specialization copies it
// unchanged, and instructions start at word 5.
constexpr uint32_t HeaderWords = 5;
constexpr uint32_t SpecIdDecoration = 1;
// Specialization constants are kept in a table by id; the raster shaders number theirs from 0.
constexpr uint32_t MaxSpecId = 1023;
// With 4, a module of 1000 words may declare a bound of up to 4003, since 4003 / 4 is 1000; a
// bound of 4004 is refused.
constexpr uint32_t MaxIdsPerWord = 4;

// The first word of an instruction packs its length above its opcode: 0x0004002B is an instruction
// of 4 words with opcode 43, OpConstant. The length includes this word.
uint32_t opcodeOf(uint32_t word) { return word & 0xFFFF; }
uint32_t wordCountOf(uint32_t word) { return word >> 16; }

// Both ends are included. Callers rely on the numbering of the opcodes in the SPIR-V
// specification, so a range also takes in whatever opcodes lie between the two it names.
bool inRange(uint32_t value, uint32_t first, uint32_t last) { return value >= first && value <= last; }

// Resolution of a result id during one specialization.
enum class Resolution : uint32_t { Unresolved = 0, Constant = 1, Variable = 2 };

// The value has a meaning only when the kind is Constant; booleans are held as 0 or 1 and integers
// as their 32 bits.
struct Resolved {
    Resolution kind = Resolution::Unresolved;
    uint32_t value = 0;
};

// Scratch state of one calling thread, reused by every specialization it runs.
struct WorkingState {
    // Indexed by instruction, not by id. For a label it is the number of branches, switches and
    // merges that still name it; the block goes when this reaches zero.
    std::vector<uint32_t> referenceCounts;
    // Also indexed by instruction: how many uses of the result remain, counted per operand, so x *
    // x counts as two uses of x. An instruction whose last use goes is erased.
    std::vector<uint32_t> userCounts;
    // Indexed by result id, unlike the two counters above.
    std::vector<Resolved> resolutions;
    std::vector<uint32_t> labelStack;
    std::vector<uint32_t> operandStack;
    // Ids that have just lost one use. Whoever removes a use pushes the id here, and
    // releaseOperands() later lowers the counts, so an id pushed twice loses two uses.
    std::vector<uint32_t> collected;
};

thread_local platform::ThreadOwned<WorkingState> workingState;

// These opcodes are numbered consecutively and take in the branches, the switch, kill, both
// returns and unreachable, which are the instructions that can end a block here.
bool isTerminator(uint32_t opcode) { return inRange(opcode, spv::OpBranch, spv::OpUnreachable); }

// The fewest words an instruction must have for the words that parsing and specialization read
// of it without looking at its word count (the word count itself included).
uint32_t minimumWordCount(uint32_t opcode) {
    switch (opcode) {
        case spv::OpSelect:
            return 6;  // condition and both values
        case spv::OpTypeInt:
        case spv::OpBranchConditional:
            return 4;  // width; both targets
        case spv::OpSwitch:
        case spv::OpLoopMerge:
        case spv::OpDecorate:
        case spv::OpMemberDecorate:
            return 3;  // selector and default; merge and continue; target and decoration
        case spv::OpSelectionMerge:
        case spv::OpBranch:
        case spv::OpLabel:
            return 2;
        default:
            // Even the minimum of one matters: an instruction of length 0 would leave the parsing
            // loop at the same word for ever.
            return 1;
    }
}

// One specialization over the working copy `w` of a module's words.
class Specialization {
public:
    Specialization(const SpirvSpecializer::Module& module, uint32_t* words, WorkingState& state)
        : module_(module), words_(words), state_(state) {}

    // The word index comes from parsing and stays valid throughout, because erasing and shortening
    // happen in place. Words are moved only at the end of specialize().
    uint32_t* at(uint32_t instruction) const { return words_ + module_.instructions[instruction].wordIndex; }
    bool isRemoved(uint32_t instruction) const { return *at(instruction) == SpirvSpecializer::RemovalMark; }
    uint32_t opcode(uint32_t instruction) const { return opcodeOf(*at(instruction)); }

    // The length must be read before the words are overwritten. Marking the whole instruction, not
    // just its first word, leaves no stale operands behind.
    void erase(uint32_t instruction) {
        uint32_t* first = at(instruction);
        const uint32_t count = std::max<uint32_t>(1, wordCountOf(*first));
        std::fill(first, first + count, SpirvSpecializer::RemovalMark);
    }

    // A result of 0 or more says only that the module defined the id. Whether that instruction is
    // still there must be asked with isRemoved().
    int32_t definition(uint32_t id) const { return id < module_.results.size() ? module_.results[id] : -1; }

    bool patch(const SpirvSpecializer::ConstantValue& constant);
    bool evaluate(uint32_t instruction);
    bool fixPhi(uint32_t instruction);
    void resolveBranch(uint32_t instruction);
    void releaseLabel(uint32_t label);
    void releaseOperands();
    void eraseDeadDecorations();

private:
    Resolved fold(uint32_t instruction) const;
    Resolved& resolution(uint32_t id) { return state_.resolutions[id]; }
    const Resolved& resolution(uint32_t id) const { return state_.resolutions[id]; }
    bool labelPresent(uint32_t label) const {
        const int32_t index = definition(label);
        return index >= 0 && !isRemoved(uint32_t(index));
    }
    // The first terminator of the block that starts at the label's instruction.
    int32_t terminatorOf(uint32_t labelInstruction) const;
    bool terminatorNames(uint32_t terminator, uint32_t label) const;

    const SpirvSpecializer::Module& module_;
    uint32_t* words_;
    WorkingState& state_;
};

// Erased instructions are skipped because resolveBranch() may have written the new branch into the
// place of the merge before it, leaving the old terminator's own place marked as removed.
int32_t Specialization::terminatorOf(uint32_t labelInstruction) const {
    for (uint32_t i = labelInstruction + 1; i < module_.instructions.size(); i++) {
        if (isRemoved(i)) continue;
        if (isTerminator(opcode(i))) return int32_t(i);
    }
    return -1;
}

// Tells whether control can still pass from this terminator straight to the label. Merge
// instructions don't count here, as they name a block without jumping to it.
bool Specialization::terminatorNames(uint32_t terminator, uint32_t label) const {
    const uint32_t* w = at(terminator);
    const uint32_t count = wordCountOf(w[0]);
    switch (opcodeOf(w[0])) {
        case spv::OpBranch:
            return count >= 2 && w[1] == label;
        case spv::OpBranchConditional:
            return (count >= 3 && w[2] == label) || (count >= 4 && w[3] == label);
        case spv::OpSwitch:
            for (uint32_t i = 2; i < count; i += 2) {
                if (w[i] == label) return true;
            }
            return false;
        default:
            return false;
    }
}

bool Specialization::patch(const SpirvSpecializer::ConstantValue& constant) {
    // A constant the module doesn't declare counts as success, so a caller may pass values that
    // this shader has no use for. The same holds for a gap in the table of ids.
    if (constant.specId >= module_.specializations.size()) return true;
    const SpirvSpecializer::SpecializationConstant& entry = module_.specializations[constant.specId];
    if (entry.instruction < 0) return true;
    uint32_t* w = at(uint32_t(entry.instruction));
    // Giving the same id twice fails here, because the first patch has already turned the
    // instruction into an OpConstant.
    if (opcodeOf(w[0]) != spv::OpSpecConstant) {
        std::fprintf(stderr, "Optimization error. Can't patch opCode %u.\n", opcodeOf(w[0]));
        return false;
    }
    const uint32_t count = wordCountOf(w[0]);
    if (count < 4) {
        std::fprintf(stderr, "Optimization error. Specialization constant has less words than expected.\n");
        return false;
    }
    // Opcode, type and result take three words and the rest is the value: a 32-bit constant has 4
    // words and needs one value, a 64-bit one has 5 and needs two.
    if (constant.values.size() != count - 3) {
        std::fprintf(stderr,
                     "Optimization error. Value count for specialization constant %u differs from the expected "
                     "size.\n",
                     constant.specId);
        return false;
    }
    // As a plain OpConstant the value can be folded, and its SpecId decoration has to go because
    // only specialization constants may carry one. A constant that isn't patched keeps both, folds
    // to Variable and stays open for the driver to set.
    w[0] = (count << 16) | spv::OpConstant;
    std::copy(constant.values.begin(), constant.values.end(), w + 3);
    if (entry.decoration >= 0) erase(uint32_t(entry.decoration));
    return true;
}

// Computes one result from operands that evaluate() has already found to be constant. Anything it
// has no rule for, such as arithmetic on floats, loads and composites, becomes Variable, which
// keeps the instruction in the module.
Resolved Specialization::fold(uint32_t instruction) const {
    const uint32_t* w = at(instruction);
    const uint32_t count = wordCountOf(w[0]);
    // Only operands that are ids are looked up; literals in the same positions are never read.
    auto operand = [&](uint32_t word) {
        return word < count && w[word] < state_.resolutions.size() ? resolution(w[word]).value : 0u;
    };
    const uint32_t a = operand(3);
    const uint32_t b = operand(4);
    // The same 32 bits read as signed, for the operations whose result depends on the sign:
    // 0xFFFFFFFF is larger than 1 for OpUGreaterThan but is -1 for OpSGreaterThan.
    const int32_t sa = int32_t(a);
    const int32_t sb = int32_t(b);
    auto constant = [](uint32_t value) { return Resolved{Resolution::Constant, value}; };
    const Resolved variable{Resolution::Variable, 0};
    switch (opcodeOf(w[0])) {
        case spv::OpConstantTrue:
            return constant(1);
        case spv::OpConstantFalse:
            return constant(0);
        case spv::OpConstant: {
            const int32_t type = definition(w[1]);
            if (type < 0) return variable;
            const uint32_t* t = at(uint32_t(type));
            // Only 32-bit integers are followed. Floats and other integer widths become Variable,
            // so a switch resolved later has case literals of one word each.
            if (opcodeOf(t[0]) == spv::OpTypeInt && t[2] == 32 && count >= 4) return constant(w[3]);
            return variable;
        }
        case spv::OpBitcast:
            return constant(a);
        case spv::OpIAdd:
            // Unsigned arithmetic wraps modulo 2^32, which is also what SPIR-V asks of integer
            // addition, subtraction and multiplication, signed or not.
            return constant(a + b);
        case spv::OpISub:
            return constant(a - b);
        case spv::OpIMul:
            return constant(a * b);
        case spv::OpUDiv:
            // Division by zero stays for the GPU to decide; folding must not fault here.
            return b == 0 ? variable : constant(a / b);
        case spv::OpSDiv:
            // The smallest integer divided by -1 would be 2^31, which doesn't fit and is undefined
            // in C++, so it stays in the shader just as division by zero does.
            if (sb == 0 || (sa == std::numeric_limits<int32_t>::min() && sb == -1)) return variable;
            return constant(uint32_t(sa / sb));
        case spv::OpLogicalEqual:
            return constant((a != 0) == (b != 0));
        case spv::OpLogicalNotEqual:
            return constant((a != 0) != (b != 0));
        case spv::OpLogicalOr:
            return constant((a != 0) || (b != 0));
        case spv::OpLogicalAnd:
            return constant((a != 0) && (b != 0));
        case spv::OpLogicalNot:
            return constant(a == 0);
        case spv::OpSelect:
            // Words 4 and 5 are read without checking the length, which minimumWordCount() has
            // secured. Since evaluate() calls this only when no operand is Variable, a select with
            // a constant condition but one variable value isn't folded.
            return a != 0 ? resolution(w[4]) : resolution(w[5]);
        case spv::OpIEqual:
            return constant(a == b);
        case spv::OpINotEqual:
            return constant(a != b);
        case spv::OpUGreaterThan:
            return constant(a > b);
        case spv::OpUGreaterThanEqual:
            return constant(a >= b);
        case spv::OpULessThan:
            return constant(a < b);
        case spv::OpULessThanEqual:
            return constant(a <= b);
        case spv::OpSGreaterThan:
            return constant(sa > sb);
        case spv::OpSGreaterThanEqual:
            return constant(sa >= sb);
        case spv::OpSLessThan:
            return constant(sa < sb);
        case spv::OpSLessThanEqual:
            return constant(sa <= sb);
        case spv::OpShiftRightLogical:
            // SPIR-V leaves a shift by the width or more undefined, and so does C++. The mask
            // keeps the host's shift in range: an amount of 33 shifts by 1.
            return constant(a >> (b & 31));
        case spv::OpShiftRightArithmetic:
            return constant(uint32_t(sa >> (b & 31)));
        case spv::OpShiftLeftLogical:
            return constant(a << (b & 31));
        case spv::OpBitwiseOr:
            return constant(a | b);
        case spv::OpBitwiseXor:
            return constant(a ^ b);
        case spv::OpBitwiseAnd:
            return constant(a & b);
        case spv::OpNot:
            return constant(~a);
        case spv::OpPhi:
            // Five words mean a single value and parent pair, so the phi is simply that value.
            // With more pairs the path taken isn't known, even if each value is constant.
            return count == 5 ? resolution(w[3]) : variable;
        default:
            return variable;
    }
}

// Called in dependency order, so operands have been settled before their users. A result is
// recorded as Constant or Variable; a branch or switch on a constant is cut down to the path it
// takes, which can erase instructions that come later in the order.
bool Specialization::evaluate(uint32_t instruction) {
    uint32_t* w = at(instruction);
    const uint32_t op = opcodeOf(w[0]);
    bool hasResult = false;
    bool hasType = false;
    spv::HasResultAndType(spv::Op(op), &hasResult, &hasType);
    // Instructions without a result have nothing to record. Among them, only a conditional branch
    // or a switch can be simplified.
    if (!hasResult) {
        if ((op == spv::OpBranchConditional || op == spv::OpSwitch) && wordCountOf(w[0]) >= 2 &&
            resolution(w[1]).kind == Resolution::Constant) {
            resolveBranch(instruction);
        }
        return true;
    }
    // Dead pairs must go first: a variable value arriving from an erased block would otherwise
    // make the whole phi Variable, and the count of remaining pairs decides whether it can be
    // folded.
    if (op == spv::OpPhi && !fixPhi(instruction)) {
        return false;
    }
    const uint32_t result = hasType ? w[2] : w[1];
    bool variable = false;
    bool failed = false;
    SpirvSpecializer::OperandLayout layout;
    if (SpirvSpecializer::operandLayout(op, layout)) {
        SpirvSpecializer::forEachIdOperand(w, [&](uint32_t word) {
            if (variable || failed) return;
            const Resolved& operand = resolution(w[word]);
            // The order places each operand before its user, so an unresolved one means the graph
            // doesn't hold together. A phi is let through, as it may name a value that was erased
            // before being evaluated.
            if (operand.kind == Resolution::Unresolved && op != spv::OpPhi) {
                std::fprintf(stderr, "Error in resolution of the operations. Operand %u was not solved.\n", w[word]);
                failed = true;
            } else if (operand.kind == Resolution::Variable) {
                variable = true;
            }
        });
    }
    if (failed) return false;
    // One variable operand is enough to keep the result variable, even where the other would
    // decide it, as in a logical and with false.
    resolution(result) = variable ? Resolved{Resolution::Variable, 0} : fold(instruction);
    return true;
}

// Drops the pairs of a phi whose parent block is gone or no longer jumps to the phi's block.
// SPIR-V requires exactly one pair for each predecessor, so leaving them would make the module
// invalid. Running it again on a phi that is already right changes nothing.
bool Specialization::fixPhi(uint32_t instruction) {
    int32_t labelInstruction = -1;
    for (int32_t i = int32_t(instruction) - 1; i >= 1; i--) {
        if (!isRemoved(uint32_t(i)) && opcode(uint32_t(i)) == spv::OpLabel) {
            labelInstruction = i;
            break;
        }
    }
    if (labelInstruction < 0 || at(uint32_t(labelInstruction))[1] == SpirvSpecializer::RemovalMark) {
        std::fprintf(stderr, "Unable to find a label before OpPhi.\n");
        return false;
    }
    const uint32_t phiLabel = at(uint32_t(labelInstruction))[1];
    uint32_t* w = at(instruction);
    const uint32_t count = wordCountOf(w[0]);
    uint32_t kept = 3;
    // Surviving pairs move towards the front in place; kept is at most i, so no unread pair is
    // overwritten. If the first of two pairs dies, the second moves from words 5 and 6 to words 3
    // and 4 and the length falls from 7 to 5.
    for (uint32_t i = 3; i + 1 < count; i += 2) {
        const uint32_t value = w[i];
        const uint32_t parent = w[i + 1];
        bool survives = false;
        if (labelPresent(parent)) {
            const int32_t terminator = terminatorOf(uint32_t(definition(parent)));
            survives = terminator >= 0 && terminatorNames(uint32_t(terminator), phiLabel);
        }
        if (survives) {
            w[kept] = value;
            w[kept + 1] = parent;
            kept += 2;
        } else {
            state_.collected.push_back(value);
        }
    }
    if (kept != count) {
        std::fill(w + kept, w + count, SpirvSpecializer::RemovalMark);
        w[0] = (kept << 16) | spv::OpPhi;
        releaseOperands();
    }
    return true;
}

// Replaces a conditional branch or switch on a known selector with its one taken path, and
// releases the labels it no longer names. The taken label keeps the reference it had, so its count
// isn't touched.
void Specialization::resolveBranch(uint32_t instruction) {
    uint32_t* w = at(instruction);
    const uint32_t count = wordCountOf(w[0]);
    const uint32_t selector = w[1];
    const uint32_t value = resolution(selector).value;
    if (opcodeOf(w[0]) == spv::OpBranchConditional) {
        // Both targets are read before any word changes. If they are the same label, it was
        // counted twice and loses just one of its references.
        const uint32_t taken = value != 0 ? w[2] : w[3];
        const uint32_t other = value != 0 ? w[3] : w[2];
        releaseLabel(other);
        uint32_t* position = w;
        const uint32_t wordIndex = module_.instructions[instruction].wordIndex;
        // A selection merge must stand directly before a conditional branch or a switch, so it
        // can't stay in front of the plain branch. The branch takes its place, and its mention of
        // the merge block is released too. The 3 words of the merge and the 4 of a branch without
        // weights become 2.
        if (wordIndex >= 3 && opcodeOf(words_[wordIndex - 3]) == spv::OpSelectionMerge &&
            wordCountOf(words_[wordIndex - 3]) == 3) {
            position = words_ + wordIndex - 3;
            releaseLabel(position[1]);
        }
        uint32_t* end = w + count;
        position[0] = (2u << 16) | spv::OpBranch;
        position[1] = taken;
        std::fill(position + 2, end, SpirvSpecializer::RemovalMark);
    } else {
        // Cases start at word 3 as literal and label pairs. With cases 0 and 1 and the value 1,
        // matched is 5: the label in word 4 and the default are released, and the target is word
        // 6. With the value 7 nothing matches, all cases are released and the default stays.
        int32_t matched = -1;
        for (uint32_t i = 3; i + 1 < count; i += 2) {
            if (w[i] == value) matched = int32_t(i);
        }
        for (uint32_t i = 3; i + 1 < count; i += 2) {
            if (int32_t(i) != matched) releaseLabel(w[i + 1]);
        }
        uint32_t target = w[2];
        if (matched >= 0) {
            releaseLabel(w[2]);
            target = w[matched + 1];
        }
        // The switch stays a switch with just a default, because the selection merge in front of
        // it is left as it is and needs one after it. The target no longer depends on the
        // selector, so any integer constant will do.
        const uint32_t constant = uint32_t(module_.switchConstant);
        w[0] = (3u << 16) | spv::OpSwitch;
        w[1] = constant;
        w[2] = target;
        std::fill(w + 3, w + count, SpirvSpecializer::RemovalMark);
        const int32_t constantInstruction = definition(constant);
        // The new use is counted before the old selector is released below. If both are the same
        // constant and this was its single use, the count goes from 1 to 2 and back to 1; the
        // other way round it would reach zero and the constant would be erased.
        if (constantInstruction >= 0) state_.userCounts[uint32_t(constantInstruction)]++;
    }
    state_.collected.push_back(selector);
    releaseOperands();
}

// Takes away one reference to the label and, if it was the last, erases the block and releases the
// labels that block named in turn. A work list replaces recursion, so long chains of blocks don't
// deepen the call stack.
void Specialization::releaseLabel(uint32_t label) {
    state_.labelStack.clear();
    state_.labelStack.push_back(label);
    while (!state_.labelStack.empty()) {
        const uint32_t id = state_.labelStack.back();
        state_.labelStack.pop_back();
        const int32_t labelInstruction = definition(id);
        if (labelInstruction < 0 || isRemoved(uint32_t(labelInstruction))) continue;
        uint32_t& references = state_.referenceCounts[uint32_t(labelInstruction)];
        // A merge block named by its merge instruction and by two branches has three references
        // and goes with the third. The test for zero keeps the counter from wrapping on a label
        // that nothing names, such as the first block of a function.
        if (references == 0 || --references != 0) continue;
        // Unreachable now: the block goes, up to and including its terminator.
        for (uint32_t i = uint32_t(labelInstruction); i < module_.instructions.size(); i++) {
            if (isRemoved(i)) continue;
            const uint32_t* w = at(i);
            const uint32_t op = opcodeOf(w[0]);
            const uint32_t count = wordCountOf(w[0]);
            switch (op) {
                // A dead block's merge instruction names labels as well. Without releasing those,
                // a merge block that nothing can reach would keep a reference and stay.
                case spv::OpLoopMerge:
                    state_.labelStack.push_back(w[1]);
                    state_.labelStack.push_back(w[2]);
                    break;
                case spv::OpSelectionMerge:
                case spv::OpBranch:
                    state_.labelStack.push_back(w[1]);
                    break;
                case spv::OpBranchConditional:
                    state_.collected.push_back(w[1]);
                    state_.labelStack.push_back(w[2]);
                    state_.labelStack.push_back(w[3]);
                    break;
                case spv::OpSwitch:
                    state_.collected.push_back(w[1]);
                    for (uint32_t k = 2; k < count; k += 2) state_.labelStack.push_back(w[k]);
                    break;
                default:
                    // Results defined in this block are erased whatever their own counts say:
                    // their users lie in blocks that can be reached only through this one, or in
                    // phis that lose the pair. What remains is to release the operands they used.
                    if (op != spv::OpLabel) {
                        SpirvSpecializer::forEachIdOperand(w,
                                                           [&](uint32_t word) { state_.collected.push_back(w[word]); });
                    }
                    break;
            }
            // Erasing overwrites the words, so the operands and labels above have to be read
            // first.
            erase(i);
            if (isTerminator(op)) break;
        }
    }
    // Waits until the work list is empty, so that whole blocks are gone before single operands are
    // followed.
    releaseOperands();
}

// Lowers the use count of each collected id and erases definitions that fall to zero, passing on
// to their own operands. If a comparison was used only by a resolved branch, it goes, and so do
// the values that only the comparison used.
void Specialization::releaseOperands() {
    std::vector<uint32_t>& stack = state_.operandStack;
    stack.clear();
    // The swap empties the shared list and keeps the storage of both vectors for the next call.
    stack.swap(state_.collected);
    while (!stack.empty()) {
        const uint32_t id = stack.back();
        stack.pop_back();
        const int32_t index = definition(id);
        if (index < 0 || isRemoved(uint32_t(index))) continue;
        uint32_t& users = state_.userCounts[uint32_t(index)];
        // An instruction that had no counted use to begin with is left alone; it was not made dead
        // here. One that still has uses stays too.
        if (users == 0 || --users != 0) continue;
        const uint32_t* w = at(uint32_t(index));
        // These operands don't include the result type, so a type is not released along with the
        // values that have it.
        SpirvSpecializer::forEachIdOperand(w, [&](uint32_t word) { stack.push_back(w[word]); });
        erase(uint32_t(index));
    }
}

// A decoration whose target was erased would name an id that no longer exists. The targets that
// remain keep theirs.
void Specialization::eraseDeadDecorations() {
    for (uint32_t decoration : module_.decorations) {
        if (isRemoved(decoration)) continue;
        const int32_t target = definition(at(decoration)[1]);
        if (target < 0 || isRemoved(uint32_t(target))) erase(decoration);
    }
}

// Decides whether a module can be parsed at all. An opcode added here that has id operands also
// needs an entry in operandLayout(); without one its uses aren't counted, and a definition could
// be erased while still needed.
bool isAcceptedOpcode(uint32_t op) {
    switch (op) {
        case spv::OpUndef:
        case spv::OpSource:
        case spv::OpName:
        case spv::OpMemberName:
        case spv::OpExtension:
        case spv::OpExtInstImport:
        case spv::OpExtInst:
        case spv::OpMemoryModel:
        case spv::OpEntryPoint:
        case spv::OpExecutionMode:
        case spv::OpCapability:
        case spv::OpTypePointer:
        case spv::OpTypeFunction:
        case spv::OpConstantTrue:
        case spv::OpConstantFalse:
        case spv::OpConstant:
        case spv::OpConstantComposite:
        case spv::OpConstantNull:
        case spv::OpSpecConstant:
        case spv::OpFunction:
        case spv::OpFunctionParameter:
        case spv::OpFunctionEnd:
        case spv::OpFunctionCall:
        case spv::OpVariable:
        case spv::OpLoad:
        case spv::OpStore:
        case spv::OpAccessChain:
        case spv::OpDecorate:
        case spv::OpMemberDecorate:
        case spv::OpImageQuerySizeLod:
        case spv::OpImageQueryLevels:
        case spv::OpBitcast:
        case spv::OpAny:
        case spv::OpAll:
        case spv::OpDPdx:
        case spv::OpDPdy:
        case spv::OpFwidth:
        case spv::OpCopyLogical:
            return true;
        // Its number lies inside the range from OpSNegate to OpSMulExtended below, so it has to be
        // singled out before the ranges are tried.
        case spv::OpFMod:
            // Floating-point modulo is not among the operations the raster shaders use.
            return false;
        default:
            return inRange(op, spv::OpTypeVoid, spv::OpTypeStruct) ||
                   inRange(op, spv::OpVectorShuffle, spv::OpTranspose) ||
                   inRange(op, spv::OpSampledImage, spv::OpImage) ||
                   inRange(op, spv::OpConvertFToU, spv::OpConvertUToF) ||
                   inRange(op, spv::OpSNegate, spv::OpSMulExtended) ||
                   inRange(op, spv::OpLogicalEqual, spv::OpFUnordGreaterThanEqual) ||
                   inRange(op, spv::OpShiftRightLogical, spv::OpBitCount) ||
                   inRange(op, spv::OpPhi, spv::OpUnreachable);
    }
}

}  // namespace

// Puts the module back to its unparsed state so that one object can be parsed again. A negative
// switchConstant means that no integer constant has been found yet.
void SpirvSpecializer::Module::clear() {
    words = nullptr;
    wordCount = 0;
    instructions.clear();
    referenceCounts.clear();
    userCounts.clear();
    order.clear();
    results.clear();
    specializations.clear();
    decorations.clear();
    phis.clear();
    edges.clear();
    switchConstant = -1;
}

bool SpirvSpecializer::isAccepted(uint32_t opcode) { return isAcceptedOpcode(opcode); }

const char* SpirvSpecializer::opcodeName(uint32_t opcode) {
    const auto* begin = std::begin(spirv_names::OpcodeNames);
    const auto* end = std::end(spirv_names::OpcodeNames);
    // The binary search depends on the name table being sorted by opcode. A number between two
    // entries finds its neighbour, so the match is checked before its name is used.
    const auto* found = std::lower_bound(
        begin, end, opcode, [](const spirv_names::OpcodeName& entry, uint32_t value) { return entry.opcode < value; });
    return found != end && found->opcode == opcode ? found->name : "OpUnknown";
}

// Describes where the ids stand among an instruction's words: the first one, how many, the
// distance between them, and after how many ids some words must be skipped because they are
// literals. Counting uses, evaluating and erasing depend on it. False means that no id operands
// are known for the opcode, and leaves the layout untouched.
bool SpirvSpecializer::operandLayout(uint32_t opcode, OperandLayout& layout) {
    auto set = [&](uint32_t first, uint32_t count, uint32_t stride = 1, uint32_t skipAfter = 0,
                   uint32_t skipWords = 0) {
        layout = {first, count, stride, skipAfter, skipWords};
        return true;
    };
    switch (opcode) {
        case spv::OpExtInst:
            // Word 3 is the id of the instruction set and word 4 the literal number of the
            // instruction in it; the ids of the arguments follow.
            return set(3, AllWords, 1, 1, 1);
        case spv::OpEntryPoint:
            // The function's id is followed by the name, a string of varying length, and then by
            // the interface variables. These count as uses, which keeps the variables in the
            // module.
            return set(2, AllWords, 1, 1, StringWords);
        case spv::OpExecutionMode:
        case spv::OpDecorate:
        case spv::OpMemberDecorate:
        case spv::OpBranchConditional:
        case spv::OpSwitch:
        case spv::OpReturnValue:
            // For a branch or switch this is just the condition or selector. Their labels are left
            // out on purpose: parseInstructions() links them the other way round, and
            // releaseLabel() follows them separately.
            return set(1, 1);
        case spv::OpTypeVector:
        case spv::OpTypeImage:
        case spv::OpTypeSampledImage:
        case spv::OpTypeRuntimeArray:
            return set(2, 1);
        case spv::OpTypeArray:
            return set(2, 2);
        case spv::OpTypeStruct:
        case spv::OpTypeFunction:
            return set(2, AllWords);
        case spv::OpTypePointer:
        case spv::OpLoad:
        case spv::OpCompositeExtract:
        case spv::OpCopyObject:
        case spv::OpTranspose:
        case spv::OpImage:
        case spv::OpImageQueryLevels:
        case spv::OpConvertFToU:
        case spv::OpConvertFToS:
        case spv::OpConvertSToF:
        case spv::OpConvertUToF:
        case spv::OpBitcast:
        case spv::OpSNegate:
        case spv::OpFNegate:
        case spv::OpAny:
        case spv::OpAll:
        case spv::OpLogicalNot:
        case spv::OpNot:
        case spv::OpBitReverse:
        case spv::OpBitCount:
        case spv::OpDPdx:
        case spv::OpDPdy:
        case spv::OpFwidth:
        case spv::OpCopyLogical:
            return set(3, 1);
        case spv::OpConstantComposite:
        case spv::OpFunctionCall:
        case spv::OpAccessChain:
        case spv::OpCompositeConstruct:
            return set(3, AllWords);
        case spv::OpFunction:
        case spv::OpVariable:
            // Word 3 holds a literal, the function control or the storage class. Word 4 is the
            // function type, or for a variable its optional initial value.
            return set(4, 1);
        case spv::OpStore:
            return set(1, 2);
        case spv::OpVectorShuffle:
        case spv::OpCompositeInsert:
        case spv::OpSampledImage:
        case spv::OpImageQuerySizeLod:
            return set(3, 2);
        case spv::OpImageSampleImplicitLod:
        case spv::OpImageSampleExplicitLod:
        case spv::OpImageSampleProjImplicitLod:
        case spv::OpImageSampleProjExplicitLod:
        case spv::OpImageFetch:
        case spv::OpImageRead:
            // The image and coordinate ids are followed by a mask of literal bits that says which
            // optional operands come after it. The mask must not be taken for an id.
            return set(3, AllWords, 1, 2, 1);
        case spv::OpImageSampleDrefImplicitLod:
        case spv::OpImageSampleDrefExplicitLod:
        case spv::OpImageSampleProjDrefImplicitLod:
        case spv::OpImageSampleProjDrefExplicitLod:
        case spv::OpImageGather:
        case spv::OpImageDrefGather:
            // As above, with one more id, the depth reference or gather component, before the
            // mask.
            return set(3, AllWords, 1, 3, 1);
        case spv::OpImageWrite:
            return set(1, AllWords, 1, 3, 1);
        case spv::OpSelect:
        case spv::OpBitFieldSExtract:
        case spv::OpBitFieldUExtract:
            return set(3, 3);
        case spv::OpBitFieldInsert:
            return set(3, 4);
        case spv::OpPhi:
            // A phi alternates values and parent labels. The distance of 2 picks just the values;
            // the parents are linked separately.
            return set(3, AllWords, 2);
        default:
            if (inRange(opcode, spv::OpIAdd, spv::OpSMulExtended) ||
                inRange(opcode, spv::OpLogicalEqual, spv::OpLogicalAnd) ||
                inRange(opcode, spv::OpIEqual, spv::OpFUnordGreaterThanEqual) ||
                inRange(opcode, spv::OpShiftRightLogical, spv::OpBitwiseAnd)) {
                return set(3, 2);
            }
            return false;
    }
}

// The first pass checks the header and the instruction lengths and notes where each id is defined.
// It runs over the whole module before operands are looked at, since branches and decorations may
// name ids that are defined further on.
bool SpirvSpecializer::parseWords(Module& module) {
    const uint32_t* w = module.words;
    if (module.wordCount < HeaderWords) {
        std::fprintf(stderr, "Not enough words in SPIR-V.\n");
        return false;
    }
    if (w[0] != MagicNumber) {
        std::fprintf(stderr, "Invalid SPIR-V Magic Number on header.\n");
        return false;
    }
    if (w[1] > MaxVersion) {
        std::fprintf(stderr, "SPIR-V Version is too new for the library. Max version for the library is 0x%X.\n",
                     MaxVersion);
        return false;
    }
    const uint32_t bound = w[3];
    // Every id in use is defined by an instruction of the module, of two words at least, and
    // compilers number ids densely; a bound of more ids than MaxIdsPerWord for every word only
    // asks for storage, and is refused before any is reserved.
    if (bound / MaxIdsPerWord > module.wordCount) {
        std::fprintf(stderr, "SPIR-V Parsing error. Invalid ID bound: %u.\n", bound);
        return false;
    }
    module.instructions.reserve(bound);
    module.edges.reserve(bound);
    module.results.assign(bound, -1);
    for (uint32_t i = HeaderWords; i < module.wordCount;) {
        const uint32_t count = wordCountOf(w[i]);
        const uint32_t op = opcodeOf(w[i]);
        // The module's own shaders never hold such an instruction; any other module is refused.
        if (count < minimumWordCount(op) || count > module.wordCount - i) {
            std::fprintf(stderr, "SPIR-V Parsing error. Invalid instruction size at word %u.\n", i);
            return false;
        }
        bool hasResult = false;
        bool hasType = false;
        spv::HasResultAndType(spv::Op(op), &hasResult, &hasType);
        const uint32_t index = uint32_t(module.instructions.size());
        if (hasResult) {
            const uint32_t resultWord = hasType ? 2 : 1;
            // A missing result word is given the value of the bound, so that the one check below
            // refuses it along with ids that are too large.
            const uint32_t id = resultWord < count ? w[i + resultWord] : bound;
            if (id >= bound) {
                std::fprintf(stderr, "SPIR-V Parsing error. Invalid Result ID: %u.\n", id);
                return false;
            }
            module.results[id] = int32_t(index);
        }
        if (op == spv::OpDecorate || op == spv::OpMemberDecorate) module.decorations.push_back(index);
        if (op == spv::OpPhi) module.phis.push_back(index);
        module.instructions.push_back({i, -1});
        i += count;
    }
    return true;
}

// The second pass links definitions to users. An edge means that its source must be settled before
// its target, and these edges later give both the counts and the evaluation order.
bool SpirvSpecializer::parseInstructions(Module& module) {
    const uint32_t bound = uint32_t(module.results.size());
    // Edges form a linked list per instruction inside one vector, and a new edge becomes the head.
    // After edges 4 and 9 from the same source, the head is 9, its next is 4, and 4 ends the list
    // with -1. Indices stay valid when the vector grows.
    auto addEdge = [&](uint32_t from, uint32_t to) {
        module.edges.push_back({to, module.instructions[from].userHead});
        module.instructions[from].userHead = int32_t(module.edges.size() - 1);
    };
    auto defined = [&](uint32_t id) { return id < bound && module.results[id] >= 0; };
    bool switchSeen = false;
    for (uint32_t index = 0; index < module.instructions.size(); index++) {
        const uint32_t* w = module.words + module.instructions[index].wordIndex;
        const uint32_t op = opcodeOf(w[0]);
        const uint32_t count = wordCountOf(w[0]);
        if (!isAcceptedOpcode(op)) {
            std::fprintf(stderr, "%s is not supported yet.\n", opcodeName(op));
            return false;
        }
        bool hasResult = false;
        bool hasType = false;
        spv::HasResultAndType(spv::Op(op), &hasResult, &hasType);
        if (hasType) {
            const uint32_t type = w[1];
            if (type >= bound) {
                std::fprintf(stderr, "SPIR-V Parsing error. Invalid Type ID: %u.\n", type);
                return false;
            }
            if (!defined(type)) {
                std::fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", type);
                return false;
            }
            const uint32_t typeIndex = uint32_t(module.results[type]);
            addEdge(typeIndex, index);
            const uint32_t typeOp = opcodeOf(module.words[module.instructions[typeIndex].wordIndex]);
            // Remembers the result id of the first integer constant, which resolved switches will
            // use as their selector. Its value doesn't matter.
            if (op == spv::OpConstant && typeOp == spv::OpTypeInt && module.switchConstant < 0) {
                module.switchConstant = int32_t(w[2]);
            }
        }
        bool failed = false;
        forEachIdOperand(w, [&](uint32_t word) {
            if (failed) return;
            const uint32_t id = w[word];
            if (id >= bound) {
                std::fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", id);
                failed = true;
            } else if (!defined(id)) {
                std::fprintf(stderr, "SPIR-V Parsing error. Result %u is not valid.\n", id);
                failed = true;
            } else {
                addEdge(uint32_t(module.results[id]), index);
            }
        });
        if (failed) return false;
        // Label edges run from the branch or merge to the label, against the rule for operands. So
        // the number of edges into a label is the number of instructions naming it, which
        // releaseLabel() counts down, and a label comes after all of them in the order.
        auto labelEdge = [&](uint32_t word) {
            if (failed || word >= count) return;
            if (!defined(w[word])) {
                std::fprintf(stderr, "SPIR-V Parsing error. Invalid Operand ID: %u.\n", w[word]);
                failed = true;
                return;
            }
            addEdge(index, uint32_t(module.results[w[word]]));
        };
        switch (op) {
            case spv::OpLoopMerge:
                labelEdge(1);
                labelEdge(2);
                break;
            case spv::OpSelectionMerge:
            case spv::OpBranch:
                labelEdge(1);
                break;
            case spv::OpBranchConditional:
                labelEdge(2);
                labelEdge(3);
                break;
            case spv::OpSwitch:
                switchSeen = true;
                for (uint32_t k = 2; k < count; k += 2) labelEdge(k);
                break;
            case spv::OpPhi:
                // Linking the parent label to the phi puts the phi after the branches that name
                // that parent. By the time it is evaluated, those have had their chance to erase
                // the parent's block.
                for (uint32_t k = 4; k < count && !failed; k += 2) {
                    if (!defined(w[k])) {
                        std::fprintf(stderr, "SPIR-V Parsing error. Invalid Parent ID: %u.\n", w[k]);
                        failed = true;
                    } else {
                        addEdge(uint32_t(module.results[w[k]]), index);
                    }
                }
                break;
            case spv::OpDecorate:
                if (count >= 4 && w[2] == SpecIdDecoration && defined(w[1])) {
                    const uint32_t specId = w[3];
                    // The table is indexed by this number, so the limit also bounds how much it
                    // can grow: id 5 in an empty table makes six entries.
                    if (specId > MaxSpecId) {
                        std::fprintf(stderr, "SPIR-V Parsing error. Invalid SpecId: %u.\n", specId);
                        return false;
                    }
                    if (module.specializations.size() <= specId) module.specializations.resize(specId + 1);
                    module.specializations[specId] = {module.results[w[1]], int32_t(index)};
                }
                break;
            default:
                break;
        }
        if (failed) return false;
    }
    // Without a switch the missing constant does no harm, so the module is refused only when both
    // conditions meet.
    if (switchSeen && module.switchConstant < 0) {
        std::fprintf(stderr,
                     "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                     "automatically is not supported yet.\n");
        return false;
    }
    return true;
}

// Counts the edges in both directions and orders the instructions so that each comes after
// everything it depends on. It removes instructions with no open dependencies one after another;
// in a cycle none ever becomes free.
bool SpirvSpecializer::sortInstructions(Module& module) {
    const uint32_t n = uint32_t(module.instructions.size());
    module.referenceCounts.assign(n, 0);
    module.userCounts.assign(n, 0);
    for (uint32_t i = 0; i < n; i++) {
        for (int32_t e = module.instructions[i].userHead; e >= 0; e = module.edges[uint32_t(e)].next) {
            module.userCounts[i]++;
            module.referenceCounts[module.edges[uint32_t(e)].instruction]++;
        }
    }
    // The walk uses up this copy, while the counts in the module have to stay whole as the
    // starting point of every specialization.
    std::vector<uint32_t> remaining = module.referenceCounts;
    std::vector<uint32_t> depth(n, 0);
    std::vector<uint32_t> stack;
    for (uint32_t i = 0; i < n; i++) {
        if (remaining[i] == 0) stack.push_back(i);
    }
    uint32_t visited = 0;
    while (!stack.empty()) {
        const uint32_t i = stack.back();
        stack.pop_back();
        visited++;
        for (int32_t e = module.instructions[i].userHead; e >= 0; e = module.edges[uint32_t(e)].next) {
            const uint32_t user = module.edges[uint32_t(e)].instruction;
            // The depth is the longest path leading to an instruction, and is final once its last
            // dependency has been visited. An integer type has depth 0, a constant of it 1, a
            // comparison of constants 2, a branch on that 3, and the label it names at least 4.
            depth[user] = std::max(depth[user], depth[i] + 1);
            if (--remaining[user] == 0) stack.push_back(user);
        }
    }
    // A value carried round a loop does this: the phi needs the value from the previous round,
    // which is itself computed from the phi.
    if (visited < n) {
        std::fprintf(stderr,
                     "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
                     "from loop operations).\n");
        return false;
    }
    module.order.resize(n);
    for (uint32_t i = 0; i < n; i++) module.order[i] = i;
    // An edge leads to a greater depth, so sorting by depth respects all dependencies. Being
    // stable, the sort keeps instructions of equal depth in module order, and the result is the
    // same from run to run.
    std::stable_sort(module.order.begin(), module.order.end(),
                     [&](uint32_t a, uint32_t b) { return depth[a] < depth[b]; });
    return true;
}

// Clearing first means that nothing from an earlier module survives a failure. The three passes
// build on one another: definitions, then edges, then counts and order. The size is in bytes, and
// the minimum of 20 is the five header words.
bool SpirvSpecializer::parse(Module& module, const void* data, uint64_t size) {
    module.clear();
    // The module points at the caller's words instead of copying them. They have to stay in place
    // for as long as it is specialized, since specialize() reads them again on each call.
    module.words = static_cast<const uint32_t*>(data);
    module.wordCount = uint32_t(std::min<uint64_t>(size / 4, std::numeric_limits<uint32_t>::max()));
    if (size < 20) {
        std::fprintf(stderr, "Not enough words in SPIR-V.\n");
        return false;
    }
    return parseWords(module) && parseInstructions(module) && sortInstructions(module);
}

// The module is only read and the scratch state belongs to the thread, so several threads can
// specialize the same module at once, each with its own output. When it returns false, the output
// holds a copy that is only partly changed.
bool SpirvSpecializer::specialize(const Module& module, const ConstantValue* constants, uint32_t constantCount,
                                  std::vector<uint8_t>& output, bool optimize) {
    WorkingState& state = *workingState;
    state.resolutions.assign(module.results.size(), Resolved{});
    state.referenceCounts = module.referenceCounts;
    state.userCounts = module.userCounts;
    state.collected.clear();
    output.resize(size_t(module.wordCount) * 4);
    std::memcpy(output.data(), module.words, output.size());
    uint32_t* words = reinterpret_cast<uint32_t*>(output.data());
    Specialization run(module, words, state);

    // Patching comes first because folding sees only what is an OpConstant by then. Without
    // optimize the values are still set, but all branches remain.
    for (uint32_t i = 0; i < constantCount; i++) {
        if (!run.patch(constants[i])) return false;
    }
    if (optimize) {
        for (uint32_t instruction : module.order) {
            // A branch resolved earlier in the walk may have erased this instruction.
            if (run.isRemoved(instruction)) continue;
            if (!run.evaluate(instruction)) return false;
        }
        run.eraseDeadDecorations();
    }
    // The order places a phi after its parents' labels but not after their own terminators. A
    // parent may thus have been cut off from the phi's block after the phi was evaluated, so the
    // remaining ones are checked once more.
    for (uint32_t phi : module.phis) {
        if (!run.isRemoved(phi) && !run.fixPhi(phi)) return false;
    }

    uint32_t written = HeaderWords;
    for (uint32_t i = 0; i < module.instructions.size(); i++) {
        // Goes by the instruction positions found in parsing, not by the lengths in the copy.
        // Shortened instructions leave marked words behind them, and those are passed over this
        // way.
        const uint32_t* w = run.at(i);
        const uint32_t count = wordCountOf(w[0]);
        if (w[0] == RemovalMark || count == 0) continue;
        const uint32_t op = opcodeOf(w[0]);
        // These carry only debugging information, and a name could still refer to an id that was
        // erased.
        if (optimize && (op == spv::OpSource || op == spv::OpName || op == spv::OpMemberName)) continue;
        // The write position never passes the read position, so instructions not yet copied stay
        // intact. The two ranges can overlap, which memmove allows and memcpy doesn't.
        std::memmove(words + written, w, size_t(count) * 4);
        written += count;
    }
    // The id bound in the header stays as it was. It is still valid, since ids were only removed
    // and none was added.
    output.resize(size_t(written) * 4);
    return true;
}

}  // namespace Lantern
