#pragma once
// The live generator's working state: the machine-code emitter, the labels and jumps of the
// function being generated, and everything that is only resolved when the module is finished
// (calls between its functions, jump tables, switch-error stubs, calls to imports and to the
// game). Private to the generator's sources.
#include "sljitLir.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "live_address_folding.h"
#include "live_multiply_folding.h"
#include "live_register_liveness.h"
#include "live_rotate_folding.h"
#include "live_short_ranges.h"
#include "live_sign_extend_folding.h"
#include "runtime/recompiler/live_generator.h"

namespace recompiler {

#if defined SLJIT_CONFIG_X86_64 && SLJIT_CONFIG_X86_64
// lea dst32, [base + index * 2^shift + displacement], of hardware register numbers (index not
// the stack pointer).
void emit_word_lea(sljit_compiler* compiler, sljit_s32 dst, sljit_s32 base, sljit_s32 index, std::uint32_t shift,
                   std::int32_t displacement);
#endif

// Where generated code keeps what lives for a whole function call.
inline constexpr sljit_s32 kMemoryBase = SLJIT_S0;  // guest memory (its first byte)
inline constexpr sljit_s32 kContext = SLJIT_S1;     // the GuestCpuContext
inline constexpr sljit_s32 kCondition = SLJIT_S2;   // the float condition flag
inline constexpr sljit_s32 kHi = SLJIT_S3;
inline constexpr sljit_s32 kLo = SLJIT_S4;
// The host registers a function's busiest guest registers are kept in: they hold those
// registers' values between calls, and the context's copies are current only around calls and
// returns. Hi, lo and the condition flag's registers join them in a function that never uses
// those. The last two are lent back as scratch registers to the few instructions that need
// four (unaligned and doubleword accesses, odd float words): the guest registers they keep are
// written back before such an instruction and read again after it.
// A function names R0 to R3 as scratch registers and, past them, the kept registers' scratch
// hosts R4 to R6 it uses; its saved registers start after its scratch ones. Where calls keep
// more than six registers (R5 and R6 are then among the emitter's saved registers), the
// prologue saves those scratch hosts too.
inline constexpr sljit_s32 kKeptRegisters[] = {SLJIT_R4, SLJIT_R5, SLJIT_R6, SLJIT_S5, SLJIT_R2, SLJIT_R3};
inline constexpr sljit_s32 kInstructionScratches = 4;
inline constexpr sljit_s32 kMostScratches = 7;
static_assert(SLJIT_NUMBER_OF_SAVED_REGISTERS >= 6 && kMostScratches + 6 <= SLJIT_NUMBER_OF_REGISTERS,
              "the emitter must offer the memory base, the context, hi, lo, the condition flag and S5 as "
              "saved registers beside seven scratch registers");
inline constexpr bool is_lent_scratch(sljit_s32 host) { return host == SLJIT_R2 || host == SLJIT_R3; }
// The host float registers a function's busiest float registers are kept in, each as the single
// or the double its instructions mostly compute with. Like the general ones, the context's
// slots are current only around calls and returns, and around an instruction that reaches a
// kept register another way (a word of it, its 64 bits, the other width).
inline constexpr sljit_s32 kKeptFloatRegisters[] = {SLJIT_FR2,    SLJIT_FR3,    SLJIT_FR4,   SLJIT_FR5,    SLJIT_FR6,
                                                    SLJIT_FR7,    SLJIT_FR8,    SLJIT_FR9,   SLJIT_FR(10), SLJIT_FR(11),
                                                    SLJIT_FR(12), SLJIT_FR(13), SLJIT_FR(14)};
// FR0 and FR1 are the float instructions' own; a function names only the kept floats' hosts it
// uses past them, so that a platform whose higher float registers are saved across calls saves
// no more of them than the function writes.
inline constexpr sljit_s32 kInstructionFloatScratches = 2;
static_assert(kInstructionFloatScratches + static_cast<sljit_s32>(std::size(kKeptFloatRegisters)) <=
                  SLJIT_NUMBER_OF_FLOAT_REGISTERS,
              "the emitter must offer a float register for every kept float");
// Where the context holds float register n: 8 bytes at this offset plus 8n.
inline constexpr sljit_sw kFloatRegisters = 256;

// How a branch makes one operation conditional, so that a select can stand for it.
enum class BranchSelect : std::uint8_t {
    None,
    Skipped,  // the branch skips the operation past its delay slot
    Slot,     // a likely branch to the instruction past its slot: the slot runs where it is taken
};

// Instructions first to last of a function, both included.
struct Stretch {
    std::size_t first;
    std::size_t last;
};

// An operand as the emitter takes it: a register, a constant or a memory place.
struct Operand {
    sljit_s32 arg;
    sljit_sw argw;

