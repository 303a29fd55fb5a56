// The function recompiler. A function's words are decoded at their addresses, the jump-table
// analysis runs over them, and the instructions are translated in order. A branch's delay slot
// is translated twice: once inside the branch (before the jump or call, so it runs on the taken
// path) and once in sequence (where it runs on the path not taken). Labels make each copy run
// on exactly its own paths: a likely branch jumps over the in-sequence copy ("skip_"), and a
// call returns past it ("after_"). For a generator that asks, a conditional branch's slot that
// changes nothing the branch compares is translated once, ahead of the branch, and a low-bit
// mask is handed over as one operation.
#include "runtime/recompiler/function_recompiler.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

#include "low_bit_mask.h"

namespace recompiler {

namespace {

// General register 31 receives the return address of a MIPS call. A jr through it is translated as
// a return, and a jalr that links into another register is refused.
constexpr std::uint32_t kReturnAddress = 31;
// Register 12 of coprocessor 0 is Status, the one register mfc0 and mtc0 are translated for.
constexpr std::uint32_t kStatusRegister = 12;
// Control register 31 of the FPU holds rounding mode and flags. cfc1 and ctc1 are accepted for
// this number alone.
constexpr std::uint32_t kFpuControlStatus = 31;
// A relocation whose section number is this or higher does not name a section to search for a
// call's target; choose_local_call then searches the section of the function itself.
constexpr std::uint16_t kFirstSpecialSection = 65500;

// The text depends on the address alone, so a jump can name a label that is defined later. Address
// 0x80001234 gives "L_80001234", ten characters and the terminator in a buffer of 16.
std::string label_for(std::uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof(text), "L_%08X", address);
    return text;
}

// The numbers count up from 0 within one function, so a label name is unique in that function but
// comes back in the next one.
std::string after_label(std::size_t number) { return "after_" + std::to_string(number); }
std::string skip_label(std::size_t number) { return "skip_" + std::to_string(number); }

// What the relocation at an instruction gave it.
struct InstructionRelocation {
    // Set even when the relocation is not applied, in which case `type` stays 0. It still tells
    // choose_local_call which section to search and keeps the instruction out of a low-bit mask.
    bool recorded = false;  // a relocation sits at this instruction's address
    std::uint8_t type = 0;
    std::uint16_t section = 0;
    std::uint32_t target_offset = 0;
    // The relocation refers to a symbol by `symbol_index`, so a call goes through that symbol and
    // not through the address in the instruction word.
    bool symbol_taken = false;
    std::uint32_t symbol_index = 0;
};

// Translates one function and is used for a single run: the branch targets, jump tables and folded
// marks gather in the members and are not cleared for a second one. It keeps references to the
// generator and the context, which have to outlive it.
class FunctionTranslator {
public:
    FunctionTranslator(Generator& generator, const RecompilerContext& context, std::size_t function_index,
                       StaticFunctionLists* statics, bool tag_reference_relocations)
        : generator_(generator),
          context_(context),
          function_index_(function_index),
          function_(context.functions[function_index]),
          statics_(statics),
          tag_reference_relocations_(tag_reference_relocations) {}

    bool run();

private:
    struct Results {
        // Set by a call that comes back into this function. run() then has the "after_" label
        // placed behind the following instruction, the call's delay slot.
        bool needs_link = false;
        // Tells run() to put a jump ahead of the next instruction, so that the path not taken
        // misses the delay slot.
        bool likely = false;
        bool delay_slot_done = false;  // the delay slot was translated ahead of the branch
    };
    // One instruction's translation, with what it learnt of its relocation.
    struct Step {
        std::size_t index;
        // Number of the "after_" label that a call at this instruction jumps to. It has to match
        // the number run() passes when it translates the following instruction, which defines the
        // label.
        std::size_t link_number;
        std::size_t relocation_index;
        InstructionRelocation relocation;
        Results results;
    };

    // These are the relocations of the whole section, not of this function alone, so the cursor in
    // run() first has to pass those that belong to functions at lower addresses.
    const std::vector<Relocation>& relocations() const {
        return context_.sections[function_.section_index].relocations;
    }
    const Instruction& instruction(const Step& step) const { return instructions_[step.index]; }
    // The end is held in 64 bits so that a function reaching the top of the address space does not
    // wrap: four words at 0xFFFFFFF0 end at 0x100000000, and 0xFFFFFFFC still counts as inside.
    bool inside_function(std::uint32_t address) const {
        return address >= function_.vram && std::uint64_t{address} < end_address_;
    }

    bool relocations_in_address_order() const;
    bool decode_and_analyze();
    bool translate_instruction(std::size_t index, bool emit_link_label, std::size_t link_number,
                               std::size_t relocation_index, Results& results);
    InstructionRelocation relocation_at(const Instruction& instruction, std::size_t relocation_index) const;
    InstructionFields fields_of(const Instruction& instruction, const InstructionRelocation& relocation) const;
    bool translate_special(Step& step, const InstructionFields& fields, bool& handled);
    bool translate_jump(Step& step);
    bool translate_register_jump(Step& step);
    bool translate_tables(Step& step, InstructionId id, const InstructionFields& fields, bool& handled);
    bool emit_delay_slot(Step& step);
    bool translate_low_bit_mask(const Step& step);
    bool is_jump_table_addu(std::uint32_t address) const;
    bool delay_slot_may_go_first(const Step& step, const BranchOpEntry& entry, const InstructionFields& fields) const;
    void emit_link_return_jump(const Step& step);
    bool emit_call_to(Step& step, std::uint32_t target, bool linked);
    bool emit_branch_to(Step& step, std::uint32_t target);
    bool choose_local_call(Step& step, std::uint32_t target, std::string& name, CallTarget& resolved);
    void emit_checks(bool check_fr, bool check_nan, OperandKind output, const OperandKind* inputs, std::size_t count,
                     const InstructionFields& fields);

    Generator& generator_;
    const RecompilerContext& context_;
    std::size_t function_index_;
    const FunctionInfo& function_;
    StaticFunctionLists* statics_;
    bool tag_reference_relocations_;
    std::uint64_t end_address_ = 0;