    static Operand reg(sljit_s32 r) { return {r, 0}; }
    static Operand imm(sljit_sw value) { return {SLJIT_IMM, value}; }
    static Operand mem(sljit_s32 base, sljit_sw offset) { return {SLJIT_MEM1(base), offset}; }
    bool is_imm() const { return arg == SLJIT_IMM; }
};

class LiveGeneratorState {
public:
    LiveGeneratorState(std::size_t function_count, LiveGeneratorSetup setup);
    ~LiveGeneratorState();

    // Forgets which comparison the processor's flags hold: every operation but a branch's
    // condition may change them.
    void forget_flags() { flags_.reset(); }
    // Before any operation but a branch's condition or a jump: emits a branch condition that
    // waits, and forgets the flags.
    void before_operation();

    // The instruction about to be translated: where it begins a stretch of code that keeps other
    // registers (a loop's first instruction not reached through a label, or the one after a
    // loop), the registers change over.
    void note_instruction(std::optional<std::uint32_t> vram);
    // Records that an operation could not be produced; finish then fails.
    void fail() { error_ = true; }
    bool failed() const {
        return error_ || (compiler_ != nullptr && sljit_get_compiler_error(compiler_) != SLJIT_SUCCESS);
    }

    // Operations on data (live_operations.cpp).
    void binary_operation(const BinaryOpEntry& entry, const InstructionFields& fields);
    void unary_operation(const UnaryOpEntry& entry, const InstructionFields& fields);
    void store_operation(const StoreOpEntry& entry, const InstructionFields& fields);
    void mul_div(InstructionId id, std::uint32_t rs, std::uint32_t rt);
    void low_bit_mask(std::uint32_t t, std::uint32_t x, std::uint32_t k);

    // Structure and control flow (live_generator.cpp).
    void function_start(const std::string& name, std::size_t index);
    void function_end();
    void function_return(std::size_t index);
    void define_label(const std::string& name);
    void jump_to_label(const std::string& name);
    void branch_condition(const BranchOpEntry& entry, const InstructionFields& fields);
    void branch_close();
    void call_local_function(std::size_t index);
    void call_reference_symbol(std::uint16_t section, std::size_t symbol_index, std::uint32_t target_offset);
    void call_by_vram(std::uint32_t vram);
    void call_by_register(std::uint32_t reg);
    void jump_table_switch(const RecompilerContext& context, const JumpTableInfo& table, std::uint32_t reg);
    void idle_forever();
    void trigger_event(std::size_t event_index);
    void system_call(std::uint32_t vram);
    void break_trap(std::uint32_t vram);
    void read_cop0_status(std::uint32_t reg);
    void write_cop0_status(std::uint32_t reg);
    void read_fpu_control(std::uint32_t reg);
    void write_fpu_control(std::uint32_t reg);
    std::unique_ptr<LiveCode> finish();

private:
    struct PendingTable {
        std::vector<std::string> labels;
        std::unique_ptr<std::uint64_t[]> addresses;
    };
    struct ResolvedTable {
        std::vector<sljit_label*> labels;
        std::unique_ptr<std::uint64_t[]> addresses;
    };
    // A guest register kept in a host register; set aside while its host register is lent out
    // as a scratch register.
    struct KeptRegister {
        std::uint32_t guest;
        sljit_s32 host;
        bool set_aside = false;
    };
    // A float register kept in a host float register; set aside while an instruction reaches
    // it through its slot.
    struct KeptFloat {
        std::uint32_t guest;
        sljit_s32 host;
        bool single;
        bool set_aside = false;
    };
    struct SwitchErrorStub {
        std::vector<KeptRegister> kept;  // written back before the error is reported
        bool word_only;
        sljit_s32 scratches;  // the function's scratch registers, general and float, as entered
        sljit_s32 saveds;     // the function's saved registers, which its return restores
        std::vector<KeptFloat> kept_floats;
        std::uint32_t instruction_vram;
        std::uint32_t table_vram;
        std::string function_name;
        sljit_jump* jump;
    };
    struct ReferenceSite {
        std::uint16_t section;
        std::uint32_t target_offset;
        sljit_jump* jump;
    };

    // Operand access (live_operations.cpp).
    std::optional<Operand> integer_source(OperandKind kind, const InstructionFields& fields, sljit_s32 scratch);
    std::optional<Operand> integer_destination(OperandKind kind, const InstructionFields& fields, sljit_s32 scratch);
    Operand float_slot(OperandKind kind, const InstructionFields& fields) const;
    Operand word_view(std::uint32_t float_register, sljit_s32 scratch);
    void relocated_address(const InstructionFields& fields, sljit_s32 dst);
    // The relocation's target when the module's sections are placed already.
    std::optional<std::uint32_t> placed_target(const InstructionFields& fields) const;
    void relocated_low_half(const InstructionFields& fields, sljit_s32 dst);
    // dst = the host offset of rs + the immediate, with `swizzle` flipped (add_address).
    void guest_address(const InstructionFields& fields, sljit_s32 dst, sljit_sw swizzle = 0);
    void load_doubleword(sljit_s32 address, sljit_s32 dst, sljit_s32 scratch);
    void store_doubleword(sljit_s32 address, sljit_s32 value, sljit_s32 scratch);
    void emit_load(BinaryOpKind kind, bool into_word, std::optional<Operand> output);
    // The load once R0 holds the host offset of its bytes.
    void emit_load_at(const BinaryOpEntry& entry, const InstructionFields& fields);
    void unaligned_unit(bool doubleword, bool left, sljit_s32 word_move);
    void emit_unaligned_load(BinaryOpKind kind, Operand output);
    void emit_unaligned_store(StoreOpKind kind, Operand value);
    void emit_binary(const BinaryOpEntry& entry, const InstructionFields& fields);
    void emit_integer_binary(const BinaryOpEntry& entry, Operand a, Operand b, Operand output);
    void emit_float_binary(const BinaryOpEntry& entry, const InstructionFields& fields);
    // Clears a float register about to be written in part, which breaks its chain of dependences.
    void start_float_chain(sljit_s32 reg);
    void emit_float_unary(const UnaryOpEntry& entry, const InstructionFields& fields);
    void emit_division(InstructionId id);
    void emit_unary(const UnaryOpEntry& entry, const InstructionFields& fields);
    void emit_store(const StoreOpEntry& entry, const InstructionFields& fields);
    std::optional<sljit_s32> kept_single_word(OperandKind kind, const InstructionFields& fields) const;
    bool move_between_kept_floats(const UnaryOpEntry& entry, const InstructionFields& fields);
    std::optional<sljit_s32> kept_double_bits(OperandKind kind, const InstructionFields& fields) const;

    // Kept float registers an instruction reaches through their slots: written back before it
    // and, when it writes them, read again after it. `native` says which of its operands the
    // instruction's code takes in a host float register.
    std::vector<std::size_t> set_aside_floats(const OperandKind* kinds, std::size_t count, std::size_t outputs,
                                              const InstructionFields& fields, bool (*native)(OperandKind));
    void take_back_floats(const std::vector<std::size_t>& set_aside);
    // Lends the kept registers' scratch hosts to an instruction that needs four scratch
    // registers, and takes them back after it.
    void lend_scratch_registers();
    void take_back_scratch_registers();

    // What is known of register values along straight-line code: a small register holds a
    // value from 0 to 0xFFFF. Forgotten at every label (where paths join) and every call.
    std::optional<sljit_sw> constant_source(OperandKind kind, const InstructionFields& fields) const;
    bool small_source(OperandKind kind, const InstructionFields& fields) const;
    void forget_small_registers();
    // Whether guest register `reg` is kept in a host register that may hold only its low word.
    bool is_loose(std::uint32_t reg) const;
    // dst = the host offset (from the memory base) of the guest address base + offset, with
    // `swizzle` flipped for an access to part of a word.
    void add_address(sljit_s32 dst, Operand base, Operand offset, sljit_sw swizzle = 0);
    void add_to_offset(sljit_s32 dst, sljit_s32 src, sljit_sw value);
    void canonicalize(const KeptRegister& kept);
    // Whether an integer operand holds a whole register (a word's sign extension in a word-only
    // function).
    bool is_whole(Operand operand) const;