    std::vector<Instruction> instructions_;
    std::set<std::uint32_t> branch_targets_;
    std::vector<JumpTableInfo> jump_tables_;
    std::unordered_set<std::uint32_t> jump_table_loads_;
    // Set by run() ahead of each translation and read by delay_slot_may_go_first, which must not
    // drop the in-sequence copy of a slot that another path jumps to.
    bool next_is_labelled_ = false;  // a label is still to be placed at or before the next instruction
    std::vector<bool> folded_;       // translated as part of an operation at an earlier instruction
};

// Collects what the translation must know before its first instruction: a backward or forward
// target needs its label in place, and the load of a jump table has to be recognised when it is
// reached. The targets go into an ordered set, which drops duplicates and lets run() place labels
// with one iterator that moves forward.
bool FunctionTranslator::decode_and_analyze() {
    end_address_ = std::uint64_t{function_.vram} + 4 * std::uint64_t{function_.words.size()};
    folded_.assign(function_.words.size(), false);
    instructions_.reserve(function_.words.size());
    for (std::size_t i = 0; i < function_.words.size(); ++i) {
        // The words are kept in the byte order of the image, so each is swapped before its bit
        // fields can be read.
        const std::uint32_t word = __builtin_bswap32(function_.words[i]);
        instructions_.emplace_back(word, function_.vram + static_cast<std::uint32_t>(4 * i));
        const Instruction& decoded = instructions_.back();
        if (decoded.is_branch()) branch_targets_.insert(decoded.branch_target());
        if (decoded.id() == InstructionId::j) branch_targets_.insert(decoded.jump_target());
    }
    // The analysis gets the complete instruction list because a table's load, addu and jr are
    // separate instructions. Its failure ends the translation of the function.
    if (!analyze_function_code(context_, function_, instructions_, jump_tables_)) {
        std::fprintf(stderr, "Failed to analyze %s\n", function_.name.c_str());
        return false;
    }
    // The table's entries join the branch targets because each case of the switch jumps to a label
    // at its entry; without this those labels would not be defined.
    for (const JumpTableInfo& table : jump_tables_) {
        jump_table_loads_.insert(table.lw_address);
        branch_targets_.insert(table.entries.begin(), table.entries.end());
    }
    return true;
}

// The relocation cursor only moves forward: a relocation listed after one of a higher address
// would be passed over without a word, so such a list is refused.
bool FunctionTranslator::relocations_in_address_order() const {
    const std::vector<Relocation>& relocs = relocations();
    // The comparison includes equality, so two relocations of one address are refused as well. For
    // addresses 0x10, 0x18, 0x14 the iterator stops at 0x18, and the message names 0x14 as the
    // entry that is not after 0x18.
    const auto out_of_order = std::adjacent_find(
        relocs.begin(), relocs.end(), [](const Relocation& a, const Relocation& b) { return a.address >= b.address; });
    if (out_of_order == relocs.end()) return true;
    std::fprintf(stderr, "Relocation at 0x%08X in section %u is not after the one at 0x%08X, in %s\n",
                 std::next(out_of_order)->address, static_cast<unsigned>(function_.section_index),
                 out_of_order->address, function_.name.c_str());
    return false;
}

// Walks the instructions in order and passes state from each one to the next: whether a likely
// branch or a call came just before, the label numbers and the relocation cursor. When it returns
// false the generator has seen function_start but no function_end, so the output for the function
// is incomplete.
bool FunctionTranslator::run() {
    generator_.function_start(function_.name, function_index_);
    if (!relocations_in_address_order() || !decode_and_analyze()) return false;
    bool likely_pending = false, link_pending = false;
    std::size_t link_number = 0, skip_number = 0, relocation_index = 0;
    auto next_target = branch_targets_.begin();
    for (std::size_t i = 0; i < instructions_.size(); ++i) {
        const std::uint32_t address = instructions_[i].vram();
        // This jump has to come before the slot's own label. The path that did not take the likely
        // branch falls into the jump and misses the slot, while code that jumps straight to the
        // slot enters at the label and still runs it.
        if (likely_pending) generator_.jump_to_label(skip_label(skip_number));
        if (next_target != branch_targets_.end() && *next_target <= address) {
            generator_.define_label(label_for(*next_target));
            ++next_target;
        }
        // The cursor stops at the first relocation at or after this address, or on the last one
        // when none is left. Resting on an entry that does not match does no harm, since
        // relocation_at compares the addresses for equality.
        const std::vector<Relocation>& relocs = relocations();
        while (relocation_index + 1 < relocs.size() && relocs[relocation_index].address < address) ++relocation_index;
        // Has to follow the label step above, so that it looks at the targets that still have no
        // label.
        next_is_labelled_ = next_target != branch_targets_.end() && *next_target <= address + 4;
        // The operation emitted at an earlier instruction already covers this one. The label and
        // the cursor have been dealt with by now, so both stay in step.
        if (folded_[i]) continue;
        Results results;
        if (!translate_instruction(i, link_pending, link_number, relocation_index, results)) {
            std::fprintf(stderr, "Error in recompiling %s, clearing output file\n", function_.name.c_str());
            return false;
        }
        // The label goes behind the slot's in-sequence copy, and the number moves on only after it
        // has been used by both the jump and the label.
        if (likely_pending) generator_.define_label(skip_label(skip_number++));
        // A call and the instruction after it share one number. The first call jumps to "after_0",
        // its slot is followed by the definition of "after_0", and only then does the count become
        // 1.
        if (link_pending) ++link_number;
        likely_pending = results.likely;
        link_pending = results.needs_link;
        // A delay slot translated ahead of its branch has no copy in sequence.
        if (results.delay_slot_done) ++i;
    }
    generator_.function_end();
    return true;
}

// Gives one of three answers: nothing at this address, a relocation that is recorded but not
// applied (type 0), or one in use with its type, section and offset. The first two return early,
// without the remapping at the end.
InstructionRelocation FunctionTranslator::relocation_at(const Instruction& instruction,
                                                        std::size_t relocation_index) const {
    InstructionRelocation result;
    const std::vector<Relocation>& relocs = relocations();
    if (relocation_index >= relocs.size() || relocs[relocation_index].address != instruction.vram()) return result;
    const Relocation& relocation = relocs[relocation_index];
    result.recorded = true;
    result.section = relocation.target_section;
    const bool module_section = relocation.target_section < context_.sections.size();
    // A reference relocation is in use whatever its section. One to a section of the module itself
    // matters only if that section can move; otherwise the value already in the instruction word
    // is right.
    const bool used =
        relocation.is_reference || (module_section && context_.sections[relocation.target_section].relocatable &&
                                    relocation.target_section != ABSOLUTE_SECTION);
    if (!used) return result;
    result.type = relocation.type;
    result.target_offset = relocation.target_offset;
    // Types 5 and 6 are treated alike here. Unlike type 4, they lose their symbol again when the
    // section they refer to stays in place.
    const bool split = relocation.type == 5 || relocation.type == 6;
    if ((relocation.type == 4 || split) && relocation.is_reference) {
        result.symbol_taken = true;
        result.symbol_index = relocation.symbol_index;
        const bool special = relocation.target_section == EVENT_SECTION || relocation.target_section == IMPORT_SECTION;
        const bool relocatable_reference = relocation.target_section != ABSOLUTE_SECTION &&
                                           (context_.relocatable_reference_sections ||
                                            (relocation.target_section < context_.reference_sections.size() &&
                                             context_.reference_sections[relocation.target_section].relocatable));
        // With a reference section that does not move, the immediate in the word is already final,
        // so the type goes back to 0 and fields_of passes no relocation on. Event and import
        // sections are exempt and keep their symbol. `recorded` stays true.
        if (!special && split && !relocatable_reference) {
            result.type = 0;
            result.symbol_taken = false;
            result.symbol_index = 0;
        }
    }
    // The remapping comes last because the tests above index the context's section lists with the
    // number as the relocation gives it.
    auto remapped = context_.section_remap.find(result.section);
    if (remapped != context_.section_remap.end()) result.section = remapped->second;
    return result;
}

// With relocation type 0 the section and offset are passed as zero, even if relocation_at filled
// them in, so a generator sees no left-over values of a relocation that is not applied.
InstructionFields FunctionTranslator::fields_of(const Instruction& instruction,
                                                const InstructionRelocation& relocation) const {
    InstructionFields fields;
    fields.rd = instruction.rd();
    fields.rs = instruction.rs();
    fields.rt = instruction.rt();
    fields.sa = instruction.sa();
    fields.fd = instruction.fd();
    fields.fs = instruction.fs();
    fields.ft = instruction.ft();
    fields.control_register = instruction.fs();
    fields.imm16 = instruction.imm16();
    fields.relocation_type = relocation.type;
    fields.relocation_section = relocation.type != 0 ? relocation.section : 0;
    fields.relocation_target_offset = relocation.type != 0 ? relocation.target_offset : 0;
    // Set only for a relocation that kept its symbol, and only if the caller of
    // recompile_mod_function asked for the tagging.
    fields.relocation_uses_reference_addresses = relocation.symbol_taken && tag_reference_relocations_;
    return fields;
}

// Serves both copies of a delay slot: run() calls it for the copy in sequence, and emit_delay_slot
// calls it from within the translation of the branch. It returns false when the instruction, or a
// slot translated along with it, cannot be handled.
bool FunctionTranslator::translate_instruction(std::size_t index, bool emit_link_label, std::size_t link_number,
                                               std::size_t relocation_index, Results& results) {
    Step step{index, link_number, relocation_index, {}, {}};
    const Instruction& current = instruction(step);
    char address[16];
    std::snprintf(address, sizeof(address), "0x%08X: ", current.vram());
    generator_.comment(address + current.disassemble());

    // The load from a jump table becomes an addiu, so the register receives the address of the
    // entry and not its content. The later jr becomes a switch and needs no loaded target.
    const InstructionId id = jump_table_loads_.count(current.vram()) != 0 ? InstructionId::addiu : current.id();
    step.relocation = relocation_at(current, relocation_index);
    const InstructionFields fields = fields_of(current, step.relocation);
    // A mask replaces the normal translation of its first instruction. That instruction may itself
    // be the delay slot of a call, so the "after_" label is still placed here.
    if (translate_low_bit_mask(step)) {
        if (emit_link_label) generator_.define_label(after_label(link_number));
        return true;
    }

    bool handled = false;
    if (!translate_special(step, fields, handled)) return false;
    bool in_table = false;
    if (!translate_tables(step, id, fields, in_table)) return false;
    // translate_special may leave an instruction to the tables, so it counts as unknown only when
    // neither of them took it.
    if (!in_table && !handled) {
        std::fprintf(stderr, "Unhandled instruction: %s\n", current.disassemble().c_str());
        return false;
    }
    // Placed behind the instruction, which is the call's delay slot: the call already ran its own
    // copy and has to come back past this one.
    if (emit_link_label) generator_.define_label(after_label(link_number));
    results = step.results;
    return true;
}

// The return value reports failure, while `handled` tells whether the instruction was dealt with
// here. A result of true with `handled` false therefore means that the tables should take it.
bool FunctionTranslator::translate_special(Step& step, const InstructionFields& fields, bool& handled) {
    const Instruction& current = instruction(step);
    handled = true;
    switch (current.id()) {
        case InstructionId::j:
        case InstructionId::b:
            return translate_jump(step);
        case InstructionId::jal:
            return emit_call_to(step, current.jump_target(), true);
        case InstructionId::jr:
            return translate_register_jump(step);
        case InstructionId::jalr:
            if (current.rd() != kReturnAddress) {
                std::fprintf(stderr, "Invalid return address reg for jalr: f%u\n", current.rd());
                return false;
            }
            // Has to be set before emit_link_return_jump, which emits nothing without it.
            step.results.needs_link = true;
            if (emit_delay_slot(step)) {
                generator_.call_by_register(current.rs());
                emit_link_return_jump(step);
            }
            return true;
        case InstructionId::mult:
        case InstructionId::multu:
        case InstructionId::dmult:
        case InstructionId::dmultu:
        case InstructionId::div:
        case InstructionId::divu:
        case InstructionId::ddiv:
        case InstructionId::ddivu:
            generator_.mul_div(current.id(), current.rs(), current.rt());
            return true;
        case InstructionId::add:
        case InstructionId::addu:
            // The table's addend is handed over before the tables emit the addition itself,
            // because the addition may write to the very register that holds the addend.
            for (const JumpTableInfo& table : jump_tables_) {
                if (table.addu_address != current.vram()) continue;
                generator_.jump_table_addend(table, table.addend_register);
                break;
            }
            handled = false;  // it also goes through the tables
            return true;
        case InstructionId::syscall:
            generator_.system_call(current.vram());
            // The function is left after the system call, so the instructions behind it are
            // reached only through labels.
            generator_.function_return(context_, function_index_);
            return true;
        case InstructionId::break_:
            generator_.break_trap(current.vram());
            return true;
        case InstructionId::nop:
            return true;
        case InstructionId::mfc0:
        case InstructionId::mtc0: {
            const bool read = current.id() == InstructionId::mfc0;
            // Any other coprocessor-0 register fails the whole function; the access is not passed
            // over.
            if (current.rd() != kStatusRegister) {
                std::fprintf(stderr,
                             read ? "Unhandled cop0 register in mfc0: %u\n" : "Unhandled cop0 register in mtc0: %u\n",
                             current.rd());
                return false;
            }
            if (read) {
                generator_.read_cop0_status(current.rt());
            } else {
                generator_.write_cop0_status(current.rt());
            }
            return true;
        }
        case InstructionId::cfc1:
        case InstructionId::ctc1: {
            const bool read = current.id() == InstructionId::cfc1;
            if (fields.control_register != kFpuControlStatus) {
                std::fprintf(
                    stderr,
                    read ? "Invalid FP control register for cfc1: %u\n" : "Invalid FP control register for ctc1: %u\n",
                    fields.control_register);
                return false;
            }
            if (read) {
                generator_.read_fpu_control(current.rt());
            } else {
                generator_.write_fpu_control(current.rt());
            }
            return true;
        }
        default:
            handled = false;
            return true;
    }
}

bool FunctionTranslator::translate_jump(Step& step) {
    const Instruction& current = instruction(step);
    const std::uint32_t target = current.id() == InstructionId::j ? current.jump_target() : current.branch_target();
    // A jump to its own address can never leave, so it is handed over as an idle loop, and no copy
    // of the delay slot is made.
    if (target == current.vram()) {
        generator_.idle_forever();
        return true;
    }
    // A jump out of the function is accepted only if a known function starts at the target. It
    // becomes an unlinked call followed by a return, so the callee's return also ends this
    // function.
    if (!inside_function(target)) {
        if (context_.functions_by_address.count(target) == 0) {
            std::fprintf(stderr, "Unhandled branch in %s at 0x%08X to 0x%08X\n", function_.name.c_str(), current.vram(),
                         target);
            return false;
        }
        std::printf("[Info] Tail call in %s to 0x%08X\n", function_.name.c_str(), target);
        if (!emit_call_to(step, target, false)) return false;
        generator_.function_return(context_, function_index_);
        return true;
    }
    if (emit_delay_slot(step)) {
        generator_.jump_to_label(label_for(target));
        emit_link_return_jump(step);
    }
    return true;
}

// Sorts a jr into three cases: through the return address it is a return, at the jr of an analysed
// table it is a switch, and otherwise it is a tail call to an address known only at run time.
bool FunctionTranslator::translate_register_jump(Step& step) {
    const Instruction& current = instruction(step);
    if (current.rs() == kReturnAddress) {
        if (emit_delay_slot(step)) {
            generator_.function_return(context_, function_index_);
            emit_link_return_jump(step);
        }
        return true;
    }
    for (const JumpTableInfo& table : jump_tables_) {
        if (table.jr_address != current.vram()) continue;
        if (!emit_delay_slot(step)) return false;
        generator_.jump_table_switch(context_, table, current.rs());
        // Case numbers follow the order of the table, and repeated entries keep their own case:
        // entries A, B, A give cases 0 and 2 the same label. The labels exist because
        // decode_and_analyze added the entries to the branch targets.
        for (std::size_t k = 0; k < table.entries.size(); ++k) generator_.switch_case(k, label_for(table.entries[k]));
        generator_.switch_error_case(current.vram(), table.vram);
        generator_.switch_close();
        return true;
    }
    std::printf("[Info] Indirect tail call in %s\n", function_.name.c_str());
    if (emit_delay_slot(step)) {
        generator_.call_by_register(current.rs());
        emit_link_return_jump(step);
    }
    // The jump was not a call, so once the called function comes back there is nothing left to run
    // here.
    generator_.function_return(context_, function_index_);
    return true;
}

// Emits the checks ahead of the operation they belong to. The register-mode check covers the
// output and the inputs, while the NaN check looks at inputs only, because the output has no value
// yet.
void FunctionTranslator::emit_checks(bool check_fr, bool check_nan, OperandKind output, const OperandKind* inputs,
                                     std::size_t count, const InstructionFields& fields) {
    if (check_fr) {
        if (is_float_register_operand(output)) generator_.check_fr_mode(float_register_of(output, fields));
        for (std::size_t i = 0; i < count; ++i) {
            if (is_float_register_operand(inputs[i])) generator_.check_fr_mode(float_register_of(inputs[i], fields));
        }
    }
    if (check_nan) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!is_float_value_operand(inputs[i])) continue;
            generator_.check_nan(float_register_of(inputs[i], fields), is_double_operand(inputs[i]));
        }
    }
}

// Looks the id up in the tables of binary, unary, branch and store operations. An id found in none
// leaves `handled` false and still returns true; false is kept for a branch or slot that could not
// be emitted.
bool FunctionTranslator::translate_tables(Step& step, InstructionId id, const InstructionFields& fields,
                                          bool& handled) {
    handled = false;
    if (const BinaryOpEntry* entry = find_binary_op(id)) {
        handled = true;
        emit_checks(entry->check_fr_mode, entry->check_nan, entry->output, entry->operands, 2, fields);
        generator_.binary_operation(*entry, fields);
    }
    if (const UnaryOpEntry* entry = find_unary_op(id)) {
        handled = true;
        emit_checks(entry->check_fr_mode, entry->check_nan, entry->output, &entry->input, 1, fields);
        generator_.unary_operation(*entry, fields);
    }
    if (const BranchOpEntry* entry = find_branch_op(id)) {
        handled = true;
        const std::uint32_t target = instruction(step).branch_target();
        // A target outside the function is left to the general path below, since it may need a
        // tail call and not a jump to a label.
        if (generator_.takes_delay_slots_first() && delay_slot_may_go_first(step, *entry, fields) &&
            inside_function(target)) {
            // One copy of the slot runs on both paths, then the branch.
            if (!emit_delay_slot(step)) return false;
            // The condition is evaluated after the slot has run, which gives the same result only
            // because delay_slot_may_go_first ruled out slots that write what the branch compares.
            generator_.branch_condition(*entry, fields);
            generator_.jump_to_label(label_for(target));
            generator_.branch_close();
            step.results.delay_slot_done = true;
            return true;
        }
        // What is emitted between branch_condition and branch_close runs on the taken path alone:
        // the slot's copy, then the jump or call. The other path goes on behind the close to the
        // in-sequence copy.
        generator_.branch_condition(*entry, fields);
        const bool emitted = entry->link ? emit_call_to(step, target, true) : emit_branch_to(step, target);
        if (!emitted) return false;
        generator_.branch_close();
        step.results.likely = entry->likely;
    }
    if (const StoreOpEntry* entry = find_store_op(id)) {
        handled = true;
        // Of the stores, only the one of a doubleword from a float register depends on the
        // register mode.
        if (entry->kind == StoreOpKind::StoreDCop1) generator_.check_fr_mode(float_register_of(entry->value, fields));
        generator_.store_operation(*entry, fields);
    }
    return true;
}