    // Calls out of generated code.
    void load_call_arguments();  // R0 = guest memory, R1 = context
    // A call to a native function; the kept registers are written back before it and read
    // again after it.
    void call_native(sljit_s32 arg_types, const void* function);
    void call_native_as_is(sljit_s32 arg_types, const void* function);

    // Branches (live_generator.cpp). The waiting condition's jump: one that skips the branch's block, or one taken when the
    // condition holds.
    sljit_jump* emit_condition(bool taken);
    void place_closed_branch();
    void bind_jump(sljit_jump* jump, const std::string& name);

    // Kept registers (live_generator.cpp).
    Operand general_register(std::uint32_t reg) const;
    void choose_kept_registers(std::size_t index);
    void choose_kept_floats(const std::vector<std::uint32_t>& words, const std::vector<std::size_t>& weights);
    void store_kept_registers(const std::vector<KeptRegister>& kept, const std::vector<KeptFloat>& kept_floats);
    void load_kept_registers();
    sljit_s32 scratch_registers_needed() const;
    sljit_s32 saved_registers_needed(sljit_s32 scratches) const;
    void store_kept_float(const KeptFloat& kept);
    void load_kept_float(const KeptFloat& kept);

    // Loops with registers of their own (live_generator.cpp). A loop that needs other registers
    // than the function's busiest keeps its own: the code that enters or leaves it writes back
    // what the other side does not keep and reads what it keeps.
    void choose_loop_registers(const std::vector<std::uint32_t>& words, const std::vector<std::size_t>& weights,
                               const std::vector<sljit_s32>& hosts);
    std::optional<std::size_t> index_of_label(const std::string& name) const;
    std::optional<std::size_t> stretch_of_label(const std::string& name) const;
    // The registers some path from instruction `index` on may read (every one where that is not
    // known).
    RegisterSet live_at(std::optional<std::size_t> index) const;
    void change_registers(std::size_t from_stretch, const std::vector<KeptRegister>& to, RegisterSet live);
    void enter_stretch(std::size_t stretch, RegisterSet live);
    // Which stretches' registers keep their context copies current all along (stretch_clean_).
    void note_clean_registers();

    // Short-lived values (live_short_ranges.h): each stretch holds its temporaries in the host
    // registers its kept registers leave free, or frees some for them where that saves more
    // context accesses than keeping its least used registers. A range's register joins the kept
    // ones while it is held, so calls, lent scratch registers and write-backs treat it as one.
    void choose_short_ranges(const FunctionInfo& function, const std::vector<bool>& targeted,
                             const std::vector<bool>& conditional, const std::vector<std::size_t>& weights,
                             const std::vector<sljit_s32>& hosts);
    // Holds the ranges that begin at the instruction being translated, once what waited for
    // earlier instructions is emitted.
    void open_short_ranges();
    // Ends the held ranges whose last instruction comes before instruction `before` (all of them
    // where there is none), writing their values back where some path may read them.
    void close_short_ranges(std::optional<std::size_t> before);
    struct HeldRange {
        ShortRange range;
        sljit_s32 host;
    };
    // The function's registers each loop with registers of its own carries through in the hosts
    // it leaves free (live_carried_registers.h), once the loops' short ranges are chosen.
    void carry_function_registers(const FunctionInfo& function);
    std::vector<HeldRange> short_ranges_;  // by first instruction
    std::size_t next_short_range_ = 0;
    std::vector<std::size_t> open_short_ranges_;

    LiveGeneratorSetup setup_;
    sljit_compiler* compiler_ = nullptr;
    bool error_ = false;