// Translates the following instruction in place, without a link label, and throws its results
// away: run() gets the pending states from its own translation of that instruction. A branch that
// is the last instruction has no slot to emit, which counts as success.
bool FunctionTranslator::emit_delay_slot(Step& step) {
    const std::size_t next = step.index + 1;
    if (next >= instructions_.size()) return true;
    const std::vector<Relocation>& relocs = relocations();
    std::size_t relocation_index = step.relocation_index;
    // The cursor may still rest on the branch's own relocation. With a branch at 0x100 and
    // relocations at 0x100 and 0x104, it moves one entry on, to the slot's. One step is enough for
    // word-aligned addresses, since the list rises strictly. The cursor of run() is not touched.
    if (relocation_index < relocs.size() && relocs[relocation_index].address < instruction(step).vram() + 4 &&
        relocation_index + 1 < relocs.size()) {
        ++relocation_index;
    }
    Results discarded;
    return translate_instruction(next, false, step.link_number, relocation_index, discarded);
}

// Whether the instruction at `address` adds a jump table's index to its base.
bool FunctionTranslator::is_jump_table_addu(std::uint32_t address) const {
    return std::any_of(jump_tables_.begin(), jump_tables_.end(),
                       [address](const JumpTableInfo& table) { return table.addu_address == address; });
}

// A low-bit mask that starts at this instruction, for a generator that takes one. Its other
// instructions may not be entered from elsewhere, nor be a jump table's load or addu.
bool FunctionTranslator::translate_low_bit_mask(const Step& step) {
    // A relocation at the first instruction prevents the mask, even one that is not applied.
    if (!generator_.takes_low_bit_masks() || step.relocation.recorded) return false;
    const auto may_join = [this](std::size_t index) {
        const std::uint32_t address = instructions_[index].vram();
        return branch_targets_.count(address) == 0 && jump_table_loads_.count(address) == 0 &&
               !is_jump_table_addu(address);
    };
    const std::optional<LowBitMask> mask = find_low_bit_mask(instructions_, step.index, may_join);
    if (!mask) return false;
    // Both are indexes into the instruction list. The marks make run() pass over these
    // instructions, which would otherwise be translated a second time.
    folded_[mask->negate] = true;
    folded_[mask->mask] = true;
    generator_.low_bit_mask(mask->t, mask->x, mask->k);
    return true;
}

// A conditional branch's delay slot may run ahead of the branch when it is a plain operation
// (no jump, call, trap or coprocessor-0 access) that writes nothing the branch compares, and
// no other path enters it.
bool FunctionTranslator::delay_slot_may_go_first(const Step& step, const BranchOpEntry& entry,
                                                 const InstructionFields& fields) const {
    const std::size_t next = step.index + 1;
    // A likely branch must not run its slot on the path not taken, so its slot cannot go first. A
    // labelled slot needs its copy in sequence, because another path jumps to it and that copy
    // would be left out.
    if (entry.link || entry.likely || next >= instructions_.size() || next_is_labelled_) return false;
    const Instruction& slot = instructions_[next];
    if (slot.is_branch() || jump_table_loads_.count(slot.vram()) != 0) return false;
    const InstructionId id = slot.id();
    if (id == InstructionId::nop) return true;
    OperandKind output;
    if (const BinaryOpEntry* binary = find_binary_op(id)) {
        output = binary->output;
    } else if (const UnaryOpEntry* unary = find_unary_op(id)) {
        output = unary->output;
    } else if (find_store_op(id) != nullptr) {
        // A store writes no register, so it cannot change what the branch compares.
        return true;
    } else {
        return false;
    }
    // The addu of a jump table also hands over the table's addend, so it stays in its normal
    // place.
    if ((id == InstructionId::add || id == InstructionId::addu) && is_jump_table_addu(slot.vram())) return false;
    // A float comparison writes the condition flag. It has to stay behind a branch that tests this
    // flag, which must see the old value, but may go ahead of one that compares general registers.
    if (output == OperandKind::Cop1Cond) {
        return entry.operands[0] != OperandKind::Cop1Cond && entry.operands[1] != OperandKind::Cop1Cond;
    }
    // A float register, hi or lo names no general register; no branch compares them.
    const std::uint32_t written = general_register_of(output, slot);
    // Zero stands for no general register written, and equally for a write to register 0, which
    // stays zero on MIPS.
    if (written == 0) return true;
    // If the branch compares Rs and that is register 8, a slot that adds 1 to register 8 writes
    // what is compared and is refused. The same addition into register 9 may go first, unless the
    // branch also compares that one.
    for (const OperandKind operand : entry.operands) {
        if ((operand == OperandKind::Rs && fields.rs == written) ||
            (operand == OperandKind::Rt && fields.rt == written) ||
            (operand == OperandKind::Rd && fields.rd == written)) {
            return false;
        }
    }
    return true;
}