    std::string function_name_;
    std::map<std::string, sljit_label*> labels_;
    std::map<std::string, std::vector<sljit_jump*>> pending_label_jumps_;
    std::vector<sljit_label*> function_labels_;
    std::vector<std::pair<std::size_t, sljit_jump*>> local_calls_;
    std::vector<PendingTable> pending_tables_;
    std::vector<ResolvedTable> resolved_tables_;
    std::vector<ReferenceSite> reference_calls_;
    std::vector<std::pair<std::size_t, sljit_jump*>> import_calls_;
    std::vector<SwitchErrorStub> switch_error_stubs_;
    sljit_jump* pending_branch_ = nullptr;
    // The jump that skips a closed branch's block, not yet bound: it lands where the next code
    // is emitted, or on the label of a jump that comes first.
    sljit_jump* closed_branch_ = nullptr;
    std::vector<KeptRegister> kept_;
    std::vector<KeptFloat> kept_floats_;
    // The kept registers of each stretch of the function: the first is the function's own, the
    // others those of loops; which stretch each instruction is in, and the stretch the code
    // being emitted is in.
    std::vector<std::vector<KeptRegister>> stretch_kept_;
    std::vector<std::uint8_t> stretch_of_;
    // The instructions of each stretch (the function's own spans them all).
    std::vector<Stretch> stretch_spans_;
    // The registers each stretch's instructions may write, and those it keeps whose context copy
    // stays current all along it.
    std::vector<std::array<bool, 32>> stretch_written_;
    std::vector<std::array<bool, 32>> stretch_clean_;
    std::size_t stretch_ = 0;
    std::uint32_t function_vram_ = 0;
    std::array<bool, 32> small_{};
    // Whether the function reads hi (mfhi): when it does not, nothing computes hi and its host
    // register may keep a guest register.
    bool hi_read_ = true;
    // The function's multiplies and divides whose hi is never read, and the instruction being
    // translated (from its comment).
    std::set<std::uint32_t> unread_hi_;
    std::optional<std::uint32_t> instruction_;
    bool computes_hi() const { return hi_read_ && !(instruction_ && unread_hi_.count(*instruction_) != 0); }
    bool uses_hi_lo_ = true;
    // The general registers the function may write: only those go back to the context from
    // their host registers (the others' slots stay current).
    std::array<bool, 32> written_ = all_registers();
    static std::array<bool, 32> all_registers() {
        std::array<bool, 32> all{};
        all.fill(true);
        return all;
    }
    // Hi and lo live in their context slots instead of host registers when only code outside the
    // function's busiest loops uses them: their host registers then keep guest registers.
    bool hi_lo_in_context_ = false;
    Operand hi_place() const;
    Operand lo_place() const;
    // Writes `source` (with `move`'s extension) to hi's or lo's place.
    void write_hi_lo(Operand place, sljit_s32 move, sljit_s32 source);
    bool uses_condition_ = true;
    sljit_s32 scratches_ = kMostScratches;  // general and float, as the prologue names them
    sljit_s32 saveds_ = SLJIT_NUMBER_OF_SAVED_REGISTERS;
    // A function with no doubleword instruction computes only sign-extended words, so a kept
    // register need hold only its low word: word operations leave it "loose" (the upper half
    // undefined), and it is sign-extended only where the whole register counts (an address, a
    // write-back to the context). Loose is assumed wherever paths join.
    bool word_only_ = false;
    std::array<bool, 32> loose_{};
    bool narrow_ = false;        // the operation being emitted may work on whole registers
    bool result_whole_ = false;  // the integer operation just emitted left a whole register
    // The comparison whose result the last operation wrote to a general register, while the
    // flags still hold it: a branch on that register against zero jumps on the flags.
    struct HeldComparison {
        std::uint32_t reg;
        sljit_s32 type;
    };
    std::optional<HeldComparison> flags_;
    std::optional<sljit_s32> last_comparison_;
    // A branch's condition not yet emitted, and whether the branch's jump was the condition's
    // own (its block is then closed already).
    struct PendingCondition {
        BranchOpEntry entry;
        InstructionFields fields;
    };
    std::optional<PendingCondition> pending_condition_;
    bool branch_done_ = false;
    // A comparison only a branch reads (live_branch_comparisons.h), not computed where it
    // stands: the branch compares its operands, and its register is not written. The
    // instructions between the two (the branch's delay slot included) are all the generator
    // may meet meanwhile.
    struct DeferredComparison {
        BinaryOpEntry entry;
        InstructionFields fields;
        std::uint32_t reg;
        std::size_t first;
        std::size_t branch;
    };
    std::optional<DeferredComparison> deferred_;
    // For each instruction of the function, the branch that alone reads its result.
    std::vector<std::optional<std::size_t>> branch_only_;
    // For each instruction of the function, the branch that may compare its operands again
    // instead of reading its result (live_branch_comparisons.h); the last such comparison made,
    // while its branch is still to come, and the one the waiting branch's condition may make.
    std::vector<std::optional<std::size_t>> recomputable_;
    std::optional<DeferredComparison> recompute_;
    std::optional<DeferredComparison> recompute_at_branch_;
    void note_recomputable(const BinaryOpEntry& entry, const InstructionFields& fields);
    bool branch_may_compare(const BinaryOpEntry& entry, const InstructionFields& fields) const;
    // The registers some path may read from the start of each instruction on.
    std::vector<RegisterSet> live_before_;
    // A branch that skips one operation (the instruction past its delay slot), waiting for that
    // operation, which becomes a select; its comparison and the label it would jump to.
    // Or a likely branch to the instruction after its delay slot, whose slot's operation (in
    // the branch) becomes a select where the branch is taken.
    struct SelectedOperation {
        PendingCondition condition;
        std::optional<DeferredComparison> deferred;
        std::string label;
        std::size_t operation;
        bool when_taken;
    };
    std::optional<SelectedOperation> select_;
    // The jump that ends a likely branch's block whose slot became a select: not emitted.
    std::optional<std::string> swallowed_jump_;
    // For each instruction of the function, how it makes an operation conditional, if it does.
    std::vector<BranchSelect> selects_;
    // For each instruction of the function, its part in a rotation folded into one host
    // rotation (live_rotate_folding.h).
    std::vector<RotateStep> rotations_;
    // Emits the instruction's part in a folded rotation, if it has one.
    bool fold_rotation();
    // For each instruction of the function, its part in an address sum folded into the access
    // that reads it (live_address_folding.h), and the access about to be translated, when it is
    // one: taken by the load's or store's address, or its sum computed after all when the
    // instruction comes as another operation.
    std::vector<AddressStep> addresses_;
    std::optional<AddressStep> address_access_;
    // Whether the instruction is a folded address's shift or sum, which emit nothing.
    bool skip_folded_sum();
    // R0 = the host offset of the folded access's address, with `swizzle` flipped (add_address);
    // false when the instruction is no folded access.
    bool folded_address(const InstructionFields& fields, sljit_sw swizzle);
    // Writes a folded access's sum to its register, for an operation that reads it there.
    void write_folded_sum();
    // dst = base + (index << shift) + displacement, as a word (the upper half cleared).
    void add_scaled(sljit_s32 dst, const AddressStep& step, std::int32_t displacement);
    // For each instruction of the function, its part in a multiplication by 3, 5 or 9 folded
    // into one host operation (live_multiply_folding.h).
    std::vector<MultiplyStep> multiplies_;
    // Emits the instruction's part in a folded multiplication, if it has one.
    bool fold_multiply();
    // For each instruction of the function, its part in a sign extension of a byte or a halfword
    // folded into one host operation (live_sign_extend_folding.h).
    std::vector<SignExtendStep> sign_extensions_;
    // Emits the instruction's part in a folded sign extension, if it has one.
    bool fold_sign_extension();
    // The step of a fold (one of the vectors above) at the instruction being generated, or none
    // where that instruction has no part in the fold.
    template <typename Step>
    const Step* fold_step(const std::vector<Step>& steps) const {
        const std::optional<std::size_t> index = instruction_index();
        if (!index || *index >= steps.size() || steps[*index].role == Step::Role::None) return nullptr;
        return &steps[*index];
    }
    // Where a fold's result goes (the destination's host register, or its context slot) and the
    // host register it is computed in: the output itself, or R0 for a slot.
    struct FoldedOutput {
        Operand output;
        sljit_s32 target;
        bool in_place() const { return (output.arg & SLJIT_MEM) == 0; }
    };
    FoldedOutput folded_output(std::uint32_t destination);
    // After a fold computed a word into its target: makes it whole where it must be and puts it
    // in place.
    void finish_folded_word(std::uint32_t destination, const FoldedOutput& result);
    void count_uses(std::size_t index, std::uint32_t instruction, std::size_t weight,
                    std::array<std::size_t, 32>& uses) const;
    bool start_select(const std::string& name);
    bool start_slot_select();
    bool select_condition_suits(std::size_t slot) const;
    void branch_over_operation();
    // Emits the selected operation's result aside and the select; false (the branch then
    // jumps) where the operation is not one a select is made of.
    bool select_operation(const BinaryOpEntry& entry, const InstructionFields& fields);
    // Sets the flags for the waiting branch's comparison; the condition under which it is not taken.
    sljit_s32 emit_skip_flags(const SelectedOperation& selected);
    std::optional<std::size_t> instruction_index() const;
    bool defer_comparison(const BinaryOpEntry& entry, const InstructionFields& fields);
    // Sets the flags for a deferred comparison; the condition under which its value is not zero.
    sljit_s32 emit_deferred_flags(const DeferredComparison& comparison);
};

}  // namespace recompiler