// Without this jump, a call that came back would fall into the in-sequence copy and run its delay
// slot twice.
void FunctionTranslator::emit_link_return_jump(const Step& step) {
    if (step.results.needs_link) generator_.jump_to_label(after_label(step.link_number));
}

// Resolves a call that has no symbol. Only a target with no function at all is a failure: a static
// one gets a made-up name, and an ambiguous one is left to a lookup by address.
bool FunctionTranslator::choose_local_call(Step& step, std::uint32_t target, std::string& name, CallTarget& resolved) {
    const InstructionRelocation& relocation = step.relocation;
    const std::uint16_t section =
        relocation.recorded && relocation.section < kFirstSpecialSection ? relocation.section : function_.section_index;
    resolved = resolve_call_target(context_, section, target);
    switch (resolved.kind) {
        case CallTargetKind::NotFound:
            std::fprintf(stderr, "No function found for jal target: 0x%08X\n", target);
            return false;
        case CallTargetKind::Found:
            return true;
        case CallTargetKind::Static: {
            // Section 3 and target 0x80001234 give "static_3_80001234". The longest name, with a
            // five-digit section, has 21 characters and fits.
            char text[40];
            std::snprintf(text, sizeof(text), "static_%u_%08X", static_cast<unsigned>(function_.section_index), target);
            name = text;
            // The target is added on every call without a look for duplicates, so a list can hold
            // one address several times. With a null `statics` nothing is recorded, but the call
            // still uses the name.
            if (statics_ != nullptr && function_.section_index < statics_->size()) {
                (*statics_)[function_.section_index].push_back(target);
            }
            return true;
        }
        case CallTargetKind::Ambiguous:
            // When lookups are requested for all calls, every target comes back ambiguous, and the
            // message would appear for each call.
            if (!context_.lookup_all_calls) {
                std::fprintf(stderr,
                             "[Info] Ambiguous jal target 0x%08X in function %s, falling back to function lookup\n",
                             target, function_.name.c_str());
            }
            return true;
    }
    return true;
}

// Emits the delay slot, then the call, then for a linked call the jump past the in-sequence slot.
// The target is resolved before anything is emitted. An unlinked call is a tail call, and its
// caller adds the function return.
bool FunctionTranslator::emit_call_to(Step& step, std::uint32_t target, bool linked) {
    step.results.needs_link = linked;
    const InstructionRelocation& relocation = step.relocation;
    if (relocation.recorded && relocation.section == EVENT_SECTION) {
        if (!emit_delay_slot(step)) return false;
        generator_.trigger_event(relocation.symbol_index);
        emit_link_return_jump(step);
        return true;
    }
    std::string static_name;
    CallTarget resolved;
    if (!relocation.symbol_taken) {
        if (!choose_local_call(step, target, static_name, resolved)) return false;
    } else {
        if (relocation.type != 4) {
            std::fprintf(stderr, "Unsupported reloc type %u on jal instruction in %s\n", relocation.type,
                         function_.name.c_str());
            return false;
        }
        // A call can reach the start of a symbol but not an offset from it. If the symbol lies at
        // 0x40 and the relocation points at 0x48, the difference would be lost, so the function is
        // refused. An index past the end of its list yields ~0u, which does not match an ordinary
        // offset either.
        if (!context_.skip_reference_validation) {
            std::uint32_t symbol_offset = 0;
            if (relocation.section == IMPORT_SECTION) {
                symbol_offset = relocation.symbol_index < context_.imports.size()
                                    ? context_.imports[relocation.symbol_index].section_offset
                                    : ~0u;
            } else if (relocation.section == EVENT_SECTION) {
                symbol_offset = relocation.symbol_index < context_.provided_events.size()
                                    ? context_.provided_events[relocation.symbol_index].section_offset
                                    : ~0u;
            } else {
                symbol_offset = relocation.symbol_index < context_.reference_symbols.size()
                                    ? context_.reference_symbols[relocation.symbol_index].section_offset
                                    : ~0u;
            }
            if (symbol_offset != relocation.target_offset) {
                std::fprintf(stderr, "Function %s uses a MIPS_R_26 addend, which is not supported yet\n",
                             function_.name.c_str());
                return false;
            }
        }
    }
    // On MIPS the delay slot runs before the callee's first instruction, and it often sets an
    // argument, so it has to come ahead of the call.
    if (!emit_delay_slot(step)) return false;
    if (relocation.symbol_taken) {
        generator_.call_reference_symbol(context_, relocation.section, relocation.symbol_index,
                                         relocation.target_offset);
    } else if (resolved.kind == CallTargetKind::Found) {
        generator_.call_local_function(context_, resolved.function_index);
    } else if (resolved.kind == CallTargetKind::Static) {
        generator_.call_by_name(static_name);
    } else {
        // Only an ambiguous target gets here, because choose_local_call already failed for one
        // that was not found. The function is then looked up by its address when the call runs.
        generator_.call_by_vram(target);
    }
    emit_link_return_jump(step);
    return true;
}

bool FunctionTranslator::emit_branch_to(Step& step, std::uint32_t target) {
    if (!inside_function(target)) {
        if (context_.functions_by_address.count(target) != 0) {
            std::printf("Tail call in %s to 0x%08X\n", function_.name.c_str(), target);
            // This is still inside the branch's condition, so the call and the return that follows
            // run only when the branch is taken.
            if (!emit_call_to(step, target, false)) return false;
            generator_.function_return(context_, function_index_);
            return true;
        }
        std::fprintf(stderr, "[Warn] Function %s is branching outside of the function (to 0x%08X)\n",
                     function_.name.c_str(), target);
    }
    if (!emit_delay_slot(step)) return false;
    generator_.jump_to_label(label_for(target));
    return true;
}

}  // namespace

// Decides how a call from `section_index` reaches `target`. A function in that same section wins;
// functions elsewhere count only if their section cannot move and the target lies outside the
// caller's section.
CallTarget resolve_call_target(const RecompilerContext& context, std::uint16_t section_index, std::uint32_t target) {
    if (context.lookup_all_calls) return {CallTargetKind::Ambiguous, 0};
    std::vector<std::size_t> candidates;
    bool have_winner = false;
    std::size_t winner = 0;
    auto listed = context.functions_by_address.find(target);
    if (listed != context.functions_by_address.end()) {
        for (std::size_t index : listed->second) {
            const FunctionInfo& function = context.functions[index];
            if (function.words.empty() && (function.vram >> 24) != 0x8F) continue;
            // A match in the caller's own section ends the search and makes the candidates found
            // so far irrelevant.
            if (function.section_index == section_index) {
                have_winner = true;
                winner = index;
                break;
            }
            // The address of a function in a relocatable section is not fixed, so an equal number
            // there does not show that this function is meant.
            if (function.section_index < context.sections.size() &&
                !context.sections[function.section_index].relocatable) {
                candidates.push_back(index);
            }
        }
    }
    if (section_index < context.sections.size()) {
        const SectionInfo& section = context.sections[section_index];
        // Within the section's own range, functions of other sections are ignored. For a section
        // at 0x80100000 of size 0x1000, target 0x80100400 is static if the section lists no
        // function there, even when another section does. The sum is taken in 64 bits so that it
        // cannot wrap.
        if (target >= section.vram && std::uint64_t{target} < std::uint64_t{section.vram} + section.size) {
            return have_winner ? CallTarget{CallTargetKind::Found, winner} : CallTarget{CallTargetKind::Static, 0};
        }
    }
    if (have_winner) return {CallTargetKind::Found, winner};
    if (candidates.empty()) return {CallTargetKind::NotFound, 0};
    // Several fixed sections can share an address range, for example as overlays, and then the
    // choice has to wait until run time. With one candidate the call is direct.
    if (candidates.size() > 1) return {CallTargetKind::Ambiguous, 0};
    return {CallTargetKind::Found, candidates.front()};
}

// `function_index` has to be a valid index, because the constructor uses it unchecked, and the
// function's section index has to be valid for its relocations to be read. `statics` may be null.
// Each call makes a fresh translator, so nothing carries over between functions except what the
// generator and `statics` hold.
bool recompile_mod_function(Generator& generator, const RecompilerContext& context, std::size_t function_index,
                            StaticFunctionLists* statics, bool tag_reference_relocations) {
    FunctionTranslator translator(generator, context, function_index, statics, tag_reference_relocations);
    return translator.run();
}

}  // namespace recompiler
